// libFuzzer target of the EXIF metadata: loads the input as an EXIF block (or a JPEG file holding one) and,
// when it holds entries, does what the codecs do with it: read and set the resolution tags, save and clone.
#include "imagefiles/metadata/exif_metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ExifMetadata exif;
    if (!exif.Load(data, size))
        return 0;
    for (std::uint16_t tag : {282, 283}) {
        float resolution = 0;
        if (exif.GetFloat(tag, resolution))
            exif.SetRational(tag, resolution * 2);
    }
    std::uint16_t unit = 0;
    if (exif.GetShort(296, unit))
        exif.SetShort(296, 3);
    const std::vector<std::uint8_t> saved = exif.Save();
    const std::unique_ptr<Metadata> clone = exif.Clone();
    if (!saved.empty() && !clone->IsValid())
        __builtin_trap();  // a block libexif saved must load again
    return 0;
}
