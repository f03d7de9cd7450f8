/*
 * Keeps the entries in a deque, oldest first, with m_totalBytes as the sum of the bytes of the
 * images held. Add measures the new entry, evicts from the front until it fits, forgets referred
 * entries whose images have gone, then appends. An entry larger than the whole budget keeps only
 * weak references and empty images, so it adds 0 to the total. Find reads the file's time before
 * locking, then scans from the oldest and locks any weak references, so the caller gets handles
 * that keep the images. The public methods take m_mutex; the private helpers expect it held.
 */
#include "imagefiles/image_cache.h"

#include <algorithm>
#include <string>
#include <system_error>

std::uint64_t ImageCache::ImageBytes(const ImageHandle& image) {
    if (!image.IsOk())
        return 0;
    const std::ptrdiff_t stride = image.GetStride();
    // A negative stride still costs its magnitude per row: stride -4000 with height 3000 gives
    // 12000000 bytes.
    const auto rowBytes = static_cast<std::uint64_t>(stride < 0 ? -stride : stride);
    return rowBytes * static_cast<std::uint64_t>(image.GetHeight());
}

ImageCache::FileTime ImageCache::ReadFileTime(const wxString& path) {
    std::error_code error;
    // The error_code overload reports a missing file instead of throwing; its nullopt equals the
    // nullopt of an entry made while the file was missing, so such a failed entry is found until
    // the file appears.
    const auto time = std::filesystem::last_write_time(std::filesystem::path(path.utf8_string()), error);
    if (error)
        return std::nullopt;
    return time;
}

std::optional<ImageCache::Entry> ImageCache::Found(const Kept& kept) {
    // A held entry already shares its images; the copy keeps them alive for the caller.
    if (!kept.referred)
        return kept.entry;
    Entry entry = kept.entry;
    entry.image = kept.image.Lock();
    entry.transformed = kept.transformed.Lock();
    // Only the main image decides: a transformed image that has gone comes back as an empty handle
    // beside a live main image.
    if (!entry.image.IsOk())
        return std::nullopt;
    return entry;
}

std::uint64_t ImageCache::EntryBytes(const Entry& entry) {
    return ImageBytes(entry.image) + ImageBytes(entry.transformed);
}

// Written as a subtraction so that m_totalBytes + bytes cannot overflow; the first test keeps the
// subtraction from wrapping. Budget 16 MiB, total 10 MiB, 8 MiB asked: 10 <= 8 fails, so it does
// not fit.
bool ImageCache::Fits(std::uint64_t bytes) const { return bytes <= m_budget && m_totalBytes <= m_budget - bytes; }

void ImageCache::MakeRoom(std::uint64_t bytes) {
    // Stopping on empty means an entry larger than the budget, which never fits, empties the
    // cache. Referred entries count 0 bytes, so evicting them frees nothing.
    while (!Fits(bytes) && !m_entries.empty()) {
        m_totalBytes -= EntryBytes(m_entries.front().entry);
        m_entries.pop_front();
    }
}

void ImageCache::DropGone() {
    std::erase_if(m_entries, [](const Kept& kept) { return kept.referred && kept.image.Expired(); });
}

void ImageCache::Append(Kept kept) {
    m_totalBytes += EntryBytes(kept.entry);
    m_entries.push_back(std::move(kept));
}

void ImageCache::SetBudget(std::uint64_t budget) {
    const std::scoped_lock lock(m_mutex);
    m_budget = budget;
}

std::optional<ImageCache::Entry> ImageCache::Find(const wxString& path, PixelFormat pixelType) const {
    // The file is read before the lock is taken, so file I/O never holds up the other threads.
    const FileTime current = ReadFileTime(path);
    const std::scoped_lock lock(m_mutex);
    // The first match from the oldest wins; a match whose referred images have gone is passed over
    // and the scan goes on.
    for (const Kept& kept : m_entries) {
        const Entry& entry = kept.entry;
        if (entry.path == path && entry.modified == current && (entry.failed || entry.pixelType == pixelType)) {
            if (auto found = Found(kept))
                return found;
        }
    }
    return std::nullopt;
}

void ImageCache::Add(const wxString& path, PixelFormat pixelType, const ImageHandle& image,
                     const ImageHandle& transformed) {
    Kept kept{{path, ReadFileTime(path), pixelType, image, transformed, false}, {}, {}, false};
    const std::uint64_t bytes = EntryBytes(kept.entry);
    const std::scoped_lock lock(m_mutex);
    // With bytes above the budget Fits is never true, so every entry goes before the
    // weak-reference path below.
    MakeRoom(bytes);
    DropGone();
    if (bytes > m_budget) {
        kept.image = WeakImageHandle(image);
        kept.transformed = WeakImageHandle(transformed);
        // With its images emptied the entry measures 0 in Append, so m_totalBytes does not change.
        kept.entry.image = kNullImageHandle;
        kept.entry.transformed = kNullImageHandle;
        kept.referred = true;
    }
    Append(std::move(kept));
}

void ImageCache::AddFailed(const wxString& path) {
    // A failed entry has no images and measures 0 bytes, which is why no room is made.
    Kept kept{{path, ReadFileTime(path), kPixelFormatNone, {}, {}, true}, {}, {}, false};
    const std::scoped_lock lock(m_mutex);
    DropGone();
    Append(std::move(kept));
}

void ImageCache::Clear() {
    const std::scoped_lock lock(m_mutex);
    m_entries.clear();
    m_totalBytes = 0;
}

std::uint64_t ImageCache::GetBudget() const {
    const std::scoped_lock lock(m_mutex);
    return m_budget;
}

std::uint64_t ImageCache::GetTotalBytes() const {
    const std::scoped_lock lock(m_mutex);
    return m_totalBytes;
}

std::size_t ImageCache::GetEntryCount() const {
    const std::scoped_lock lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(
        m_entries.begin(), m_entries.end(), [](const Kept& kept) { return !kept.referred || !kept.image.Expired(); }));
}

ImageCache& GetImageCache() {
    // A function-local static, made at the first call even when several threads call at once.
    static ImageCache cache;
    return cache;
}
