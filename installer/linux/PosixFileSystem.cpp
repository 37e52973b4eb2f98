#include "PosixFileSystem.h"
#include "../core/Text.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/Utf8.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

namespace installer {
namespace {

constexpr unsigned hiddenAttribute = 0x2;
constexpr unsigned systemAttribute = 0x4;

// The DOS attributes of a file as "0x" and hexadecimal digits at the start of
// its "user.DOSATTRIB" attribute; 0 when there are none.
unsigned dosAttributes(const std::string& path) {
    char value[64];
    const ssize_t size = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
    if (size < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X'))
        return 0;
    // The "0x" and at most eight digits after it.
    return platform::parseUInt32(std::string_view(value, size_t(std::min<ssize_t>(size, 10))), 16);
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A regular file (after links) that is neither hidden nor system.
bool isListedFile(const std::string& path, const std::string& name) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (name.empty() || name[0] == '.')
        return false;
    return (dosAttributes(path) & (hiddenAttribute | systemAttribute)) == 0;
}

struct FileCloser {
    void operator()(const int* fd) const {
        close(*fd);
        delete fd;
    }
};
using FileHandle = std::unique_ptr<int, FileCloser>;

FileHandle openFile(const std::string& path, int flags, mode_t mode = 0) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    return fd < 0 ? FileHandle() : FileHandle(new int(fd));
}

// Reads the file from where it stands to its end, handing each piece read to
// `take`; false when a read fails, with errno's code in readError, or when
// `take` refuses a piece.
template <class Take> bool readEachPiece(int fd, Take take, int& readError) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            readError = errno;
            return false;
        }
        if (got == 0)
            return true;
        if (!take(buffer, size_t(got)))
            return false;
    }
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

// A byte of a name that is not UTF-8 is carried in the name's text as U+DC00
// plus the byte, from U+DC80 to U+DCFF (platform::utf8ToWideCarryingBytes):
// bytes below 0x80 are always UTF-8.
constexpr char16_t byteUnitBase = 0xDC00;
bool isByteUnit(char16_t c) {
    return c >= byteUnitBase + 0x80 && c <= byteUnitBase + 0xFF;
}

// A source file opened for reading: only a regular file, never waited on.
// None otherwise, with errno's code for why in error (a folder is EISDIR,
// anything else that is not a regular file EINVAL).
FileHandle openSource(const std::string& path, struct stat& status, int& error) {
    FileHandle file = openFile(path, O_RDONLY | O_NONBLOCK);
    if (!file) {
        error = errno;
    } else if (fstat(*file, &status) != 0) {
        error = errno;
        file.reset();
    } else if (!S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        file.reset();
    }
    return file;
}

} // namespace

std::u16string textOfName(std::string_view bytes) {
    return platform::utf8ToWideCarryingBytes(bytes);
}

std::optional<std::string> nameOfText(std::u16string_view text) {
    std::string name;
    size_t plain = 0; // where the text not yet converted begins
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\0')
            return std::nullopt;
        if (platform::isHighSurrogate(c) && i + 1 < text.size() &&
            platform::isLowSurrogate(text[i + 1])) {
            ++i;
        } else if (isByteUnit(c)) {
            name += toUtf8(text.substr(plain, i - plain));
            name += char(c - byteUnitBase);
            plain = i + 1;
        } else if (platform::isHighSurrogate(c) || platform::isLowSurrogate(c)) {
            return std::nullopt;
        }
    }
    name += toUtf8(text.substr(plain));
    return name;
}

bool PosixFileSystem::isNormalFile(const std::u16string& path) {
    const std::optional<std::string> native = nameOfText(path);
    return native && isListedFile(*native, baseName(*native));
}

bool PosixFileSystem::exists(const std::u16string& path) {
    const std::optional<std::string> native = nameOfText(path);
    struct stat status;
    return native && lstat(native->c_str(), &status) == 0;
}

bool PosixFileSystem::isFolder(const std::u16string& path) {
    const std::optional<std::string> native = nameOfText(path);
    struct stat status;
    return native && stat(native->c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool PosixFileSystem::makeFolder(const std::u16string& path) {
    const std::optional<std::string> native = nameOfText(path);
    if (!native)
        return failed(EINVAL);
    return mkdir(native->c_str(), 0777) == 0 || failed(errno);
}

bool PosixFileSystem::copyFile(const std::u16string& from, const std::u16string& to) {
    const std::optional<std::string> sourcePath = nameOfText(from);
    const std::optional<std::string> targetPath = nameOfText(to);
    if (!sourcePath || !targetPath)
        return failed(EINVAL);
    struct stat status;
    int error = 0;
    const FileHandle source = openSource(*sourcePath, status, error);
    if (!source)
        return failed(error);
    // A file is not copied onto itself, as on Windows.
    struct stat existing;
    if (stat(targetPath->c_str(), &existing) == 0 && existing.st_dev == status.st_dev &&
        existing.st_ino == status.st_ino) {
        failureReason_ = u"The source and the target are the same file";
        return false;
    }
    // A read that fails stops the replacement: its error is the reason.
    int readError = 0;
    platform::SystemError replaceError = 0;
    if (platform::replaceFileByWriting(
            *targetPath,
            [&](platform::NewFileBytes& target) {
                return readEachPiece(
                    *source,
                    [&](const char* piece, size_t size) {
                        return target.write(std::string_view(piece, size));
                    },
                    readError);
            },
            &replaceError))
        return true;
    return failed(readError != 0 ? readError : replaceError);
}

std::optional<std::string> PosixFileSystem::readFile(const std::u16string& path) {
    const std::optional<std::string> native = nameOfText(path);
    if (!native) {
        failed(EINVAL);
        return std::nullopt;
    }
    struct stat status;
    int error = 0;
    const FileHandle file = openSource(*native, status, error);
    std::string content;
    if (file && readEachPiece(
                    *file,
                    [&](const char* piece, size_t size) {
                        content.append(piece, size);
                        return true;
                    },
                    error))
        return content;
    failed(error);
    return std::nullopt;
}

std::optional<std::vector<std::u16string>>
PosixFileSystem::listFiles(const std::u16string& folder) {
    const std::optional<std::string> native = nameOfText(folder);
    if (!native) {
        failed(EINVAL);
        return std::nullopt;
    }
    const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(native->c_str()));
    if (!directory) {
        failed(errno);
        return std::nullopt;
    }
    std::vector<std::u16string> names;
    errno = 0;
    while (const dirent* entry = readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (isListedFile(*native + "/" + name, name))
            names.push_back(textOfName(name));
        errno = 0;
    }
    if (errno != 0) {
        failed(errno);
        return std::nullopt;
    }
    return names;
}

bool PosixFileSystem::failed(int error) {
    failureReason_ = platform::systemErrorText(error);
    return false;
}

std::u16string programFolder() {
    std::string path(4096, '\0');
    const ssize_t size = readlink("/proc/self/exe", path.data(), path.size());
    if (size <= 0 || size_t(size) >= path.size())
        return u".";
    path.resize(size_t(size));
    const size_t slash = path.find_last_of('/');
    if (slash == 0)
        return u"/";
    return textOfName(path.substr(0, slash));
}

} // namespace installer
