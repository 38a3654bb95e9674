#include "content/CharacterColors.h"

#include <fstream>
#include <sstream>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

class Problems {
  public:
    explicit Problems(const std::filesystem::path& file) : file_(file.string()) {}
    void Add(const std::string& where, const std::string& what) {
        Log::Line("Content: " + file_ + ": " + where + ": " + what);
        ok_ = false;
    }
    bool ok() const { return ok_; }

  private:
    std::string file_;
    bool ok_ = true;
};

void ReadOff(const Json& off, const char* key, Color& out, Problems& problems) {
    if (!off.contains(key)) return;
    if (!fields::ReadColor(off[key], out))
        problems.Add(std::string("/buttonOff/") + key, "not a colour [r, g, b, a]");
}

std::vector<PlayerColors::ColorProfile> ReadProfiles(const Json& entry, const std::string& where,
                                                     Problems& problems) {
    std::vector<PlayerColors::ColorProfile> profiles;
    if (!entry.is_object() || !entry.contains("profiles") || !entry["profiles"].is_array()) {
        problems.Add(where, "has no list of profiles");
        return profiles;
    }
    const Json& list = entry["profiles"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string place = where + "/profiles/" + std::to_string(i);
        PlayerColors::ColorProfile profile;
        Fields f = Fields::Loader(list[i]);
        profile.Describe(f);
        for (const std::string& error : f.errors()) problems.Add(place, error);
        for (const std::string& key : f.UnknownKeys()) problems.Add(place + "/" + key, "unknown field");
        if (f.ok()) profiles.push_back(profile);
    }
    return profiles;
}

}  // namespace

bool CharacterColors::Load(const std::filesystem::path& file) {
    Problems problems(file);
    std::ifstream in(file);
    if (!in) {
        problems.Add("the file", "cannot be read");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const Json root = Json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problems.Add("the file", "is not a JSON object");
        return false;
    }
    if (root.contains("buttonOff")) {
        const Json& off = root["buttonOff"];
        ReadOff(off, "main", mainOff, problems);
        ReadOff(off, "accent", accentOff, problems);
        ReadOff(off, "tertiary", tertiaryOff, problems);
    }
    if (root.contains("characters")) {
        const Json& characters = root["characters"];
        if (!characters.is_array() || characters.size() > 3) {
            problems.Add("/characters", "not a list of the three characters");
        } else {
            for (size_t i = 0; i < characters.size(); ++i)
                profiles[i + 1] = ReadProfiles(characters[i], "/characters/" + std::to_string(i), problems);
        }
    }
    return problems.ok();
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
