// The text-line helpers of Stream: reading lines and NUL-terminated strings from any stream,
// writing lines to it.
#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/base/str_list.h"
#include "foundation/base/stream.h"

namespace {

constexpr std::size_t kLineStep = 512;

bool IsLineEnd(std::uint8_t c) { return c == '\0' || c == '\n' || c == '\r'; }

// Reads one text from the position up to its terminator: a NUL, or with lineEnds also LF and CR, where a
// CR LF or LF CR pair counts as one terminator. Leaves the stream after the terminator (or at the end).
bool ReadTerminated(Stream& stream, Str& out, bool lineEnds) {
    std::string text;
    std::uint8_t step[kLineStep];
    std::uint64_t position = stream.Tell();
    bool readAny = false;
    for (;;) {
        const std::size_t got = stream.Read(step, kLineStep);
        if (got == 0)
            break;  // the end: the stream is there already
        readAny = true;
        std::size_t i = 0;
        while (i < got && !(lineEnds ? IsLineEnd(step[i]) : step[i] == '\0'))
            ++i;
        text.append(reinterpret_cast<const char*>(step), i);
        if (i == got) {
            position += got;
            if (got < kLineStep)
                break;  // a short step is the end of the stream
            continue;
        }
        // A terminator at step[i]; the stream goes back to just after it, or after its pair.
        std::uint64_t after = position + i + 1;
        const std::uint8_t end = step[i];
        if (lineEnds && end != '\0') {
            const std::uint8_t other = end == '\r' ? '\n' : '\r';
            if (i + 1 < got) {
                if (step[i + 1] == other)
                    ++after;
            } else {
                // The terminator was the last byte of the step: one more byte shows the pair.
                std::uint8_t next = 0;
                if (stream.Read(&next, 1) == 1 && next == other)
                    ++after;
            }
        }
        stream.SeekTo(after);
        break;
    }
    out = Str(std::string_view(text));
    return readAny;
}

}  // namespace

bool Stream::ReadLine(Str& line) { return ReadTerminated(*this, line, true); }

bool Stream::ReadZString(Str& text) { return ReadTerminated(*this, text, false); }

int Stream::ReadLines(Stream& stream, StrList& list, int maximum, unsigned flags) {
    const bool zStrings = (flags & kReadLinesZStrings) != 0;
    int count = 0;
    Str line;
    while ((maximum < 0 || count < maximum) && !stream.AtEnd()) {
        const std::uint64_t before = stream.Tell();
        if (zStrings)
            stream.ReadZString(line);
        else
            stream.ReadLine(line);
        if (stream.Tell() == before)
            break;  // nothing consumed (a failing stream): stop instead of looping
        if (!list.Append(line))
            break;
        ++count;
    }
    if ((flags & kReadLinesFinalEmpty) && (maximum < 0 || count < maximum) && stream.AtEnd()) {
        const std::uint64_t size = stream.Size();
        if (size > 0) {
            stream.SeekTo(size - 1);
            const int last = stream.ReadByte();
            stream.SeekTo(size);
            if (last >= 0 && IsLineEnd(static_cast<std::uint8_t>(last)) && list.Append(""))
                ++count;
        }
    }
    return count;
}

std::size_t Stream::WriteLine(Stream& stream, const char* text, int lineEnd) {
    const std::size_t length = StrLength(text);
    std::size_t written = length > 0 ? stream.Write(text, length) : 0;
    if (written < length)
        return written;
    static constexpr char kNul[] = {'\0'};
    std::string_view end;
    switch (lineEnd) {
        case kLineEndNul: end = std::string_view(kNul, 1); break;
        case kLineEndCR: end = "\r"; break;
        case kLineEndLF: end = "\n"; break;
        case kLineEndCRLF: end = "\r\n"; break;
        default: break;
    }
    if (!end.empty())
        written += stream.Write(end.data(), end.size());
    return written;
}

bool Stream::WriteLines(Stream& stream, const StrList& list, int first, int count, int lineEnd, bool endAfterLast) {
    const std::int64_t total = list.Count();
    const std::int64_t from = std::clamp<std::int64_t>(first, 0, total);
    std::int64_t to = total;
    if (count >= 0 && from + count < total)
        to = from + count;
    for (std::int64_t i = from; i < to; ++i) {
        const Str& text = list.At(static_cast<std::uint32_t>(i));
        const bool last = i + 1 == to;
        const int end = last && !endAfterLast ? kLineEndNone : lineEnd;
        std::size_t expected = static_cast<std::size_t>(text.Length());
        switch (end) {
            case kLineEndNul:
            case kLineEndCR:
            case kLineEndLF: expected += 1; break;
            case kLineEndCRLF: expected += 2; break;
            default: break;
        }
        if (WriteLine(stream, text.c_str(), end) != expected)
            return false;
    }
    return true;
}
