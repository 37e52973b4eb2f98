// File-system access for file names held as 16-bit text: the conversions
// between our text and std::filesystem paths, and opening whole files. Windows
// takes the 16-bit text as its own wide names; Linux names files in UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// The path a name stands for; none when the text cannot name a file: it holds
// a zero unit, or (Linux) a surrogate unit that is not half of a pair.
std::optional<std::filesystem::path> pathFromText(std::u16string_view name);

// The text of a path. On Linux a name that is not valid UTF-8 gets U+FFFD in
// place of each bad sequence, so it can be shown but not named again.
std::u16string textFromPath(const std::filesystem::path& path);

// A path's own characters, and the text of some of them added to text.
using NativeView = std::basic_string_view<std::filesystem::path::value_type>;
void appendTextOf(std::u16string& text, NativeView native);
inline std::u16string textOf(NativeView native) {
    std::u16string text;
    appendTextOf(text, native);
    return text;
}

// The part of a path after its last separator, without copying it.
NativeView lastComponentOf(const std::filesystem::path& path);

// The entries of the folder at path, as std::filesystem lists them, passing
// over those this process may not read; error says why nothing is listed.
// On Windows the runtime's listing takes only a folder whose full name fits
// MAX_PATH and lists some other folder for a longer one: such a folder is
// refused (std::errc::filename_too_long), never listed in its place.
std::filesystem::directory_iterator listFolder(const std::filesystem::path& path,
                                               std::error_code& error);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading in binary mode; null when it cannot be opened or
// is not a file on disk. Only a regular file opens: a folder, a pipe, a
// socket or a device is refused at once, as a file that cannot be opened is,
// and the open never waits for a writer or a device. On Windows that refuses
// the device names ("CON", "NUL", "COM1", also with an extension or in a
// folder) and every path in the device and pipe namespaces ("\\.\...",
// "\\?\pipe\..."; of "\\?\" paths only those of a drive or a share open).
FileHandle openFileForReading(const std::filesystem::path& path);

// The size in bytes that the system reports for an open file; 0 when it
// reports none. Some system files report 0 and still have text.
uintmax_t reportedSizeOf(std::FILE* file);

// The system's code for why a call failed: errno on Linux, GetLastError()'s
// code on Windows; 0 for none.
using SystemError = int32_t;

// The system's own words for a failure: strerror's on Linux ("Permission
// denied"), FormatMessageW's on Windows ("Access is denied."), without the
// line break at its end; "Unknown error N" where the system has none.
std::u16string systemErrorText(SystemError error);

// Puts a file holding exactly `bytes` at path without ever losing the file
// that was there: the bytes go to a new file of its own in the same folder
// (".tavri-save-" on Linux, "~tavri-save-" on Windows, a random part and
// ".tmp": never a name that is taken already), every write, the flush to disk
// and the close are checked, and only then does the new file take path's place
// in one step. False on any failure; the new file is then removed and path is
// left as it was, byte for byte (a file that did not exist is not created).
// Windows only: should the system remove the old file and then fail to give
// the new one its name, the new file is moved into place, and kept under its
// own name when even that fails, since it is then the only copy.
// A folder, a read-only file and (Linux) anything else that is not a regular
// file are not replaced; a link to a file (Linux) stays, and the file it names
// is replaced. A replaced file keeps what it has beyond its bytes, and what it
// cannot keep fails the replacement: on Windows its attributes and security
// (security that the process may not give the new file is no failure where
// the old file's access list is all inherited from its folder, since the new
// file in that folder has the same list then); on Linux its owner and group,
// its mode and every extended attribute that the process can list of it, its
// access-control list among them, but the hashes that describe the old bytes
// (security.ima and security.evm), which the system writes for the new ones.
// The new file is open to its owner alone until it has them all.
[[nodiscard]] bool replaceFileWith(const std::filesystem::path& path, std::string_view bytes);

// The new file of a replacement, as the bytes for it come.
class NewFileBytes {
public:
    // Writes all of piece; false when it cannot, as on a full disk.
    [[nodiscard]] virtual bool write(std::string_view piece) = 0;

protected:
    ~NewFileBytes() = default;
};

// replaceFileWith for bytes that come in pieces, such as those of a file being
// copied: `writeAll` writes them into the new file it is given and answers
// true, or false when it could not give them all (a read or a write failed),
// which fails the replacement as a failed write does. The steps, their checks
// and what is left after a failure are those of replaceFileWith.
// After a failure, `failure` (when given) holds the system's code for the step
// that failed, taken at that step (a refusal gets the code the system gives
// for it: a folder or read-only file is EISDIR / EACCES, ERROR_ACCESS_DENIED),
// or 0 when writeAll answered false without a write of the new file failing.
// The faults of FileFaults give the codes of what they stand for: a full disk
// ENOSPC / ERROR_DISK_FULL, a failed flush, close or replace EIO /
// ERROR_IO_DEVICE, security that cannot be merged ERROR_ACCESS_DENIED.
[[nodiscard]] bool replaceFileByWriting(const std::filesystem::path& path,
                                        const std::function<bool(NewFileBytes&)>& writeAll,
                                        SystemError* failure = nullptr);

// The failures of the replacement's steps that a test can cause, as a full
// disk or a failing device would. Each answers for one step that is about to
// run; the defaults let every step run.
class FileFaults {
public:
    // How many of the `size` bytes the next write of the new file may take;
    // 0 makes the write fail as on a full disk.
    virtual size_t writableBytes(size_t size) { return size; }
    virtual bool flushWorks() { return true; }
    virtual bool closeWorks() { return true; }
    // Before the complete and closed new file takes target's place (on
    // Windows also before the move that follows a replacement that removed
    // target only).
    virtual bool replaceWorks(const std::filesystem::path& newFile,
                              const std::filesystem::path& target) {
        return true;
    }
    // Windows: whether ReplaceFileW fails at its last step, having removed
    // target but not given the new file its name
    // (ERROR_UNABLE_TO_MOVE_REPLACEMENT). Linux renames in one step.
    virtual bool replaceRemovesOnly() { return false; }
    // Windows: whether ReplaceFileW can give the new file the old one's
    // security; false makes it refuse, as it refuses a user who may not
    // change the new file's permissions (ERROR_ACCESS_DENIED, both files
    // left under their names), unless it is told to go on without the merge.
    virtual bool mergesSecurity() { return true; }
    // Windows: the old file's security as the replacement reads it after
    // such a refusal, in place of the file's own: a security descriptor (a
    // PSECURITY_DESCRIPTOR that the test keeps alive), or null for one that
    // cannot be read. None (the default) reads the file's own.
    virtual std::optional<void*> oldFileSecurity() { return std::nullopt; }
    // Linux: whether the new file takes the old one's extended attribute
    // `name`; false fails as a file system that does not have the attribute
    // would (EOPNOTSUPP).
    virtual bool carriesAttribute(const std::string& name) { return true; }

protected:
    ~FileFaults() = default;
};

// Test hook: replaceFileWith and replaceFileByWriting ask `faults` from now
// on; null for none. The caller keeps faults alive while it is set.
void setFileFaults(FileFaults* faults);

} // namespace platform
