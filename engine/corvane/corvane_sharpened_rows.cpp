#include "engine/corvane/corvane_sharpened_rows.h"

#include <algorithm>

CorvaneSharpenedRows::CorvaneSharpenedRows(const UnsharpMaskPostProcess& stage, std::int32_t height, unsigned threads)
    : stage_(stage),
      height_(height),
      r_(stage.GetKernelRadius()),
      lineSamples_(stage.GetPaddedLineSamples()),
      rowSamples_(lineSamples_ - 2 * static_cast<std::size_t>(r_) * stage.GetChannels()) {
    const auto windowLines = 2 * static_cast<std::size_t>(r_) + 1;
    for (unsigned t = 0; t < threads; ++t)
        scratch_.push_back({stage.MakeScratch(), std::vector<const std::uint16_t*>(windowLines)});
}

void CorvaneSharpenedRows::AddRows(std::int32_t first, std::int32_t end, const FillLine& fill,
                                   CorvaneThreads& threads) {
    // The rows from r above the first row still to sharpen to the new ones.
    const std::int32_t keptFirst = std::max(sharpenedEnd_ - r_, 0);
    KeepRows(end - keptFirst, keptFirst, first);
    const std::size_t padding = static_cast<std::size_t>(r_) * stage_.GetChannels();
    threads.ForEachItem(static_cast<std::size_t>(end - first), [&](std::size_t item, unsigned) {
        const std::int32_t y = first + static_cast<std::int32_t>(item);
        std::uint16_t* line = Line(y);
        fill(y, line + padding);
        stage_.PadLine(line);
    });
    const std::int32_t ready = end == height_ ? height_ : std::max(end - r_, 0);
    sharpenedFirst_ = sharpenedEnd_;
    sharpenedEnd_ = ready;
    const auto rows = static_cast<std::size_t>(sharpenedEnd_ - sharpenedFirst_);
    if (sharpened_.size() < rows * rowSamples_)
        sharpened_.resize(rows * rowSamples_);
    threads.ForEachItem(rows, [this](std::size_t item, unsigned worker) {
        Sharpen(sharpenedFirst_ + static_cast<std::int32_t>(item), sharpened_.data() + item * rowSamples_,
                scratch_[worker]);
    });
}

// Makes room for `rows` lines at once, keeping the lines of rows [keptFirst, keptEnd).
void CorvaneSharpenedRows::KeepRows(std::int32_t rows, std::int32_t keptFirst, std::int32_t keptEnd) {
    if (static_cast<std::size_t>(rows) <= lines_.size())
        return;
    std::vector<std::vector<std::uint16_t>> grown(static_cast<std::size_t>(rows));
    for (std::int32_t y = keptFirst; y < keptEnd; ++y) {
        const auto row = static_cast<std::size_t>(y);
        grown[row % grown.size()] = std::move(lines_[row % lines_.size()]);
    }
    for (std::vector<std::uint16_t>& line : grown)
        line.resize(lineSamples_);
    lines_ = std::move(grown);
}

void CorvaneSharpenedRows::Sharpen(std::int32_t y, std::uint16_t* out, Scratch& scratch) {
    for (std::int32_t i = 0; i <= 2 * r_; ++i)
        scratch.window[static_cast<std::size_t>(i)] = Line(std::clamp(y + i - r_, 0, height_ - 1));
    stage_.SharpenLine(scratch.window.data(), out, scratch.sums);
}
