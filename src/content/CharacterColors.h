// The game's colours as content gives them (content/colors.json): each
// character's colour profiles, checked for contrast in the colour vision each
// serves; the colours of ground buttons that are off; the sky and the
// environment's lighting; and the colour manager made from them.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ContentProblem.h"
#include "engine/core/Curve.h"
#include "engine/core/Engine.h"
#include "services/ColorManager.h"

namespace trio {

// One material's environment lighting: the material by its name in the
// material library (made with the "Environment" shader when it is not there)
// and the values the colour manager writes into it.
struct EnvironmentLight {
    std::string material;
    ColorAdjuster values;

    void Describe(Fields& f);
};

// What the colours file holds, kept by the engine from loading the content
// until the game's services are made.
class CharacterColors : public EngineSystem {
  public:
    // Two characters' colours closer than this (CIEDE2000, in the colour
    // vision their profiles serve) are taken for one another: a difference of
    // 1 is barely seen side by side, one of 20 tells two objects apart at a glance.
    static constexpr double kLeastDifference = 20;

    // By character number; entry 0 belongs to no character.
    std::array<std::vector<PlayerColors::ColorProfile>, 4> profiles;
    Color mainOff{0.35f, 0.35f, 0.37f, 1};
    Color accentOff{0.25f, 0.25f, 0.27f, 1};
    Color tertiaryOff{0.45f, 0.45f, 0.47f, 1};
    Color skyTop{0.58f, 0.75f, 0.92f, 1};
    Color skyBottom{0.98f, 0.92f, 0.82f, 1};
    float skyRamp = 0.5f;
    std::vector<EnvironmentLight> environment;

    // Reads the file's JSON over what is held: each problem goes to problems,
    // and what is well formed is kept. Two characters whose profiles for one
    // colour vision show colours too close together for it (their player or
    // primary colours, simulated for that vision) are a problem at the later
    // character's profile, though both profiles are kept. Returns whether
    // everything was read and every profile keeps its characters apart.
    bool Read(const Json& root, ContentProblems& problems);
    // Reads the file over what is held, the same way; a file that cannot be
    // read or parsed, or a wrong entry, is logged with the file and the entry's
    // pointer. Returns whether everything was read.
    bool Load(const std::filesystem::path& file);
};

// The game's colour manager: a "ColorManager" object kept across scene loads,
// with a PlayerColors child for each character (child n for character n, their
// chosen profiles from the settings store, each with its highlight animation
// "CharacterColors"; entry 0 is empty), the buttons' off colours, the sky (the
// render settings' skybox, "Sky" in the material library), the environment's
// lighting and the plain material of tinted meshes ("SimpleColor").
ColorManager& BuildColorManager(const CharacterColors& colors);

}  // namespace trio
