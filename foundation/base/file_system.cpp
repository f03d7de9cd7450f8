#include "foundation/base/file_system.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>

#include "foundation/base/memory.h"
#include "foundation/base/memory_stream.h"
#include "foundation/base/part_file.h"
#include "foundation/base/str_list.h"

namespace {

constexpr std::size_t kCopyStep = 0x10000;

// A name for a temporary file in the folder of target, unlikely to be taken: the folder part of target,
// then ".orvale-tmp-<process>-<counter>-<random>". Short, so that it fits wherever target fits.
Str TemporaryPathBeside(const char* target) {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (std::uint64_t{device()} << 32) ^ device();
    }();
    const char* slash = std::strrchr(target, '/');
    std::string path = slash ? std::string(target, static_cast<std::size_t>(slash - target + 1)) : std::string();
    path += ".orvale-tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-";
    const std::uint64_t salt = seed ^ (counter.load() * 0x9E3779B97F4A7C15ull);
    path += Str::FromHex(salt & 0xFFFFFFFFFFFFull, false).c_str();
    return Str(std::string_view(path));
}

// Creates a temporary file beside path, lets fill write it, and renames it over path only when fill
// succeeded and every byte reached the disk; otherwise removes it, and path stays as it was.
template <class Fill>
bool ReplaceFile(FileSystem& fs, const char* path, Fill&& fill) {
    if (!path || !*path)
        return false;
    Str temporary;
    Stream* out = nullptr;
    for (int attempt = 0; attempt < 8 && !out; ++attempt) {
        temporary = TemporaryPathBeside(path);
        if (fs.FileExists(temporary.c_str()) || fs.DirExists(temporary.c_str()))
            continue;
        out = fs.OpenWrite(temporary.c_str());
        if (!out)
            return false;  // the folder does not take new files
    }
    if (!out)
        return false;
    bool ok = fill(*out);
    ok = out->Flush() && ok;
    out->Release();
    if (ok && fs.FileExists(path)) {
        // The new file keeps the permissions of the one it replaces (best effort).
        std::error_code error;
        const auto permissions = std::filesystem::status(path, error).permissions();
        if (!error)
            std::filesystem::permissions(temporary.c_str(), permissions, error);
    }
    // The same commit as a part file's: the data and the folder reach the disk around the rename.
    if (ok)
        ok = ReplaceTargetWithPart(temporary, Str(path));
    if (!ok)
        fs.RemoveFile(temporary.c_str());
    return ok;
}

// Copies from's bytes from its position to its end into to; false when a read or write came up short.
bool CopyRest(Stream& from, Stream& to) {
    struct Block {
        std::uint8_t* p = static_cast<std::uint8_t*>(MemAlloc(kCopyStep));
        ~Block() { MemFree(p); }
    } step;
    if (!step.p)
        return false;
    for (;;) {
        const std::size_t got = from.Read(step.p, kCopyStep);
        if (got == 0)
            return from.AtEnd();
        if (to.Write(step.p, got) != got)
            return false;
    }
}

}  // namespace

FileSystem::~FileSystem() = default;

bool FileSystem::WriteFromStream(Stream* source, const char* path, std::size_t chunkSize, void* buffer,
                                 std::atomic<std::uint64_t>* progress, std::atomic<std::uint64_t>* total) {
    // Refusals and a cancellation that is already there come before anything is created.
    if (!source || !path || !*path || chunkSize == 0)
        return false;
    if (total && total->load() == kCancelled)
        return false;

    const std::uint64_t start = source->Tell();
    const std::uint64_t size = source->Size();
    const std::uint64_t toCopy = size > start ? size - start : 0;
    if (total) {
        // Publish the count without overwriting a cancellation that arrives meanwhile.
        std::uint64_t seen = total->load();
        do {
            if (seen == kCancelled)
                return false;
        } while (!total->compare_exchange_weak(seen, toCopy));
    }

    // The chunk buffer: the caller's, or one of at most chunkSize bytes (no more than there is to copy).
    struct Owned {
        void* p = nullptr;
        ~Owned() { MemFree(p); }
    } owned;
    auto* chunk = static_cast<std::uint8_t*>(buffer);
    if (!chunk && toCopy > 0) {
        owned.p = MemAlloc(static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize, toCopy)));
        if (!owned.p)
            return false;
        chunk = static_cast<std::uint8_t*>(owned.p);
    }

    std::uint64_t remaining = toCopy;
    const bool ok = ReplaceFile(*this, path, [&](Stream& out) {
        std::uint64_t copied = 0;
        while (remaining > 0) {
            if (total && total->load() == kCancelled)
                break;
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, chunkSize));
            if (source->Read(chunk, step) != step || out.Write(chunk, step) != step)
                break;
            copied += step;
            remaining -= step;
            if (progress)
                progress->store(copied);
        }
        return remaining == 0;
    });
    source->SeekTo(start);
    return ok;
}

bool FileSystem::CopyFile(const char* from, const char* to, std::size_t chunkSize, void* buffer,
                          std::atomic<std::uint64_t>* progress, std::atomic<std::uint64_t>* total) {
    Stream* source = OpenRead(from);
    if (!source)
        return false;
    const bool ok = WriteFromStream(source, to, chunkSize, buffer, progress, total);
    source->Release();
    return ok;
}

int FileSystem::ReadLines(const char* path, StrList& list, unsigned flags) {
    Stream* stream = OpenRead(path);
    if (!stream)
        return -1;
    stream = stream->Buffered();
    const int count = Stream::ReadLines(*stream, list, -1, flags);
    stream->Release();
    return count;
}

bool FileSystem::WriteLines(const char* path, const StrList& list, unsigned flags, int lineEnd) {
    return WriteLinesThrough(path, list, flags, lineEnd,
                             [this](const char* target, const auto& fill) { return ReplaceFile(*this, target, fill); });
}

bool FileSystem::WriteLinesThrough(const char* path, const StrList& list, unsigned flags, int lineEnd,
                                   const FileReplacer& replace) {
    if (!path || !*path)
        return false;
    // The whole text first, in memory.
    MemoryStream* text = NewMemoryStream();
    if (!text)
        return false;
    StreamPtr textOwner(text);
    if (!Stream::WriteLines(*text, list, 0, -1, lineEnd, (flags & kWriteLinesNoFinalEnd) == 0))
        return false;
    const std::size_t length = static_cast<std::size_t>(text->Size());
    auto writeText = [&](Stream& out) { return length == 0 || out.Write(text->Map(), length) == length; };

    if ((flags & kWriteLinesAppend) == 0)
        return replace(path, writeText);

    // Appending: the file must exist and take writes; the new file is its text followed by the lines.
    StreamPtr existing(OpenReadWrite(path));
    if (!existing)
        return false;
    return replace(path, [&](Stream& out) {
        existing->SeekTo(0);
        return CopyRest(*existing, out) && writeText(out);
    });
}

bool FileSystem::GetFileTimes(const char*, FileTime*, FileTime*, FileTime*) { return false; }

int FileSystem::Reserved2() { return 0; }

bool FileSystem::GetFileSize(const char* path, std::uint64_t& size) {
    Stream* stream = OpenRead(path);
    if (!stream)
        return false;
    size = stream->Size();
    stream->Release();
    return true;
}

void ReleaseFileSystem(FileSystem*& fileSystem) {
    delete fileSystem;
    fileSystem = nullptr;
}
