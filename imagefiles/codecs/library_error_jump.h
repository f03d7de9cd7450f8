// Leaving libpng or libjpeg after a fatal error. Both report such an error through a callback that must not
// return; ours copies the library's message into a LibraryErrorJump and jumps back to the CatchLibraryError
// that runs the current step of library calls. No C++ exception crosses a C library's frames, and the jump
// skips no destructor: a step's frame holds only plain values, and CatchLibraryError has no locals.
#pragma once

#include <csetjmp>
#include <cstddef>

class ImageIOStatus;

struct LibraryErrorJump {
    static constexpr std::size_t kMessageSize = 200;

    std::jmp_buf target;
    char message[kMessageSize] = {};
    bool stopped = false;  // left because the read was to stop (ReadStopRequested), not for an error
};

// Copies the message (cut to fit) and jumps back into the CatchLibraryError running now.
[[noreturn]] void JumpWithLibraryError(LibraryErrorJump& jump, const char* message) noexcept;
// Jumps back into the CatchLibraryError running now because the read is to stop.
[[noreturn]] void JumpForReadStop(LibraryErrorJump& jump) noexcept;

// Runs step(); false when the library raised a fatal error during it (jump.message then holds the text).
// The step must create no object with a destructor; steps are never nested.
template <typename Step>
bool CatchLibraryError(LibraryErrorJump& jump, const Step& step) {
    if (setjmp(jump.target) != 0)
        return false;
    step();
    return true;
}

// Reports the message as an error through the status; returns the error code. Our own messages (a read
// callback's) are translated; a library's own English text is no key and stays as it is. A stopped read
// reports nothing.
int ReportLibraryError(const ImageIOStatus& status, const LibraryErrorJump& jump);
