// libFuzzer target of the GIF reader.
#include "fuzz/fuzz_image_reader.h"
#include "imagefiles/codecs/gif_format.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetUpImageFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The descriptor itself rather than the registry's, so that the target does not depend on the
    // registration list.
    static const GifFormat format;
    FuzzImageReader(&format, data, size);
    return 0;
}
