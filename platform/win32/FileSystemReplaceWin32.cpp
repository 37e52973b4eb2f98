// Windows: a file is replaced by a complete new file through ReplaceFileW; a
// new name is taken with MoveFileExW.
#include "FileSystemReplaceWin32.h"

#include "../FileSystem.h"
#include "../common/FileSystemFaults.h"

#include <aclapi.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Eight hexadecimal digits.
std::u16string hex(uint32_t value) {
    std::u16string digits(8, u'0');
    for (size_t i = 8; i-- > 0; value >>= 4)
        digits[i] = u"0123456789abcdef"[value & 15];
    return digits;
}

// Answers false, keeping the system's code for why in failure.
bool failWith(SystemError& failure, DWORD error) {
    failure = SystemError(error);
    return false;
}

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};
using SecurityDescriptor = std::unique_ptr<void, LocalFreer>;

// Whether the access list of the file at path is all inherited from its
// folder; false when it cannot be read, since it is then not known to be.
bool accessListOfFileIsAllInherited(const fs::path& path) {
    if (const std::optional<void*> standIn = activeFileFaults().oldFileSecurity())
        return *standIn && accessListIsAllInherited(*standIn);
    PSECURITY_DESCRIPTOR read = nullptr;
    const DWORD error =
        GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &read);
    const SecurityDescriptor descriptor(read);
    return error == ERROR_SUCCESS && accessListIsAllInherited(descriptor.get());
}

// ReplaceFileW with flags; where a test has it so, the call that merges the
// old file's security refuses as it does a user without the right to change
// the new file's permissions. The system's code for why it failed; 0 when it
// did not.
DWORD replaceFile(const fs::path& target, const fs::path& replacement, DWORD flags) {
    if ((flags & REPLACEFILE_IGNORE_MERGE_ERRORS) == 0 && !activeFileFaults().mergesSecurity())
        return ERROR_ACCESS_DENIED;
    if (ReplaceFileW(target.c_str(), replacement.c_str(), nullptr, flags, nullptr, nullptr))
        return 0;
    return GetLastError();
}

// A new file made for the bytes, removed again unless it has taken the
// target's place. A step that fails keeps the system's code for why in
// `failure`, before the clean-up calls can change the last error.
class NewFile final : public NewFileBytes {
public:
    NewFile() = default;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile() {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        if (!name.empty() && !placed && !onlyCopy)
            DeleteFileW(name.c_str());
    }

    // Makes a file of a name no other file has in folder: a name with a
    // random part, created exclusively, so that no file of the user's is
    // ever opened, and another name is tried on a clash.
    bool create(const fs::path& folder) {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path unique(u"~tavri-save-" + hex(random()) + hex(random()) + u".tmp");
            const fs::path candidate = folder.empty() ? unique : folder / unique;
            const HANDLE opened = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (opened != INVALID_HANDLE_VALUE) {
                handle = opened;
                name = candidate;
                return true;
            }
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                return failWith(failure, error);
        }
        return failWith(failure, ERROR_FILE_EXISTS);
    }

    bool write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const size_t allowed = activeFileFaults().writableBytes(bytes.size());
            if (allowed == 0)
                return failWith(failure, ERROR_DISK_FULL);
            const DWORD size = DWORD(std::min<size_t>({allowed, bytes.size(), 1u << 30}));
            DWORD written = 0;
            if (!WriteFile(handle, bytes.data(), size, &written, nullptr))
                return failWith(failure, GetLastError());
            if (written == 0) // a write that takes nothing finds the disk full
                return failWith(failure, ERROR_DISK_FULL);
            bytes.remove_prefix(written);
        }
        return true;
    }

    bool flush() {
        if (!activeFileFaults().flushWorks())
            return failWith(failure, ERROR_IO_DEVICE);
        return FlushFileBuffers(handle) || failWith(failure, GetLastError());
    }

    // Closes the file; the handle is gone whatever CloseHandle answers.
    bool close() {
        const bool works = activeFileFaults().closeWorks();
        const BOOL closed = CloseHandle(handle);
        const DWORD error = GetLastError();
        handle = INVALID_HANDLE_VALUE;
        if (!works)
            return failWith(failure, ERROR_IO_DEVICE);
        return closed || failWith(failure, error);
    }

    // Gives the new file the old one's attributes that a user sets (hidden,
    // system, archive, not indexed); ReplaceFileW does not carry them
    // everywhere (wine).
    bool takeAttributesOf(DWORD old) {
        constexpr DWORD userAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                         FILE_ATTRIBUTE_ARCHIVE |
                                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        const DWORD kept = old & userAttributes;
        return SetFileAttributesW(name.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL) ||
               failWith(failure, GetLastError());
    }

    // Takes target's place; when target did not exist, only while nothing
    // else has taken that name meanwhile.
    bool place(const fs::path& target, bool replacing) {
        if (!activeFileFaults().replaceWorks(name, target))
            return failWith(failure, ERROR_IO_DEVICE);
        if (!replacing) {
            placed = MoveFileExW(name.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
            return placed || failWith(failure, GetLastError());
        }
        const DWORD error = replace(target);
        placed = error == 0;
        if (placed)
            return true;
        if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT)
            return failWith(failure, error);
        // The old file is gone and the new one kept its own name: it is the
        // only copy now. It is moved into place, and kept when that fails;
        // the failure is then the move's.
        if (!activeFileFaults().replaceWorks(name, target)) {
            onlyCopy = true;
            return failWith(failure, ERROR_IO_DEVICE);
        }
        placed = MoveFileExW(name.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        onlyCopy = !placed;
        return placed || failWith(failure, GetLastError());
    }

    SystemError failure = 0;

private:
    // Puts the new file in target's place with the old one's security and
    // attributes; the system's code for why it did not, 0 when it did.
    DWORD replace(const fs::path& target) {
        if (activeFileFaults().replaceRemovesOnly()) {
            // As ReplaceFileW fails at its last step.
            DeleteFileW(target.c_str());
            return ERROR_UNABLE_TO_MOVE_REPLACEMENT;
        }
        // ReplaceFileW opens the new file with the right to change its
        // permissions, to give it the old one's security. A user who may
        // write a file but not change its permissions (usual on network
        // shares) is refused, and both files keep their names. Where every
        // entry of the old file's access list is inherited from the folder,
        // the new file, made in that folder, has the same list already: the
        // replacement is done again without the merge, and a failure then is
        // that call's. The refusal stands, with its reason, where the old
        // file has a list of its own (an entry that is not inherited, a list
        // protected from inheritance, a null or an empty list), since going
        // on would leave the new file open to whoever its folder admits; and
        // where the list cannot be read, since it is then not known to be
        // inherited and the refusal is what stopped the replacement. A
        // failure that has moved a file is no refusal and is not retried.
        const DWORD refusal = replaceFile(target, name, 0);
        if (refusal == 0 || refusal == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
            refusal == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 ||
            !accessListOfFileIsAllInherited(target))
            return refusal;
        return replaceFile(target, name, REPLACEFILE_IGNORE_MERGE_ERRORS);
    }

    HANDLE handle = INVALID_HANDLE_VALUE;
    fs::path name;
    bool placed = false;
    bool onlyCopy = false; // the old file is gone: the new one is never removed
};

} // namespace

bool accessListIsAllInherited(PSECURITY_DESCRIPTOR descriptor) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL list = nullptr;
    if (!GetSecurityDescriptorControl(descriptor, &control, &revision) ||
        (control & SE_DACL_PROTECTED) != 0 ||
        !GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted) || !present ||
        list == nullptr || list->AceCount == 0)
        return false;
    for (DWORD i = 0; i < list->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(list, i, &entry) ||
            (static_cast<const ACE_HEADER*>(entry)->AceFlags & INHERITED_ACE) == 0)
            return false;
    }
    return true;
}

bool replaceFileWith(const fs::path& path, std::string_view bytes) {
    return replaceFileByWriting(path, [bytes](NewFileBytes& file) { return file.write(bytes); });
}

bool replaceFileByWriting(const fs::path& given, const std::function<bool(NewFileBytes&)>& writeAll,
                          SystemError* failure) {
    SystemError unasked = 0;
    SystemError& error = failure ? *failure : unasked;
    error = 0;
    // ReplaceFileW does not take every relative name.
    std::error_code absolute;
    const fs::path path = fs::absolute(given, absolute);
    if (absolute)
        return failWith(error, DWORD(absolute.value()));
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
    if (!replacing) {
        const DWORD missing = GetLastError();
        if (missing != ERROR_FILE_NOT_FOUND)
            return failWith(error, missing);
    }
    // A folder or a read-only file is refused as the system refuses to write
    // over one.
    if (replacing && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return failWith(error, ERROR_ACCESS_DENIED);

    NewFile file;
    return (file.create(path.parent_path()) && writeAll(file) && file.flush() && file.close() &&
            (!replacing || file.takeAttributesOf(attributes)) && file.place(path, replacing)) ||
           failWith(error, DWORD(file.failure));
}

} // namespace platform
