// Where a document's input comes from; kept as a byte of these values.
#pragma once

#include <cstdint>

enum class SourceKind : std::uint8_t {
    // The input is read from the document's file.
    kFile = 0,
    // Read from the document's file too, but "Resize and Save As..." proposes the document's source name.
    kFileWithSourceName = 1,
    // There is no input stream (nor for any kind above this one).
    kNoStream = 2,
};
