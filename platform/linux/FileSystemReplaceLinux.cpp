// Linux: a file is replaced by renaming a complete new file over it.
#include "../FileSystem.h"
#include "../common/FileSystemFaults.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The access-control list of a file, kept by the system as an extended
// attribute; the mode's group bits stand for its mask.
constexpr char accessControlList[] = "system.posix_acl_access";

// Whether an attribute describes the file's bytes rather than who may use the
// file: the integrity subsystem's hash of the contents and its signature over
// them and the other attributes, which the system writes for the new bytes.
bool describesTheBytes(const std::string& name) {
    return name == "security.ima" || name == "security.evm";
}

// The bytes that `read` gives, called as listxattr and getxattr are: first
// with no buffer for the size, then with a buffer of that size, again when
// the bytes grew in between. None when a call fails; errno says why.
template <class Read> std::optional<std::string> readWhole(Read read) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string bytes(size_t(size), '\0');
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got >= 0 && size_t(got) <= bytes.size()) {
            bytes.resize(size_t(got));
            return bytes;
        }
        if (got < 0 && errno != ERANGE)
            return std::nullopt;
    }
    errno = ERANGE;
    return std::nullopt;
}

struct ExtendedAttribute {
    std::string name;
    std::string value;
};

// Every extended attribute that this process can list of the file at path
// (not following a link), with its value; none when one of them cannot be
// read, with errno saying why. A file system without extended attributes
// gives none of them.
std::optional<std::vector<ExtendedAttribute>> extendedAttributesOf(const fs::path& path) {
    const std::optional<std::string> names = readWhole(
        [&](char* buffer, size_t size) { return ::llistxattr(path.c_str(), buffer, size); });
    if (!names) {
        if (errno == ENOTSUP)
            return std::vector<ExtendedAttribute>();
        return std::nullopt;
    }
    std::vector<ExtendedAttribute> attributes;
    for (size_t at = 0; at < names->size();) {
        const std::string name = names->c_str() + at;
        at += name.size() + 1;
        const std::optional<std::string> value = readWhole([&](char* buffer, size_t size) {
            return ::lgetxattr(path.c_str(), name.c_str(), buffer, size);
        });
        if (value)
            attributes.push_back({name, *value});
        else if (errno != ENODATA) // not removed since it was listed
            return std::nullopt;
    }
    return attributes;
}

// Whether the open file holds attribute with exactly its value.
bool holds(int descriptor, const ExtendedAttribute& attribute) {
    const std::optional<std::string> value = readWhole([&](char* buffer, size_t size) {
        return ::fgetxattr(descriptor, attribute.name.c_str(), buffer, size);
    });
    return value == attribute.value;
}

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
    // are `mode` as the process's umask and the folder's default
    // access-control list narrow it.
    bool create(const fs::path& folder, mode_t mode) {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            char unique[48];
            std::snprintf(unique, sizeof unique, ".tavri-save-%08x%08x.tmp", random(), random());
            const fs::path candidate = folder.empty() ? fs::path(unique) : folder / unique;
            const int opened =
                ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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

    // Gives the written file what the old one has beyond its bytes: owner
    // and group, extended attributes, then mode. It comes after the last
    // write and in this order since a write or a change of owner may drop
    // file capabilities and the set-user-id bit. Made for its owner alone,
    // the file is never more open than the old one: the old access-control
    // list opens it as far as the old file is open, and the old mode, whose
    // group bits are that list's mask, leaves the list exactly as the old
    // one. False, keeping the system's code for why, when the file cannot have
    // all of it.
    bool takeAccessOf(const struct stat& old, const fs::path& oldFile) {
        // The old owner and group, or no replacement: where the system
        // refuses to set them, the new file may have them already (a file
        // system that takes no change of owner at all); else the refusal is
        // the reason.
        if (::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
            const int reason = errno;
            struct stat made {};
            if (::fstat(descriptor, &made) != 0 || made.st_uid != old.st_uid ||
                made.st_gid != old.st_gid)
                return failWith(failure, reason);
        }
        if (!takeExtendedAttributesOf(oldFile))
            return failWith(failure, errno);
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
    // Every attribute the old file lists but those that describe its bytes,
    // each with its exact value; one that the new file cannot take fails the
    // replacement rather than leave the file open to others or otherwise
    // changed. An access-control list that the new file took from its folder
    // goes when the old file has none.
    bool takeExtendedAttributesOf(const fs::path& oldFile) {
        const auto attributes = extendedAttributesOf(oldFile);
        if (!attributes)
            return false;
        bool hadList = false;
        for (const ExtendedAttribute& attribute : *attributes) {
            hadList = hadList || attribute.name == accessControlList;
            if (describesTheBytes(attribute.name))
                continue;
            if (!activeFileFaults().carriesAttribute(attribute.name)) {
                errno = EOPNOTSUPP;
                return false;
            }
            if (::fsetxattr(descriptor, attribute.name.c_str(), attribute.value.data(),
                            attribute.value.size(), 0) != 0) {
                // One the system gave the new file already, as a security
                // label can be, needs no setting.
                const int reason = errno;
                if (!holds(descriptor, attribute)) {
                    errno = reason;
                    return false;
                }
            }
        }
        return hadList || ::fremovexattr(descriptor, accessControlList) == 0 || errno == ENODATA ||
               errno == ENOTSUP;
    }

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

    // A file that replaces another is open to its owner alone until it has
    // all the old one's access.
    NewFile file;
    if (!file.create(target.parent_path(), replacing ? 0600 : 0666))
        return failWith(error, file.failure);
    return (writeAll(file) && (!replacing || file.takeAccessOf(old, target)) && file.flush() &&
            file.close() && file.place(target, replacing)) ||
           failWith(error, file.failure);
}

} // namespace platform
