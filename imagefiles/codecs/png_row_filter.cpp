#include "imagefiles/codecs/png_row_filter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <png.h>

#include "foundation/base/vector_code.h"

namespace {

// Sums of the None, Sub, Up, Average and Paeth bytes.
using FilterSums = std::array<std::uint64_t, 5>;

// A filtered byte's distance from zero, bytes from 128 up being negative.
ORVALE_INLINE_LOOP std::uint32_t Distance(int filtered) {
    const auto v = static_cast<std::uint32_t>(filtered & 0xff);
    return v < 128 ? v : 256 - v;
}

ORVALE_INLINE_LOOP int PaethPredictor(int a, int b, int c) {
    const int p = b - c;
    const int q = a - c;
    const int pa = std::abs(p);
    const int pb = std::abs(q);
    const int pc = std::abs(p + q);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The bytes [first, end), each with a left neighbour bytesPerPixel before it. Sums of at most 2^23 bytes
// stay within 32 bits (each distance is at most 128), which lets the loop keep narrow lanes.
ORVALE_INLINE_LOOP void AddInnerSums(const std::uint8_t* row, const std::uint8_t* previous, std::size_t first,
                                     std::size_t end, std::size_t bytesPerPixel, FilterSums& sums) {
    constexpr std::size_t kChunk = std::size_t{1} << 23;
    for (std::size_t from = first; from < end; from += kChunk) {
        const std::size_t to = std::min(end, from + kChunk);
        std::uint32_t none = 0, sub = 0, up = 0, average = 0, paeth = 0;
        for (std::size_t i = from; i < to; ++i) {
            const int x = row[i];
            const int a = row[i - bytesPerPixel];
            const int b = previous[i];
            const int c = previous[i - bytesPerPixel];
            none += Distance(x);
            sub += Distance(x - a);
            up += Distance(x - b);
            average += Distance(x - ((a + b) >> 1));
            paeth += Distance(x - PaethPredictor(a, b, c));
        }
        sums[0] += none;
        sums[1] += sub;
        sums[2] += up;
        sums[3] += average;
        sums[4] += paeth;
    }
}

void AddInnerSumsBaseline(const std::uint8_t* row, const std::uint8_t* previous, std::size_t first, std::size_t end,
                          std::size_t bytesPerPixel, FilterSums& sums) {
    AddInnerSums(row, previous, first, end, bytesPerPixel, sums);
}

#if defined(ORVALE_AVX2_CODE)
ORVALE_AVX2_TARGET void AddInnerSumsAvx2(const std::uint8_t* row, const std::uint8_t* previous, std::size_t first,
                                         std::size_t end, std::size_t bytesPerPixel, FilterSums& sums) {
    AddInnerSums(row, previous, first, end, bytesPerPixel, sums);
}
#endif

// The filtered bytes [first, end), each with a left neighbour bytesPerPixel before it, without a branch on
// their values, so that the loops vectorise.
ORVALE_INLINE_LOOP void FilterInnerBytes(int filter, const std::uint8_t* row, const std::uint8_t* previous,
                                         std::size_t first, std::size_t end, std::size_t bytesPerPixel,
                                         std::uint8_t* out) {
    const std::uint8_t* left = row - bytesPerPixel;
    const std::uint8_t* corner = previous - bytesPerPixel;
    switch (filter) {
        case PNG_FILTER_SUB:
            for (std::size_t i = first; i < end; ++i)
                out[i] = static_cast<std::uint8_t>(row[i] - left[i]);
            break;
        case PNG_FILTER_UP:
            for (std::size_t i = first; i < end; ++i)
                out[i] = static_cast<std::uint8_t>(row[i] - previous[i]);
            break;
        case PNG_FILTER_AVG:
            for (std::size_t i = first; i < end; ++i)
                out[i] = static_cast<std::uint8_t>(row[i] - ((left[i] + previous[i]) >> 1));
            break;
        case PNG_FILTER_PAETH:
            for (std::size_t i = first; i < end; ++i)
                out[i] = static_cast<std::uint8_t>(row[i] - PaethPredictor(left[i], previous[i], corner[i]));
            break;
        default:
            for (std::size_t i = first; i < end; ++i)
                out[i] = row[i];
            break;
    }
}

void FilterInnerBytesBaseline(int filter, const std::uint8_t* row, const std::uint8_t* previous, std::size_t first,
                              std::size_t end, std::size_t bytesPerPixel, std::uint8_t* out) {
    FilterInnerBytes(filter, row, previous, first, end, bytesPerPixel, out);
}

#if defined(ORVALE_AVX2_CODE)
ORVALE_AVX2_TARGET void FilterInnerBytesAvx2(int filter, const std::uint8_t* row, const std::uint8_t* previous,
                                             std::size_t first, std::size_t end, std::size_t bytesPerPixel,
                                             std::uint8_t* out) {
    FilterInnerBytes(filter, row, previous, first, end, bytesPerPixel, out);
}
#endif

}  // namespace

void FilterPngRow(int filter, const unsigned char* row, const unsigned char* previous, std::size_t rowBytes,
                  std::size_t bytesPerPixel, unsigned char* out) {
    // The first pixel has nothing to its left: Sub keeps its bytes, Average and Paeth predict from above.
    const std::size_t lead = std::min(bytesPerPixel, rowBytes);
    for (std::size_t i = 0; i < lead; ++i) {
        const int above = filter == PNG_FILTER_UP || filter == PNG_FILTER_PAETH ? previous[i]
                          : filter == PNG_FILTER_AVG                            ? previous[i] >> 1
                                                                                : 0;
        out[i] = static_cast<unsigned char>(row[i] - above);
    }
#if defined(ORVALE_AVX2_CODE)
    if (ProcessorHasAvx2())
        return FilterInnerBytesAvx2(filter, row, previous, lead, rowBytes, bytesPerPixel, out);
#endif
    FilterInnerBytesBaseline(filter, row, previous, lead, rowBytes, bytesPerPixel, out);
}

int ChoosePngRowFilter(const unsigned char* row, const unsigned char* previous, std::size_t rowBytes,
                       std::size_t bytesPerPixel) {
    FilterSums sums{};
    // The first pixel has nothing to its left: Sub keeps its bytes, Average and Paeth predict from above.
    const std::size_t lead = std::min(bytesPerPixel, rowBytes);
    for (std::size_t i = 0; i < lead; ++i) {
        sums[0] += Distance(row[i]);
        sums[1] += Distance(row[i]);
        sums[2] += Distance(row[i] - previous[i]);
        sums[3] += Distance(row[i] - (previous[i] >> 1));
        sums[4] += Distance(row[i] - previous[i]);
    }
#if defined(ORVALE_AVX2_CODE)
    if (ProcessorHasAvx2())
        AddInnerSumsAvx2(row, previous, lead, rowBytes, bytesPerPixel, sums);
    else
#endif
        AddInnerSumsBaseline(row, previous, lead, rowBytes, bytesPerPixel, sums);
    constexpr std::array<int, 5> kFilters{PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                          PNG_FILTER_PAETH};
    // libpng takes a later filter only when its sum is strictly less.
    std::size_t best = 0;
    for (std::size_t f = 1; f < sums.size(); ++f)
        if (sums[f] < sums[best])
            best = f;
    return kFilters[best];
}
