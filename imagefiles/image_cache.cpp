#include "imagefiles/image_cache.h"

#include <algorithm>
#include <string>
#include <system_error>

std::uint64_t ImageCache::ImageBytes(const ImageHandle& image) {
    if (!image.IsOk())
        return 0;
    const std::ptrdiff_t stride = image.GetStride();
    const auto rowBytes = static_cast<std::uint64_t>(stride < 0 ? -stride : stride);
    return rowBytes * static_cast<std::uint64_t>(image.GetHeight());
}

ImageCache::FileTime ImageCache::ReadFileTime(const wxString& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(std::filesystem::path(path.utf8_string()), error);
    if (error)
        return std::nullopt;
    return time;
}

std::uint64_t ImageCache::EntryBytes(const Entry& entry) {
    return ImageBytes(entry.image) + ImageBytes(entry.transformed);
}

bool ImageCache::Fits(std::uint64_t bytes) const { return bytes <= m_budget && m_totalBytes <= m_budget - bytes; }

void ImageCache::MakeRoom(std::uint64_t bytes) {
    while (!Fits(bytes) && !m_entries.empty()) {
        m_totalBytes -= EntryBytes(m_entries.front());
        m_entries.pop_front();
    }
}

void ImageCache::Append(Entry entry) {
    m_totalBytes += EntryBytes(entry);
    m_entries.push_back(std::move(entry));
}

void ImageCache::SetBudget(std::uint64_t budget) {
    const std::scoped_lock lock(m_mutex);
    m_budget = budget;
}

std::optional<ImageCache::Entry> ImageCache::Find(const wxString& path, PixelFormat pixelType) const {
    const FileTime current = ReadFileTime(path);
    const std::scoped_lock lock(m_mutex);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.path == path && entry.modified == current && (entry.failed || entry.pixelType == pixelType);
    });
    if (found == m_entries.end())
        return std::nullopt;
    return *found;
}

void ImageCache::Add(const wxString& path, PixelFormat pixelType, const ImageHandle& image,
                     const ImageHandle& transformed) {
    Entry entry{path, ReadFileTime(path), pixelType, image, transformed, false};
    const std::scoped_lock lock(m_mutex);
    MakeRoom(EntryBytes(entry));
    Append(std::move(entry));
}

void ImageCache::AddFailed(const wxString& path) {
    Entry entry{path, ReadFileTime(path), kPixelFormatNone, {}, {}, true};
    const std::scoped_lock lock(m_mutex);
    Append(std::move(entry));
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
    return m_entries.size();
}

ImageCache& GetImageCache() {
    static ImageCache cache;
    return cache;
}
