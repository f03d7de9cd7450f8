// Mac file type and creator codes (a platform interface): a created file gets the codes its
// stream was opened with when that stream is released. This layer is where they are recorded; a platform
// without such codes records nothing.
#pragma once

#include <cstdint>

// The four-character code of a text such as "8BIM", first character in the highest byte.
constexpr std::uint32_t MacCode(const char (&code)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// Records type and creator on the file at path (UTF-8). True when the platform took them or has nothing
// to record.
bool SetMacTypeAndCreator(const char* path, std::uint32_t type, std::uint32_t creator);

// An observer told of every SetMacTypeAndCreator call (for tests and diagnostics); returns the previous
// one. Null removes it. It may be called from any thread.
using MacTypeObserver = void (*)(const char* path, std::uint32_t type, std::uint32_t creator);
MacTypeObserver SetMacTypeObserver(MacTypeObserver observer);
