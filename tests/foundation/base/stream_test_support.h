// Test helpers for the stream and file-system tests: a probing stream over bytes in memory, byte patterns
// and a temporary folder that is removed afterwards.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/base/stream.h"

namespace stream_test {

// size bytes of a pattern in which every 4-byte-aligned word differs from its neighbours.
inline std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t seed = 1) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A stream over a vector that records the requests made to it.
// - claimedSize: the size it reports (default: the content's), to imitate a source that comes up short;
// - writeBudget: bytes it accepts in all before writes come up short (a full disk);
// - onRead: called before each read (for example to cancel a copy from "another thread").
class ProbeStream final : public Stream {
public:
    static ProbeStream* Make(std::vector<std::uint8_t> content) { return new ProbeStream(std::move(content)); }

    void Release() override { delete this; }
    std::size_t Read(void* buffer, std::size_t n) override {
        reads.push_back(n);
        if (onRead)
            onRead();
        if (position >= content.size())
            return 0;
        const std::size_t count = std::min<std::size_t>(n, content.size() - position);
        std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(position), count, static_cast<std::uint8_t*>(buffer));
        position += count;
        return count;
    }
    std::size_t Write(const void* buffer, std::size_t n) override {
        writes.push_back(n);
        const std::size_t count = std::min(n, writeBudget);
        writeBudget -= count;
        const auto* src = static_cast<const std::uint8_t*>(buffer);
        if (position + count > content.size())
            content.resize(position + count);
        std::copy_n(src, count, content.begin() + static_cast<std::ptrdiff_t>(position));
        position += count;
        return count;
    }
    std::uint64_t Tell() override { return position; }
    std::uint64_t Size() override { return claimedSize ? *claimedSize : content.size(); }
    std::uint64_t Seek(std::int64_t offset, int whence) override {
        seeks.push_back(offset);
        const std::uint64_t end = Size();
        const std::uint64_t base = whence == kSeekSet ? 0 : whence == kSeekCur ? position : end;
        position = ClampedOffset(base, offset, end);
        return position;
    }
    const std::uint8_t* Map() override { return content.data(); }
    Str GetName() override { return Str("probe"); }

    std::vector<std::uint8_t> content;
    std::uint64_t position = 0;
    std::optional<std::uint64_t> claimedSize;
    std::size_t writeBudget = std::numeric_limits<std::size_t>::max();
    std::function<void()> onRead;
    std::vector<std::size_t> reads;
    std::vector<std::size_t> writes;
    std::vector<std::int64_t> seeks;

private:
    explicit ProbeStream(std::vector<std::uint8_t> bytes) : content(std::move(bytes)) {}
};

// A folder of its own under the system's temporary folder, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        std::random_device device;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_path = base / ("orvale-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                             std::to_string(device()));
            std::error_code error;
            if (std::filesystem::create_directory(m_path, error))
                return;
        }
        ADD_FAILURE() << "cannot create a temporary folder";
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The UTF-8 path of name inside the folder.
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    // Names of everything in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace stream_test
