// Loading and saving the progress file.
#include "engine/store/SaveFile.h"

#include "engine/core/Log.h"

namespace trio {

SaveFile::LoadResult SaveFile::Load(const DataFolder& folder) {
    LoadResult result;
    FileRead file = folder.Read(kName);
    // The fresh LoadResult already says Missing and holds default data, so it goes back as it is
    // and no rename is tried.
    if (file.state == FileRead::State::Missing) {
        Log::Line("No files to be found");
        return result;
    }
    std::string why;
    if (file.state == FileRead::State::Failed) {
        why = file.error;
    } else if (SavedDataResult parsed = ParseSavedData(file.bytes); parsed) {
        result.state = State::Loaded;
        result.data = std::move(parsed.data);
        return result;
    } else {
        why = parsed.error->Message();
    }
    // Both failures, an unreadable file and bytes that do not parse, meet here with why filled in.
    // result.data still holds its defaults, because parsed data is moved in only on success.
    result.state = State::Damaged;
    std::string line = "Save file " + folder.PathOf(kName).string() + " is damaged (" + why + "): ";
    // The state is Damaged whether or not the rename works; the outcome changes only the end of
    // the log line.
    if (FileStatus moved = folder.Rename(kName, kDamagedName); moved)
        line += "kept aside as " + folder.PathOf(kDamagedName).string() + "; progress starts from defaults";
    else
        line += "could not keep it aside (" + moved.error + "); progress starts from defaults";
    Log::Line(line);
    return result;
}

bool SaveFile::Save(const DataFolder& folder, const SavedData& data) {
    FileStatus written = folder.Write(kName, SerializeSavedData(data));
    if (!written) Log::Line("Could not save progress: " + written.error);
    return written.ok;
}

}  // namespace trio
