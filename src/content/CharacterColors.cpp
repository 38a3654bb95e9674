/*
 * Reads the game's colours from JSON, checks that the characters can be told apart, and builds the
 * live colour manager from the result. Load parses the file and hands it to Read, which gathers
 * each character through ReadEntry and compares them in CheckContrast. Read writes straight into
 * the held values, so sections that are left out keep what was there. BuildColorManager takes
 * whatever is held at that moment, so reading has to come first.
 */
#include "content/CharacterColors.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "services/ColorManager.h"
#include "services/ColorVision.h"

namespace trio {

namespace {

// A profile as read, with where it stands in the file.
struct ReadProfile {
    PlayerColors::ColorProfile profile;
    // Lets CheckContrast file a problem at one profile and name the place of the other.
    std::string pointer;
};

// One character's entry of "characters": its name and the profiles that are well formed.
struct ReadCharacter {
    std::string name;
    std::vector<ReadProfile> profiles;
};

// Reads one character and drops malformed profiles one by one, so a bad profile does not cost the
// character its others. A failed entry still returns a character, with no profiles, which keeps
// its place in the caller's list.
ReadCharacter ReadEntry(const Json& entry, const std::string& at, int number, ContentProblems& problems) {
    ReadCharacter character;
    Fields f = Fields::Loader(entry, problems, at);
    f("name", character.name);
    const Json* list = f.Raw("profiles");
    f.RefuseUnknownKeys();
    // Set before the early returns so that problems have a name to show: the second entry without
    // a name becomes "character 2".
    if (character.name.empty()) character.name = "character " + std::to_string(number);
    if (!f.valid()) return character;
    if (!list || !list->is_array()) {
        problems.Add(at, "has no list of profiles");
        return character;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        ReadProfile read;
        read.pointer = PointerTo(f.At("profiles"), i);
        if (ReadRecord((*list)[i], read.profile, problems, read.pointer)) character.profiles.push_back(read);
    }
    return character;
}

// A profile with an empty serves list matches no vision and so takes no part in the contrast
// check.
bool Serves(const PlayerColors::ColorProfile& profile, ColorVision vision) {
    return std::find(profile.serves.begin(), profile.serves.end(), vision) != profile.serves.end();
}

// "normal vision", "deuteranopia", ...
std::string VisionText(ColorVision vision) {
    if (vision == ColorVision::Normal) return "normal vision";
    std::string text(EnumName(vision));
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Shown(const ReadCharacter& character, const ReadProfile& read) {
    const std::string& name = read.profile.name;
    return character.name + "'s " + (name.empty() ? "profile" : "profile \"" + name + "\"");
}

// Each pair of characters, in every colour vision, with each pair of their
// profiles made for it: their player and primary colours must lie
// kLeastDifference apart as that vision sees them.
void CheckContrast(const std::vector<ReadCharacter>& characters, ContentProblems& problems) {
    // A member pointer lets one loop compare both colours. Like is compared with like: player with
    // player and primary with primary, never player with primary.
    struct Part {
        const char* name;
        Color PlayerColors::ColorProfile::*color;
    };
    const Part parts[] = {{"player", &PlayerColors::ColorProfile::player},
                          {"primary", &PlayerColors::ColorProfile::primary}};
    for (const auto& [vision, name] : EnumNames<ColorVision>::entries)
        for (size_t a = 0; a < characters.size(); ++a)
            for (size_t b = a + 1; b < characters.size(); ++b)
                for (const ReadProfile& first : characters[a].profiles)
                    for (const ReadProfile& second : characters[b].profiles) {
                        // Both profiles must serve the vision. A pair that shares two visions is
                        // tested in each and can be reported for both.
                        if (!Serves(first.profile, vision) || !Serves(second.profile, vision)) continue;
                        for (const Part& part : parts) {
                            const double difference = ColorDifference(first.profile.*part.color,
                                                                      second.profile.*part.color, vision);
                            // A difference of exactly 20 passes. The test uses the unrounded
                            // value, so 19.96 fails although the message prints it as 20.0.
                            if (difference >= CharacterColors::kLeastDifference) continue;
                            char apart[96];
                            std::snprintf(apart, sizeof apart, "%.1f apart (CIEDE2000; at least %.0f needed)",
                                          difference, CharacterColors::kLeastDifference);
                            problems.Add(second.pointer, "in " + VisionText(vision) + " the " + part.name +
                                                             " colours of " + Shown(characters[b], second) +
                                                             " and " + Shown(characters[a], first) + " (" +
                                                             first.pointer + ") look alike: " + apart);
                        }
                    }
}

}  // namespace

void EnvironmentLight::Describe(Fields& f) {
    f("material", material).Required("the name of the material it lights");
    // The values are described on the same Fields, so their keys stand beside "material" in one
    // JSON object.
    values.DescribeValues(f);
}

bool CharacterColors::Read(const Json& root, ContentProblems& problems) {
    // The caller's list may already hold problems, so success is judged by whether the count grew
    // during this call.
    const size_t before = problems.size();
    Fields f = Fields::Loader(root, problems);
    if (!f.valid()) return false;
    std::string about;  // for the designer
    // The text is read and then dropped; naming the key here keeps RefuseUnknownKeys from
    // reporting it.
    f("about", about);
    if (const Json* off = f.Raw("buttonOff")) {
        Fields colors = Fields::Loader(*off, problems, f.At("buttonOff"));
        colors("main", mainOff)("accent", accentOff)("tertiary", tertiaryOff);
        colors.RefuseUnknownKeys();
    }
    if (const Json* sky = f.Raw("sky")) {
        Fields gradient = Fields::Loader(*sky, problems, f.At("sky"));
        gradient("top", skyTop)("bottom", skyBottom)("ramp", skyRamp).Range(0, 1);
        gradient.RefuseUnknownKeys();
    }
    f("environment", environment);
    if (const Json* list = f.Raw("characters")) {
        // The limit of three also keeps i + 1 within the four entries of profiles.
        if (!list->is_array() || list->size() > 3) {
            problems.Add(f.At("characters"), "not a list of the three characters");
        } else {
            std::vector<ReadCharacter> characters;
            for (size_t i = 0; i < list->size(); ++i) {
                // List index 0 fills profiles[1], since entry 0 belongs to no character. Clearing
                // first replaces a character's earlier profiles instead of adding to them; a list
                // of two leaves profiles[3] as it was.
                profiles[i + 1].clear();
                characters.push_back(ReadEntry((*list)[i], PointerTo(f.At("characters"), i),
                                               static_cast<int>(i + 1), problems));
                for (const ReadProfile& read : characters.back().profiles)
                    profiles[i + 1].push_back(read.profile);
            }
            // Runs after the loop because a pair can be compared only once both characters have
            // been read.
            CheckContrast(characters, problems);
        }
    }
    f.RefuseUnknownKeys();
    return problems.size() == before;
}

bool CharacterColors::Load(const std::filesystem::path& file) {
    ContentProblems problems(file.string());
    if (std::optional<Json> root = ReadContentJson(file, problems)) Read(*root, problems);
    // Settled before Take hands the problems over for logging.
    const bool ok = problems.empty();
    for (const ContentProblem& problem : problems.Take()) Log::Line("Content: " + problem.Text());
    return ok;
}

ColorManager& BuildColorManager(const CharacterColors& colors) {
    // Lives until the function returns, so the objects and components below are all made within
    // its scope.
    Engine::Construction construction(Engine::Current());
    MaterialLibrary& materials = MaterialLibrary::Current();
    GameObject& root = GameObject::Create("ColorManager");
    ColorManager& manager = root.AddComponent<ColorManager>();
    manager.ButtonMainOff = colors.mainOff;
    manager.ButtonAccentOff = colors.accentOff;
    manager.ButtonTertiaryOff = colors.tertiaryOff;
    manager.skyTop = colors.skyTop;
    manager.skyBottom = colors.skyBottom;
    manager.skyRamp = colors.skyRamp;
    manager.skyMaterial = materials.Add("Sky");
    RenderSettings::Current().SetSkybox(manager.skyMaterial);
    manager.simpleColorMaterial = materials.Add("SimpleColor");
    for (const EnvironmentLight& light : colors.environment) {
        // The adjuster starts from the values in the content. Its material is set separately,
        // because the content knows it just by name.
        ColorAdjuster& adjuster = manager.colorAdjusters.emplace_back(light.values);
        adjuster.material = materials.Add(light.material, "Environment");
    }
    // Entry 0 holds a place, so that each character's colours sit at its number among the children.
    GameObject::Create("Colors 0", &root);
    // The empty entry shifts the list by one, so playerColors[n] belongs to character n.
    manager.playerColors.emplace_back();
    // Runs over 1 to 3 whatever was read, so a character without profiles still gets its child
    // object and components.
    for (size_t n = 1; n < colors.profiles.size(); ++n) {
        GameObject& holder = GameObject::Create("Colors " + std::to_string(n), &root);
        PlayerColors& player = holder.AddComponent<PlayerColors>();
        player.colorProfiles = colors.profiles[n];
        Animator& highlight = holder.AddComponent<Animator>();
        highlight.controller = "CharacterColors";
        player.anim = &highlight;
        manager.playerColors.emplace_back(&player);
    }
    return manager;
}

}  // namespace trio
