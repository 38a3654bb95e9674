// The characters' colours as content gives them (content/colors.json): each
// character's colour profiles and the colours of ground buttons that are off,
// and the colour manager made from them.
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

class ColorManager;

// What the colours file holds, kept by the engine from loading the content
// until the game's services are made.
class CharacterColors : public EngineSystem {
  public:
    // By character number; entry 0 belongs to no character.
    std::array<std::vector<PlayerColors::ColorProfile>, 4> profiles;
    Color mainOff{0.35f, 0.35f, 0.37f, 1};
    Color accentOff{0.25f, 0.25f, 0.27f, 1};
    Color tertiaryOff{0.45f, 0.45f, 0.47f, 1};

    // Reads the file's JSON over what is held: each problem goes to problems,
    // and what is well formed is kept. Returns whether everything was read.
    bool Read(const Json& root, ContentProblems& problems);
    // Reads the file over what is held, the same way; a file that cannot be
    // read or parsed, or a wrong entry, is logged with the file and the entry's
    // pointer. Returns whether everything was read.
    bool Load(const std::filesystem::path& file);
};

// The game's colour manager: a "ColorManager" object kept across scene loads,
// with a PlayerColors child for each character (child n for character n, their
// chosen profiles from the settings store; entry 0 is empty), and the
// buttons' off colours.
ColorManager& BuildColorManager(const CharacterColors& colors);

}  // namespace trio
