/*
 * Connects libtiff's client input and output to the program's streams. Every procedure fetches the
 * stream from the status passed as client data at each call, so a status that has no stream makes
 * reads, writes and seeks fail. Reading handles get the plain read and seek, writing handles get
 * the write and a seek that pads past the end with zeros, and the unused direction is refused with
 * -1. OpenTiff caps each allocation libtiff makes and sends the handle's errors either into the
 * caller's text or nowhere. Closing, mapping and unmapping do nothing, so the stream's lifetime
 * stays with its owner.
 */
#include "imagefiles/codecs/tiff_stream.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "foundation/base/stream.h"
#include "imagefiles/image_io_status.h"
#include "imagefiles/image_memory_limit.h"

namespace {

// libtiff's failure value for a seek is all bits set, the -1 of the unsigned offset type; an
// offset equal to it is refused before it reaches the stream.
constexpr toff_t kFailedSeek = static_cast<toff_t>(-1);

// GetStream may return null, and each procedure checks for that before using the stream.
Stream* StreamOf(thandle_t handle) { return static_cast<const ImageIOStatus*>(handle)->GetStream(); }

// A handle's message: handled (1), so that libtiff's process-wide handlers stay silent too.
int DropMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// A handle's error, kept in the text given (see OpenTiff) unless it holds one already.
int KeepFirstError(TIFF*, void* user, const char*, const char* format, va_list arguments) {
    // The first error wins: once the text is non-empty, later errors are dropped until the reader
    // empties it again. A message longer than 511 characters is cut short by vsnprintf.
    auto* kept = static_cast<std::string*>(user);
    if (kept && kept->empty() && format) {
        std::array<char, 512> text{};
        std::vsnprintf(text.data(), text.size(), format, arguments);
        *kept = text.data();
    }
    return 1;
}

void DropGlobalMessage(const char*, const char*, va_list) {}

// A negative size is refused instead of being cast to a huge size_t; otherwise the count actually
// read is returned, which may be short at the end of the stream.
tmsize_t ReadFromStream(thandle_t handle, void* buffer, tmsize_t size) {
    Stream* stream = StreamOf(handle);
    if (!stream || size < 0)
        return -1;
    return static_cast<tmsize_t>(stream->Read(buffer, static_cast<std::size_t>(size)));
}

tmsize_t WriteToStream(thandle_t handle, void* buffer, tmsize_t size) {
    Stream* stream = StreamOf(handle);
    if (!stream || size < 0)
        return -1;
    return static_cast<tmsize_t>(stream->Write(buffer, static_cast<std::size_t>(size)));
}

// Fills the direction a handle does not take: reading handles cannot write and writing handles
// cannot read.
tmsize_t RefuseTransfer(thandle_t, void*, tmsize_t) { return -1; }

// Every whence other than SEEK_SET and SEEK_END, SEEK_CUR included, maps to kSeekCur.
int SeekOrigin(int whence) {
    switch (whence) {
        case SEEK_SET: return kSeekSet;
        case SEEK_END: return kSeekEnd;
        default: return kSeekCur;
    }
}

toff_t SeekInStream(thandle_t handle, toff_t offset, int whence) {
    Stream* stream = StreamOf(handle);
    if (!stream || offset == kFailedSeek)
        return kFailedSeek;
    return stream->Seek(static_cast<std::int64_t>(offset), SeekOrigin(whence));
}

// Writing, libtiff places a directory on the even offset after the end, one byte past it for a file of odd
// size; streams that stop at their end are padded with zeros up to the position asked for.
toff_t SeekInOutput(thandle_t handle, toff_t offset, int whence) {
    Stream* stream = StreamOf(handle);
    if (!stream || offset == kFailedSeek)
        return kFailedSeek;
    const int origin = SeekOrigin(whence);
    const std::int64_t base = origin == kSeekSet   ? 0
                              : origin == kSeekEnd ? static_cast<std::int64_t>(stream->Size())
                                                   : static_cast<std::int64_t>(stream->Tell());
    std::int64_t target = 0;
    // A huge unsigned offset becomes negative as int64, so a backward seek works; an overflow or a
    // target before the start fails.
    if (__builtin_add_overflow(base, static_cast<std::int64_t>(offset), &target) || target < 0)
        return kFailedSeek;
    // Example: for a stream of 1001 bytes and a SEEK_SET to 1002, end is 1001, one zero byte is
    // written and Tell returns 1002.
    const std::uint64_t end = stream->SeekToEnd();
    if (static_cast<std::uint64_t>(target) <= end)
        return stream->SeekTo(static_cast<std::uint64_t>(target));
    static constexpr std::array<std::uint8_t, 16> kZeros{};
    for (std::uint64_t missing = static_cast<std::uint64_t>(target) - end; missing > 0;) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(missing, kZeros.size()));
        // A short write of the padding fails the whole seek.
        if (stream->Write(kZeros.data(), count) != count)
            return kFailedSeek;
        missing -= count;
    }
    return stream->Tell();
}

int CloseNothing(thandle_t) {
    // The stream belongs to the reader's caller, or is released by the writer's base.
    return 1;
}

toff_t StreamSize(thandle_t handle) {
    Stream* stream = StreamOf(handle);
    return stream ? stream->Size() : 0;
}

// Returning 0 tells libtiff there is no mapping, so it reads through ReadFromStream.
int MapNothing(thandle_t, void**, toff_t*) { return 0; }

void UnmapNothing(thandle_t, void*, toff_t) {}

struct OpenOptionsReleaser {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

const char* ModeOf(TiffAccess access) {
    switch (access) {
        case TiffAccess::kRead: return "r";
        case TiffAccess::kWrite: return "w";
        case TiffAccess::kWriteBigTiff: return "w8";
    }
    // Reached only for a value outside the enum.
    return "r";
}

}  // namespace

TiffPtr OpenTiff(const ImageIOStatus& status, TiffAccess access, std::string* firstError) {
    Stream* stream = status.GetStream();
    if (!stream)
        return nullptr;
    // The options are freed when OpenTiff returns, after TIFFClientOpenExt has taken what it needs
    // from them.
    const std::unique_ptr<TIFFOpenOptions, OpenOptionsReleaser> options(TIFFOpenOptionsAlloc());
    if (!options)
        return nullptr;
    // The limit is clamped to tmsize_t's largest value so that the signed cast stays positive.
    const std::uint64_t limit = std::min<std::uint64_t>(GetImageMemoryLimit(), std::numeric_limits<tmsize_t>::max());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(limit));
    void* user = const_cast<ImageIOStatus*>(&status);
    if (firstError)
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepFirstError, firstError);
    else
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), DropMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), DropMessage, nullptr);
    const bool reading = access == TiffAccess::kRead;
    // A reading handle rewinds to the start, where the signature lies; a writing handle begins
    // wherever the stream is.
    if (reading)
        stream->SeekTo(0);
    const Str name = GetStreamName(stream);
    return TiffPtr(TIFFClientOpenExt(name.c_str(), ModeOf(access), user, reading ? ReadFromStream : RefuseTransfer,
                                     reading ? RefuseTransfer : WriteToStream, reading ? SeekInStream : SeekInOutput,
                                     CloseNothing, StreamSize, MapNothing, UnmapNothing, options.get()));
}

void InstallTiffMessageHandlers() {
    TIFFSetErrorHandler(DropGlobalMessage);
    TIFFSetWarningHandler(DropGlobalMessage);
}
