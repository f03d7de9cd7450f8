#include "documents/image_warnings_to_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <wx/log.h>

#include "imagefiles/image_report.h"
#include "support/foundation/log_recorder.h"

namespace {

using Texts = std::vector<std::string>;

// Two owners live at once (a save job's and a batch's open) and end in either order: the newest living one
// hears each warning, and once both have ended the handler installed before them hears it again; no warning
// reaches an owner that has ended.
TEST(ImageWarningsToLogTest, OwnersEndingInEitherOrderLeaveTheRouteToTheLivingOnes) {
    for (const bool firstMadeEndsFirst : {true, false}) {
        SCOPED_TRACE(firstMadeEndsFirst ? "the first made ends first" : "the last made ends first");
        const LogRecorder log(wxLOG_Warning);
        Texts before;
        SetImageWarningHandler([&before](const char* text) { before.emplace_back(text); });
        auto first = std::make_unique<ImageWarningsToLog>();
        auto second = std::make_unique<ImageWarningsToLog>();
        ReportImageWarning("while both live");
        EXPECT_EQ(first->Told(), Texts{});
        EXPECT_EQ(second->Told(), Texts{"while both live"});

        std::unique_ptr<ImageWarningsToLog>& endsFirst = firstMadeEndsFirst ? first : second;
        std::unique_ptr<ImageWarningsToLog>& endsLast = firstMadeEndsFirst ? second : first;
        const Texts lastHeardBefore = endsLast->Told();
        endsFirst.reset();
        ReportImageWarning("while one lives");
        Texts lastHeard = lastHeardBefore;
        lastHeard.emplace_back("while one lives");
        EXPECT_EQ(endsLast->Told(), lastHeard);

        endsLast.reset();
        ReportImageWarning("after both");
        EXPECT_EQ(before, Texts{"after both"});
        EXPECT_EQ(log.Messages(), (Texts{"while both live", "while one lives"}));
        SetImageWarningHandler({});
    }
}

}  // namespace
