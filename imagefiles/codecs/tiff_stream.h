// libtiff over the program's streams: the client procedures, the per-handle message handlers and the owner
// of a TIFF handle.
//
// The client data of a handle is the reader's or writer's status, not the stream itself: the procedures ask
// the status for its stream at every call, so a handle that outlives its stream (a writer whose stream the
// base released after a failure) fails its input and output instead of touching released memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <tiffio.h>

class ImageIOStatus;

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

enum class TiffAccess : std::uint8_t {
    kRead,
    kWrite,  // a classic TIFF file
    kWriteBigTiff,  // a BigTIFF file, for images whose data passes the classic format's 4 GiB
};

// Opens libtiff over the status's stream, from its start when reading; no single allocation of libtiff's may
// exceed the image memory limit. Null when libtiff refuses.
//
// libtiff's messages, the handle's and those of no particular handle, are its own English texts ("Invalid
// strip byte count 0"): they are neither printed nor reported. A failure is told by the codec's own
// message, or by its caller's; a reader that passes firstError gets there the first error libtiff gave for
// the handle since that text was last emptied (also the error of an open that fails), so that a failure
// without a message of ours can tell libtiff's reason.
TiffPtr OpenTiff(const ImageIOStatus& status, TiffAccess access, std::string* firstError = nullptr);

// Installs libtiff's process-wide handlers, which keep the messages of no particular handle from the terminal.
void InstallTiffMessageHandlers();
