// What the JPEG reader and writer share around libjpeg: its header (which needs <cstdio> first) and the error
// manager, libjpeg's standard one with a fatal error taken out through a LibraryErrorJump and its messages
// kept from the terminal; of its warnings only a truncated file reaches the report channel, as a warning when
// the image is finished all the same and as the error when it is not.
#pragma once

#include <cstddef>
#include <cstdint>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "imagefiles/codecs/library_error_jump.h"

class ImageIOStatus;

struct JpegErrorManager {
    jpeg_error_mgr library;  // first: libjpeg hands its address back to the callbacks
    LibraryErrorJump jump;
    const ImageIOStatus* status = nullptr;  // receives the warning of a truncated file
    // The data ran out before the image's end (the library warned): a step that fails afterwards fails for
    // that, one that succeeds is followed by the warning, told once (a scan after the data meets it again).
    bool truncated = false;
    bool truncationTold = false;
    // A decompression's entropy data ran out at the end of the image (its end-of-image marker, or the one a
    // truncated file is given): from then on libjpeg decodes nothing but empty blocks.
    bool dataEnded = false;
    JDIMENSION dataEndIMCURow = 0;  // the iMCU row being decoded then
};

// Sets up the manager over the status and returns what a library structure's err must point at.
jpeg_error_mgr* SetUpJpegErrors(JpegErrorManager& manager, const ImageIOStatus& status);
// The manager a library structure was set up with.
JpegErrorManager& JpegErrorsOf(j_common_ptr info);
// After a decompression's step succeeded: reports the warning of a truncated file, once, when its data ran out.
void TellJpegTruncation(JpegErrorManager& manager);
// From inside a library step (a callback of libjpeg's): leaves the step, without a message, when the
// thread's reading is to stop.
void LeaveIfReadStopped(j_common_ptr info) noexcept;

// Adobe's CMYK JPEG files store each sample inverted (255 is no ink); memory holds the ink amounts as one
// native 32-bit value, cyan in the lowest byte, then magenta, yellow and black. Both convert count pixels.
void CmykValuesFromAdobeSamples(std::uint8_t* pixels, std::size_t count);
void AdobeSamplesFromCmykValues(const std::uint8_t* values, std::uint8_t* samples, std::size_t count);
