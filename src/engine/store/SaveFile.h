// The progress file in the data folder: loaded with a damaged file kept aside, saved atomically.
#pragma once

#include <string_view>

#include "engine/store/DataFolder.h"
#include "engine/store/SavedData.h"

namespace trio {

class SaveFile {
  public:
    static constexpr std::string_view kName = "SavedProgress.dat";
    static constexpr std::string_view kDamagedName = "SavedProgress.dat.damaged";

    enum class State {
        Loaded,   // data holds the file's progress
        Missing,  // no file: "No files to be found" was logged
        Damaged,  // unreadable or not a save: logged, and the file kept aside as kDamagedName
    };
    struct LoadResult {
        State state = State::Missing;
        SavedData data;
    };

    // Loads the save file of folder. A file that cannot be read or parsed is renamed to kDamagedName
    // (replacing an older one) with a log line saying why; the caller then goes on from its defaults.
    static LoadResult Load(const DataFolder& folder);
    // Writes data as the save file of folder, atomically. On failure logs why and returns false; the
    // previous file stays as it was.
    static bool Save(const DataFolder& folder, const SavedData& data);
};
static_assert(IsGameFile(SaveFile::kName), "the data folder clears interrupted writes of the game's files");

}  // namespace trio
