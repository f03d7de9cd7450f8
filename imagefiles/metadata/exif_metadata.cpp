#include "imagefiles/metadata/exif_metadata.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <malloc.h>

#include <libexif/exif-mem.h>
#include <libexif/exif-utils.h>

namespace {

// Hundredths, the precision SetRational stores.
constexpr ExifLong kRationalDenominator = 100;

bool IsSingle(const ExifEntry* entry, ExifFormat format) {
    return entry && entry->format == format && entry->components == 1 && entry->data &&
           entry->size >= static_cast<unsigned>(exif_format_get_size(format));
}

bool HasEntries(const ExifData& data) {
    return std::any_of(std::begin(data.ifd), std::end(data.ifd),
                       [](const ExifContent* content) { return content && content->count > 0; });
}

class LoadBudget;

// The budget of the calling thread's load; null outside a load.
thread_local LoadBudget* g_loadBudget = nullptr;

// The memory the calling thread's load of a block has taken, while it loads.
class LoadBudget {
public:
    LoadBudget() { g_loadBudget = this; }
    ~LoadBudget() { g_loadBudget = nullptr; }
    LoadBudget(const LoadBudget&) = delete;
    LoadBudget& operator=(const LoadBudget&) = delete;

    bool Exceeded() const { return m_exceeded; }

    // Whether a block of size bytes may replace one of oldBlock's size; false (for good) past the budget.
    bool Allows(std::size_t size, const void* oldBlock) {
        m_exceeded = m_exceeded || m_used - UsableSize(oldBlock) + static_cast<std::int64_t>(size) >
                                       static_cast<std::int64_t>(kLargestLoadedExifBytes);
        return !m_exceeded;
    }
    void Add(const void* block) { m_used += UsableSize(block); }
    void Remove(const void* block) { m_used -= UsableSize(block); }

private:
    // A block freed in a load may have been allocated before it, so the count may go below 0.
    static std::int64_t UsableSize(const void* block) {
        return block ? static_cast<std::int64_t>(malloc_usable_size(const_cast<void*>(block))) : 0;
    }

    std::int64_t m_used = 0;
    bool m_exceeded = false;
};

// libexif's allocator, counting against the thread's load budget while there is one. Blocks are the C
// library's, as with libexif's default allocator, which frees the thumbnail's bytes.
void* BudgetedAlloc(ExifLong size) {
    LoadBudget* budget = g_loadBudget;
    if (budget && !budget->Allows(size, nullptr))
        return nullptr;
    void* block = std::calloc(size, 1);
    if (budget)
        budget->Add(block);
    return block;
}

void* BudgetedRealloc(void* block, ExifLong size) {
    LoadBudget* budget = g_loadBudget;
    if (!budget)
        return std::realloc(block, size);
    if (!budget->Allows(size, block))
        return nullptr;
    budget->Remove(block);
    void* moved = std::realloc(block, size);
    budget->Add(moved ? moved : block);
    return moved;
}

void BudgetedFree(void* block) {
    if (LoadBudget* budget = g_loadBudget)
        budget->Remove(block);
    std::free(block);
}

struct ExifMemReleaser {
    void operator()(ExifMem* mem) const { exif_mem_unref(mem); }
};

// The entries of the block; null when it holds none, or when they would take more than the budget
// (tooLarge).
ExifDataPtr LoadWithinBudget(const std::uint8_t* bytes, std::size_t size, bool& tooLarge) {
    const LoadBudget budget;
    ExifDataPtr data = NewFaithfulExifData();
    if (!data)
        return nullptr;
    exif_data_load_data(data.get(), bytes, static_cast<unsigned>(std::min<std::size_t>(size, UINT_MAX)));
    tooLarge = budget.Exceeded();
    if (tooLarge || !HasEntries(*data))
        return nullptr;
    return data;
}

using SavedBlock = std::shared_ptr<const std::vector<std::uint8_t>>;

// Bytes that libexif allocated for a saved block.
struct LibexifBytesReleaser {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

}  // namespace

ExifDataPtr NewFaithfulExifData() {
    const std::unique_ptr<ExifMem, ExifMemReleaser> mem(exif_mem_new(BudgetedAlloc, BudgetedRealloc, BudgetedFree));
    ExifDataPtr data(mem ? exif_data_new_mem(mem.get()) : nullptr);
    if (!data)
        return nullptr;
    // Loading must change nothing: no mandatory tags added, no unknown tags dropped; known maker notes are
    // still rewritten on saving so that their offsets stay right.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    return data;
}

ExifMetadata::ExifMetadata(ExifDataPtr data) : m_exifData(std::move(data)) {
    if (m_exifData)
        m_savedBlock = std::make_shared<const std::vector<std::uint8_t>>(Save());
}

bool ExifMetadata::Load(const std::uint8_t* bytes, std::size_t size) {
    if (!Parse(bytes, size))
        return false;
    m_savedBlock = std::make_shared<const std::vector<std::uint8_t>>(Save());
    return true;
}

bool ExifMetadata::Parse(const std::uint8_t* bytes, std::size_t size) {
    m_exifData.reset();
    m_savedBlock.reset();
    m_tooLarge = false;
    if (!bytes || size == 0)
        return false;
    m_exifData = LoadWithinBudget(bytes, size, m_tooLarge);
    return m_exifData != nullptr;
}

ExifEntry* ExifMetadata::FindEntry(std::uint16_t tag) const {
    if (!m_exifData)
        return nullptr;
    // The contents in libexif's IFD order: 0, 1, EXIF, GPS, interoperability.
    for (ExifContent* content : m_exifData->ifd) {
        if (!content || content->count == 0)
            continue;
        if (ExifEntry* entry = exif_content_get_entry(content, static_cast<ExifTag>(tag)))
            return entry;
    }
    return nullptr;
}

ExifByteOrder ExifMetadata::ByteOrder() const { return exif_data_get_byte_order(m_exifData.get()); }

bool ExifMetadata::GetFloat(std::uint16_t tag, float& value) const {
    const ExifEntry* entry = FindEntry(tag);
    if (!IsSingle(entry, EXIF_FORMAT_RATIONAL))
        return false;
    const ExifRational rational = exif_get_rational(entry->data, ByteOrder());
    if (rational.denominator == 0)
        return false;
    value = static_cast<float>(static_cast<double>(rational.numerator) / rational.denominator);
    return true;
}

bool ExifMetadata::GetShort(std::uint16_t tag, std::uint16_t& value) const {
    const ExifEntry* entry = FindEntry(tag);
    if (!IsSingle(entry, EXIF_FORMAT_SHORT))
        return false;
    value = exif_get_short(entry->data, ByteOrder());
    return true;
}

void ExifMetadata::SetRational(std::uint16_t tag, double value) {
    ExifEntry* entry = FindEntry(tag);
    constexpr double kLargestWhole = static_cast<double>(UINT32_MAX / kRationalDenominator);
    if (!IsSingle(entry, EXIF_FORMAT_RATIONAL) || !(value >= 0 && value <= kLargestWhole))
        return;
    ForgetSavedBlock();
    const auto whole = static_cast<ExifLong>(std::trunc(value));
    exif_set_rational(entry->data, ByteOrder(), ExifRational{whole * kRationalDenominator, kRationalDenominator});
}

void ExifMetadata::SetShort(std::uint16_t tag, std::uint16_t value) {
    ExifEntry* entry = FindEntry(tag);
    if (!IsSingle(entry, EXIF_FORMAT_SHORT))
        return;
    ForgetSavedBlock();
    exif_set_short(entry->data, ByteOrder(), value);
}

void ExifMetadata::SetCount(std::uint16_t tag, std::uint32_t value) {
    ExifEntry* entry = FindEntry(tag);
    const bool isLong = IsSingle(entry, EXIF_FORMAT_LONG);
    if (!isLong && !(IsSingle(entry, EXIF_FORMAT_SHORT) && value <= UINT16_MAX))
        return;
    ForgetSavedBlock();
    if (isLong)
        exif_set_long(entry->data, ByteOrder(), value);
    else
        exif_set_short(entry->data, ByteOrder(), static_cast<ExifShort>(value));
}

void ExifMetadata::RemoveThumbnail() {
    if (!m_exifData)
        return;
    ForgetSavedBlock();
    ExifData& data = *m_exifData;
    // The bytes were allocated by the default allocator of exif_data_new, which frees them on unref too.
    ExifMem* memory = exif_mem_new_default();
    exif_mem_free(memory, data.data);
    exif_mem_unref(memory);
    data.data = nullptr;
    data.size = 0;
    ExifContent* thumbnailIfd = data.ifd[EXIF_IFD_1];
    while (thumbnailIfd && thumbnailIfd->count > 0)
        exif_content_remove_entry(thumbnailIfd, thumbnailIfd->entries[thumbnailIfd->count - 1]);
}

std::vector<std::uint8_t> ExifMetadata::Save() const {
    if (!m_exifData)
        return {};
    unsigned char* raw = nullptr;
    unsigned int size = 0;
    exif_data_save_data(m_exifData.get(), &raw, &size);
    const std::unique_ptr<unsigned char, LibexifBytesReleaser> owned(raw);
    if (!raw)
        return {};
    return std::vector<std::uint8_t>(raw, raw + size);
}

void ExifMetadata::LoadSaved(SavedBlock block) {
    if (Parse(block->data(), block->size()))
        m_savedBlock = std::move(block);
}

std::unique_ptr<Metadata> ExifMetadata::Clone() const {
    auto clone = std::make_unique<ExifMetadata>();
    clone->LoadSaved(m_savedBlock ? m_savedBlock : std::make_shared<const std::vector<std::uint8_t>>(Save()));
    return clone;
}

std::unique_ptr<Metadata> CreateExifMetadata() { return std::make_unique<ExifMetadata>(); }
