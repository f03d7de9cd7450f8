// A run that was asked to sharpen and cannot get the unsharp-mask window must fail, not deliver an unsharpened
// result. The window is made to run out of memory in a child process under an address-space limit that the
// rest of the run fits in; the sanitizers reserve address space of their own, so their builds skip this.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/fake_method_job.h"
#include "engine/memory_row_io.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "engine/registry_fixture.h"
#include "engine/resize_method.h"
#include "tests/support/foundation/address_space.h"

namespace {

// A sink that takes rows of any width and keeps none of them.
class DroppingRowIO final : public MethodRowIO {
public:
    DroppingRowIO(std::uint32_t width, std::uint32_t height) : m_width(width), m_height(height) {}
    bool WriteRow(std::int32_t, std::uint32_t, std::int32_t, const std::uint16_t*) override { return true; }
    PixelFormat GetPixelType() const override { return kPixelFormatRGB24; }
    std::uint32_t GetWidth() const override { return m_width; }
    std::uint32_t GetHeight() const override { return m_height; }
    void ReadRow(std::int32_t, std::uint32_t, std::int32_t, std::uint16_t*) override {}

private:
    std::uint32_t m_width;
    std::uint32_t m_height;
};

// A job on one thread: a single thread's stack and arena keep the address space the run needs small.
class OneThreadJob final : public FakeMethodJob {
public:
    unsigned GetThreads() const override { return 1; }
};

// Target 1.5 million pixels wide and 12 rows high: the unsharp window at radius 10 takes 22 rows of 16-bit
// samples, about 200 MB, ten times what the rest of the run holds.
constexpr std::int32_t kTargetWidth = 1500000;
constexpr std::int32_t kTargetHeight = 12;
constexpr std::uint64_t kHeadroom = std::uint64_t{96} << 20;

// Exits 0 when the run failed and 1 when it reported success.
[[noreturn]] void RunUnderLimit(std::int32_t methodIndex, const char* settings) {
    RegisterResizeMethods();
    std::unique_ptr<ResizeMethod> filter = CreateMethod(methodIndex);
    filter->ParseSettings(settings);
    MemoryRowIO source(kPixelFormatRGB24, 600, 5);
    DroppingRowIO sink(kTargetWidth, kTargetHeight);
    OneThreadJob job;
    const rlimit limit{AddressSpaceInUse() + kHeadroom, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    filter->Process(source, FloatRect(0, 0, 600, 5), sink, IntRect(0, 0, kTargetWidth, kTargetHeight), job, false, 0);
    std::_Exit(filter->LastRunFailed() ? 0 : 1);
}

class UnsharpWindowMemoryTest : public RegistryTest {};

TEST_F(UnsharpWindowMemoryTest, ARunWhoseWindowCannotBeHadFails) {
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers reserve address space beyond any limit set here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        std::int32_t methodIndex;  // in registration order
        const char* settings;
    } cases[] = {
        {8, "-in 1 -ra 10"},  // Lanczos
        {9, "-in 1 -ra 10 -de 0"},  // Corvane
    };
    for (const auto& c : cases)
        EXPECT_EXIT(RunUnderLimit(c.methodIndex, c.settings), testing::ExitedWithCode(0), "") << c.settings;
}

}  // namespace
