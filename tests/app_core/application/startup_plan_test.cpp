/*
 * Checks start-up planning from command-line arguments. It covers which switches set batch mode or
 * hide the version, and which single file argument is given, with relative paths resolved against
 * the working folder and existence checked through the supplied predicate. It also covers what is
 * reported as not opened and whether a batch is then reopened. The rest checks which command is
 * queued, the decoding of raw argument bytes, the report of unknown options through the toolkit's
 * message output, batch-file extensions and the window size chosen for a display.
 */
#include "app/core/application/startup_plan.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>
#include <wx/msgout.h>

#include "app/core/main_window/command_ids.h"

namespace {

// Only these paths pass the existence check used by Plan; every other path counts as missing.
const std::set<wxString> kExistingFiles = {"/work/photo.jpg", "/work/sub/photo.png", "/work/holiday.ovb"};

// Plans with "/work" as the working folder, so a relative argument such as "sub/photo.png" becomes
// "/work/sub/photo.png".
StartupPlan Plan(std::vector<wxString> arguments) {
    return PlanStartup(
        {std::move(arguments), "/work", [](const wxString& path) { return kExistingFiles.count(path) > 0; }});
}

struct StartupCase {
    const char* name;
    std::vector<wxString> arguments;
    bool showVersion;
    const char* givenFile;
    StartMode mode;
    // Empty by default, since most cases leave nothing unopened.
    const char* unopenedFile = "";
};

class StartupPlanTest : public testing::TestWithParam<StartupCase> {};

TEST_P(StartupPlanTest, ArgumentsGiveVersionFileAndMode) {
    const StartupCase& c = GetParam();
    const StartupPlan plan = Plan(c.arguments);
    EXPECT_EQ(plan.showVersion, c.showVersion);
    EXPECT_EQ(plan.givenFile, c.givenFile);
    EXPECT_EQ(plan.startMode, c.mode);
    EXPECT_EQ(plan.unopenedFile, c.unopenedFile);
}

// The table shows these rules. A missing file is reported as unopened but not given, and a bare
// word is a file name, not a switch. Unknown switches are neither files nor modes, and --normal
// beats --batch whatever its place. The no-version switch ignores case, and two files give no file
// at all.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StartupPlanTest,
    testing::Values(
        StartupCase{"None", {}, true, "", kStartModeNormal},
        StartupCase{"SingleFile", {"/work/photo.jpg"}, true, "/work/photo.jpg", kStartModeNormal},
        StartupCase{"RelativeFileMadeAbsolute", {"sub/photo.png"}, true, "/work/sub/photo.png", kStartModeNormal},
        StartupCase{"MissingFileIsUnopened", {"gone.jpg"}, true, "", kStartModeNormal, "/work/gone.jpg"},
        StartupCase{"BatchSwitch", {"--batch"}, true, "", kStartModeBatch},
        StartupCase{"ShortBatchSwitch", {"-batch"}, true, "", kStartModeBatch},
        StartupCase{"BareWordIsNoSwitch", {"batch"}, true, "", kStartModeNormal, "/work/batch"},
        StartupCase{"UnknownSwitchIsNoFile", {"--fast"}, true, "", kStartModeNormal},
        StartupCase{"NormalWins", {"--normal", "--batch"}, true, "", kStartModeNormal},
        StartupCase{"IgnoredModes", {"--wizard", "--export", "--cmdline"}, true, "", kStartModeNormal},
        StartupCase{"UnknownOptionBeforeBatch", {"--fast", "--batch"}, true, "", kStartModeBatch},
        StartupCase{"NoVersion", {"--NoVersion"}, false, "", kStartModeNormal},
        StartupCase{"NoVersionThenFile", {"--noversion", "photo.jpg"}, false, "/work/photo.jpg", kStartModeNormal},
        StartupCase{"NoVersionThenBatch", {"--noversion", "--batch"}, false, "", kStartModeBatch},
        StartupCase{"TwoFilesAreNoFile", {"/work/photo.jpg", "/work/sub/photo.png"}, true, "", kStartModeNormal}),
    [](const testing::TestParamInfo<StartupCase>& param) { return std::string(param.param.name); });

TEST(StartupPlanTest, ReopeningAndTheQueuedCommand) {
    const StartupPlan none = Plan({});
    const StartupPlan file = Plan({"/work/photo.jpg"});
    const StartupPlan batchMode = Plan({"--batch"});
    // "/dev/zero" is not among the existing paths, so this plan has an unopened file.
    const StartupPlan unopened = Plan({"/dev/zero"});
    const struct {
        const StartupPlan* plan;
        bool batchWasOpen;
        bool hasRecent;
        bool reopened;  // what reopening gave, when it was tried
        bool example;
        bool reopen;
        int command;
    } cases[] = {
        {&file, true, true, false, true, false, kCmdOpenGivenFile},  // a file wins over everything
        {&unopened, true, true, false, true, false, 0},  // reported instead of opening anything
        {&none, false, true, false, true, false, kCmdOpenExampleImage},
        {&none, false, true, false, false, false, 0},  // example missing
        {&none, true, false, false, true, false, kCmdOpenExampleImage},  // no recent batch
        {&none, true, true, false, true, true, kCmdOpenExampleImage},  // unreadable recent batch
        {&none, true, true, true, true, true, 0},  // reopened
        {&batchMode, true, true, true, true, true, 0},
    };
    // Reopening is decided first, and only its result when it was tried reaches the command
    // choice. A reopened batch queues no command; otherwise the example image is opened when it is
    // present.
    for (const auto& c : cases) {
        const bool reopen = ShouldReopenBatch(*c.plan, c.batchWasOpen, c.hasRecent);
        EXPECT_EQ(reopen, c.reopen);
        EXPECT_EQ(ChooseStartupCommand(*c.plan, reopen && c.reopened, c.example), c.command);
    }
}

// A file name of bytes that are no UTF-8, read from the process's own bytes, is the file start-up names as
// not opened, instead of the example, even should a file of its shown name exist; UTF-8 names open.
TEST(StartupPlanTest, AnArgumentThatIsNoUtf8IsNamedAsNotOpened) {
    const auto plan = [](const std::vector<std::string>& bytes) {
        // Every path counts as existing here, so only decoding decides whether a name is given.
        StartupArguments arguments{{}, "/work", [](const wxString&) { return true; }};
        // Fills the arguments from raw bytes. Bytes that are no UTF-8 are kept in undecoded in the
        // escaped form shown below.
        DecodeProgramArguments(bytes, arguments);
        return std::pair(PlanStartup(arguments), arguments);
    };
    const auto [latin1, latin1Arguments] = plan({"caf\xE9.jpg"});
    EXPECT_EQ(latin1Arguments.undecoded, std::vector<wxString>{"caf\\351.jpg"});
    EXPECT_EQ(latin1.givenFile, "");
    EXPECT_EQ(latin1.unopenedFile, "/work/caf\\351.jpg");
    // This flag makes the plan reopen no batch and queue no command, even with a batch open and
    // the example present.
    EXPECT_TRUE(latin1.unopenedUndecoded);
    EXPECT_FALSE(ShouldReopenBatch(latin1, true, true));
    EXPECT_EQ(ChooseStartupCommand(latin1, false, true), 0);

    const auto [utf8, utf8Arguments] = plan({"--noversion", "\xC3\xA9t\xC3\xA9.jpg"});
    EXPECT_TRUE(utf8Arguments.undecoded.empty());
    EXPECT_FALSE(utf8.showVersion);
    EXPECT_EQ(utf8.givenFile, wxString::FromUTF8("/work/\xC3\xA9t\xC3\xA9.jpg"));
    EXPECT_FALSE(utf8.unopenedUndecoded);
}

// What the toolkit's parser reports on the message output (the standard error stream of the program).
class RecordedMessageOutput : public wxMessageOutput {
public:
    // Installs itself as the toolkit's message output and puts the previous one back when
    // destroyed, so nested instances must end in reverse order. Copying is deleted because a copy
    // would restore the output a second time.
    RecordedMessageOutput() : m_previous(wxMessageOutput::Set(this)) {}
    ~RecordedMessageOutput() override { wxMessageOutput::Set(m_previous); }
    RecordedMessageOutput(const RecordedMessageOutput&) = delete;
    RecordedMessageOutput& operator=(const RecordedMessageOutput&) = delete;

    void Output(const wxString& text) override { texts.push_back(text); }

    std::vector<wxString> texts;

private:
    wxMessageOutput* m_previous;
};

// Each unknown option is reported once, beside the switches that are read.
TEST(StartupPlanTest, AnUnknownOptionIsReportedOnce) {
    RecordedMessageOutput output;
    // The unknown option is reported, yet the --batch after it is still read.
    EXPECT_EQ(Plan({"--anything-unknown", "--batch"}).startMode, kStartModeBatch);
    ASSERT_EQ(output.texts.size(), 1u);
    EXPECT_TRUE(output.texts[0].Contains("anything-unknown")) << output.texts[0];
}

TEST(StartupPlanTest, BatchFilesAreKnownByTheirExtension) {
    EXPECT_TRUE(IsBatchFileName("/work/holiday.ovb"));
    // The extension check ignores case and accepts cvb as well as ovb. A bare "ovb" with no dot is
    // no batch file.
    EXPECT_TRUE(IsBatchFileName("old.CVB"));
    EXPECT_FALSE(IsBatchFileName("photo.jpg"));
    EXPECT_FALSE(IsBatchFileName("ovb"));
}

TEST(StartupPlanTest, WindowPlacementFromTheDisplay) {
    const struct {
        int width, height;
        WindowPlacement expected;
    } cases[] = {
        {1280, 1024, {1024, 819, false}},
        {1024, 768, {800, 640, true}},
        {1000, 800, {800, 640, false}},
        {3840, 2160, {3072, 1728, false}},
    };
    // Each side is 80% of the display, rounded down: 1280x1024 gives 1024x819 and 1000x800 gives
    // 800x640. A 1024x768 display instead gets 800x640 and is maximized.
    for (const auto& c : cases) {
        const WindowPlacement placement = ComputeWindowPlacement(c.width, c.height);
        EXPECT_EQ(placement.width, c.expected.width) << c.width;
        EXPECT_EQ(placement.height, c.expected.height) << c.width;
        EXPECT_EQ(placement.maximized, c.expected.maximized) << c.width;
    }
}

}  // namespace
