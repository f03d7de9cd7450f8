#include "imagefiles/codecs/bmp_run_length.h"

#include <algorithm>
#include <array>

#include "imagefiles/codecs/codec_stream.h"

namespace {

// The escape codes that follow a zero count.
enum : std::uint8_t {
    kEndOfLine = 0,
    kEndOfBitmap = 1,
    kDelta = 2,
};

// The position in the stored rows; columns may run past the width, whose bytes are then dropped.
class RowCursor {
public:
    RowCursor(std::uint8_t* rows, std::uint32_t width, std::uint32_t height)
        : m_rows(rows), m_width(width), m_height(height) {}

    bool PastLastRow() const { return m_y >= m_height; }
    void NextLine() {
        m_x = 0;
        ++m_y;
    }
    void Move(std::uint32_t dx, std::uint32_t dy) {
        m_x += dx;
        m_y += dy;
    }
    // Stores count copies of a byte from the current column on.
    void Fill(std::uint8_t value, std::uint32_t count) {
        std::fill_n(Here(), Fitting(count), value);
        m_x += count;
    }
    void Copy(const std::uint8_t* bytes, std::uint32_t count) {
        std::copy_n(bytes, Fitting(count), Here());
        m_x += count;
    }

private:
    std::uint8_t* Here() const {
        const auto column = static_cast<std::size_t>(std::min<std::uint64_t>(m_x, m_width));
        return m_rows + static_cast<std::size_t>(m_y) * m_width + column;
    }
    std::size_t Fitting(std::uint32_t count) const {
        return m_x >= m_width ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(count, m_width - m_x));
    }

    std::uint8_t* m_rows;
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::uint64_t m_x = 0;  // grows by at most 255 for every two bytes read, so it cannot wrap
    std::uint64_t m_y = 0;
};

}  // namespace

bool DecodeBmpRunLength8(Stream& stream, std::uint8_t* rows, std::uint32_t width, std::uint32_t height) {
    RowCursor cursor(rows, width, height);
    std::array<std::uint8_t, 256> literal{};
    while (!cursor.PastLastRow()) {
        std::array<std::uint8_t, 2> code{};
        if (!ReadExactly(stream, code.data(), code.size()))
            return false;
        if (code[0] > 0) {
            cursor.Fill(code[1], code[0]);
            continue;
        }
        switch (code[1]) {
            case kEndOfLine: cursor.NextLine(); break;
            case kEndOfBitmap: return true;
            case kDelta: {
                std::array<std::uint8_t, 2> delta{};
                if (!ReadExactly(stream, delta.data(), delta.size()))
                    return false;
                cursor.Move(delta[0], delta[1]);
                break;
            }
            default: {
                // A literal run is padded to an even number of bytes.
                const std::uint32_t count = code[1];
                if (!ReadExactly(stream, literal.data(), count + (count & 1)))
                    return false;
                cursor.Copy(literal.data(), count);
                break;
            }
        }
    }
    return true;
}
