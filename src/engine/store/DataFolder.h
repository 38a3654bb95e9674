// The persistent data folder ($XDG_DATA_HOME/trio unless told otherwise) and the atomic file write that the
// settings store and the save file share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trio {

// The outcome of a file operation: ok, or why not.
struct FileStatus {
    bool ok = true;
    std::string error;

    static FileStatus Failed(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

// A file read whole.
struct FileRead {
    enum class State { Read, Missing, Failed };
    State state = State::Missing;
    std::vector<std::uint8_t> bytes;
    std::string error;  // for Failed
};

// Writes bytes to path atomically: a temporary file in the same folder (path + ".tmp-XXXXXX", locked while
// it is written), flushed to disk, then renamed over path, so path holds either its old or its new
// contents, never a part. On failure the file at path is untouched, the temporary is removed and the
// status says why. A process killed mid-write leaves the temporary behind: see RemoveInterruptedWrites.
FileStatus WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// The files the game keeps in its data folder: the progress, the settings and the local game service's
// achievements. Choosing a folder clears what interrupted writes of these left in it; each owner checks
// (IsGameFile) that its file is listed.
inline constexpr std::string_view kGameFiles[] = {"SavedProgress.dat", "settings.json", "Achievements.json"};
constexpr bool IsGameFile(std::string_view name) {
    for (std::string_view file : kGameFiles)
        if (file == name) return true;
    return false;
}

// Files the game reads are small; anything larger than this is refused rather than read.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;

// Reads a whole file: Missing when there is none, Failed (with why) when it cannot be read, is not a
// regular file or is larger than maxBytes.
FileRead ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxFileBytes);

// The folder where progress and settings live. Files inside are named by the game's own plain names
// ("SavedProgress.dat"), never by paths that come from content or save data: a name with a separator,
// "." or ".." is refused.
class DataFolder {
  public:
    DataFolder() = default;
    explicit DataFolder(std::filesystem::path root) : root_(std::move(root)) {}

    // Where the data folder is: dataDir when given, else $TRIO_DATA_DIR, else $XDG_DATA_HOME/trio (when
    // absolute), else ~/.local/share/trio. Empty, with error set, when there is no home folder either.
    static std::filesystem::path Locate(std::string_view dataDir, std::string& error);
    // The folder chosen at start-up. Before any choice, the one Locate gives without a command line (with
    // no root when there is none: every file operation then fails).
    static const DataFolder& Current();
    // Makes folder the current one (the app at start-up, tests with a temporary folder) and clears the
    // temporaries that interrupted writes of the game's files (kGameFiles) left in it.
    static void Choose(DataFolder folder);

    const std::filesystem::path& root() const { return root_; }
    // The full path of the named file (for log lines).
    std::filesystem::path PathOf(std::string_view name) const;

    // Whether the named file exists; false for a refused name.
    bool Exists(std::string_view name) const;
    // Reads the named file whole (Missing when there is no folder at all).
    FileRead Read(std::string_view name) const;
    // Writes the named file atomically, creating the folder when needed.
    FileStatus Write(std::string_view name, std::span<const std::uint8_t> bytes) const;
    // Deletes the named file; deleting a file that does not exist is no failure.
    FileStatus Delete(std::string_view name) const;
    // Renames a file inside the folder, replacing any file called to.
    FileStatus Rename(std::string_view from, std::string_view to) const;
    // Deletes the temporaries that atomic writes of the named file left when the process was killed
    // mid-write: regular files called name + ".tmp-" and six letters or digits that no write holds
    // locked (a write under way, by another copy of the game, keeps its own). Returns how many went.
    int RemoveInterruptedWrites(std::string_view name) const;

    // Whether name is a plain file name: not empty, no separator or NUL, not "." or "..".
    static bool IsPlainName(std::string_view name);

  private:
    FileStatus Check(std::string_view name) const;

    std::filesystem::path root_;
};

}  // namespace trio
