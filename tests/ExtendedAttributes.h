// Linux: the extended attributes of test files as lines of text, and
// access-control lists in the system's own binary form, set without any tool.
#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testfiles {

// An entry of an access-control list: its kind, its permissions (4 read,
// 2 write, 1 execute) and, for a named user or group, the id.
struct AclEntry {
    enum Kind : uint16_t {
        Owner = 0x01,
        User = 0x02,
        OwningGroup = 0x04,
        Group = 0x08,
        Mask = 0x10,
        Others = 0x20
    };
    Kind kind;
    uint16_t permissions;
    uint32_t id = 0xFFFFFFFF; // none, but for a named user or group
};

// The value of "system.posix_acl_access" or "system.posix_acl_default" for
// entries given in the system's order (by kind, then id): version 2, then each
// entry's kind, permissions and id, little-endian.
inline std::string aclBytes(std::initializer_list<AclEntry> entries) {
    std::string bytes;
    const auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += char((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const AclEntry& entry : entries) {
        put(entry.kind, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return bytes;
}

// The attributes that hold a file's and a folder's default access-control list.
constexpr char accessList[] = "system.posix_acl_access";
constexpr char defaultList[] = "system.posix_acl_default";

// Lets user 4321 read and write; the owning group may only read.
inline const std::string sharedWithAUser = aclBytes({{AclEntry::Owner, 6},
                                                     {AclEntry::User, 6, 4321},
                                                     {AclEntry::OwningGroup, 4},
                                                     {AclEntry::Mask, 6},
                                                     {AclEntry::Others, 0}});

// The reason a test that runs on a file system of its own skips when that
// file system refuses `what`, with errno's words (a user namespace of the
// test's own knows no other user).
inline std::string whyNot(const char* what) {
    return std::string("skip: this file system takes no ") + what + " here (" +
           std::strerror(errno) + ")";
}

inline bool setAttribute(const std::filesystem::path& path, const std::string& name,
                         const std::string& value) {
    return ::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

// An attribute as a line: its name, a space, its value in hexadecimal digits.
inline std::string attributeLine(const std::string& name, const std::string& value) {
    std::string line = name + ' ';
    for (const char byte : value) {
        line += "0123456789abcdef"[(byte >> 4) & 0xF];
        line += "0123456789abcdef"[byte & 0xF];
    }
    return line;
}

// Every extended attribute that this process can list of a file, as lines,
// sorted; one line "unreadable: NAME" for an attribute it cannot read.
inline std::vector<std::string> attributeLinesOf(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::string names(65536, '\0');
    const ssize_t listed = ::llistxattr(path.c_str(), names.data(), names.size());
    if (listed < 0)
        return {"unreadable: the list"};
    names.resize(size_t(listed));
    for (size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        std::string value(65536, '\0');
        const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (size < 0) {
            lines.push_back("unreadable: " + name);
            continue;
        }
        value.resize(size_t(size));
        lines.push_back(attributeLine(name, value));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines of attributeLinesOf for the attributes named, then the file's mode
// as "mode " and octal digits.
inline std::vector<std::string> accessOf(const std::filesystem::path& file,
                                         std::initializer_list<std::string_view> names) {
    std::vector<std::string> lines;
    for (const std::string& line : attributeLinesOf(file)) {
        const size_t space = line.find(' ');
        const std::string_view name = line.rfind("unreadable: ", 0) == 0
                                          ? std::string_view(line).substr(space + 1)
                                          : std::string_view(line).substr(0, space);
        if (std::find(names.begin(), names.end(), name) != names.end())
            lines.push_back(line);
    }
    struct stat status {};
    const unsigned mode = ::stat(file.c_str(), &status) == 0 ? unsigned(status.st_mode) : 0u;
    char text[32];
    std::snprintf(text, sizeof text, "mode %o", mode);
    lines.push_back(text);
    return lines;
}

} // namespace testfiles
