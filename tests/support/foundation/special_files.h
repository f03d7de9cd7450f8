// Things other than regular files, made where a test needs one; false when this one cannot be made here.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

inline bool MakeFifo(const std::filesystem::path& at) { return ::mkfifo(at.c_str(), 0600) == 0; }

// A socket as a program that listened there leaves it.
inline bool MakeSocket(const std::filesystem::path& at) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = at.string();
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// A character device as /dev/null is one: making it takes a right that a test may not have.
inline bool MakeDevice(const std::filesystem::path& at) {
    return ::mknod(at.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
}
