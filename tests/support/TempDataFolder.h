// A temporary data folder for tests that touch settings or the save file: while
// it lives, DataFolder::Current() and the PlayerPrefs store are a fresh empty
// folder, so no test reads or writes the user's own data.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/store/DataFolder.h"
#include "engine/store/PlayerPrefs.h"

namespace trio::test {

class TempDataFolder {
  public:
    TempDataFolder() : previous_(DataFolder::Current()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "trio-data-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
        DataFolder::Choose(DataFolder(path_));
        PlayerPrefs::Open(DataFolder::Current());
    }
    ~TempDataFolder() {
        DataFolder::Choose(previous_);
        PlayerPrefs::Open(DataFolder::Current());
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Opens the settings store again from its file, as the next run of the game would.
    static void ReopenSettings() { PlayerPrefs::Open(DataFolder::Current()); }

  private:
    DataFolder previous_;
    std::filesystem::path path_;
};

}  // namespace trio::test
