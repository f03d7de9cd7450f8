/*
 * Replaces renameat2, renameat, linkat, openat and openat64 for the whole program, each reading
 * process-wide atomics that RefusedRenames sets. A refused call bumps the shared count, sets errno
 * and returns -1. Any other call goes to the next definition found with RTLD_NEXT. Only the two
 * renames run the one-shot act that RenameInterloper stores under a mutex, and they run it just
 * before passing the call on.
 */
#include "support/foundation/refused_renames.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace {

std::atomic<bool> g_refusing{false};
std::atomic<int> g_plainRenameError{0};
std::atomic<int> g_exclusiveCreateError{0};
std::atomic<int> g_refused{0};

// The interloper's act, taken by the first rename that comes while it is set.
std::mutex g_actMutex;
std::function<void()> g_act;
// Set once an act ran. It is reset when a RenameInterloper is made, not when one goes.
std::atomic<bool> g_acted{false};

template <typename Function>
Function NextDefinition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int Refuse(int error) {
    ++g_refused;
    errno = error;
    return -1;
}

// Runs the interloper's act when one waits; errno stays as the caller left it.
void ActBeforeRename() {
    std::function<void()> act;
    {
        const std::lock_guard lock(g_actMutex);
        // Taking the act out under the lock leaves g_act empty, so only the first rename runs it.
        // Act then runs with the lock released, so a rename made inside act finds no act and does
        // not wait.
        act = std::exchange(g_act, nullptr);
    }
    if (!act)
        return;
    // Act's own calls may change errno, so it is saved before act and put back after.
    const int error = errno;
    act();
    g_acted = true;
    errno = error;
}

}  // namespace

RefusedRenames::RefusedRenames(int plainRenameError, int exclusiveCreateError) {
    g_refused = 0;
    g_plainRenameError = plainRenameError;
    g_exclusiveCreateError = exclusiveCreateError;
    g_refusing = true;
}

RefusedRenames::~RefusedRenames() { g_refusing = false; }

int RefusedRenames::Refused() const { return g_refused; }

RenameInterloper::RenameInterloper(std::function<void()> act) {
    g_acted = false;
    const std::lock_guard lock(g_actMutex);
    g_act = std::move(act);
}

RenameInterloper::~RenameInterloper() {
    const std::lock_guard lock(g_actMutex);
    g_act = nullptr;
}

bool RenameInterloper::Acted() const { return g_acted; }

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept {
    using Function = int (*)(int, const char*, int, const char*, unsigned);
    static const auto next = NextDefinition<Function>("renameat2");
    // Any flag is refused, RENAME_NOREPLACE and RENAME_EXCHANGE alike. A flagless renameat2
    // passes, and a refused call never runs the act.
    if (g_refusing && flags != 0)
        return Refuse(EINVAL);
    ActBeforeRename();
    return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    using Function = int (*)(int, const char*, int, const char*);
    static const auto next = NextDefinition<Function>("renameat");
    if (g_refusing && g_plainRenameError != 0)
        return Refuse(g_plainRenameError);
    ActBeforeRename();
    return next(fromFolder, from, toFolder, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    using Function = int (*)(int, const char*, int, const char*, int);
    static const auto next = NextDefinition<Function>("linkat");
    // linkat is refused whenever a RefusedRenames lives, whatever its flags.
    if (g_refusing)
        return Refuse(EPERM);
    return next(fromFolder, from, toFolder, to, flags);
}

namespace {

// The create that both names of openat come to; mode is read only where the call carries one.
int OpenAt(const char* nextName, int folder, const char* name, int flags, va_list arguments) {
    using Function = int (*)(int, const char*, int, ...);
    const auto next = NextDefinition<Function>(nextName);
    // O_TMPFILE includes the O_DIRECTORY bit, so the whole mask is compared. Reading a mode the
    // caller did not pass would read past its arguments.
    const bool carriesMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = carriesMode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    // O_CREAT alone, as when a file is opened to be rewritten, passes.
    const bool exclusiveCreate = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
    if (g_refusing && g_exclusiveCreateError != 0 && exclusiveCreate)
        return Refuse(g_exclusiveCreateError);
    // Without O_CREAT or O_TMPFILE the mode passed on is 0, and the C library does not use it
    // then.
    return next(folder, name, flags, mode);
}

}  // namespace

// A program built with large-file offsets (the toolkit's builds are) calls openat64.
extern "C" int openat(int folder, const char* name, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = OpenAt("openat", folder, name, flags, arguments);
    va_end(arguments);
    return fd;
}

extern "C" int openat64(int folder, const char* name, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = OpenAt("openat64", folder, name, flags, arguments);
    va_end(arguments);
    return fd;
}
