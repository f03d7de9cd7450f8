// libFuzzer target of the PNG reader, found through the format registry.
#include "fuzz/fuzz_image_reader.h"
#include "imagefiles/image_format_registry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetUpImageFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzImageReader(ImageFormatRegistry::FindByExtension("png"), data, size);
    return 0;
}
