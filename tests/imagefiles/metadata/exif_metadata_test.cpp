/*
 * Tests ExifMetadata against EXIF blocks built byte by byte and against camera JPEGs. ExifBlock
 * assembles an IFD 0 in either byte order, Loaded wraps Load, and StoredRational reads an entry
 * straight through libexif so a set value is checked without the class's own getter. The
 * parameterised suite runs the round-trip, getter and setter checks once per byte order. The
 * camera tests compare libexif's tags with those Pillow reports, when Python with Pillow can run,
 * and check that saving, reloading and removing the thumbnail keep each entry's bytes.
 */
#include "imagefiles/metadata/exif_metadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <libexif/exif-utils.h>

#include "imagefiles/image_header.h"
#include "support/imagefiles/temp_folder.h"
#include "support/imagefiles/test_data_folder.h"

namespace {

// Tag numbers in ascending order, so blocks built from them in this order keep the tag order
// ExifBlock relies on.
constexpr std::uint16_t kXResolution = 282;
constexpr std::uint16_t kYResolution = 283;
constexpr std::uint16_t kResolutionUnit = 296;
constexpr std::uint16_t kPrivateTag = 0xC7F0;  // unknown to libexif and to the standard

// An EXIF block in either byte order: the "Exif\0\0" header, the TIFF header and one IFD 0 whose entries
// are given in tag order, laid out as libexif lays out what it saves (entries, next-IFD offset, then the
// values that do not fit in an entry, each padded to an even length).
class ExifBlock {
public:
    // With bigEndian true the block starts "MM" and every field is written high byte first; with
    // false it starts "II" and low byte first.
    explicit ExifBlock(bool bigEndian) : m_bigEndian(bigEndian) {}

    // A single rational takes 8 bytes, more than an entry holds, so Bytes moves it to the value
    // area and stores its offset instead.
    ExifBlock& Rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
        std::vector<std::uint8_t> value;
        Put32(value, numerator);
        Put32(value, denominator);
        return Entry(tag, EXIF_FORMAT_RATIONAL, 1, value);
    }
    ExifBlock& Short(std::uint16_t tag, std::uint16_t value) {
        std::vector<std::uint8_t> bytes;
        Put16(bytes, value);
        // A single short fills two of the entry's four value bytes; the other two are zero.
        bytes.resize(4);
        return Entry(tag, EXIF_FORMAT_SHORT, 1, bytes);
    }
    ExifBlock& Undefined(std::uint16_t tag, std::vector<std::uint8_t> bytes) {
        const auto count = static_cast<std::uint32_t>(bytes.size());
        return Entry(tag, EXIF_FORMAT_UNDEFINED, count, std::move(bytes));
    }

    // Worked layout for ResolutionBlock: four entries put the value area at 8 + 2 + 4 × 12 + 4 =
    // 62, so the rationals sit at 62 and 70 and the 7 private bytes at 78, padded to 8. Offsets
    // count from the TIFF header, because the six-byte "Exif" prefix is added only at the end.
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> tiff{static_cast<std::uint8_t>(m_bigEndian ? 'M' : 'I'),
                                       static_cast<std::uint8_t>(m_bigEndian ? 'M' : 'I')};
        Put16(tiff, 42);
        Put32(tiff, 8);
        Put16(tiff, static_cast<std::uint32_t>(m_entries.size()));
        std::uint32_t valueOffset = static_cast<std::uint32_t>(8 + 2 + 12 * m_entries.size() + 4);
        std::vector<std::uint8_t> values;
        for (const Field& field : m_entries) {
            Put16(tiff, field.tag);
            Put16(tiff, field.format);
            Put32(tiff, field.count);
            if (field.value.size() <= 4) {
                tiff.insert(tiff.end(), field.value.begin(), field.value.end());
                // Values of up to four bytes sit in the entry itself, left-aligned and zero-filled
                // to four.
                tiff.resize(tiff.size() + 4 - field.value.size());
            } else {
                Put32(tiff, valueOffset + static_cast<std::uint32_t>(values.size()));
                values.insert(values.end(), field.value.begin(), field.value.end());
                values.resize((values.size() + 1) & ~std::size_t{1});  // values start on even offsets
            }
        }
        // A zero next-IFD offset: the block has no IFD 1 and so no thumbnail.
        Put32(tiff, 0);
        tiff.insert(tiff.end(), values.begin(), values.end());
        std::vector<std::uint8_t> block{'E', 'x', 'i', 'f', 0, 0};
        block.insert(block.end(), tiff.begin(), tiff.end());
        return block;
    }

private:
    struct Field {
        std::uint16_t tag;
        std::uint16_t format;
        std::uint32_t count;
        std::vector<std::uint8_t> value;
    };

    ExifBlock& Entry(std::uint16_t tag, std::uint16_t format, std::uint32_t count, std::vector<std::uint8_t> value) {
        m_entries.push_back({tag, format, count, std::move(value)});
        return *this;
    }
    // Takes 32 bits so Put32 can pass both halves unmasked; only the low 16 bits are written.
    void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) const {
        const std::uint8_t high = static_cast<std::uint8_t>(value >> 8), low = static_cast<std::uint8_t>(value);
        out.push_back(m_bigEndian ? high : low);
        out.push_back(m_bigEndian ? low : high);
    }
    void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) const {
        // Big-endian writes the high half first and little-endian the low half, each half then
        // going through Put16 in the same order.
        Put16(out, m_bigEndian ? value >> 16 : value);
        Put16(out, m_bigEndian ? value : value >> 16);
    }

    bool m_bigEndian;
    std::vector<Field> m_entries;
};

// A block with the resolution tags (the vertical one with a zero denominator) and a private tag, and none of
// the tags the EXIF standard makes mandatory.
std::vector<std::uint8_t> ResolutionBlock(bool bigEndian) {
    return ExifBlock(bigEndian)
        .Rational(kXResolution, 72, 1)
        .Rational(kYResolution, 300, 0)
        .Short(kResolutionUnit, 2)
        .Undefined(kPrivateTag, {1, 2, 3, 4, 5, 6, 7})
        .Bytes();
}

// EXPECT rather than ASSERT, so a failed load is recorded while the caller still gets the object
// to test.
std::unique_ptr<ExifMetadata> Loaded(const std::vector<std::uint8_t>& block) {
    auto exif = std::make_unique<ExifMetadata>();
    EXPECT_TRUE(exif->Load(block.data(), block.size()));
    return exif;
}

// Reads the numerator and denominator as stored, in the block's own byte order; a missing entry
// gives a zero-initialised rational.
ExifRational StoredRational(const ExifMetadata& exif, std::uint16_t tag) {
    const ExifData* data = exif.GetExifData();
    const ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], static_cast<ExifTag>(tag));
    // libexif's getter takes a non-const pointer but only reads.
    return entry ? exif_get_rational(entry->data, exif_data_get_byte_order(const_cast<ExifData*>(data)))
                 : ExifRational{};
}

class LibExifByteOrder : public testing::TestWithParam<bool> {};

// testing::Bool runs every TEST_P twice, false then true; the runs are named after the byte order
// marks II and MM.
INSTANTIATE_TEST_SUITE_P(BothOrders, LibExifByteOrder, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& order) { return order.param ? "Motorola" : "Intel"; });

TEST_P(LibExifByteOrder, LoadingAndSavingChangesNothing) {
    const std::vector<std::uint8_t> block = ResolutionBlock(GetParam());
    const auto exif = Loaded(block);
    EXPECT_TRUE(exif->IsValid());
    // No mandatory tag was added and the private one was kept: the block comes back byte for byte.
    EXPECT_EQ(exif->Save(), block);
}

// GetFloat answers only for a rational entry with a nonzero denominator, and GetShort only for a
// short entry.
TEST_P(LibExifByteOrder, ReadsSingleValuesOfTheirOwnFormat) {
    const auto exif = Loaded(ResolutionBlock(GetParam()));
    float resolution = 0;
    EXPECT_TRUE(exif->GetFloat(kXResolution, resolution));
    EXPECT_EQ(resolution, 72.0f);
    EXPECT_FALSE(exif->GetFloat(kYResolution, resolution)) << "a zero denominator is not a value";
    EXPECT_FALSE(exif->GetFloat(kResolutionUnit, resolution)) << "a short is not a rational";
    EXPECT_FALSE(exif->GetFloat(0x0131, resolution)) << "no such entry";
    std::uint16_t unit = 0;
    EXPECT_TRUE(exif->GetShort(kResolutionUnit, unit));
    EXPECT_EQ(unit, 2);
    EXPECT_FALSE(exif->GetShort(kXResolution, unit));
}

// The first object shows that an entry of the matching format changes. The second, loaded from the
// same bytes, gets only calls that must be refused (wrong format, absent tag, negative, too large,
// NaN) and so must save the original block.
TEST_P(LibExifByteOrder, SetsExistingEntriesOnly) {
    const std::vector<std::uint8_t> block = ResolutionBlock(GetParam());
    const auto exif = Loaded(block);
    exif->SetRational(kXResolution, 299.7);
    const ExifRational stored = StoredRational(*exif, kXResolution);
    EXPECT_EQ(stored.numerator, 29900u);
    EXPECT_EQ(stored.denominator, 100u);
    exif->SetShort(kResolutionUnit, 3);
    std::uint16_t unit = 0;
    EXPECT_TRUE(exif->GetShort(kResolutionUnit, unit));
    EXPECT_EQ(unit, 3);

    const auto untouched = Loaded(block);
    untouched->SetShort(kXResolution, 3);  // a rational entry
    untouched->SetRational(kResolutionUnit, 3);  // a short entry
    untouched->SetRational(0x0131, 3);  // no entry
    untouched->SetRational(kXResolution, -1);  // no negative rationals
    untouched->SetRational(kXResolution, 5.0e9);  // would not fit in hundredths
    untouched->SetRational(kXResolution, std::nan(""));
    EXPECT_EQ(untouched->Save(), block);
}

// SetShort on an absent tag adds no entry, so the one-entry block saves byte for byte.
TEST(LibExif, SetShortWithoutTheEntryCreatesNothing) {
    const std::vector<std::uint8_t> block = ExifBlock(false).Rational(kXResolution, 72, 1).Bytes();
    const auto exif = Loaded(block);
    exif->SetShort(kResolutionUnit, 2);
    std::uint16_t unit = 0;
    EXPECT_FALSE(exif->GetShort(kResolutionUnit, unit));
    EXPECT_EQ(exif->Save(), block);
}

// Each refused input is loaded into an object that already holds a valid block, to show that a
// failure also drops what was loaded before.
TEST(LibExif, RefusesBlocksWithoutEntries) {
    // An IFD with zero entries; a TIFF header behind the wrong six-byte prefix; and three bytes,
    // too short for any header.
    const std::vector<std::uint8_t> emptyIfd = ExifBlock(false).Bytes();
    const std::vector<std::uint8_t> notExif = {'J', 'U', 'N', 'K', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto exif = Loaded(ResolutionBlock(false));
    for (const auto& bytes : {emptyIfd, notExif, std::vector<std::uint8_t>(3, 0xFF)}) {
        EXPECT_FALSE(exif->Load(bytes.data(), bytes.size()));
        EXPECT_FALSE(exif->IsValid()) << "a failed load keeps nothing, not even the earlier data";
        EXPECT_TRUE(exif->Save().empty());
    }
    // A null pointer with a nonzero size is refused as well.
    EXPECT_FALSE(exif->Load(nullptr, 10));
}

// Nothing is loaded, so every call is a refusal or a no-op, and cloning gives another empty
// object.
TEST(LibExif, EmptyObjectAnswersNothing) {
    const std::unique_ptr<Metadata> empty = CreateExifMetadata();
    EXPECT_FALSE(empty->IsValid());
    float value = 0;
    EXPECT_FALSE(empty->GetFloat(kXResolution, value));
    empty->SetRational(kXResolution, 10);
    EXPECT_TRUE(empty->Save().empty());
    EXPECT_FALSE(empty->Clone()->IsValid());
    // CloneMetadata passes null through.
    EXPECT_EQ(CloneMetadata(nullptr), nullptr);
}

// The clone saves the source's exact bytes, and setting its X resolution to 150 leaves the source
// at 72, so the two share no entry data.
TEST(LibExif, CloneIsAnIndependentCopy) {
    const std::vector<std::uint8_t> block = ResolutionBlock(true);
    const auto source = Loaded(block);
    const std::unique_ptr<Metadata> clone = CloneMetadata(source.get());
    ASSERT_TRUE(clone->IsValid());
    EXPECT_EQ(clone->Save(), block);
    clone->SetRational(kXResolution, 150);
    float sourceResolution = 0, cloneResolution = 0;
    EXPECT_TRUE(source->GetFloat(kXResolution, sourceResolution));
    EXPECT_TRUE(clone->GetFloat(kXResolution, cloneResolution));
    EXPECT_EQ(sourceResolution, 72.0f);
    EXPECT_EQ(cloneResolution, 150.0f);
}

// A copy of a header, and a copy of that, carry the EXIF data as loaded: each saves the same bytes. A copy
// whose entry changes saves its change, and the others keep theirs.
TEST(LibExif, HeaderCopiesCarryTheDataAndOnlyTheirOwnChanges) {
    ImageHeader original;
    original.SetMetadata(Loaded(ResolutionBlock(false)));
    const std::vector<std::uint8_t> loaded = original.GetMetadata()->Save();
    ASSERT_FALSE(loaded.empty());
    const ImageHeader copy(original);
    const ImageHeader copyOfCopy(copy);
    EXPECT_EQ(copyOfCopy.GetMetadata()->Save(), loaded);

    // Changing the second-generation copy must reach neither the first copy nor the original,
    // which still read 2.
    copyOfCopy.GetMetadata()->SetShort(kResolutionUnit, 3);
    const std::vector<std::uint8_t> changed = copyOfCopy.GetMetadata()->Save();
    std::uint16_t unit = 0;
    // The change is checked after a reload, so it must be in the saved bytes and not only in the
    // object.
    EXPECT_TRUE(Loaded(changed)->GetShort(kResolutionUnit, unit));
    EXPECT_EQ(unit, 3);
    for (const ImageHeader* unchanged : std::initializer_list<const ImageHeader*>{&original, &copy}) {
        EXPECT_EQ(unchanged->GetMetadata()->Save(), loaded);
        EXPECT_TRUE(unchanged->GetMetadata()->GetShort(kResolutionUnit, unit));
        EXPECT_EQ(unit, 2);
    }
}

// ---- Camera files ---------------------------------------------------------------------------------------

const std::filesystem::path kCameraFolder = TestDataFolder("exif");
// Fixed interpreter path; when it is absent the command fails and PillowTags returns an empty map,
// which the tests treat as Pillow missing.
constexpr const char* kPython = "/usr/bin/python3";
// The maker note tag, whose contents libexif rewrites on save.
constexpr std::uint16_t kMakerNote = 37500;

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The error_code overload keeps a missing folder from throwing: the loop then sees no entries and
// the list is empty. Sorting gives the same file order on every run.
std::vector<std::filesystem::path> CameraJpegs() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(kCameraFolder, error))
        if (item.path().extension() == ".jpg")
            files.push_back(item.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Tags of IFD 0, EXIF, GPS and interoperability (the contents libexif keeps whole), "ifd:tag" each.
using TagSet = std::set<std::string>;

// Keys are the libexif IFD index and the tag in decimal, so tag 282 in IFD 0 gives "0:282". IFD 1
// is left out, so thumbnail tags are not compared.
TagSet TagsOf(const ExifMetadata& exif) {
    TagSet tags;
    const ExifData* data = exif.GetExifData();
    for (const ExifIfd ifd : {EXIF_IFD_0, EXIF_IFD_EXIF, EXIF_IFD_GPS, EXIF_IFD_INTEROPERABILITY})
        for (unsigned i = 0; i < data->ifd[ifd]->count; ++i)
            tags.insert(std::to_string(ifd) + ":" + std::to_string(data->ifd[ifd]->entries[i]->tag));
    return tags;
}

// The same tags as Pillow reads them (an independent parser), without the pointers to the sub-IFDs, which
// libexif keeps as the contents themselves. Empty when Pillow is missing.
std::map<std::string, TagSet> PillowTags(const std::vector<std::filesystem::path>& files) {
    // Prints one line per file: the path, a tab, then space-separated "ifd:tag" keys. Its IFD
    // numbers 2, 3 and 4 must equal the libexif values of EXIF_IFD_EXIF, EXIF_IFD_GPS and
    // EXIF_IFD_INTEROPERABILITY that TagsOf prints. A sub-IFD that cannot be read adds no tags.
    constexpr const char* kScript = R"(
import sys
from PIL import Image
pointers = {0x8769, 0x8825, 0xA005}
for path in sys.argv[1:]:
    exif = Image.open(path).getexif()
    tags = ['0:%d' % t for t in exif if t not in pointers]
    for ifd, pointer in ((2, 0x8769), (3, 0x8825), (4, 0xA005)):
        try:
            tags += ['%d:%d' % (ifd, t) for t in exif.get_ifd(pointer) if t not in pointers]
        except Exception:
            pass
    print(path + '\t' + ' '.join(tags))
)";
    // The script and its output live in a temporary folder. Pillow's stderr is discarded, and any
    // nonzero exit status gives an empty map.
    const TempFolder folder;
    const std::filesystem::path script = folder.Path() / "tags.py";
    const std::filesystem::path output = folder.Path() / "tags.txt";
    std::ofstream(script) << kScript;
    std::string command = std::string(kPython) + " '" + script.string() + "'";
    for (const auto& file : files)
        command += " '" + file.string() + "'";
    command += " > '" + output.string() + "' 2>/dev/null";
    std::map<std::string, TagSet> result;
    if (std::system(command.c_str()) != 0)
        return result;
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        // Lines are keyed by the path exactly as passed on the command line, which is why lookups
        // use file.string().
        const std::size_t tab = line.find('\t');
        std::istringstream words(line.substr(tab + 1));
        TagSet tags{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        result[line.substr(0, tab)] = tags;
    }
    return result;
}

// Counts are compared per IFD first, then each expected entry is looked up by tag, so order may
// differ but a missing or extra entry fails. The maker note's format is still compared; only its
// bytes are skipped.
void ExpectSameEntries(const ExifMetadata& expected, const ExifMetadata& actual, const std::string& file) {
    const ExifData* a = expected.GetExifData();
    const ExifData* b = actual.GetExifData();
    for (const ExifIfd ifd : {EXIF_IFD_0, EXIF_IFD_EXIF, EXIF_IFD_GPS, EXIF_IFD_INTEROPERABILITY}) {
        ASSERT_EQ(a->ifd[ifd]->count, b->ifd[ifd]->count) << file << " IFD " << ifd;
        for (unsigned i = 0; i < a->ifd[ifd]->count; ++i) {
            const ExifEntry* x = a->ifd[ifd]->entries[i];
            const ExifEntry* y = exif_content_get_entry(b->ifd[ifd], x->tag);
            ASSERT_NE(y, nullptr) << file << " tag " << x->tag;
            EXPECT_EQ(x->format, y->format) << file << " tag " << x->tag;
            // libexif writes the maker notes it knows anew, with their offsets moved to the new place.
            if (x->tag == kMakerNote)
                continue;
            EXPECT_EQ(std::vector<std::uint8_t>(x->data, x->data + x->size),
                      std::vector<std::uint8_t>(y->data, y->data + y->size))
                << file << " tag " << x->tag;
        }
    }
}

// Each file that loads must have a positive X resolution and, when Pillow ran, exactly Pillow's
// tags. Its saved block must reload with the same entries and save to the same bytes again.
TEST(LibExifCameraFiles, LoadsEveryEntryAndSavesThemFaithfully) {
    const std::vector<std::filesystem::path> files = CameraJpegs();
    if (files.empty())
        SKIP_OR_FAIL_WITHOUT_TEST_DATA("no camera files in " + kCameraFolder.string());
    const std::map<std::string, TagSet> pillow = PillowTags(files);
    for (const auto& file : files) {
        const std::vector<std::uint8_t> bytes = ReadFile(file);
        ExifMetadata exif;
        // A failed load is accepted only when Pillow, if it ran, found no tags in the file either.
        if (!exif.Load(bytes.data(), bytes.size())) {
            // The files without an EXIF block (JFIF only) are the ones Pillow finds no tags in either.
            EXPECT_TRUE(pillow.empty() || pillow.at(file.string()).empty()) << file;
            continue;
        }
        float resolution = 0;
        EXPECT_TRUE(exif.GetFloat(kXResolution, resolution)) << file;
        EXPECT_GT(resolution, 0) << file;
        if (!pillow.empty()) {
            EXPECT_EQ(TagsOf(exif), pillow.at(file.string())) << file;
        }
        const std::vector<std::uint8_t> saved = exif.Save();
        ExifMetadata reloaded;
        ASSERT_TRUE(reloaded.Load(saved.data(), saved.size())) << file;
        ExpectSameEntries(exif, reloaded, file.string());
        // After the first save the bytes are a fixed point: the reloaded block saves identically.
        EXPECT_EQ(reloaded.Save(), saved) << file << ": saving again changes nothing";
    }
}

// The real cameras' thumbnails go whole, with the IFD that describes them, and every other entry stays.
TEST(LibExifCameraFiles, RemovingTheThumbnailKeepsEveryOtherEntry) {
    const std::vector<std::filesystem::path> files = CameraJpegs();
    if (files.empty())
        SKIP_OR_FAIL_WITHOUT_TEST_DATA("no camera files in " + kCameraFolder.string());
    int withThumbnail = 0;
    for (const auto& file : files) {
        const std::vector<std::uint8_t> bytes = ReadFile(file);
        ExifMetadata exif;
        // The ExifData size is libexif's thumbnail length, so zero means no thumbnail. Files
        // without one are skipped, and the counter proves that at least one file exercised the
        // removal.
        if (!exif.Load(bytes.data(), bytes.size()) || exif.GetExifData()->size == 0)
            continue;
        ++withThumbnail;
        const std::unique_ptr<Metadata> copy = exif.Clone();
        // The removal is done on a clone, so the original still saves with its thumbnail for the
        // size comparison below.
        ASSERT_EQ(dynamic_cast<const ExifMetadata&>(*copy).GetExifData()->size, exif.GetExifData()->size) << file;
        copy->RemoveThumbnail();
        const std::vector<std::uint8_t> saved = copy->Save();
        ExifMetadata reloaded;
        ASSERT_TRUE(reloaded.Load(saved.data(), saved.size())) << file;
        EXPECT_EQ(reloaded.GetExifData()->size, 0u) << file;
        EXPECT_EQ(reloaded.GetExifData()->ifd[EXIF_IFD_1]->count, 0u) << file;
        // "Less than plus one" means at most: the saved block must shrink by at least the
        // thumbnail's byte count.
        EXPECT_LT(saved.size() + exif.GetExifData()->size, exif.Save().size() + 1) << file;
        // The IFDs other than IFD 1 keep every entry with its bytes.
        ExpectSameEntries(exif, reloaded, file.string());
    }
    EXPECT_GT(withThumbnail, 0) << "no camera file has a thumbnail";
}

}  // namespace
