// libtiff over the program's streams: the client procedures, the per-handle message handlers and the owner
// of a TIFF handle.
//
// The client data of a handle is the reader's or writer's status, not the stream itself: the procedures ask
// the status for its stream at every call, so a handle that outlives its stream (a writer whose stream the
// base released after a failure) fails its input and output instead of touching released memory.
#pragma once

#include <cstdint>
#include <memory>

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

// Opens libtiff over the status's stream, from its start when reading. Messages of the handle go to the
// status as reports (errors -2, warnings 1, dropped while it is quiet); no single allocation of libtiff's
// may exceed the image memory limit. Null when libtiff refuses (it has reported why).
TiffPtr OpenTiff(const ImageIOStatus& status, TiffAccess access);

// Installs libtiff's process-wide handlers, which turn the messages of no particular handle into image
// reports instead of printing them.
void InstallTiffMessageHandlers();
