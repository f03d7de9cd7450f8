/*
 * Tests how an image job document turns into a command line and back. ToCommandLine writes a
 * document as options, and ApplyCommandLine reads a line into a document and returns a result
 * code. Helpers format, parse and quote the separate pieces: size values, crops, rotations and
 * arguments. Most cases go through the fixture's Apply, which parses into a fresh m_doc so that
 * each case sees only its own line and can still inspect what was set after a failure. A refusal
 * is checked both by its code and by the single message it logs, which LogRecorder captures. The
 * round trips are also run under a German interface and numeric locale.
 */
#include "documents/job_options.h"

#include <gtest/gtest.h>

#include "documents/edited_image_doc.h"
#include "documents/unit_names.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "support/documents/document_test_support.h"
#include "tests/documents/german_interface.h"
#include "tests/foundation/units/german_numeric_locale.h"

namespace {

class JobOptionsTest : public DocumentTest {
protected:
    // The result of the line on a fresh document, which stays for inspection.
    int Apply(const wxString& line, wxPathFormat format = wxPATH_UNIX) {
        // A new document is made on each call, so settings from an earlier case cannot leak into
        // this one.
        m_doc = std::make_unique<EditedImageDoc>();
        // The path format controls how the -i value is read; InputPathFormats passes wxPATH_MAC to
        // read a colon-separated path.
        return ApplyCommandLine(line, *m_doc, format);
    }

    // Null until the first Apply; every test that reads it calls Apply first.
    std::unique_ptr<EditedImageDoc> m_doc;
};

// A document with every part a job line holds.
void SetUpFullJob(ImageDoc& doc) {
    // The blank in the directory name makes the written line put the path in quotes.
    doc.SetFilename("/photos/a b/c.tga", false);
    doc.SetMethodByIndex(ImageDoc::FindMethodIndex("bicubic"));
    doc.SetCrop(RelativeRect(FloatRect(0.25, 0, 0.5, 0.75)));
    doc.SetFlipHorizontal(true);
    // Written back as --rotate="270.00", with two decimals.
    doc.SetRotation(270);
    doc.SetWidth(640, kUnitPixels);
    // A fractional print size checks that the point survives a German numeric locale in the
    // round-trip test.
    doc.SetPrintHeight(10.5, kUnitCm);
    // Both resolution slots are set, so the line carries -res twice, once for each slot.
    doc.SetSize(kSlotXResolution, 300, kUnitDpi);
    doc.SetSize(kSlotYResolution, 300, kUnitDpi);
}

}  // namespace

// Items come in a fixed order, whatever order they were set in: input, crop, flip, rotation, the
// size options in slot order, the method, then its settings string.
TEST_F(JobOptionsTest, WritesTheJobLineItemByItem) {
    EditedImageDoc job;
    job.SetFilename("/a b/c.jpg", false);
    job.SetMethodByIndex(ImageDoc::FindMethodIndex("nn"));
    job.SetWidth(50, kUnitPercent);
    // The settings text depends on the method, so it is read from the method instead of written
    // out.
    const wxString settings = job.GetMethod()->ToSettingsString();
    EXPECT_EQ(ToCommandLine(job), "-i \"/a b/c.jpg\" -w 50% -m nn -s \"" + settings + "\"");

    // Applied over the same document, this replaces the filename, the method and the width: the
    // 50% width becomes 640pixels.
    SetUpFullJob(job);
    EXPECT_EQ(ToCommandLine(job),
              "-i \"/photos/a b/c.tga\" --crop=\"0.25;0.00;0.50;0.75\" --fliphorz "
              "--rotate=\"270.00\" -w 640pixels -printh 10.5cm -res 300dpi -res 300dpi "
              "-m bicubic -s \"" +
                  job.GetMethod()->ToSettingsString() + "\"");
}

// A pixel value is written rounded to a whole number (1024.4 gives 1024), a physical size to at
// most four decimals (2.123456 gives 2.1235), and a slot that was never set has an empty unit
// text.
TEST_F(JobOptionsTest, SizeTextsAndOptionNames) {
    EditedImageDoc job;
    job.SetWidth(1024.4, kUnitPixels);
    job.SetPrintHeight(2.123456, kUnitInch);
    EXPECT_EQ(GetSizeValueText(job, kSlotWidth), "1024");
    EXPECT_EQ(GetSizeUnitText(job, kSlotWidth), "pixels");
    EXPECT_EQ(GetSizeValueText(job, kSlotPrintHeight), "2.1235");
    EXPECT_EQ(GetSizeUnitText(job, kSlotPrintHeight), "inch");
    EXPECT_EQ(GetSizeUnitText(job, kSlotXResolution), "");
    // Both resolution slots share the -res name, and index 6, past the resolution slots, gives -w
    // again.
    const char* const names[] = {"-w", "-h", "-printw", "-printh", "-res", "-res", "-w"};
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ(GetSizeOptionName(slot), names[slot]) << slot;
}

// Each result code is produced by at least one line here.
TEST_F(JobOptionsTest, EveryResultCode) {
    // A zero size is refused because a value must be above 0. A line without -i is a syntax error.
    // All four size options together overdetermine the size, and pixels plus print size plus
    // resolution on one side overdetermine that side. A method without a size still leaves the
    // size missing.
    const std::pair<const char*, int> cases[] = {
        {"-i /x.tga -w 200 -h 100", kJobOk},
        {"-i /x.tga -res 300", kJobOk},
        {"-i /x.tga -w abc", kJobBadWidth},
        {"-i /x.tga -w 300dpi", kJobBadWidth},
        {"-i /x.tga -h 0", kJobBadHeight},
        {"-i /x.tga -printw none", kJobBadPrintWidth},
        {"-i /x.tga -printw 300dpi", kJobBadPrintWidth},
        {"-i /x.tga -printh 0", kJobBadPrintHeight},
        {"-i /x.tga -res abc", kJobBadResolution},
        {"-i /x.tga -res 10cm", kJobBadResolution},
        {"-i /x.tga -w 5 --crop=\"nan;0;1;1\"", kJobBadCrop},
        {"-i /x.tga -w 5 --rotate=45", kJobBadRotation},
        {"-i /x.tga -w 5 -m nosuchkey", kJobUnknownMethod},
        {"-w 200", kJobSyntaxError},
        {"-i /x.tga -w", kJobSyntaxError},
        {"-i /x.tga -w 5 --bogus", kJobSyntaxError},
        {"-?", kJobHelpAsked},
        {"-i /x.tga --help", kJobHelpAsked},
        {"-i /x.tga -w 1 -h 1 -printw 1 -printh 1", kJobSizeOverdetermined},
        {"-i /x.tga -w 200 -printw 3inch -res 300", kJobWidthOverdetermined},
        {"-i /x.tga -h 200 -printh 3inch -res 300", kJobHeightOverdetermined},
        {"-i /x.tga", kJobSizeMissing},
        {"-i /x.tga -m bilinear", kJobSizeMissing},
    };
    const wxLogNull quiet;  // the parser reports syntax errors through the message output
    for (const auto& [line, result] : cases)
        EXPECT_EQ(Apply(line), result) << line;
}

// A value is a number with its exponent and a known unit; anything else refuses the job with the reason, in
// the job line and in a batch file alike.
TEST_F(JobOptionsTest, SizeValuesAreReadWholeOrRefusedWithTheReason) {
    // One parsed option. A successful case checks the slot, value and unit it sets; a failed one
    // checks the logged reason.
    struct Case {
        const char* options;
        int result;
        int slot;  // the slot set on success
        double value;
        MeasureUnit unit;
        const char* reason;  // on failure
    };
    // 2e3 reads as 2000 pixels. A length unit on -w moves the value into the print-width slot, so
    // 1.5e1mm sets 15 mm there. 1e999 overflows and is reported as out of range. In 5e the
    // trailing e is taken as an unknown unit.
    const Case cases[] = {
        {"-w 2e3", kJobOk, kSlotWidth, 2000, kUnitPixels, ""},
        {"-w 2e3pixels", kJobOk, kSlotWidth, 2000, kUnitPixels, ""},
        {"-w 1.5e1mm", kJobOk, kSlotPrintWidth, 15, kUnitMm, ""},
        {"-printw 1e6cm -res 1", kJobOk, kSlotPrintWidth, 1e6, kUnitCm, ""},
        {"-res 3e2dpcm", kJobOk, kSlotXResolution, 300, kUnitDpcm, ""},
        {"-w 2e3px", kJobBadWidth, 0, 0, kUnitNotSet, "The unit of the value \"2e3px\" of -w is not known."},
        {"-w 3x4", kJobBadWidth, 0, 0, kUnitNotSet, "The unit of the value \"3x4\" of -w is not known."},
        {"-w 1e999", kJobBadWidth, 0, 0, kUnitNotSet, "The value \"1e999\" of -w is out of range."},
        {"-h 1e999%", kJobBadHeight, 0, 0, kUnitNotSet, "The value \"1e999%\" of -h is out of range."},
        {"-printw 1e999cm", kJobBadPrintWidth, 0, 0, kUnitNotSet, "The value \"1e999cm\" of -printw is out of range."},
        {"-w abc", kJobBadWidth, 0, 0, kUnitNotSet, "The value \"abc\" of -w is not a number above 0."},
        {"-w 300dpi", kJobBadWidth, 0, 0, kUnitNotSet, "The value \"300dpi\" of -w is in a unit of another kind."},
        {"-res 5e", kJobBadResolution, 0, 0, kUnitNotSet, "The unit of the value \"5e\" of -res is not known."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // A new recorder for each case means a success must log nothing and a failure exactly one
        // matching message.
        const LogRecorder log;
        // ASSERT keeps the document from being inspected after an unexpected result; it also ends
        // the whole test at the first mismatch.
        ASSERT_EQ(Apply(wxString("-i /x.tga ") + c.options), c.result);
        if (c.result == kJobOk) {
            EXPECT_DOUBLE_EQ(m_doc->GetSizeValue(c.slot), c.value);
            EXPECT_EQ(m_doc->GetSizeUnit(c.slot), c.unit);
            EXPECT_TRUE(log.Messages().empty());
        } else {
            EXPECT_EQ(log.CountContaining(c.reason), 1u);
        }
    }
}

// A crop that cannot be read, or that covers no part of the image, refuses the job instead of resizing the
// whole image or a pixel of it; a decimal comma is not read as the number before it.
TEST_F(JobOptionsTest, ACropThatCannotBeReadRefusesTheJob) {
    // Each text fails for its own reason: a non-number (nan, inf, a), three parts, an empty area,
    // an origin outside the image, a negative width or one that leaves nothing, a decimal comma,
    // or a unit inside a number.
    for (const char* crop : {"nan;0;1;1", "0;0;inf;1", "0;0;1", "a;0;1;1", "0;0;0;0", "2;2;1;1", "0;0;-0.5;1",
                             "0.5;0;-0.2;1", "1;0;0.5;1", "0,5;0;0,5;1", "0;0;1;0,5", "0.5cm5;0;1;1"}) {
        SCOPED_TRACE(crop);
        const LogRecorder log;
        // -w 5 makes the line otherwise complete, so the crop is the only fault.
        EXPECT_EQ(Apply(wxString::Format("-i /x.tga -w 5 --crop=\"%s\"", crop)), kJobBadCrop);
        EXPECT_EQ(log.CountContaining("Invalid rectangle format"), 1u);
    }
}

TEST_F(JobOptionsTest, SizeModesAndSlots) {
    // Width and height together give mode Both, either one alone makes that side drive, and -res
    // alone also gives Both.
    ASSERT_EQ(Apply("-i /x.tga -w 200 -h 100"), kJobOk);
    EXPECT_EQ(m_doc->GetSizeMode(), kSizeModeBoth);
    ASSERT_EQ(Apply("-i /x.tga -w 200"), kJobOk);
    EXPECT_EQ(m_doc->GetSizeMode(), kSizeModeWidthDrives);
    ASSERT_EQ(Apply("-i /x.tga -h 100"), kJobOk);
    EXPECT_EQ(m_doc->GetSizeMode(), kSizeModeHeightDrives);
    ASSERT_EQ(Apply("-i /x.tga -res 300"), kJobOk);
    EXPECT_EQ(m_doc->GetSizeMode(), kSizeModeBoth);

    // A length unit on -w fills the print-width slot and leaves the pixel width unset.
    ASSERT_EQ(Apply("-i /x.tga -w 10cm"), kJobOk);
    EXPECT_FALSE(m_doc->IsSizeSet(kSlotWidth));
    EXPECT_EQ(m_doc->GetSizeValue(kSlotPrintWidth), 10.0);
    EXPECT_EQ(m_doc->GetSizeUnit(kSlotPrintWidth), kUnitCm);

    ASSERT_EQ(Apply("-i /x.tga -printw 50%"), kJobOk);
    // Percent on -printw is stored as a print percent, a different unit from a pixel percent.
    EXPECT_EQ(m_doc->GetSizeUnit(kSlotPrintWidth), kUnitPrintPercent);

    // Each -res fills both resolution slots, so the second one, 96 dpi, overwrites the first in
    // both.
    ASSERT_EQ(Apply("-i /x.tga -res 72dpi -res 96dpi"), kJobOk);
    for (const int slot : {kSlotXResolution, kSlotYResolution}) {
        EXPECT_EQ(m_doc->GetSizeValue(slot), 96.0);
        EXPECT_EQ(m_doc->GetSizeUnit(slot), kUnitDpi);
    }
    ASSERT_EQ(Apply("-i /x.tga -res 300"), kJobOk);
    // A resolution without a unit is stored with the pixels unit and written back as 300pixels for
    // each slot.
    EXPECT_EQ(m_doc->GetSizeUnit(kSlotXResolution), kUnitPixels);
    EXPECT_EQ(m_doc->GetSizeUnit(kSlotYResolution), kUnitPixels);
    EXPECT_NE(ToCommandLine(*m_doc).Find("-res 300pixels -res 300pixels"), wxNOT_FOUND);

    // A preset name gives the preset's side of the option.
    ASSERT_EQ(Apply("-i /x.tga -h A4"), kJobOk);
    // For A4 the height side is 297 mm; it goes into the print-height slot, and the pixel height
    // stays unset.
    EXPECT_FALSE(m_doc->IsSizeSet(kSlotHeight));
    EXPECT_EQ(m_doc->GetSizeValue(kSlotPrintHeight), 297.0);
    EXPECT_EQ(m_doc->GetSizeUnit(kSlotPrintHeight), kUnitMm);
}

TEST_F(JobOptionsTest, AFailedCallKeepsWhatWasApplied) {
    // Options applied before the refused one stay in the document: the width and the filename are
    // set even though the method name is rejected.
    EXPECT_EQ(Apply("-i /x.tga -w 5 -m nosuchkey"), kJobUnknownMethod);
    EXPECT_EQ(m_doc->GetSizeValue(kSlotWidth), 5.0);
    EXPECT_EQ(m_doc->GetFilename(), "/x.tga");
}

TEST_F(JobOptionsTest, DefaultsAndOutputOptions) {
    ASSERT_EQ(Apply("-i \"/in put/a.jpg\" -w 10"), kJobOk);
    // The defaults are tif output at the input's path, the registered default method, test mode
    // off, and skipping an existing output file.
    EXPECT_EQ(m_doc->GetOutputFormat(), "tif");
    EXPECT_EQ(m_doc->GetOutputPath(), "/in put/a.jpg");
    EXPECT_EQ(m_doc->GetMethod()->GetKey(), GetRegisteredMethod(GetDefaultMethodIndex()).GetKey());
    EXPECT_FALSE(m_doc->GetTestMode());
    EXPECT_EQ(m_doc->GetFileExistsAction(), kFileExistsSkip);

    // -f .png is stored without its dot and also changes the output extension: /in/a.jpg becomes
    // /in/a.png.
    ASSERT_EQ(Apply("-i /in/a.jpg -w 10 -f .png -test -ow"), kJobOk);
    EXPECT_EQ(m_doc->GetOutputFormat(), "png");
    EXPECT_EQ(m_doc->GetOutputPath(), "/in/a.png");
    EXPECT_TRUE(m_doc->GetTestMode());
    EXPECT_EQ(m_doc->GetFileExistsAction(), kFileExistsOverwrite);

    // -o gives the name and -d the directory, which is normalised so that x/.. drops out; the
    // name's .bmp extension leaves the format at tif.
    ASSERT_EQ(Apply("-i /in/a.jpg -w 10 -o b.bmp -d /out/x/../y"), kJobOk);
    EXPECT_EQ(m_doc->GetOutputPath(), "/out/y/b.bmp");
    EXPECT_EQ(m_doc->GetOutputFormat(), "tif");

    // Only an explicitly empty format lets the output name choose it.
    ASSERT_EQ(Apply("-i /in/a.jpg -w 10 -f \"\" -o b.png"), kJobOk);
    EXPECT_EQ(m_doc->GetOutputFormat(), "png");
    // An unknown extension leaves the format empty instead of falling back to tif.
    ASSERT_EQ(Apply("-i /in/a.jpg -w 10 -f \"\" -o b.unknown"), kJobOk);
    EXPECT_EQ(m_doc->GetOutputFormat(), "");

    // A '$' in a name is not an environment variable.
    ASSERT_EQ(Apply("-i \"/in/$HOME.jpg\" -w 10"), kJobOk);
    // The path is stored exactly as given; expanding $HOME would have replaced it with a
    // directory.
    EXPECT_EQ(m_doc->GetOutputPath(), "/in/$HOME.jpg");
}

TEST_F(JobOptionsTest, MethodSettingsAndEdits) {
    // The method key is matched without regard to case (LANCZOS finds lanczos), and -90 is stored
    // as 270.
    ASSERT_EQ(Apply("-i /x.tga -w 5 -m LANCZOS --fliphorz --rotate=\"-90\""), kJobOk);
    EXPECT_EQ(m_doc->GetMethod()->GetKey(), "lanczos");
    EXPECT_TRUE(m_doc->GetFlipHorizontal());
    EXPECT_EQ(m_doc->GetRotation(), 270.0f);
}

// A rotation is whole quarter turns as a number; any other value refuses the job with the reason, instead of
// turning by the nearest quarter or not at all.
TEST_F(JobOptionsTest, ARotationThatIsNoQuarterTurnRefusesTheJob) {
    // The turn count is the angle divided by 90, taken modulo 4 with negatives wrapped: -90 gives
    // 3, 450 gives 1, 360 gives 0.
    const std::pair<const char*, int> accepted[] = {{"90", 1},     {"90.00", 1}, {"-90", 3}, {"180", 2},
                                                    {"270.00", 3}, {"360", 0},   {"450", 1}, {"0", 0}};
    for (const auto& [rotation, turns] : accepted) {
        SCOPED_TRACE(rotation);
        const LogRecorder log;
        ASSERT_EQ(Apply(wxString::Format("-i /x.tga -w 5 --rotate=\"%s\"", rotation)), kJobOk);
        EXPECT_EQ(m_doc->GetQuarterTurns(), turns);
        EXPECT_TRUE(log.Messages().empty());
    }
    // Refused values are non-multiples, a unit suffix, non-finite or overflowing numbers, a
    // decimal comma and an empty value; each is reported with the exact text given.
    for (const char* rotation : {"45", "89.99", "90deg", "nan", "inf", "-inf", "abc", "1e999", "90,0", ""}) {
        SCOPED_TRACE(rotation);
        const LogRecorder log;
        EXPECT_EQ(Apply(wxString::Format("-i /x.tga -w 5 --rotate=\"%s\"", rotation)), kJobBadRotation);
        EXPECT_EQ(log.CountContaining(std::string("The value \"") + rotation +
                                      "\" of --rotate is not a multiple of 90 degrees."),
                  1u);
    }
}

TEST_F(JobOptionsTest, InputPathFormats) {
    // Read as wxPATH_MAC, the colon-separated path becomes a path whose first directory is Volumes
    // and keeps the file name; read as wxPATH_UNIX, it is kept exactly as written.
    ASSERT_EQ(Apply("-i \"Disk:a b:c.jpg\" -w 5", wxPATH_MAC), kJobOk);
    const wxFileName mac(m_doc->GetFilename());
    ASSERT_FALSE(mac.GetDirs().empty());
    EXPECT_EQ(mac.GetDirs()[0], "Volumes");
    EXPECT_EQ(mac.GetFullName(), "c.jpg");
    ASSERT_EQ(Apply("-i \"/a b/c.jpg\" -w 5", wxPATH_UNIX), kJobOk);
    EXPECT_EQ(m_doc->GetFilename(), "/a b/c.jpg");
}

TEST_F(JobOptionsTest, CropTexts) {
    EditedImageDoc job;
    // With no crop the text is empty; a crop is written with two decimals, so 0.333 becomes 0.33.
    EXPECT_EQ(FormatCrop(job), "");
    job.SetCrop(RelativeRect(FloatRect(0.333, 0, 0.5, 1)));
    EXPECT_EQ(FormatCrop(job), "0.33;0.00;0.50;1.00");

    struct Case {
        const char* text;
        FloatRect crop;
    };
    // The four numbers are x, y, width and height relative to the image, and the rectangle is cut
    // to 0..1. So 0.5;0.5;1;1 keeps 0.5 of width, and -1;-1;1.5;2 spans -1..0.5 and -1..1, leaving
    // 0,0 with 0.5 by 1. Blanks around a number, and a unit after one, are accepted.
    const Case accepted[] = {
        {"0.33;0.00;0.50;1.00", {0.33, 0, 0.5, 1}},
        {"0.5;0.5;1;1", {0.5, 0.5, 0.5, 0.5}},
        {"0;0;1;1", {0, 0, 1, 1}},
        {" 0.1 ; 0.2cm ;0.5;0.5", {0.1, 0.2, 0.5, 0.5}},
        {"-1;-1;1.5;2", {0, 0, 0.5, 1}},
    };
    for (const Case& c : accepted) {
        EditedImageDoc target;
        ASSERT_TRUE(ParseCrop(target, c.text)) << c.text;
        EXPECT_TRUE(target.HasCrop());
        const FloatRect& crop = target.GetCrop().Values();
        EXPECT_NEAR(crop.x, c.crop.x, 1e-6) << c.text;
        EXPECT_NEAR(crop.y, c.crop.y, 1e-6) << c.text;
        EXPECT_NEAR(crop.width, c.crop.width, 1e-6) << c.text;
        EXPECT_NEAR(crop.height, c.crop.height, 1e-6) << c.text;
    }

    // A rejected text leaves the crop set before it (x 0.333) untouched and logs the text in
    // quotes.
    for (const char* text : {"1;2;3", "0.1;;0.5;0.5", "a;b;c;d", "0;0;1;1;1", "1e999;0;1;1", "2;2;1;1", "0,5;0;1;1"}) {
        const LogRecorder log;
        EXPECT_FALSE(ParseCrop(job, text)) << text;
        EXPECT_EQ(log.CountContaining("Invalid rectangle format (\"" + std::string(text) + "\")"), 1u) << text;
        EXPECT_NEAR(job.GetCrop().x, 0.333, 1e-6);
    }
}

TEST_F(JobOptionsTest, ACropAtTheEdgeSurvivesTheLine) {
    // A crop that touches the top-left corner and spans the full height is kept and formats the
    // same when read back.
    ASSERT_EQ(Apply("-i /x.tga -w 5 --crop=\"0.00;0.00;0.50;1.00\""), kJobOk);
    EXPECT_TRUE(m_doc->HasCrop());
    EXPECT_EQ(FormatCrop(*m_doc), "0.00;0.00;0.50;1.00");
}

// A detail under half a hundredth of the image is written precisely enough to come back as it was, not as
// 0.00 wide, which its batch would refuse when read back.
TEST_F(JobOptionsTest, ASmallCropSurvivesTheLine) {
    // A width or height under 0.005 would round to 0.00 at two decimals, so the whole crop is
    // written with seven. A size of 0.006 rounds to 0.01, keeps the short form and reads back as
    // 0.01.
    const struct {
        FloatRect crop;
        const char* text;
        FloatRect readBack;
    } cases[] = {
        {{0.5, 0.25, 0.004, 0.5}, "0.5000000;0.2500000;0.0040000;0.5000000", {0.5, 0.25, 0.004, 0.5}},
        {{0.996, 0.1, 0.004, 0.0008}, "0.9960000;0.1000000;0.0040000;0.0008000", {0.996, 0.1, 0.004, 0.0008}},
        {{0.5, 0.25, 0.006, 0.006}, "0.50;0.25;0.01;0.01", {0.5, 0.25, 0.01, 0.01}},
    };
    for (const auto& c : cases) {
        EditedImageDoc job;
        job.SetCrop(RelativeRect(c.crop));
        const wxString text = FormatCrop(job);
        EXPECT_EQ(text, c.text);
        EditedImageDoc target;
        ASSERT_TRUE(ParseCrop(target, text)) << text;
        const FloatRect& crop = target.GetCrop().Values();
        EXPECT_NEAR(crop.x, c.readBack.x, 1e-6) << text;
        EXPECT_NEAR(crop.width, c.readBack.width, 1e-6) << text;
        EXPECT_NEAR(crop.height, c.readBack.height, 1e-6) << text;
    }
}

TEST_F(JobOptionsTest, QuotesInPathsAreNotWritable) {
    // A double quote in the path would end the quoted argument, so such a path is refused; a
    // single quote is accepted.
    EXPECT_TRUE(CanWriteInCommandLine("/a b/c's.jpg"));
    EXPECT_FALSE(CanWriteInCommandLine("/a\" -w 1 \"b.jpg"));
}

// Every argument a job line can carry comes back whole from the line's own splitting, beside its neighbours:
// blanks, tabs, backslashes anywhere, an empty argument. A double quote cannot be carried and is refused.
TEST_F(JobOptionsTest, QuotedArgumentsSplitBackIntoThemselves) {
    // Covers blanks, a tab, an empty argument, one or two trailing backslashes, a path starting
    // with two backslashes, option-like text, a lone blank and non-ASCII characters.
    const wxString arguments[] = {"plain.jpg",
                                  "/a b/c.jpg",
                                  "tab\there.jpg",
                                  "",
                                  "ends\\",
                                  "a b\\\\",
                                  "\\\\server\\x y\\z.png",
                                  "-w",
                                  "50%",
                                  "--crop=0;0;1;1",
                                  " ",
                                  "\\",
                                  wxString::FromUTF8("\xc3\xa9t\xc3\xa9 \xe5\x86\x99\xe7\x9c\x9f.png")};
    wxString line;
    for (const wxString& argument : arguments) {
        const std::optional<wxString> quoted = QuoteJobArgument(argument);
        ASSERT_TRUE(quoted) << argument;
        // Arguments are joined with one blank each, the way a job line is built.
        line << *quoted << " ";
    }
    // Splitting with wxCmdLineParser's own rules must give back the same count and the same texts.
    const wxArrayString split = wxCmdLineParser::ConvertStringToArgs(line);
    ASSERT_EQ(split.size(), std::size(arguments)) << line;
    for (std::size_t i = 0; i < split.size(); ++i)
        EXPECT_EQ(split[i], arguments[i]) << line;
    // Any double quote makes QuoteJobArgument return no value.
    for (const char* refused : {"say \"cheese\".jpg", "\"", "a\"b"})
        EXPECT_FALSE(QuoteJobArgument(refused)) << refused;
}

// Under a German interface and numeric locale the written line matches the English one and reads
// back to the same line. 10.5 and 2.5 are read with a point, not a comma, and the A4 preset is
// still recognised.
TEST_F(JobOptionsTest, LinesRoundTripInEveryLanguageAndLocale) {
    EditedImageDoc job;
    SetUpFullJob(job);
    const wxString english = ToCommandLine(job);

    const GermanInterface german;
    const GermanNumericLocale locale;
    // Without the locale, the checks below would not exercise a comma as decimal separator.
    if (!locale.IsActive())
        SKIP_OR_FAIL_WITHOUT_LOCALE("German");
    EXPECT_EQ(ToCommandLine(job), english);
    ASSERT_EQ(Apply(english), kJobOk);
    EXPECT_EQ(ToCommandLine(*m_doc), english);
    EXPECT_EQ(m_doc->GetSizeValue(kSlotPrintHeight), 10.5);
    ASSERT_EQ(Apply("-i /x.tga -h A4 -printw 2.5inch"), kJobOk);
    EXPECT_EQ(m_doc->GetSizeValue(kSlotPrintHeight), 297.0);
    EXPECT_EQ(m_doc->GetSizeValue(kSlotPrintWidth), 2.5);
}
