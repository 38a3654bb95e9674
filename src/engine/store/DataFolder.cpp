// The persistent data folder and atomic writes (temporary file, fsync, rename).
#include "engine/store/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace trio {

namespace {

// Finds the game's data folder and reads, replaces, renames and deletes plainly named files in it.
// DataFolder's methods check the folder and the name, then pass a full path to the file functions
// or the system. A write goes to a locked temporary that is renamed over the target at the end.
// The lock ties writing to cleaning: RemoveInterruptedWrites deletes only temporaries it can lock,
// so it passes over one still being written. Choose does that cleaning before it sets the folder
// that Current hands out.
std::string Why(const std::filesystem::path& path, int error) {
    return path.string() + ": " + std::strerror(error);
}

// write(2) in full, across partial writes and interruptions.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // A write may take fewer bytes than asked: if 4 of 10 go out, the next round starts at the
        // fifth byte with 6 left.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The one slot that Current and Choose share. It is built at the first call, so it does not depend
// on the order in which globals are initialised.
std::optional<DataFolder>& Chosen() {
    static std::optional<DataFolder> folder;
    return folder;
}

// An unset variable and an empty one both give an empty string, which Locate takes as not given.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// OpenLockedTemporary builds names from this mark and IsTemporaryOf recognises them by it, so both
// must keep using the same one.
constexpr std::string_view kTempMark = ".tmp-";
// The letters mkstemp puts in place of XXXXXX.
constexpr std::size_t kTempLetters = 6;

// Whether file is a temporary of an atomic write of name.
bool IsTemporaryOf(std::string_view file, std::string_view name) {
    // The length is compared first, which keeps the substr calls within the name. For
    // "settings.json" a temporary has 13 + 5 + 6 = 24 characters.
    if (file.size() != name.size() + kTempMark.size() + kTempLetters || !file.starts_with(name) ||
        file.substr(name.size(), kTempMark.size()) != kTempMark)
        return false;
    for (char c : file.substr(name.size() + kTempMark.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// A new temporary for path, open and locked for the write. A cleaner may remove a temporary in the
// moment between its creation and its lock: the write then takes another. -1 with errno on failure.
int OpenLockedTemporary(const std::filesystem::path& path, std::string& temp) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Built anew in each round, because mkstemp overwrites the X letters in place; the caller
        // gets the final name through temp.
        temp = path.string() + std::string(kTempMark) + std::string(kTempLetters, 'X');
        int fd = ::mkstemp(temp.data());
        if (fd < 0) return -1;
        struct stat info {};
        // The link count is read only once the lock is held. A cleaner unlinks under its own lock,
        // so a count of 0 means it got there first, and after this test other cleaners find the
        // file locked.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
        ::close(fd);
    }
    // Set here because the close above may have changed errno, which the caller turns into its
    // message.
    errno = EAGAIN;
    return -1;
}

}  // namespace

FileStatus WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::string temp;
    int fd = OpenLockedTemporary(path, temp);
    if (fd < 0) return FileStatus::Failed(Why(path, errno));
    // The error is passed by value, so it is read from errno before unlink and close can change
    // it.
    auto fail = [&](int error) {
        ::unlink(temp.c_str());
        ::close(fd);
        return FileStatus::Failed(Why(path, error));
    };
    if (!WriteAll(fd, bytes.data(), bytes.size())) return fail(errno);
    // The flush must come before the rename: otherwise a crash could leave the target's name on
    // contents that never reached the disk.
    if (::fsync(fd) != 0) return fail(errno);
    // Renamed while still locked, so that no cleaner takes it in between. The contents are on the disk
    // already: closing cannot lose them.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    ::close(fd);
    return {};
}

FileRead ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileRead result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // The result starts out as Missing, so an absent file needs no further marking.
        if (errno == ENOENT) return result;
        result.state = FileRead::State::Failed;
        result.error = Why(path, errno);
        return result;
    }
    struct stat info {};
    // The open descriptor is examined rather than the path, so the type and size belong to the
    // very file that is read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        result.state = FileRead::State::Failed;
        result.error =
            path.string() + (S_ISREG(info.st_mode) ? ": larger than " + std::to_string(maxBytes) + " bytes"
                                                   : ": not a regular file");
        return result;
    }
    if (info.st_size > 0) result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.state = FileRead::State::Failed;
            result.error = Why(path, errno);
            result.bytes.clear();
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        // The file can grow after its size was checked, so the limit is tested again before each
        // block is added. With a limit of 100 and 90 bytes held, a block of 16 is refused.
        if (result.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            result.state = FileRead::State::Failed;
            result.error = path.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
            result.bytes.clear();
            ::close(fd);
            return result;
        }
        result.bytes.insert(result.bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    // Set only at the end of the file. An empty file therefore gives Read with no bytes, which
    // differs from Missing.
    result.state = FileRead::State::Read;
    return result;
}

std::filesystem::path DataFolder::Locate(std::string_view dataDir, std::string& error) {
    if (!dataDir.empty()) return std::filesystem::path(dataDir);
    if (std::string dir = Env("TRIO_DATA_DIR"); !dir.empty()) return dir;
    // The XDG rule: a relative XDG_DATA_HOME is ignored.
    if (std::filesystem::path xdg = Env("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "trio";
    std::string home = Env("HOME");
    // The user database is asked only when HOME gives nothing.
    if (home.empty())
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) home = user->pw_dir;
    if (home.empty()) {
        error = "no data folder: there is no home folder; give --data-dir or set TRIO_DATA_DIR";
        return {};
    }
    return std::filesystem::path(home) / ".local" / "share" / "trio";
}

const DataFolder& DataFolder::Current() {
    std::optional<DataFolder>& chosen = Chosen();
    if (!chosen) {
        std::string error;
        // The choice is kept even when no folder was found, so later changes to the environment
        // are not noticed. The reason in error is dropped; Check reports "no data folder" instead.
        chosen = DataFolder(Locate("", error));
    }
    return *chosen;
}

void DataFolder::Choose(DataFolder folder) {
    for (std::string_view file : kGameFiles) folder.RemoveInterruptedWrites(file);
    Chosen() = std::move(folder);
}

bool DataFolder::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // A NUL would end the path early once it is passed on as a C string, and so name a different
    // file.
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

FileStatus DataFolder::Check(std::string_view name) const {
    if (root_.empty()) return FileStatus::Failed("no data folder");
    if (!IsPlainName(name)) return FileStatus::Failed("not a plain file name: \"" + std::string(name) + "\"");
    return {};
}

std::filesystem::path DataFolder::PathOf(std::string_view name) const {
    return root_ / std::filesystem::path(name);
}

bool DataFolder::Exists(std::string_view name) const {
    if (!Check(name)) return false;
    std::error_code ec;
    // With the error code this overload does not throw; a path that cannot be examined counts as
    // absent.
    return std::filesystem::exists(PathOf(name), ec);
}

FileRead DataFolder::Read(std::string_view name) const {
    // Must come before Check, which would turn the lack of a folder into Failed instead of
    // Missing.
    if (root_.empty()) return {};
    if (FileStatus status = Check(name); !status) {
        FileRead result;
        result.state = FileRead::State::Failed;
        result.error = status.error;
        return result;
    }
    return ReadWholeFile(PathOf(name));
}

FileStatus DataFolder::Write(std::string_view name, std::span<const std::uint8_t> bytes) const {
    if (FileStatus status = Check(name); !status) return status;
    std::error_code ec;
    std::filesystem::create_directories(root_, ec);
    // The error code is tested and not the return value, which is false also when the folder
    // already exists.
    if (ec) return FileStatus::Failed(root_.string() + ": " + ec.message());
    return WriteFileAtomically(PathOf(name), bytes);
}

FileStatus DataFolder::Delete(std::string_view name) const {
    if (FileStatus status = Check(name); !status) return status;
    if (::unlink(PathOf(name).c_str()) != 0 && errno != ENOENT)
        return FileStatus::Failed(Why(PathOf(name), errno));
    return {};
}

int DataFolder::RemoveInterruptedWrites(std::string_view name) const {
    if (!Check(name)) return 0;
    std::error_code ec;
    std::vector<std::filesystem::path> temporaries;
    // The names are collected first, so that nothing is deleted while the folder is being listed.
    // A folder that cannot be opened yields no entries.
    for (const auto& entry : std::filesystem::directory_iterator(root_, ec))
        if (IsTemporaryOf(entry.path().filename().string(), name)) temporaries.push_back(entry.path());
    int removed = 0;
    for (const std::filesystem::path& temp : temporaries) {
        // A symbolic link is not followed, and a pipe of that name cannot hold up the open.
        int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        // held describes the opened file and named what the path leads to now. Equal inode and
        // device numbers show that unlink will remove the file that was locked.
        struct stat held {
        }, named{};
        // Locked by a write under way, or no longer the file of that name: left alone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::lstat(temp.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev && ::unlink(temp.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

FileStatus DataFolder::Rename(std::string_view from, std::string_view to) const {
    if (FileStatus status = Check(from); !status) return status;
    if (FileStatus status = Check(to); !status) return status;
    if (::rename(PathOf(from).c_str(), PathOf(to).c_str()) != 0)
        return FileStatus::Failed(Why(PathOf(from), errno));
    return {};
}

}  // namespace trio
