// Linux: a file system of a test's own, mounted in a child process's own mount
// namespace, so that no other process sees it and it is gone with the child.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace testfiles {

namespace privatefs {

inline bool writeWhole(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    return ::close(fd) == 0 && written;
}

// Takes this process into a mount namespace of its own, whose mounts no other
// process sees; without the right to, through a user namespace of its own in
// which it is root.
inline bool enterMountNamespace() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        (void)writeWhole("/proc/self/setgroups", "deny");
        if (!writeWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

} // namespace privatefs

// Runs body in a child process with a tmpfs of the mount options mounted on
// folder, and answers the lines body answered; none when no file system can
// be mounted here. The child ends without running any destructor of the
// test's, so body reports through its lines alone.
inline std::optional<std::vector<std::string>>
onPrivateFileSystem(const std::filesystem::path& folder, const std::string& options,
                    const std::function<std::vector<std::string>()>& body) {
    using Lines = std::vector<std::string>;
    int ends[2];
    if (::pipe(ends) != 0)
        return Lines{"no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (!privatefs::enterMountNamespace() ||
            ::mount("tavri-private", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.c_str()) != 0)
            ::_exit(77);
        std::string report;
        for (const std::string& line : body())
            report += line + '\n';
        for (size_t at = 0; at < report.size();) {
            const ssize_t written = ::write(ends[1], report.data() + at, report.size() - at);
            if (written <= 0)
                ::_exit(1);
            at += size_t(written);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(got));
    ::close(ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return Lines{"no child process"};
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Lines{"the child process ended with status " + std::to_string(status)};
    Lines lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The reason to skip a test whose body answered seen on a private file
// system: none could be mounted, or its first line says "skip: " and why;
// none when it ran.
inline std::optional<std::string> skipReason(const std::optional<std::vector<std::string>>& seen) {
    if (!seen)
        return "no file system can be mounted here";
    if (!seen->empty() && seen->front().rfind("skip: ", 0) == 0)
        return seen->front().substr(6);
    return std::nullopt;
}

} // namespace testfiles
