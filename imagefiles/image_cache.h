// The process-wide cache of decoded input images, keyed by file path, modification time and requested pixel
// format, within a byte budget; it also remembers files that failed to load, until they change. An image larger
// than the whole budget is not held: it is found while a document or a job holds it, and goes with the last of
// them, so that a large image nobody uses any more (a batch entry's, once the entry has ended) does not stay in
// memory. It is used from the main thread and from jobs' threads: every operation runs under the cache's own
// lock.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <wx/string.h>

#include "foundation/base/pixel_format.h"
#include "imagefiles/image_handle.h"

class ImageCache {
public:
    static constexpr std::uint64_t kDefaultBudget = 16 * 1024 * 1024;

    // A file's modification time; nullopt when it cannot be read (no such file).
    using FileTime = std::optional<std::filesystem::file_time_type>;

    struct Entry {
        wxString path;  // as given; compared exactly
        FileTime modified;  // the file's time when the entry was made
        PixelFormat pixelType = kPixelFormatNone;  // as requested (0 = as stored)
        ImageHandle image;  // empty for a failed entry
        ImageHandle transformed;
        bool failed = false;
    };

    explicit ImageCache(std::uint64_t budget = kDefaultBudget) : m_budget(budget) {}
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // A later Add makes room for the new budget.
    void SetBudget(std::uint64_t budget);

    // A copy of the entry for the path whose time equals the file's current one and whose type is pixelType,
    // or of a failed entry for the path and time whatever its type; nullopt when there is none. The copy
    // shares the images, so an eviction on another thread cannot take them away from the caller.
    std::optional<Entry> Find(const wxString& path, PixelFormat pixelType) const;
    // Evicts the oldest entries until the images fit the budget (or the cache is empty), then adds them.
    // Images larger than the whole budget empty the cache and are added without being held.
    void Add(const wxString& path, PixelFormat pixelType, const ImageHandle& image, const ImageHandle& transformed);
    // Remembers that the file could not be loaded; the budget is not consulted.
    void AddFailed(const wxString& path);
    void Clear();

    std::uint64_t GetBudget() const;
    // Bytes of the images held.
    std::uint64_t GetTotalBytes() const;
    // The entries that can be found, whether their images are held or not.
    std::size_t GetEntryCount() const;

    // Height x bytes per row of the image's raster; 0 for an empty handle.
    static std::uint64_t ImageBytes(const ImageHandle& image);
    // The file's modification time, read without any logging.
    static FileTime ReadFileTime(const wxString& path);

private:
    // An entry as the cache keeps it: its images held, or, past the budget, only referred to.
    struct Kept {
        Entry entry;  // without its images when they are referred to
        WeakImageHandle image;
        WeakImageHandle transformed;
        bool referred = false;
    };

    // The entry as a caller finds it; nullopt when its images were referred to and have gone.
    static std::optional<Entry> Found(const Kept& kept);
    // The rest run with the lock held.
    static std::uint64_t EntryBytes(const Entry& entry);
    bool Fits(std::uint64_t bytes) const;
    void MakeRoom(std::uint64_t bytes);
    // Forgets the entries whose images have gone.
    void DropGone();
    void Append(Kept kept);

    mutable std::mutex m_mutex;
    std::deque<Kept> m_entries;  // oldest first
    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_budget;
};

// The one cache of the program, made at first use with the default budget and destroyed at exit.
ImageCache& GetImageCache();
