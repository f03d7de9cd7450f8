/*
 * Implements the test helpers. JobReport hands a job's outcome to a waiting test thread under its
 * mutex. ShortRunMethod writes mid-grey rows and is registered so that a document can select it by
 * index.
 */
#include "tests/documents/resize_job_test_support.h"

#include <algorithm>
#include <vector>

#include "engine/method_registry.h"
#include "engine/method_row_io.h"

void JobReport::Complete(bool succeeded) {
    std::lock_guard lock(mutex);
    done = true;
    success = succeeded;
    completed.notify_all();
}

bool JobReport::Wait() {
    std::unique_lock lock(mutex);
    // The predicate guards against spurious wakeups and returns at once if Complete already ran.
    completed.wait(lock, [this] { return done; });
    return success;
}

void ShortRunMethod::DefineSettings(SettingInfoList&, PresetList& presets) {
    presets.push_back(std::make_unique<MethodPreset>(GetMethodIndex(), "Only"));
}

std::unique_ptr<ResizeMethod> ShortRunMethod::Create() const {
    // The copy keeps the row count and the failure flag, so each created method ends short the
    // same way.
    return std::make_unique<ShortRunMethod>(m_rows, m_reportsFailure);
}

void ShortRunMethod::Process(MethodRowIO&, const FloatRect&, MethodRowIO& sink, const IntRect& targetRect, MethodJob&,
                             bool, std::uint32_t) {
    // With kEveryRow the whole target height is written; any other count is capped at it, so 3
    // rows into a 6-row target writes 3.
    const std::int32_t rows = m_rows == kEveryRow ? targetRect.height : std::min(m_rows, targetRect.height);
    // One row of samples, 0x8000 in each channel, reused for every row.
    const std::vector<std::uint16_t> grey(static_cast<std::size_t>(targetRect.width) * sink.GetChannelCount(), 0x8000);
    const auto width = static_cast<std::uint32_t>(targetRect.width);
    for (std::int32_t y = 0; y < rows; ++y)
        sink.WriteRow(targetRect.x, width, targetRect.y + y, grey.data());
}

std::int32_t RegisterShortRunMethod(std::int32_t rows, bool reportsFailure) {
    return RegisterMethod(std::make_unique<ShortRunMethod>(rows, reportsFailure)).GetMethodIndex();
}
