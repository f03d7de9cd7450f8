// Leaving libpng or libjpeg after a fatal error. Both report such an error through a callback that must not
// return; ours notes in a LibraryErrorJump why the step ends and jumps back to the CatchLibraryError that
// runs the current step of library calls. No C++ exception crosses a C library's frames, and the jump skips
// no destructor: a step's frame holds only plain values, and CatchLibraryError has no locals.
//
// Why a step ended is told by the program's own translated message when it has one: ours when one of our
// callbacks ended the step ("File truncated", "Too many scans"), else the caller's. Otherwise the library's
// own words are passed on as it gave them, in English ("IDAT: incorrect header check"), as libtiff's are: they
// are the only reason there is for a damaged file.
#pragma once

#include <array>
#include <csetjmp>
#include <cstddef>

class ImageIOStatus;

// Room for a library's error text: libjpeg's are at most 200 bytes, libpng's are short; a longer one is cut.
inline constexpr std::size_t kLibraryMessageBytes = 256;

struct LibraryErrorJump {
    std::jmp_buf target;
    const char* ownMessage = nullptr;  // our own text (a translation key) that ended the step; null: the library
    // The library's text of the error that ended the step, copied before the jump; empty when it gave none.
    std::array<char, kLibraryMessageBytes> libraryMessage{};
    bool stopped = false;  // left because the read was to stop (ReadStopRequested), not for an error
};

// Jumps back into the CatchLibraryError running now for an error the library raised, with its text (or null).
[[noreturn]] void JumpWithLibraryError(LibraryErrorJump& jump, const char* text) noexcept;
// Jumps back into the CatchLibraryError running now for a failure of our own, told by the message (a key of
// the translation table, kept as a pointer: it must outlive the jump).
[[noreturn]] void JumpWithOwnMessage(LibraryErrorJump& jump, const char* message) noexcept;
// Jumps back into the CatchLibraryError running now because the read is to stop.
[[noreturn]] void JumpForReadStop(LibraryErrorJump& jump) noexcept;

// Runs step(); false when the step was left through one of the jumps above.
// The step must create no object with a destructor; steps are never nested.
template <typename Step>
bool CatchLibraryError(LibraryErrorJump& jump, const Step& step) {
    if (setjmp(jump.target) != 0)
        return false;
    step();
    return true;
}

// Reports why a step ended as an error through the status; returns the error code. Our own message is
// reported translated; a library's error with libraryErrorMessage, translated, or when that is null with the
// library's own text. A stopped read reports nothing.
int ReportLibraryError(const ImageIOStatus& status, const LibraryErrorJump& jump,
                       const char* libraryErrorMessage = nullptr);
