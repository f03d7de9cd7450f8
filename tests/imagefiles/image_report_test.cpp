/*
 * Tests the shared image report: each message becomes the last message, its code chooses the error
 * or warning handler, null text is dropped, a write-failure handler gives its answer, handlers may
 * report again, reports from many threads each stay whole, and an ImageIOStatus can silence its
 * reports. The fixture installs handlers that record texts into its vectors; TearDown removes all
 * three handlers and reports an empty note, so no handler or last message carries into the next
 * test.
 */
#include "imagefiles/image_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "imagefiles/image_io_status.h"

namespace {

// Installs recording handlers and removes them again.
class ImageReportTest : public testing::Test {
protected:
    void SetUp() override {
        SetImageErrorHandler([this](const char* text) { m_errors.push_back(text); });
        SetImageWarningHandler([this](const char* text) { m_warnings.push_back(text); });
    }
    void TearDown() override {
        SetImageErrorHandler({});
        SetImageWarningHandler({});
        SetImageWriteFailureHandler({});
        ReportImageMessage(kImageReportNote, "");
    }

    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
};

TEST_F(ImageReportTest, EveryReportBecomesTheLastMessageAndCodesChooseTheHandler) {
    struct Case {
        int code;
        const char* text;
        std::size_t errors;
        std::size_t warnings;
    };
    // The counts add up over the cases: only the error code reaches the error handler and only the
    // warning code the warning handler; note, write failure and 7 reach neither, yet still set the
    // last message and return their code.
    const Case cases[] = {
        {kImageReportError, "broken", 1, 0},
        {kImageReportWarning, "odd", 1, 1},
        {kImageReportNote, "note", 1, 1},
        {kImageReportWriteFailure, "File write error", 1, 1},
        {7, "other code", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportImageMessage(c.code, c.text), c.code);
        EXPECT_EQ(GetLastImageMessage(), c.text);
        EXPECT_EQ(m_errors.size(), c.errors) << c.text;
        EXPECT_EQ(m_warnings.size(), c.warnings) << c.text;
    }
    EXPECT_EQ(m_errors.front(), "broken");
    EXPECT_EQ(m_warnings.front(), "odd");
    EXPECT_EQ(ReportImageError("e"), kImageReportError);
    EXPECT_EQ(ReportImageWarning("w"), kImageReportWarning);
    EXPECT_EQ(m_errors.back(), "e");
    EXPECT_EQ(m_warnings.back(), "w");
}

TEST_F(ImageReportTest, NullTextChangesNothing) {
    ReportImageError("kept");
    // Null text returns the code but leaves the last message and the handlers alone.
    EXPECT_EQ(ReportImageMessage(kImageReportError, nullptr), kImageReportError);
    EXPECT_EQ(GetLastImageMessage(), "kept");
    EXPECT_EQ(m_errors.size(), 1u);
}

TEST_F(ImageReportTest, WriteFailureHandlerAnswers) {
    // With no handler installed the answer is false.
    EXPECT_FALSE(CallImageWriteFailureHandler("File write error"));  // none installed
    std::string asked;
    SetImageWriteFailureHandler([&](const char* text) {
        asked = text;
        return true;
    });
    EXPECT_TRUE(CallImageWriteFailureHandler("File write error"));
    EXPECT_EQ(asked, "File write error");
}

TEST_F(ImageReportTest, HandlerMayReportAgain) {
    // Handlers run outside the lock: one that reports must not deadlock.
    SetImageWarningHandler([](const char*) { ReportImageMessage(kImageReportNote, "from the handler"); });
    ReportImageWarning("first");
    EXPECT_EQ(GetLastImageMessage(), "from the handler");
}

TEST_F(ImageReportTest, ReportsFromSeveralThreadsKeepOneWholeMessage) {
    std::atomic<int> handled{0};
    SetImageErrorHandler([&](const char*) { ++handled; });
    const std::vector<std::string> texts{"first thread's text", "second", "a third, longer text from a thread"};
    std::vector<std::thread> threads;
    for (const std::string& text : texts)
        threads.emplace_back([&text] {
            for (int i = 0; i < 500; ++i) {
                ReportImageError(text.c_str());
                (void)GetLastImageMessage();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Three threads of 500 reports give 1500 calls: none is lost.
    EXPECT_EQ(handled, 1500);
    const Str last = GetLastImageMessage();
    // The last text must equal one whole text, never a mix of two.
    EXPECT_TRUE(last == texts[0].c_str() || last == texts[1].c_str() || last == texts[2].c_str()) << last.c_str();
}

TEST_F(ImageReportTest, StatusDropsReportsWhileSilenced) {
    ImageIOStatus status;
    ReportImageMessage(kImageReportNote, "before");
    // SetReportErrors returns the previous setting: true here, false when switched back on.
    EXPECT_TRUE(status.SetReportErrors(false));
    EXPECT_EQ(status.Report(kImageReportError, "dropped"), kImageReportError);
    EXPECT_EQ(GetLastImageMessage(), "before");
    EXPECT_TRUE(m_errors.empty());
    EXPECT_FALSE(status.SetReportErrors(true));
    status.Report(kImageReportError, "passed");
    EXPECT_EQ(GetLastImageMessage(), "passed");
    EXPECT_EQ(m_errors.size(), 1u);
}

}  // namespace
