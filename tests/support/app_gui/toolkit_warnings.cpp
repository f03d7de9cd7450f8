#include "toolkit_warnings.h"

#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sys/types.h>
#include <utility>

// GLib's structured logging, as its header declares it; the library is the toolkit's, already loaded, and
// looked up at run time so that its headers need not be installed.
namespace {

struct GLogField {
    const char* key;
    const void* value;
    ssize_t length;  // -1: a text ending with a zero
};
constexpr int kLevelError = 1 << 2;
constexpr int kLevelCritical = 1 << 3;
constexpr int kLevelWarning = 1 << 4;
using Writer = int (*)(int level, const GLogField* fields, size_t count, void* data);
using SetWriter = void (*)(Writer writer, void* data, void (*destroy)(void*));

std::mutex g_warningsMutex;
std::vector<std::string> g_warnings;
Writer g_defaultWriter = nullptr;

const char* FieldValue(const GLogField* fields, size_t count, const char* key) {
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(fields[i].key, key) == 0 && fields[i].length < 0)
            return static_cast<const char*>(fields[i].value);
    return nullptr;
}

// Any thread may write: GLib's own workers log too.
int RecordWarning(int level, const GLogField* fields, size_t count, void* data) {
    if (level & (kLevelError | kLevelCritical | kLevelWarning)) {
        const char* domain = FieldValue(fields, count, "GLIB_DOMAIN");
        const char* message = FieldValue(fields, count, "MESSAGE");
        std::lock_guard lock(g_warningsMutex);
        g_warnings.push_back(std::string(domain ? domain : "(no domain)") + ": " + (message ? message : ""));
    }
    return g_defaultWriter(level, fields, count, data);
}

}  // namespace

bool CatchToolkitWarnings() {
    // GLib aborts when a writer is set twice.
    static bool installed = false;
    if (installed)
        return true;
    const auto setWriter = reinterpret_cast<SetWriter>(dlsym(RTLD_DEFAULT, "g_log_set_writer_func"));
    g_defaultWriter = reinterpret_cast<Writer>(dlsym(RTLD_DEFAULT, "g_log_writer_default"));
    if (!setWriter || !g_defaultWriter)
        return false;
    setWriter(RecordWarning, nullptr, nullptr);
    installed = true;
    return true;
}

std::vector<std::string> TakeToolkitWarnings() {
    std::lock_guard lock(g_warningsMutex);
    return std::exchange(g_warnings, {});
}
