// LevelWatch: a designer's level file played in the window side by side with
// its editor (trio --level FILE --watch). The file is looked at every frame;
// when it changes on disk it is read and checked again. A sound file is played
// again at once, at the section being played; a file with problems leaves the
// level as it was, and its problems stay on the screen until the file is sound.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/LevelRegistry.h"
#include "engine/core/Ref.h"

namespace trio {

class Text;

class LevelWatch {
  public:
    // Watches the file of the level scene `level`, as it stands now.
    LevelWatch(std::string level, std::filesystem::path file);

    // One look at the file, before a frame of the game.
    void Poll();

    // The problems on the screen, one a line; empty while the file is sound.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    // Plays the level again: at the section being played when it is the
    // scene on show (within the new file's checkpoints), else from its start.
    void PlayAgain(size_t checkpoints);
    // The problems' panel shows problems_, or hides without them.
    void ShowProblems();

    std::string level_;
    std::filesystem::path file_;
    LevelFileStamp seen_;
    std::vector<std::string> problems_;
    Ref<Text> panel_;
};

}  // namespace trio
