/*
 * BatchDoc is driven through loading, saving and entry operations. A scripted prompt supplies
 * answers and file names and records warnings, questions and opening reports, and a listener
 * records rows, titles and saved files. Batch files are INI text, read back here through
 * wxFileConfig: root keys Version and PathFormat, one [Items/ItemN] group per entry holding its
 * Cmd line, and a [Settings] group. The tests cover round trips across locales, malformed and
 * oversized files that are refused or reported, saves that replace only a regular file and do so
 * whole, how symbolic links are followed, and the pending image with its questions.
 */
#include "documents/batch_doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <pthread.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <wx/fileconf.h>
#include <zlib.h>

#include "documents/job_options.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "imagefiles/image_memory_limit.h"
#include "support/foundation/full_disk.h"
#include "support/foundation/part_files.h"
#include "tests/documents/batch_test_support.h"
#include "tests/documents/german_interface.h"
#include "tests/foundation/units/german_numeric_locale.h"

namespace {

// kRemoved ends the log line of each entry dropped for a missing file. kProblems is absent for a
// single missing file, but appears once for two missing files or for broken lines, as
// MissingAndBrokenEntriesAreDropped expects.
constexpr char kRemoved[] = "The file has been removed from the batch.";
constexpr char kProblems[] = "There were problems opening the batch.";

class BatchDocTest : public BatchTest {
protected:
    std::string Path(const std::string& name) const { return FilePath(name).string(); }

    // Binary mode, so CR-only line ends and NUL bytes reach the file exactly as given.
    void WriteText(const std::string& name, const std::string& text) const {
        std::ofstream(FilePath(name), std::ios::binary) << text;
    }

    // Reads the whole file byte for byte; a file that cannot be opened reads as empty.
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The "Cmd" lines of a batch file in order.
    static std::vector<wxString> CommandLines(const std::string& path) {
        // Environment variables are not expanded, so names such as "$HOME.tga" read back
        // literally. Items are read from Item0 upward and stop at the first missing number, so a
        // gap ends the list.
        wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(path), wxString(), wxCONFIG_USE_LOCAL_FILE);
        config.SetExpandEnvVars(false);
        std::vector<wxString> lines;
        wxString line;
        while (config.Read(wxString::Format("/Items/Item%zu/Cmd", lines.size()), &line))
            lines.push_back(line);
        return lines;
    }

    // A batch file of the given root keys and items.
    std::string WriteBatch(const std::string& name, const std::string& root, const std::vector<std::string>& items,
                           const std::string& settings = "") const {
        // The root keys come before any group header, so they land in the root. settings is
        // appended as raw text, so the caller writes its own [Settings] header.
        std::string text = root;
        for (std::size_t i = 0; i < items.size(); ++i)
            text += "[Items/Item" + std::to_string(i) + "]\nCmd=" + items[i] + "\n";
        text += settings;
        WriteText(name, text);
        return Path(name);
    }

    // The image path is always quoted; the default options ask for half the width.
    std::string ItemFor(const wxString& image, const std::string& options = "-w 50%") const {
        return "-i \"" + image.utf8_string() + "\" " + options;
    }

    // Both are shared by every batch a test makes, so loops clear the recorded warnings and
    // reports between cases.
    ScriptedPrompt m_prompt;
    RecordingListener m_listener;
};

// Every method of the registry, each with other edits, paths with blanks.
std::vector<std::string> HandWrittenItems(const wxString& image) {
    // Five edit sets, cycled by the method's index, so each method is written with different
    // edits. Every line ends with the method's key and its settings string in quotes.
    const std::string edits[] = {
        "--crop=\"0.00;0.10;0.50;0.90\" -w 50%",
        "--fliphorz -w 640pixels -h 480pixels",
        "--rotate=\"90.00\" -printw 10.5cm -res 300dpi -res 300dpi",
        "--crop=\"0.25;0.25;0.50;0.50\" --fliphorz --rotate=\"270.00\" -res 72dpi -res 72dpi",
        "-h 25% -printw 3inch",
    };
    std::vector<std::string> items;
    for (std::int32_t i = 0; i < GetMethodCount(); ++i) {
        const ResizeMethod& method = GetRegisteredMethod(i);
        items.push_back("-i \"" + image.utf8_string() + "\" " + edits[i % std::size(edits)] + " -m " +
                        method.GetKey().utf8_string() + " -s \"" + method.ToSettingsString().utf8_string() + "\"");
    }
    return items;
}

// Most significant byte first, as PNG writes every length and size.
void PutBigEndian32(std::string& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
}

// A PNG chunk: the data length, then type and data, then a CRC-32 taken over type and data
// together.
void PutPngChunk(std::string& png, const std::string& type, const std::string& data) {
    PutBigEndian32(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    PutBigEndian32(png, static_cast<std::uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A PNG whose header promises width x height grey pixels while its image data holds a few bytes.
std::string HeaderOnlyPng(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBigEndian32(header, width);
    PutBigEndian32(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, deflate, no interlace
    PutPngChunk(png, "IHDR", header);
    // The explicit length keeps the NUL bytes that a C string would cut off.
    PutPngChunk(png, "IDAT", std::string("\x78\x9c\x63\x00\x00", 5));
    PutPngChunk(png, "IEND", "");
    return png;
}

// Restores the image memory limit that a test lowers.
class MemoryLimitGuard {
public:
    // Saves the limit on construction and restores it on destruction, so an ASSERT that leaves the
    // test early still restores it.
    MemoryLimitGuard() : m_limit(GetImageMemoryLimit()) {}
    ~MemoryLimitGuard() { SetImageMemoryLimit(m_limit); }

private:
    std::uint64_t m_limit;
};

// A header of 32 700 levels led by a NUL byte, which the reader turns into a blank: short enough for the line
// bound, deep enough to overflow a small stack as the toolkit frees its groups.
std::string NulLedDeepGroup() {
    // The header line, NUL first, is about 65 400 bytes long: one NUL, "[g", 32 699 more "/g",
    // then "]".
    std::string text(1, '\0');
    text += "[g";
    for (int i = 1; i < 32700; ++i)
        text += "/g";
    return text + "]\nx=1\n";
}

// Runs work on a thread with a stack of the given size, as small as a worker's or another platform's.
void RunOnStackOf(std::size_t stackBytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

}  // namespace

TEST_F(BatchDocTest, AHandWrittenBatchLoadsSavesAndLoadsAgainUnchanged) {
    std::filesystem::create_directories(FilePath("with blanks"));
    const wxString image = WriteImage("with blanks/an image.tga", 8, 6);
    // The settings include a folder with a blank and values other than the defaults, so reading
    // them back proves they were parsed.
    const std::string path = WriteBatch(
        "hand written.ovb", "Version=1.1\nPathFormat=unix\n", HandWrittenItems(image),
        "[Settings]\nOutput Folder=/out folder\nCreate Subfolders=1\nOutput Format=png\nFile Exists Action=Unique Name\n");

    BatchDoc first(&m_listener, m_prompt);
    ASSERT_TRUE(first.LoadBatch(path));
    // One entry per registered method, as HandWrittenItems writes.
    ASSERT_EQ(first.GetEntryCount(), static_cast<std::uint32_t>(GetMethodCount()));
    EXPECT_FALSE(first.IsModified());
    EXPECT_EQ(first.GetOutputFolder(), "/out folder");
    EXPECT_TRUE(first.GetCreateSubfolders());
    EXPECT_EQ(first.GetOutputFormat(), "png");
    EXPECT_EQ(first.GetFileExistsAction(), kFileExistsUniqueName);
    EXPECT_TRUE(first.GetEntries()[0]->HasCrop());
    EXPECT_EQ(first.GetEntries()[0]->GetCrop().x, 0.0);

    const std::string saved = Path("saved.ovb");
    ASSERT_TRUE(first.DoSaveDocument(saved));
    // Only the Cmd lines are compared with the hand-written file, whose root and settings may be
    // laid out differently; two saves of the same batch, though, must match byte for byte.
    EXPECT_EQ(CommandLines(saved), CommandLines(path));

    BatchDoc second(&m_listener, m_prompt);
    ASSERT_TRUE(second.LoadBatch(saved));
    const std::string again = Path("again.ovb");
    ASSERT_TRUE(second.DoSaveDocument(again));
    EXPECT_EQ(CommandLines(again), CommandLines(path));
    EXPECT_EQ(ReadText(again), ReadText(saved));
    EXPECT_EQ(second.GetFileExistsAction(), kFileExistsUniqueName);
}

// What a batch file must bring back of an entry: its input, edits, method, request and the output they give.
std::string EntryFacts(const ImageDoc& doc) {
    // All the facts go into one string, so a mismatch shows every field of the entry at once; the
    // output size is what the request gives for the input, and the resolution is in dpi.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    doc.GetOutputPixelSize(width, height);
    std::ostringstream facts;
    facts << doc.GetFilename().utf8_string() << " | " << ToCommandLine(doc).utf8_string() << " | mode "
          << int{doc.GetSizeMode()} << " | " << width << "x" << height << " at " << doc.GetOutputResolution(kUnitDpi)
          << " dpi | crop " << FormatCrop(doc).utf8_string() << " | flip " << doc.GetFlipHorizontal() << " | turn "
          << doc.GetRotation();
    return facts.str();
}

using EntrySetUp = std::function<void(ImageDoc&)>;

// Requests as the size panel leaves them, including none at all in each mode (an entry read again after a
// save over its input).
std::vector<EntrySetUp> SizeKinds() {
    // Each set-up clears every size first, so only the listed slots hold values, and sets the mode
    // last. The closure copies slots because it outlives this call.
    const auto only = [](SizeMode mode, std::vector<std::tuple<int, double, MeasureUnit>> slots) {
        return [mode, slots](ImageDoc& doc) {
            doc.ClearSizes();
            for (const auto& [slot, value, unit] : slots)
                doc.SetSize(slot, value, unit);
            doc.SetSizeMode(mode);
        };
    };
    std::vector<EntrySetUp> kinds = {
        only(kSizeModeWidthDrives, {{kSlotWidth, 640, kUnitPixels}}),
        only(kSizeModeHeightDrives, {{kSlotHeight, 480, kUnitPixels}}),
        only(kSizeModeBoth, {{kSlotWidth, 640, kUnitPixels}, {kSlotHeight, 480, kUnitPixels}}),
        only(kSizeModeWidthDrives, {{kSlotWidth, 33.5, kUnitPercent}}),
        only(kSizeModeBoth, {{kSlotWidth, 50, kUnitPercent}, {kSlotHeight, 125, kUnitPercent}}),
        only(kSizeModeWidthDrives, {{kSlotPrintWidth, 3.25, kUnitInch}}),
        only(kSizeModeHeightDrives, {{kSlotPrintHeight, 10.5, kUnitCm}}),
        only(kSizeModeWidthDrives, {{kSlotPrintWidth, 80, kUnitMm}}),
        only(kSizeModeWidthDrives, {{kSlotPrintWidth, 200, kUnitPoint}}),
        only(kSizeModeWidthDrives, {{kSlotPrintWidth, 20, kUnitPica}}),
        only(kSizeModeWidthDrives, {{kSlotPrintWidth, 50, kUnitPrintPercent}}),
        only(kSizeModeBoth, {{kSlotPrintWidth, 4, kUnitInch}, {kSlotPrintHeight, 3, kUnitInch}}),
        only(kSizeModeBoth, {{kSlotXResolution, 300, kUnitDpi}, {kSlotYResolution, 300, kUnitDpi}}),
        only(kSizeModeBoth, {{kSlotXResolution, 118, kUnitDpcm}, {kSlotYResolution, 118, kUnitDpcm}}),
        only(kSizeModeBoth,
             {{kSlotXResolution, 50, kUnitResolutionPercent}, {kSlotYResolution, 50, kUnitResolutionPercent}}),
        only(kSizeModeWidthDrives, {{kSlotWidth, 1200, kUnitPixels}, {kSlotPrintWidth, 4, kUnitInch}}),
        only(kSizeModeWidthDrives,
             {{kSlotPrintWidth, 6, kUnitCm}, {kSlotXResolution, 150, kUnitDpi}, {kSlotYResolution, 150, kUnitDpi}}),
        only(kSizeModeWidthDrives, {}),
        only(kSizeModeHeightDrives, {}),
        only(kSizeModeBoth, {}),
    };
    return kinds;
}

std::vector<EntrySetUp> EditKinds() {
    // A crop is set only when one is given; otherwise the entry keeps whatever crop it had.
    const auto edit = [](double turn, bool flip, std::optional<FloatRect> crop) {
        return [=](ImageDoc& doc) {
            doc.SetRotation(turn);
            doc.SetFlipHorizontal(flip);
            if (crop)
                doc.SetCrop(RelativeRect(*crop));
        };
    };
    return {
        edit(0, false, std::nullopt),
        edit(90, false, std::nullopt),
        edit(180, true, std::nullopt),
        edit(270, false, FloatRect(0.1, 0.2, 0.5, 0.6)),
        edit(0, true, FloatRect(0.25, 0.0, 0.75, 1.0)),
    };
}

// Names a file manager allows: blanks, tabs, quotes of one kind, separators of other tools, backslashes,
// a line break, other scripts.
const std::vector<std::string> kUnusualNames = {
    "plain.tga",          "with blanks.tga",       "tab\there.tga",   "semi;colon.tga",        "it's.tga",
    " leading blank.tga", "trailing blank .tga",   "$HOME.tga",       "100% -w 5.tga",         "#hash.tga",
    "key=value.tga",      "[group].tga",           "back\\slash.tga", "ends in a backslash\\", "two\\\\",
    "line\nbreak.tga",    "ünïcødé 写真 фото.tga", "-i -w 1.tga",     "--crop=x.tga",
};

// Every kind of entry a batch may hold is written and read back to the same entry, in a batch that opens
// without a problem or a change: also when it was made and saved in a German session (the interface and the
// C library's locale German, with its decimal comma) and read in an English one.
TEST_F(BatchDocTest, EveryKindOfEntryReadsBackAsItWasSaved) {
    const std::vector<EntrySetUp> sizes = SizeKinds();
    const std::vector<EntrySetUp> edits = EditKinds();
    // The longest of the lists, so every size kind, edit kind, name and method occurs at least
    // once while the shorter lists cycle by remainder.
    const std::size_t count =
        std::max({sizes.size(), edits.size(), kUnusualNames.size(), static_cast<std::size_t>(GetMethodCount())});
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "saved in a German session" : "saved in an English session");
        BatchDoc saved(&m_listener, m_prompt);
        const std::string path = Path(german ? "every kind german.ovb" : "every kind.ovb");
        {
            // The German objects live only inside this block, so the batch is saved in the German
            // session on the second round and always read back in the default one.
            std::optional<GermanInterface> interface;
            std::optional<GermanNumericLocale> locale;
            if (german) {
                interface.emplace();
                if (!locale.emplace().IsActive())
                    SKIP_OR_FAIL_WITHOUT_LOCALE("German");
            }
            for (std::size_t i = 0; i < count; ++i) {
                const std::string folder = "entry " + std::to_string(i);
                // Each entry gets its own folder, so a name repeated when kUnusualNames cycles
                // never collides with an earlier file.
                std::filesystem::create_directories(FilePath(folder));
                const wxString image = WriteImage(folder + "/" + kUnusualNames[i % kUnusualNames.size()], 40, 30);
                const auto method = static_cast<std::int32_t>(i % static_cast<std::size_t>(GetMethodCount()));
                ASSERT_TRUE(saved.AddImage(image, GetRegisteredMethod(method))) << image;
                // Entries are appended, so the one just added is at index i.
                ImageDoc& entry = *saved.GetEntries().At(static_cast<std::uint32_t>(i));
                edits[i % edits.size()](entry);
                sizes[i % sizes.size()](entry);
            }
            ASSERT_TRUE(saved.DoSaveDocument(path));
        }

        // The log recorder is set up before reading, so any message the load logs fails the test.
        const LogRecorder log;
        BatchDoc read(&m_listener, m_prompt);
        ASSERT_TRUE(read.LoadBatch(path));
        EXPECT_TRUE(m_prompt.openingResults.empty());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{});
        EXPECT_FALSE(read.IsModified());
        ASSERT_EQ(read.GetEntryCount(), saved.GetEntryCount());
        for (std::uint32_t i = 0; i < saved.GetEntryCount(); ++i)
            EXPECT_EQ(EntryFacts(*read.GetEntries().At(i)), EntryFacts(*saved.GetEntries().At(i))) << "entry " << i;
    }
}

// The batch is loaded and saved while the German interface and locale are active, and its Cmd
// lines must match the hand-written ones, decimal points included.
TEST_F(BatchDocTest, BatchesRoundTripInAnotherLanguageAndLocale) {
    const wxString image = WriteImage("a b.tga", 8, 6);
    const std::string path = WriteBatch("b.ovb", "Version=1.1\nPathFormat=unix\n", HandWrittenItems(image));
    const GermanInterface german;
    const GermanNumericLocale locale;
    if (!locale.IsActive())
        SKIP_OR_FAIL_WITHOUT_LOCALE("German");
    BatchDoc batch(&m_listener, m_prompt);
    ASSERT_TRUE(batch.LoadBatch(path));
    ASSERT_EQ(batch.GetEntryCount(), static_cast<std::uint32_t>(GetMethodCount()));
    const std::string saved = Path("saved.ovb");
    ASSERT_TRUE(batch.DoSaveDocument(saved));
    EXPECT_EQ(CommandLines(saved), CommandLines(path));
}

TEST_F(BatchDocTest, VersionsDecideWhetherABatchLoads) {
    const wxString image = WriteImage("a.tga", 4, 4);
    struct Case {
        const char* root;
        bool loads;
        const char* warning;
    };
    // 1.0 and 1.1 load without a word; a higher version is refused as incompatible, and a version
    // that is no number, or no Version key at all, is refused as a file that could not be opened.
    const Case cases[] = {
        {"Version=1.1\n", true, nullptr},
        {"Version=1.0\n", true, nullptr},
        {"Version=1.2\n", false, "is incompatible with this format."},
        {"Version=2\n", false, "is incompatible with this format."},
        {"Version=abc\n", false, "Could not open file '"},
        {"PathFormat=unix\n", false, "Could not open file '"},
    };
    for (const Case& c : cases) {
        // m_prompt is shared across cases, so earlier warnings are cleared.
        m_prompt.warnings.clear();
        const std::string path = WriteBatch("v.ovb", std::string(c.root) + "PathFormat=unix\n", {ItemFor(image)});
        BatchDoc batch(&m_listener, m_prompt);
        EXPECT_EQ(batch.LoadBatch(path), c.loads) << c.root;
        EXPECT_EQ(batch.GetEntryCount(), c.loads ? 1u : 0u) << c.root;
        if (c.warning) {
            ASSERT_EQ(m_prompt.warnings.size(), 1u) << c.root;
            EXPECT_NE(m_prompt.warnings[0].find(c.warning), std::string::npos) << m_prompt.warnings[0];
            EXPECT_NE(m_prompt.warnings[0].find(path), std::string::npos) << m_prompt.warnings[0];
        } else {
            EXPECT_TRUE(m_prompt.warnings.empty()) << c.root;
        }
    }
}

TEST_F(BatchDocTest, PathFormats) {
    // A Mac path is read below "Volumes", also without the key; any other name reads as unix.
    const wxString image = WriteImage("a.tga", 4, 4);
    const std::pair<const char*, bool> cases[] = {
        {"PathFormat=mac\n", true},  {"PathFormat=MAC\n", true},   {"", true},
        {"PathFormat=dos\n", false}, {"PathFormat=unix\n", false},
    };
    for (const auto& [key, mac] : cases) {
        // A Mac-style path with colons; the file does not exist, so its entry is dropped and
        // logged under the path as converted.
        const std::string path = WriteBatch("p.ovb", std::string("Version=1.1\n") + key, {"-i \"Disk:x:y.tga\" -w 5"});
        const LogRecorder log;
        BatchDoc batch(&m_listener, m_prompt);
        ASSERT_TRUE(batch.LoadBatch(path));
        EXPECT_EQ(log.CountContaining("/Volumes/"), mac ? 1u : 0u) << key;
    }
    EXPECT_EQ(BatchDoc::GetPathFormatName(wxPATH_MAC), "mac");
    EXPECT_EQ(BatchDoc::GetPathFormatName(wxPATH_DOS), "win");
    EXPECT_EQ(BatchDoc::GetPathFormatName(wxPATH_UNIX), "unix");
}

TEST_F(BatchDocTest, AGapEndsTheItemsAndWhatFollowsIsReported) {
    const wxString image = WriteImage("a.tga", 4, 4);
    const std::string item = "Cmd=" + ItemFor(image) + "\n";
    // Item2 is missing, so reading stops after Item1 and Item3 is reported by its name alone.
    WriteText("gap.ovb", "Version=1.1\nPathFormat=unix\n[Items/Item0]\n" + item + "[Items/Item1]\n" + item +
                             "[Items/Item3]\n" + item);
    BatchDoc batch(&m_listener, m_prompt);
    ASSERT_TRUE(batch.LoadBatch(Path("gap.ovb")));
    EXPECT_EQ(batch.GetEntryCount(), 2u);
    ASSERT_EQ(m_prompt.openingResults.size(), 1u);
    EXPECT_EQ(m_prompt.openingResults[0].opened, (std::vector<wxString>{image, image}));
    EXPECT_EQ(m_prompt.openingResults[0].left, std::vector<wxString>{"Item3"});
    // The batch counts as changed, because a save would no longer hold Item3.
    EXPECT_TRUE(batch.IsModified());
}

// Hostile batch files: each is refused with a warning, or loads what it can and lists every entry left out
// (whatever their number), marking the batch changed. Nothing crashes, and the file stays as it was.
TEST_F(BatchDocTest, HostileBatchFilesAreRefusedOrLoadedWithAReport) {
    const wxString image = WriteImage("a.tga", 4, 4);
    const std::string good = ItemFor(image);
    // 150 000 levels: a header line of about 300 000 bytes.
    std::string deep = "[g";
    for (int i = 0; i < 150000; ++i)
        deep += "/g";
    deep += "]\nx=1\n";
    // kMaxJobArguments copies of "-r 1 " make twice that many words inside the settings string;
    // manyOptions does the same with the options themselves.
    std::string manySettings = " -s \"";
    for (std::size_t i = 0; i < kMaxJobArguments; ++i)
        manySettings += "-r 1 ";
    manySettings += "\"";
    std::string manyOptions;
    for (std::size_t i = 0; i < kMaxJobArguments; ++i)
        manyOptions += " -w 5";
    // 2 << 20 is 2 097 152 bytes of one setting in a single line.
    const std::string hugeLine = ItemFor(image, "-w 5 -s \"" + std::string(2 << 20, 'r') + "\"");
    // The line is ten characters longer than kMaxJobLineLength, almost all of it input path.
    const std::string longPath = "-i \"" + std::string(kMaxJobLineLength, 'p') + "\" -w 5";
    const std::string root = "Version=1.1\nPathFormat=unix\n";
    auto items = [&root](const std::vector<std::string>& lines) {
        std::string text = root;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += "[Items/Item" + std::to_string(i) + "]\nCmd=" + lines[i] + "\n";
        return text;
    };
    // The line ends of old Mac batches: CR alone.
    auto crOnly = [](std::string text) {
        // Every LF becomes a CR, so the file has no LF at all.
        std::replace(text.begin(), text.end(), '\n', '\r');
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        std::uint32_t entries;
        std::vector<std::string> left;  // the start of each row of the report
    };
    // A deep group is refused wherever it stands, even after valid items or behind an escaped
    // bracket or a NUL, while one bad line drops only its own item. An item without a Cmd line
    // ends the items as a gap does, so the valid Item2 after it is reported too.
    const Case cases[] = {
        {"deep group", root + deep, false, 0, {}},
        {"deep group, CR-only lines", crOnly(items({good}) + deep), false, 0, {}},
        {"deep group behind an escaped bracket", root + "[a\\]/" + deep.substr(1), false, 0, {}},
        {"huge line, CR-only lines", crOnly(items({good, hugeLine, good})), true, 2, {"Item1"}},
        {"deep group after the items", items({good}) + deep, false, 0, {}},
        {"deep group behind a NUL", root + NulLedDeepGroup(), false, 0, {}},
        {"huge line", items({good, hugeLine, good}), true, 2, {"Item1"}},
        {"huge input path", items({longPath}), true, 0, {"Item0: -i \"ppp"}},
        {"many settings", items({good + manySettings}), true, 0, {"Item0: -i"}},
        {"many options", items({good + manyOptions}), true, 0, {"Item0: -i"}},
        {"bad sizes",
         items({ItemFor(image, "-w -5"), ItemFor(image, "-w nan"), ItemFor(image, "-h inf"), good}),
         true,
         1,
         {"Item0: -i", "Item1: -i", "Item2: -i"}},
        // Refused, as a crop that is no number is, instead of resizing a pixel of the image or turning it by
        // the nearest quarter.
        {"bad edits",
         items({ItemFor(image, "--crop=\"0;0;0;0\" -w 5"), ItemFor(image, "--crop=\"0,5;0;1;1\" -w 5"),
                ItemFor(image, "--rotate=\"45\" -w 5"), ItemFor(image, "--rotate=\"90deg\" -w 5"), good}),
         true,
         1,
         {"Item0: -i", "Item1: -i", "Item2: -i", "Item3: -i"}},
        {"NUL", items({good + std::string(1, '\0') + " -h 5", good}), true, 1, {"Item0: -i"}},
        {"item without a line",
         root + "[Items/Item0]\nCmd=" + good + "\n[Items/Item1]\nx=1\n[Items/Item2]\nCmd=" + good + "\n",
         true,
         1,
         {"Item1", "Item2"}},
    };
    for (const Case& c : cases) {
        m_prompt.warnings.clear();
        m_prompt.openingResults.clear();
        WriteText("hostile.ovb", c.text);
        BatchDoc batch(&m_listener, m_prompt);
        EXPECT_EQ(batch.LoadBatch(Path("hostile.ovb")), c.loads) << c.name;
        EXPECT_EQ(batch.GetEntryCount(), c.entries) << c.name;
        // Loading never writes: the file must hold exactly the text written.
        EXPECT_EQ(ReadText(Path("hostile.ovb")), c.text) << c.name;
        if (!c.loads) {
            ASSERT_EQ(m_prompt.warnings.size(), 1u) << c.name;
            EXPECT_NE(m_prompt.warnings[0].find("Could not open file '"), std::string::npos) << c.name;
            continue;
        }
        EXPECT_TRUE(batch.IsModified()) << c.name;
        ASSERT_EQ(m_prompt.openingResults.size(), 1u) << c.name;
        const std::vector<wxString>& left = m_prompt.openingResults[0].left;
        ASSERT_EQ(left.size(), c.left.size()) << c.name;
        for (std::size_t i = 0; i < left.size(); ++i) {
            EXPECT_TRUE(left[i].utf8_string().starts_with(c.left[i])) << c.name << ": " << left[i].Left(40);
            // Each report row is cut to at most 220 characters, however long its line, so the 2 MB
            // line cannot flood the report.
            EXPECT_LE(left[i].length(), 220u) << c.name;
        }
        // The report lists exactly the entries that loaded as opened.
        EXPECT_EQ(m_prompt.openingResults[0].opened.size(), c.entries) << c.name;
    }
    // A huge setting is read as empty, never cut short, whatever ends the lines.
    const std::string huge = root + "[Settings]\nOutput Folder=/" + std::string(1 << 20, 'o') + "\nOutput Format=png\n";
    for (const std::string& text : {huge, crOnly(huge)}) {
        WriteText("huge setting.ovb", text);
        BatchDoc batch(&m_listener, m_prompt);
        ASSERT_TRUE(batch.LoadBatch(Path("huge setting.ovb")));
        EXPECT_EQ(batch.GetOutputFolder(), "");
        EXPECT_EQ(batch.GetOutputFormat(), "png");
    }
}

// The depth is counted on the text the toolkit reads: a NUL-led header is refused before it is parsed, even
// on a 2 MB stack, where freeing its groups would crash.
TEST_F(BatchDocTest, ADeepGroupBehindANulIsRefusedOnASmallStack) {
    WriteText("nul.ovb", "Version=1.1\nPathFormat=unix\n" + NulLedDeepGroup());
    // It starts true, so if the thread never ran the load, the EXPECT_FALSE below fails.
    bool loaded = true;
    // 2 << 20 is a 2 MiB stack.
    RunOnStackOf(std::size_t{2} << 20, [&] {
        BatchDoc batch(&m_listener, m_prompt);
        loaded = batch.LoadBatch(Path("nul.ovb"));
    });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(m_prompt.warnings.size(), 1u);
}

TEST_F(BatchDocTest, MissingAndBrokenEntriesAreDropped) {
    const wxString image = WriteImage("a.tga", 4, 4);
    const std::string root = "Version=1.1\nPathFormat=unix\n";
    {
        const LogRecorder log;
        BatchDoc batch(&m_listener, m_prompt);
        ASSERT_TRUE(batch.LoadBatch(WriteBatch("one.ovb", root, {ItemFor(image), ItemFor(image + "-gone")})));
        EXPECT_EQ(batch.GetEntryCount(), 1u);
        EXPECT_EQ(log.CountContaining(kRemoved), 1u);
        // The missing-file message: the reason, then the path, then kRemoved.
        EXPECT_EQ(log.CountContaining("The file does not exist.\nCould not open file '" + image.utf8_string() +
                                      "-gone'. " + kRemoved),
                  1u);
        EXPECT_EQ(log.CountContaining(kProblems), 0u);
        EXPECT_TRUE(batch.IsModified());
    }
    {
        const LogRecorder log;
        BatchDoc batch(&m_listener, m_prompt);
        ASSERT_TRUE(batch.LoadBatch(
            WriteBatch("two.ovb", root, {ItemFor(image + "-gone"), ItemFor(image + "-lost"), ItemFor(image)})));
        EXPECT_EQ(batch.GetEntryCount(), 1u);
        EXPECT_EQ(log.CountContaining(kRemoved), 2u);
        EXPECT_EQ(log.CountContaining(kProblems), 1u);
    }
    {
        // Broken lines log no missing file: they are listed in the opening results, and the batch, which
        // would lose them when saved, is changed.
        const LogRecorder log;
        BatchDoc batch(&m_listener, m_prompt);
        ASSERT_TRUE(batch.LoadBatch(
            WriteBatch("broken.ovb", root, {ItemFor(image, "-w abc"), "-w 5", ItemFor(image, "-m nosuchkey -w 1")})));
        EXPECT_EQ(batch.GetEntryCount(), 0u);
        EXPECT_EQ(log.CountContaining(kProblems), 1u);
        EXPECT_EQ(log.CountContaining(kRemoved), 0u);
        ASSERT_EQ(m_prompt.openingResults.size(), 1u);
        EXPECT_EQ(m_prompt.openingResults[0].left.size(), 3u);
        EXPECT_EQ(m_prompt.openingResults[0].left[1], "Item1: -w 5");
        EXPECT_TRUE(batch.IsModified());
    }
    // Every document dropped by the loads is gone from the manager; the two entries kept stay with it.
    EXPECT_EQ(m_manager->GetDocumentsVector().size(), 2u);
}

TEST_F(BatchDocTest, SettingsAreReadOnlyWhenPresent) {
    // Action words are matched in any case, and a word not known ("Replace") reads as skip.
    const std::pair<const char*, FileExistsAction> cases[] = {
        {"overwrite", kFileExistsOverwrite},
        {"SKIP", kFileExistsSkip},
        {"unique name", kFileExistsUniqueName},
        {"Replace", kFileExistsSkip},
    };
    for (const auto& [word, action] : cases) {
        // No PathFormat key and no items; "$HOME" must stay literal, and keys that are absent read
        // as an empty format and no subfolders.
        const std::string path =
            WriteBatch("s.ovb", "Version=1.1\n", {},
                       std::string("[Settings]\nFile Exists Action=") + word + "\nOutput Folder=$HOME/out\n");
        BatchDoc batch(&m_listener, m_prompt);
        ASSERT_TRUE(batch.LoadBatch(path));
        EXPECT_EQ(batch.GetFileExistsAction(), action) << word;
        EXPECT_EQ(batch.GetOutputFolder(), "$HOME/out");
        EXPECT_EQ(batch.GetOutputFormat(), "");
        EXPECT_FALSE(batch.GetCreateSubfolders());
    }
}

TEST_F(BatchDocTest, AnEmptyBatchWritesItsSettingsOnly) {
    BatchDoc batch(&m_listener, m_prompt);
    batch.SetOutputFolder("/o");
    batch.SetFileExistsAction(kFileExistsOverwrite);
    const std::string path = Path("empty.ovb");
    ASSERT_TRUE(batch.DoSaveDocument(path));
    const std::string text = ReadText(path);
    // An empty batch writes no item group at all.
    EXPECT_EQ(text.find("Cmd"), std::string::npos);
    wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(path), wxString(), wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(config.Read("/Version", ""), "1.1");
    EXPECT_EQ(config.Read("/PathFormat", ""), "unix");
    EXPECT_EQ(config.Read("/Settings/Output Folder", ""), "/o");
    EXPECT_EQ(config.Read("/Settings/Create Subfolders", ""), "0");
    // The default "x" shows that the key is written, with an empty value.
    EXPECT_EQ(config.Read("/Settings/Output Format", "x"), "");
    EXPECT_EQ(config.Read("/Settings/File Exists Action", ""), "Overwrite");
}

// A batch file's name a few bytes short of the longest a file system takes is saved under it, though its
// part file's name, whole, would pass that limit.
TEST_F(BatchDocTest, ABatchNameNearTheLengthLimitIsSaved) {
    BatchDoc batch(&m_listener, m_prompt);
    batch.SetOutputFolder("/o");
    // kLongestFileName − 4 letters plus ".ovb" make a name exactly kLongestFileName bytes long.
    const std::string path = Path(std::string(kLongestFileName - 4, 'b') + ".ovb");
    LogRecorder log;
    ASSERT_TRUE(batch.DoSaveDocument(path));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    EXPECT_NE(ReadText(path).find("/o"), std::string::npos);
    // No part file is left next to the batch.
    EXPECT_EQ(PartFilesOf(path), std::vector<std::string>{});
}

TEST_F(BatchDocTest, AFailedSaveKeepsTheOldBatch) {
    const wxString image = WriteImage("a.tga", 4, 4);
    BatchDoc batch(&m_listener, m_prompt);
    ASSERT_TRUE(batch.AddImage(image, GetRegisteredMethod(0)));
    {
        // The folder that refused the file is named, with the reason.
        const LogRecorder log;
        EXPECT_FALSE(batch.DoSaveDocument(Path("no such folder/b.ovb")));
        // The reason is the text of ENOENT, since the folder does not exist; a second line reports
        // the failed save.
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"The file '" + Path("no such folder/b.ovb") +
                                                                "' could not be created in the folder '" +
                                                                Path("no such folder") + "': " + strerror(ENOENT) + ".",
                                                            "Saving batch failed."}));
    }
    {
        // A good save replaces the old file.
        WriteText("old.ovb", "old");
        ASSERT_TRUE(batch.DoSaveDocument(Path("old.ovb")));
        EXPECT_EQ(CommandLines(Path("old.ovb")), std::vector<wxString>{ToCommandLine(*batch.GetEntries()[0])});
    }
}

// A save killed at any moment leaves the old batch file or the whole new one under the batch's name.
TEST_F(BatchDocTest, AKilledSaveLeavesTheOldBatchOrTheWholeNewOne) {
    const wxString image = WriteImage("a.tga", 4, 4);
    BatchDoc batch(&m_listener, m_prompt);
    // Forty entries make one save long enough to be killed partway through.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(batch.AddImage(image, GetRegisteredMethod(i % GetMethodCount())));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(batch.DoSaveDocument(Path("whole.ovb")));
    const auto oneSave = std::chrono::steady_clock::now() - start;
    const std::string whole = ReadText(Path("whole.ovb"));
    int newSeen = 0;
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        WriteText("b.ovb", "old");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child saves again and again until it is killed; it never leaves the loop, so it
        // never returns into the test framework.
        if (child == 0) {
            for (;;)
                batch.DoSaveDocument(Path("b.ovb"));
        }
        // Killed at a different point each round, from within the first save to the fourth; the last round
        // waits for a finished save, so that the new batch is seen at least once.
        std::this_thread::sleep_for(oneSave * (round + 1) / 3);
        // The sleep before this is oneSave × (round + 1) / 3: a third of a save in round 0 and
        // four saves in round 11. Only the last round then waits, up to 20 s, until the file is no
        // longer "old".
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (round == kRounds - 1 && ReadText(Path("b.ovb")) == "old" && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // WIFSIGNALED confirms that the child died by the signal rather than ending on its own.
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string text = ReadText(Path("b.ovb"));
        EXPECT_TRUE(text == "old" || text == whole) << "round " << round << ": " << text.size() << " bytes";
        newSeen += text == whole;
    }
    EXPECT_GT(newSeen, 0);
}

// A batch file that is a symbolic link stays one: the new batch goes to the end of its chain of links, also
// when that file does not exist yet.
TEST_F(BatchDocTest, ABatchFileThatIsALinkStaysALink) {
    namespace fs = std::filesystem;
    const wxString image = WriteImage("a.tga", 4, 4);
    BatchDoc batch(&m_listener, m_prompt);
    ASSERT_TRUE(batch.AddImage(image, GetRegisteredMethod(0)));
    fs::create_directories(FilePath("kept"));
    const std::vector<wxString> expected{ToCommandLine(*batch.GetEntries()[0])};
    for (const bool targetExists : {true, false}) {
        const std::string link = targetExists ? "link.ovb" : "dangling.ovb";
        // The link's text is relative to the link's own folder, and the save must leave that text
        // unchanged.
        const std::string text = "kept/" + link;
        if (targetExists)
            WriteText(text, "old");
        fs::create_symlink(text, FilePath(link));
        ASSERT_TRUE(batch.DoSaveDocument(Path(link))) << link;
        ASSERT_TRUE(fs::is_symlink(FilePath(link))) << link;
        EXPECT_EQ(fs::read_symlink(FilePath(link)).string(), text) << link;
        EXPECT_EQ(CommandLines(Path(text)), expected) << link;
    }
}

// A batch save replaces only a regular file (or makes one): anything else at the name or at the end of its link
// (a FIFO, a socket, a folder, the null device) is refused with a message that names it, and stays as it was. The
// superuser's test uses a null device node of its own: a fault would replace /dev/null itself.
TEST_F(BatchDocTest, ABatchSaveReplacesOnlyARegularFile) {
    namespace fs = std::filesystem;
    const wxString image = WriteImage("a.tga", 4, 4);
    BatchDoc batch(&m_listener, m_prompt);
    ASSERT_TRUE(batch.AddImage(image, GetRegisteredMethod(0)));
    batch.SetFileExistsAction(kFileExistsOverwrite);
    enum Kind { kFifo, kSocket, kFolder, kNullNode, kSystemNull };
    // Returns whether the thing was made. /dev/null is used only by a user who is not root, and a
    // node of one's own needs privileges, so either may be skipped. The socket's path must fit
    // sun_path, and closing the socket leaves its file behind.
    const auto make = [this](Kind kind, const std::string& name) {
        const std::string path = Path(name);
        switch (kind) {
            case kFifo: return mkfifo(path.c_str(), 0600) == 0;
            case kSocket: {
                const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                if (fd < 0 || path.size() >= sizeof address.sun_path)
                    return false;
                path.copy(address.sun_path, path.size());
                const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
                close(fd);
                return bound;
            }
            // The folder gets a file inside, so the test can show that its contents stay too.
            case kFolder: return fs::create_directories(path) && (WriteText(name + "/keep", "kept"), true);
            case kNullNode: return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
            case kSystemNull: return geteuid() != 0;
        }
        return false;
    };
    const struct {
        const char* name;
        Kind kind;
        bool throughLink;
    } cases[] = {
        {"fifo", kFifo, false},       {"fifo", kFifo, true},       {"socket", kSocket, false},
        {"socket", kSocket, true},    {"folder", kFolder, false},  {"folder", kFolder, true},
        {"mynull", kNullNode, false}, {"mynull", kNullNode, true}, {"/dev/null", kSystemNull, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The one counter n numbers both the names and the links, so no case reuses a path.
        const std::string name = c.kind == kSystemNull ? c.name : c.name + std::to_string(++n);
        const std::string end = c.kind == kSystemNull ? c.name : Path(name);
        SCOPED_TRACE(end + (c.throughLink ? " through a link" : ""));
        if (!make(c.kind, name)) {
            ASSERT_TRUE(c.kind == kNullNode || c.kind == kSystemNull) << strerror(errno);
            continue;  // a device node of one's own needs privileges, which /dev/null must not meet
        }
        // The type is taken before the save and compared after it.
        const fs::file_type type = fs::status(end).type();
        const std::string target = c.throughLink ? Path("link" + std::to_string(++n) + ".ovb") : end;
        if (c.throughLink)
            fs::create_symlink(end, target);
        const LogRecorder log;
        EXPECT_FALSE(batch.DoSaveDocument(target));
        EXPECT_EQ(log.Messages(),
                  (std::vector<std::string>{"'" + end + "' is not a regular file and was left as it is.",
                                            "Saving batch failed."}));
        EXPECT_EQ(fs::status(end).type(), type);
        EXPECT_EQ(fs::is_symlink(target), c.throughLink);
        if (c.kind == kFolder) {
            EXPECT_EQ(ReadText(end + "/keep"), "kept");
        }
        // The refused save leaves no part file next to the name.
        EXPECT_EQ(PartFilesOf(FilePath(name)), std::vector<std::string>{});
    }
}

// Another user's link in a folder: whether the system follows it depends on the folder's mode and owner.
struct LinkInFolder {
    const char* name;
    mode_t folderMode;
    bool folderIsTheLinkOwners;
    bool followed;
};
// Only the first row is refused: a sticky, world-writable folder whose owner is not the link's
// owner.
constexpr LinkInFolder kLinksInFolders[] = {
    {"shared", 01777, false, false},
    {"shared, the link of the folder's owner", 01777, true, true},
    {"not sticky", 0777, false, true},
    {"not world-writable", 01755, false, true},
};

// A link is followed only where the system would follow it (fs.protected_symlinks): another user's link in a
// sticky, world-writable folder is refused, and the file it names stays as it was. The links need another owner,
// which needs privileges.
TEST_F(BatchDocTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    namespace fs = std::filesystem;
    const wxString image = WriteImage("a.tga", 4, 4);
    BatchDoc batch(&m_listener, m_prompt);
    ASSERT_TRUE(batch.AddImage(image, GetRegisteredMethod(0)));
    // Any user other than the one running the test; giving a link to that user needs privileges,
    // hence the skip.
    const uid_t other = getuid() + 4242;
    int n = 0;
    for (const auto& c : kLinksInFolders) {
        SCOPED_TRACE(c.name);
        const std::string folder = "shared" + std::to_string(++n);
        fs::create_directories(FilePath(folder));
        WriteText("bashrc" + std::to_string(n), "mine");
        const std::string link = Path(folder + "/b.ovb");
        fs::create_symlink(Path("bashrc" + std::to_string(n)), link);
        if (lchown(link.c_str(), other, static_cast<gid_t>(-1)) != 0) {
            GTEST_SKIP() << "a link cannot be given another owner here";
        }
        ASSERT_EQ(chmod(Path(folder).c_str(), c.folderMode), 0);
        if (c.folderIsTheLinkOwners) {
            // Owning the folder makes the other user both the folder's owner and the link's owner.
            ASSERT_EQ(chown(Path(folder).c_str(), other, static_cast<gid_t>(-1)), 0);
        }
        const LogRecorder log;
        // A followed link gets the new batch written into the file it names; a refused one leaves
        // that file as "mine", and the link stays a link either way.
        EXPECT_EQ(batch.DoSaveDocument(link), c.followed);
        if (c.followed) {
            EXPECT_EQ(log.Messages(), std::vector<std::string>{});
            EXPECT_NE(ReadText(Path("bashrc" + std::to_string(n))), "mine");
        } else {
            EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                          "'" + link + "' is not used: the symbolic link '" + link +
                                              "' belongs to another user in a shared folder, and is not followed.",
                                          "Saving batch failed."}));
            EXPECT_EQ(ReadText(Path("bashrc" + std::to_string(n))), "mine");
        }
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

// Opening follows links by the rule saving does: another user's link in a shared folder is not followed, and
// its batch is not read; a link that the system follows is.
TEST_F(BatchDocTest, AnotherUsersLinkInASharedFolderIsNotFollowedWhenOpened) {
    namespace fs = std::filesystem;
    const wxString image = WriteImage("a.tga", 4, 4);
    const std::string batchText = ReadText(WriteBatch("saved.ovb", "Version=1.1\nPathFormat=unix\n", {ItemFor(image)}));
    const uid_t other = getuid() + 4242;
    int n = 0;
    for (const auto& c : kLinksInFolders) {
        SCOPED_TRACE(c.name);
        m_prompt.warnings.clear();
        const std::string folder = "opened" + std::to_string(++n);
        fs::create_directories(FilePath(folder));
        WriteText("kept" + std::to_string(n) + ".ovb", batchText);
        const std::string link = Path(folder + "/b.ovb");
        fs::create_symlink(Path("kept" + std::to_string(n) + ".ovb"), link);
        if (lchown(link.c_str(), other, static_cast<gid_t>(-1)) != 0) {
            GTEST_SKIP() << "a link cannot be given another owner here";
        }
        ASSERT_EQ(chmod(Path(folder).c_str(), c.folderMode), 0);
        if (c.folderIsTheLinkOwners) {
            ASSERT_EQ(chown(Path(folder).c_str(), other, static_cast<gid_t>(-1)), 0);
        }
        BatchDoc batch(&m_listener, m_prompt);
        // Loading uses the same table as saving; a refused link gives only the warning, with no
        // "Saving batch failed" line.
        EXPECT_EQ(batch.LoadBatch(link), c.followed);
        EXPECT_EQ(batch.GetEntryCount(), c.followed ? 1u : 0u);
        if (c.followed) {
            EXPECT_EQ(m_prompt.warnings, std::vector<std::string>{});
        } else {
            EXPECT_EQ(m_prompt.warnings,
                      std::vector<std::string>{"'" + link + "' is not used: the symbolic link '" + link +
                                               "' belongs to another user in a shared folder, and is not followed."});
        }
    }
}

// An entry whose name is no UTF-8 (a batch written on a system of another encoding) is left out and named as a
// name the program cannot use; the other entries, UTF-8 names beyond ASCII too, are read as written.
TEST_F(BatchDocTest, AnEntryWhoseNameIsNoUtf8IsNamedAndTheOthersAreRead) {
    const wxString accented = WriteImage("\xC3\xA9t\xC3\xA9.tga", 4, 4);
    const std::string latin1 = Path("caf\xE9.tga");
    // Two files with the same contents, differing only in whether the name is valid UTF-8.
    std::filesystem::copy_file(accented.utf8_string(), latin1);
    const LogRecorder log;
    BatchDoc batch(&m_listener, m_prompt);
    ASSERT_TRUE(batch.LoadBatch(WriteBatch("mixed.ovb", "Version=1.1\nPathFormat=unix\n",
                                           {ItemFor(accented), "-i \"" + latin1 + "\" -w 50%"})));
    ASSERT_EQ(batch.GetEntryCount(), 1u);
    EXPECT_EQ(batch.GetEntries()[0]->GetFilename(), accented);
    // The log writes the byte that is no UTF-8 as the octal escape \351.
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"The name of '" + Path("caf\\351.tga") +
                                       "' is not in UTF-8, and the program cannot use it. " + kRemoved});
}

// A batch file that does not open says why, with its name.
TEST_F(BatchDocTest, ABatchThatDoesNotOpenSaysWhy) {
    std::filesystem::create_directory(FilePath("folder.ovb"));
    std::filesystem::create_symlink("loop.ovb", FilePath("loop.ovb"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.ovb", "The file does not exist."},
        {"folder.ovb", "It is a folder, not a file."},
        {"loop.ovb", "'%s' is not used: it leads through too many symbolic links, or through one that cannot be read."},
    };
    // A name that is no UTF-8, as the file chooser hands it over (decoded as Latin-1).
    WriteText("caf\xE9.ovb", "Version=1.1\nPathFormat=unix\n");
    m_prompt.warnings.clear();
    BatchDoc chosen(&m_listener, m_prompt);
    // The name is converted with wxConvFileName, as the file chooser would hand it over.
    EXPECT_FALSE(chosen.LoadBatch(wxString(Path("caf\xE9.ovb").c_str(), *wxConvFileName)));
    EXPECT_EQ(m_prompt.warnings, std::vector<std::string>{"The name of '" + Path("caf\\351.ovb") +
                                                          "' is not in UTF-8, and the program cannot use it."});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt.warnings.clear();
        BatchDoc batch(&m_listener, m_prompt);
        EXPECT_FALSE(batch.LoadBatch(Path(c.name)));
        const std::string reason = c.reason;
        // A reason beginning with "'%s'" is the whole message with the path put in its place:
        // substr(3) keeps the closing quote and the rest. Any other reason is followed by a line
        // that names the file.
        const std::string expected = reason.starts_with("'%s'")
                                         ? "'" + Path(c.name) + reason.substr(3)
                                         : reason + "\nCould not open file '" + Path(c.name) + "'.";
        EXPECT_EQ(m_prompt.warnings, std::vector<std::string>{expected});
    }
}

// On a full disk the save says so, and the old batch stays whole.
TEST_F(BatchDocTest, AFullDiskIsNamedAndTheOldBatchStaysWhole) {
    const wxString image = WriteImage("a.tga", 4, 4);
    BatchDoc batch(&m_listener, m_prompt);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(batch.AddImage(image, GetRegisteredMethod(0)));
    const std::filesystem::path small = FilePath("small");
    const std::string target = (small / "batch.ovb").string();
    // The report puts the result, every log line, the file's contents and the number of part files
    // into one string, so one comparison checks them all; no value means no mount namespace could
    // be made.
    const std::optional<std::string> report = RunOnFullDisk(
        small, [&] { std::ofstream(target, std::ios::binary) << "old"; },
        [&] {
            const LogRecorder log;
            std::string result = batch.DoSaveDocument(target) ? "saved" : "failed";
            for (const std::string& message : log.Messages())
                result += " | " + message;
            return result + " | file: " + ReadText(target) +
                   " | part files: " + std::to_string(PartFilesOf(target).size());
        });
    if (!report)
        GTEST_SKIP() << "no mount namespace can be made here";
    EXPECT_EQ(*report, "failed | The disk is full: the file '" + target +
                           "' could not be written. | Saving batch failed. | file: old | part files: 0");
}

TEST_F(BatchDocTest, APathWithAQuoteIsNotSaved) {
    // A double quote in the path would end the quoted -i value inside the Cmd line, so the save is
    // refused and the old file stays.
    const wxString image = WriteImage("a\" -w 1 \"b.tga", 4, 4);
    BatchDoc batch(&m_listener, m_prompt);
    ASSERT_TRUE(batch.AddImage(image, GetRegisteredMethod(0)));
    WriteText("old.ovb", "old");
    const LogRecorder log;
    EXPECT_FALSE(batch.DoSaveDocument(Path("old.ovb")));
    EXPECT_EQ(log.CountContaining("holds a double quote"), 1u);
    EXPECT_EQ(ReadText(Path("old.ovb")), "old");
}

TEST_F(BatchDocTest, SaveAsAddsTheBatchExtension) {
    // ".ovb" is added only to a name without an extension.
    const std::pair<const char*, const char*> cases[] = {{"mybatch", "mybatch.ovb"}, {"mybatch.txt", "mybatch.txt"}};
    for (const auto& [chosen, written] : cases) {
        BatchDoc batch(&m_listener, m_prompt);
        m_prompt.fileName = wxString::FromUTF8(Path(chosen));
        ASSERT_TRUE(batch.SaveAs());
        EXPECT_TRUE(std::filesystem::exists(FilePath(written))) << written;
        EXPECT_EQ(batch.GetFilename(), wxString::FromUTF8(Path(written)));
        EXPECT_FALSE(batch.IsModified());
    }
    BatchDoc cancelled(&m_listener, m_prompt);
    // An empty file name stands for a cancelled chooser: SaveAs fails, and the chooser's title is
    // recorded as the last question.
    m_prompt.fileName.clear();
    EXPECT_FALSE(cancelled.SaveAs());
    EXPECT_EQ(m_prompt.questions.back(), "Save Batch As");
}

// Save As renames the batch only when the file is written, and each written file is told to the listener,
// whether the batch was modified or not.
TEST_F(BatchDocTest, TheBatchIsNamedAfterTheFileLastWritten) {
    BatchDoc batch(&m_listener, m_prompt);
    const wxString untitled = batch.GetFilename();
    ASSERT_TRUE(batch.AddImage(WriteImage("a\"b.tga", 4, 4), GetRegisteredMethod(0)));
    m_prompt.fileName = wxString::FromUTF8(Path("quote_batch"));
    {
        const LogRecorder log;
        EXPECT_FALSE(batch.SaveAs());
    }
    EXPECT_FALSE(std::filesystem::exists(FilePath("quote_batch.ovb")));
    EXPECT_EQ(batch.GetFilename(), untitled);
    EXPECT_TRUE(m_listener.saved.empty());

    BatchDoc saved(&m_listener, m_prompt);
    std::vector<wxString> written;
    for (const char* name : {"first", "second"}) {
        m_prompt.fileName = wxString::FromUTF8(Path(name));
        ASSERT_TRUE(saved.SaveAs());
        written.push_back(wxString::FromUTF8(Path(std::string(name) + ".ovb")));
        EXPECT_EQ(saved.GetFilename(), written.back());
    }
    EXPECT_EQ(m_listener.saved, written);
}

TEST_F(BatchDocTest, AddingImagesAndThePendingImage) {
    const wxString image = WriteImage("a.tga", 8, 4);
    BatchDoc batch(&m_listener, m_prompt);
    // A missing file adds no entry.
    EXPECT_FALSE(batch.AddImage(image + "-gone", GetRegisteredMethod(1)));
    EXPECT_EQ(batch.GetEntryCount(), 0u);
    ASSERT_TRUE(batch.AddImage(image, GetRegisteredMethod(1)));
    ImageDoc* entry = batch.GetEntries()[0];
    // A new entry asks for 100 % of the width, with the width driving, and uses the method it was
    // given.
    EXPECT_EQ(entry->GetSizeValue(kSlotWidth), 100.0);
    EXPECT_EQ(entry->GetWidthUnit(), kUnitPercent);
    EXPECT_EQ(entry->GetSizeMode(), kSizeModeWidthDrives);
    EXPECT_EQ(entry->GetMethod()->GetKey(), GetRegisteredMethod(1).GetKey());
    EXPECT_EQ(entry->GetOwner(), &batch);
    EXPECT_EQ(m_listener.rows, std::vector<ImageDoc*>{entry});
    EXPECT_TRUE(batch.IsModified());
    EXPECT_EQ(m_listener.titles, std::vector<bool>{true});

    batch.SetSelection({entry});
    EXPECT_EQ(batch.GetSingleSelection(), entry);

    ImageDoc* pending = m_manager->CreateImageDoc(&batch);
    // With true the pending image takes the place of the selection, which then holds it alone.
    batch.SetPendingImage(pending, true);
    EXPECT_EQ(batch.GetSelectionCount(), 1u);
    EXPECT_EQ(batch.GetFirstSelected(), pending);
    EXPECT_EQ(batch.GetSelected(1), nullptr);

    // Outside batch mode nothing is asked.
    EXPECT_FALSE(batch.AskAddPendingImage());
    EXPECT_TRUE(m_prompt.questions.empty());

    batch.SetBatchMode(true);
    // Cancel answers the question of AskAddPendingImage, which keeps the pending image; Yes
    // answers the one from ConfirmPendingImage, which appends it as the second entry and gives the
    // selection back to the first.
    m_prompt.answers = {BatchPrompt::kCancel, BatchPrompt::kYes};
    EXPECT_TRUE(batch.AskAddPendingImage());
    EXPECT_EQ(batch.GetPendingImage(), pending);
    EXPECT_TRUE(batch.ConfirmPendingImage());
    EXPECT_EQ(batch.GetPendingImage(), nullptr);
    EXPECT_EQ(batch.GetEntryCount(), 2u);
    EXPECT_EQ(m_listener.rows.back(), pending);
    EXPECT_EQ(m_prompt.icons, (std::vector<BatchPrompt::Icon>{BatchPrompt::kExclamation, BatchPrompt::kExclamation}));
    EXPECT_EQ(m_prompt.questions[0],
              "The current image is not in the batch.\r\rDo you want to add the image to the batch?");
    EXPECT_EQ(batch.GetSingleSelection(), entry);
    EXPECT_EQ(m_listener.pendingImagesAdded, 1);

    // No deletes the pending image.
    batch.SetPendingImage(m_manager->CreateImageDoc(&batch), false);
    m_prompt.answers = {BatchPrompt::kNo};
    // No deletes the pending image; the manager keeps only the two entries.
    EXPECT_FALSE(batch.AskAddPendingImage());
    EXPECT_EQ(batch.GetPendingImage(), nullptr);
    EXPECT_EQ(m_manager->GetDocumentsVector().size(), 2u);
    EXPECT_EQ(m_listener.pendingImagesAdded, 1);
}

// Whatever fails in opening a file (its header, its pixels, the memory they need), the image opened before
// stays the pending image, untouched, and the failed file's document is gone.
TEST_F(BatchDocTest, AnImageThatFailsToOpenLeavesThePendingImageAsItWas) {
    const MemoryLimitGuard limitGuard;
    BatchDoc batch(&m_listener, m_prompt);
    const wxString previousPath = WriteImage("previous.tga", 8, 4);
    ImageDoc* previous = batch.OpenPendingImage(previousPath, [](ImageDoc& doc) { doc.SetWidth(50, kUnitPercent); });
    ASSERT_NE(previous, nullptr);
    ASSERT_EQ(batch.GetPendingImage(), previous);

    const auto text = [this](const std::string& content) {
        return [this, content](const std::string& name) { WriteText(name, content); };
    };
    const auto tga = [this](bool truncated) {
        return [this, truncated](const std::string& name) {
            WriteGreyTga(FilePath(name), 16, 16, PositionValue, truncated);
        };
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        std::uint64_t memoryLimit;
    };
    // Each case fails at a different step: a header without pixels, a cut TGA, an empty file, text
    // that is no TIFF, and a valid TGA over a 64-byte memory limit.
    const Case cases[] = {
        {"header-only.png", text(HeaderOnlyPng(4000, 3000)), kDefaultImageMemoryLimit},
        {"truncated.tga", tga(true), kDefaultImageMemoryLimit},
        {"zero-bytes.png", text(""), kDefaultImageMemoryLimit},
        {"not-an-image.tif", text("plain words, not a TIFF"), kDefaultImageMemoryLimit},
        {"too-large.tga", tga(false), 64},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.write(test.name);
        SetImageMemoryLimit(test.memoryLimit);
        const LogRecorder log;
        int setUps = 0;
        // The set-up must never run for a file that fails to open.
        EXPECT_EQ(batch.OpenPendingImage(wxString::FromUTF8(Path(test.name)), [&setUps](ImageDoc&) { ++setUps; }),
                  nullptr);
        // The limit is restored right away, so the checks of the previous image below run under
        // the default limit.
        SetImageMemoryLimit(kDefaultImageMemoryLimit);
        EXPECT_EQ(log.CountContaining("Could not open file"), 1u);
        EXPECT_EQ(setUps, 0);
        EXPECT_EQ(batch.GetPendingImage(), previous);
        EXPECT_EQ(m_manager->GetDocumentsVector().size(), 1u);
        EXPECT_EQ(previous->GetFilename(), previousPath);
        EXPECT_EQ(previous->GetSizeValue(kSlotWidth), 50.0);
        const ImageHandle image = previous->GetTransformedImage();
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), 8u);
    }
    // Pending images are not entries: no row is added and the batch stays unchanged.
    EXPECT_TRUE(m_listener.rows.empty());
    EXPECT_FALSE(batch.IsModified());

    // A file that opens takes the old one's place.
    ImageDoc* next = batch.OpenPendingImage(WriteImage("next.tga", 4, 2), [](ImageDoc&) {});
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(batch.GetPendingImage(), next);
    // The manager still holds one document, so the old pending image was deleted when the new one
    // took its place.
    EXPECT_EQ(m_manager->GetDocumentsVector().size(), 1u);
}

// A damaged file that the reader finishes all the same opens, and the user hears of the damage then, told
// which file it is; the document keeps what was said, so that a save of it does not say it again.
TEST_F(BatchDocTest, ATruncatedJpegOpensWithItsWarning) {
    BatchDoc batch(&m_listener, m_prompt);
    WriteTruncatedJpeg(FilePath("cut.jpg"), 64, 48);
    const std::string warning = "The file '" + Path("cut.jpg") + "' is truncated: part of the image is missing.";
    const LogRecorder log(wxLOG_Warning);
    ImageDoc* doc = batch.OpenPendingImage(wxString::FromUTF8(Path("cut.jpg")), [](ImageDoc&) {});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(log.CountContaining(warning), 1u);
    // The document keeps the warning it logged while opening.
    EXPECT_EQ(doc->GetOpeningWarnings(), std::vector<std::string>{warning});
}

TEST_F(BatchDocTest, ARemovedEntryLeavesTheBatchAndStaysWithTheManager) {
    BatchDoc batch(&m_listener, m_prompt);
    ASSERT_TRUE(batch.AddImage(WriteImage("a.tga", 4, 4), GetRegisteredMethod(0)));
    ASSERT_TRUE(batch.AddImage(WriteImage("b.tga", 4, 4), GetRegisteredMethod(0)));
    ImageDoc* removed = batch.GetEntries()[0];
    ImageDoc* kept = batch.GetEntries()[1];
    EXPECT_TRUE(batch.RemoveEntry(removed));
    // A second removal finds no entry and returns false.
    EXPECT_FALSE(batch.RemoveEntry(removed));
    EXPECT_EQ(batch.GetEntryCount(), 1u);
    EXPECT_EQ(batch.GetEntries()[0], kept);
    EXPECT_TRUE(m_manager->Holds(removed));
    EXPECT_EQ(removed->GetOwner(), nullptr);
}

TEST_F(BatchDocTest, AskingToSaveChanges) {
    BatchDoc batch(&m_listener, m_prompt);
    batch.Modify(true);
    // Outside batch mode it returns true without asking.
    EXPECT_TRUE(batch.AskSaveChanges());  // not in batch mode
    batch.SetBatchMode(true);
    batch.SetFilename(wxString::FromUTF8(Path("named.ovb")), false);
    batch.SetDocumentSaved(true);  // as after loading it
    const std::pair<BatchPrompt::Answer, bool> cases[] = {
        {BatchPrompt::kCancel, false}, {BatchPrompt::kNo, true}, {BatchPrompt::kYes, true}};
    for (const auto& [answer, goOn] : cases) {
        // Set again before each answer, so every case starts from a changed batch.
        batch.Modify(true);
        m_prompt.answers = {answer};
        EXPECT_EQ(batch.AskSaveChanges(), goOn) << answer;
    }
    EXPECT_EQ(m_prompt.questions[0], "The settings in the '" + Path("named.ovb") +
                                         "' batch have changed.\r\rDo you want to save the changes?");
    EXPECT_EQ(m_prompt.icons[0], BatchPrompt::kQuestion);
    EXPECT_TRUE(std::filesystem::exists(FilePath("named.ovb")));
    EXPECT_FALSE(batch.IsModified());
    EXPECT_TRUE(batch.AskSaveChanges());  // nothing changed
    // The last call asked nothing, so there are three questions, one per answer.
    EXPECT_EQ(m_prompt.questions.size(), 3u);
}

TEST_F(BatchDocTest, ReloadingAChangedFile) {
    const wxString image = WriteImage("a.tga", 4, 4);
    const wxString other = WriteImage("b.tga", 4, 4);
    BatchDoc batch(&m_listener, m_prompt);
    ASSERT_TRUE(batch.AddImage(image, GetRegisteredMethod(0)));
    ASSERT_TRUE(batch.AddImage(other, GetRegisteredMethod(0)));
    WriteGreyTga(FilePath("a.tga"), 6, 2, PositionValue);
    // Only the entry whose file matches is read again: it becomes 6 wide while the other stays 4
    // wide.
    batch.ReloadChangedFile(wxString::FromUTF8(FilePath("a.tga").string()));
    EXPECT_EQ(batch.GetEntries()[0]->GetImageInfo().GetWidth(), 6u);
    EXPECT_EQ(batch.GetEntries()[1]->GetImageInfo().GetWidth(), 4u);
}

TEST_F(BatchDocTest, TheManagerAndTheBatchMayGoInEitherOrder) {
    const wxString image = WriteImage("a.tga", 4, 4);
    {
        // The batch first: its entries stay with the manager and no longer reach the batch.
        auto batch = std::make_unique<BatchDoc>(&m_listener, m_prompt);
        ASSERT_TRUE(batch->AddImage(image, GetRegisteredMethod(0)));
        ImageDoc* entry = batch->GetEntries()[0];
        batch.reset();
        EXPECT_EQ(entry->GetOwner(), nullptr);
        entry->Modify(true);
        EXPECT_TRUE(m_manager->Holds(entry));
    }
    {
        // The manager first (the main window closes): the batch does not reach the deleted documents.
        auto batch = std::make_unique<BatchDoc>(&m_listener, m_prompt);
        ASSERT_TRUE(batch->AddImage(image, GetRegisteredMethod(0)));
        batch->SetPendingImage(m_manager->CreateImageDoc(batch.get()), false);
        // The fixture's manager is deleted here, so nothing after this in the test may use it.
        m_manager.reset();
        batch.reset();
    }
}
