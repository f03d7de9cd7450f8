// A full disk for one check: a child process, in user and mount namespaces of its own, mounts a tmpfs of a
// few pages on a folder, fills it, and runs the check there. The mount is seen by the child alone and goes with
// it. The check's report (text) comes back through a pipe; nothing when no namespace can be made here.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace full_disk_detail {

inline bool WriteProcFile(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

// Root of a new user namespace, with the caller's own ids mapped onto it: files made there belong to the user.
inline bool EnterOwnNamespaces() {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    WriteProcFile("/proc/self/setgroups", "deny");
    return WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") &&
           WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
}

// Writes a filler file until the file system refuses another byte.
inline bool Fill(const std::filesystem::path& folder) {
    const int fd = open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {}
    const bool full = errno == ENOSPC;
    while (write(fd, block.data(), 1) > 0) {}
    close(fd);
    return full;
}

constexpr int kNoNamespace = 77;

}  // namespace full_disk_detail

// Runs prepare (on the empty small file system), fills the disk, runs check, and returns check's report (or
// says how the child ended when it crashed); none when the namespaces or the mount cannot be made (the caller
// skips). Both run in the child: what they change
// outside the folder is not seen by the caller.
inline std::optional<std::string> RunOnFullDisk(const std::filesystem::path& folder,
                                                const std::function<void()>& prepare,
                                                const std::function<std::string()>& check) {
    using namespace full_disk_detail;
    std::filesystem::create_directories(folder);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        if (!EnterOwnNamespaces() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(kNoNamespace);
        prepare();
        if (!Fill(folder))
            _exit(kNoNamespace);
        const std::string report = check();
        const bool sent = write(pipeFds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        _exit(sent ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return std::nullopt;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the check ended abnormally (status " + std::to_string(status) + ")";
    return report;
}
