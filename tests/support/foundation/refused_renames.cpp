#include "support/foundation/refused_renames.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_refusing{false};
std::atomic<int> g_plainRenameError{0};
std::atomic<int> g_refused{0};

template <typename Function>
Function NextDefinition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int Refuse(int error) {
    ++g_refused;
    errno = error;
    return -1;
}

}  // namespace

RefusedRenames::RefusedRenames(int plainRenameError) {
    g_refused = 0;
    g_plainRenameError = plainRenameError;
    g_refusing = true;
}

RefusedRenames::~RefusedRenames() { g_refusing = false; }

int RefusedRenames::Refused() const { return g_refused; }

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept {
    using Function = int (*)(int, const char*, int, const char*, unsigned);
    static const auto next = NextDefinition<Function>("renameat2");
    if (g_refusing && flags != 0)
        return Refuse(EINVAL);
    return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    using Function = int (*)(int, const char*, int, const char*);
    static const auto next = NextDefinition<Function>("renameat");
    if (g_refusing && g_plainRenameError != 0)
        return Refuse(g_plainRenameError);
    return next(fromFolder, from, toFolder, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    using Function = int (*)(int, const char*, int, const char*, int);
    static const auto next = NextDefinition<Function>("linkat");
    if (g_refusing)
        return Refuse(EPERM);
    return next(fromFolder, from, toFolder, to, flags);
}
