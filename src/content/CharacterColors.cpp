#include "content/CharacterColors.h"

#include <optional>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

// The profiles of one entry of "characters"; the well-formed ones are kept.
std::vector<PlayerColors::ColorProfile> ReadProfiles(const Json& entry, const std::string& at,
                                                     ContentProblems& problems) {
    std::vector<PlayerColors::ColorProfile> profiles;
    Fields f = Fields::Loader(entry, problems, at);
    std::string name;  // for the designer
    f("name", name);
    const Json* list = f.Raw("profiles");
    f.RefuseUnknownKeys();
    if (!f.valid()) return profiles;
    if (!list || !list->is_array()) {
        problems.Add(at, "has no list of profiles");
        return profiles;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        PlayerColors::ColorProfile profile;
        if (ReadRecord((*list)[i], profile, problems, PointerTo(f.At("profiles"), i)))
            profiles.push_back(profile);
    }
    return profiles;
}

}  // namespace

bool CharacterColors::Read(const Json& root, ContentProblems& problems) {
    const size_t before = problems.size();
    Fields f = Fields::Loader(root, problems);
    if (!f.valid()) return false;
    std::string about;  // for the designer
    f("about", about);
    if (const Json* off = f.Raw("buttonOff")) {
        Fields colors = Fields::Loader(*off, problems, f.At("buttonOff"));
        colors("main", mainOff)("accent", accentOff)("tertiary", tertiaryOff);
        colors.RefuseUnknownKeys();
    }
    if (const Json* characters = f.Raw("characters")) {
        if (!characters->is_array() || characters->size() > 3) {
            problems.Add(f.At("characters"), "not a list of the three characters");
        } else {
            for (size_t i = 0; i < characters->size(); ++i)
                profiles[i + 1] = ReadProfiles((*characters)[i], PointerTo(f.At("characters"), i), problems);
        }
    }
    f.RefuseUnknownKeys();
    return problems.size() == before;
}

bool CharacterColors::Load(const std::filesystem::path& file) {
    ContentProblems problems(file.string());
    if (std::optional<Json> root = ReadContentJson(file, problems)) Read(*root, problems);
    const bool ok = problems.empty();
    for (const ContentProblem& problem : problems.Take()) Log::Line("Content: " + problem.Text());
    return ok;
}

ColorManager& BuildColorManager(const CharacterColors& colors) {
    Engine::Construction construction(Engine::Current());
    GameObject& root = GameObject::Create("ColorManager");
    ColorManager& manager = root.AddComponent<ColorManager>();
    manager.ButtonMainOff = colors.mainOff;
    manager.ButtonAccentOff = colors.accentOff;
    manager.ButtonTertiaryOff = colors.tertiaryOff;
    // Entry 0 holds a place, so that each character's colours sit at its number among the children.
    GameObject::Create("Colors 0", &root);
    manager.playerColors.emplace_back();
    for (size_t n = 1; n < colors.profiles.size(); ++n) {
        GameObject& holder = GameObject::Create("Colors " + std::to_string(n), &root);
        PlayerColors& player = holder.AddComponent<PlayerColors>();
        player.colorProfiles = colors.profiles[n];
        manager.playerColors.emplace_back(&player);
    }
    return manager;
}

}  // namespace trio
