// Linux: a file is replaced by renaming a complete new file over it.
#include "../FileSystem.h"
#include "../common/FileSystemFaults.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Answers false, keeping the system's code for why in failure.
bool failWith(SystemError& failure, int error) {
    failure = error;
    return false;
}

// A new file made for the bytes, removed again unless it has taken the
// target's place. A step that fails keeps the system's code for why in
// `failure`, before the clean-up calls can change errno.
class NewFile final : public NewFileBytes {
public:
    NewFile() = default;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile() {
        if (descriptor >= 0)
            ::close(descriptor);
        if (!name.empty() && !placed)
            ::unlink(name.c_str());
    }

    // Makes a file of a name no other file has in folder: a hidden name
    // with a random part, created exclusively, so that no file of the user's
    // is ever opened, and another name is tried on a clash. Its permissions
    // are the ones a new file gets from the process's umask.
    bool create(const fs::path& folder) {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            char unique[48];
            std::snprintf(unique, sizeof unique, ".tavri-save-%08x%08x.tmp", random(), random());
            const fs::path candidate = folder.empty() ? fs::path(unique) : folder / unique;
            const int opened =
                ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (opened >= 0) {
                descriptor = opened;
                name = candidate;
                return true;
            }
            if (errno != EEXIST)
                return failWith(failure, errno);
        }
        return failWith(failure, EEXIST);
    }

    bool write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const size_t allowed = activeFileFaults().writableBytes(bytes.size());
            if (allowed == 0)
                return failWith(failure, ENOSPC);
            const ssize_t written =
                ::write(descriptor, bytes.data(), std::min(allowed, bytes.size()));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) // a write that takes nothing finds the disk full
                return failWith(failure, written < 0 ? errno : ENOSPC);
            bytes.remove_prefix(size_t(written));
        }
        return true;
    }

    bool takePermissionsOf(const struct stat& old) {
        // Owner and group can only be kept where the process may set them.
        if (::fchown(descriptor, old.st_uid, old.st_gid) != 0)
            (void)::fchown(descriptor, uid_t(-1), old.st_gid);
        return ::fchmod(descriptor, old.st_mode & 07777) == 0 || failWith(failure, errno);
    }

    bool flush() {
        if (!activeFileFaults().flushWorks())
            return failWith(failure, EIO);
        return ::fsync(descriptor) == 0 || failWith(failure, errno);
    }

    // Closes the file; the descriptor is gone whatever close answers.
    bool close() {
        const bool works = activeFileFaults().closeWorks();
        const int closed = ::close(descriptor);
        const int error = errno;
        descriptor = -1;
        if (!works)
            return failWith(failure, EIO);
        return closed == 0 || failWith(failure, error);
    }

    // Takes target's place; when target did not exist, only while nothing
    // else has taken that name meanwhile.
    bool place(const fs::path& target, bool replacing) {
        if (!activeFileFaults().replaceWorks(name, target))
            return failWith(failure, EIO);
        int renamed = -1;
        if (replacing) {
            renamed = ::rename(name.c_str(), target.c_str());
        } else {
            renamed =
                ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
            if (renamed != 0 && (errno == EINVAL || errno == ENOSYS))
                renamed = ::rename(name.c_str(), target.c_str()); // not offered by this file system
        }
        placed = renamed == 0;
        return placed || failWith(failure, errno);
    }

    SystemError failure = 0;

private:
    int descriptor = -1;
    fs::path name;
    bool placed = false;
};

} // namespace

bool replaceFileWith(const fs::path& path, std::string_view bytes) {
    return replaceFileByWriting(path, [bytes](NewFileBytes& file) { return file.write(bytes); });
}

bool replaceFileByWriting(const fs::path& path, const std::function<bool(NewFileBytes&)>& writeAll,
                          SystemError* failure) {
    SystemError unasked = 0;
    SystemError& error = failure ? *failure : unasked;
    error = 0;
    fs::path target = path;
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    const int statError = errno;
    if (replacing) {
        // Only a regular file that may be written is replaced: one that has
        // no write permission at all is read-only even for a process that
        // could write it anyway.
        if (!S_ISREG(old.st_mode))
            return failWith(error, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        if ((old.st_mode & 0222) == 0)
            return failWith(error, EACCES);
        if (::access(path.c_str(), W_OK) != 0)
            return failWith(error, errno);
        std::error_code canonical;
        target = fs::canonical(path, canonical); // the file a link names, not the link
        if (canonical)
            return failWith(error, canonical.value());
    } else {
        struct stat link {};
        // A link that names no file: renaming would replace the link itself.
        if (statError != ENOENT)
            return failWith(error, statError);
        if (::lstat(path.c_str(), &link) == 0)
            return failWith(error, ENOENT);
    }

    NewFile file;
    if (!file.create(target.parent_path()))
        return failWith(error, file.failure);
    if (replacing && !file.takePermissionsOf(old))
        return failWith(error, file.failure);
    return (writeAll(file) && file.flush() && file.close() && file.place(target, replacing)) ||
           failWith(error, file.failure);
}

} // namespace platform
