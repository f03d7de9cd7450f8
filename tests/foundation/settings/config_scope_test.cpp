#include "foundation/settings/config_scope.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include <wx/fileconf.h>
#include <wx/log.h>

#include "foundation/units/german_numeric_locale.h"
#include "foundation/units/number_format.h"
#include "support/foundation/counted_syncs.h"
#include "support/foundation/full_disk.h"
#include "support/foundation/log_recorder.h"
#include "support/foundation/part_files.h"
#include "support/foundation/refused_renames.h"
#include "support/foundation/temp_config_home.h"

namespace {

using namespace std::string_literals;
using ConfigScopeTest = TempConfigHome;

TEST_F(ConfigScopeTest, ProductStringRoundTripsThroughTheVendorFolder) {
    ASSERT_TRUE(WriteProductString("OutputFormat", "png"));
    wxString value;
    EXPECT_TRUE(ReadProductString("OutputFormat", value));
    EXPECT_EQ(value, "png");

    EXPECT_TRUE(std::filesystem::is_regular_file(ProductFile()));
    EXPECT_NE(ReadText(ProductFile()).find("OutputFormat=png"), std::string::npos);
    // Nothing but the vendor's folder lies loose in the configuration folder.
    for (const auto& entry : std::filesystem::directory_iterator(Home()))
        EXPECT_EQ(entry.path().filename(), "Quorbel");
    EXPECT_EQ(GetSettingsFolder(), wxString((Home() / "Quorbel").string()));
}

TEST_F(ConfigScopeTest, EachScopeHasItsOwnFile) {
    ASSERT_TRUE(WriteCommonString("Shared", "common"));
    ASSERT_TRUE(WriteProductString("Shared", "product"));
    wxString common, product;
    EXPECT_TRUE(ReadCommonString("Shared", common));
    EXPECT_TRUE(ReadProductString("Shared", product));
    EXPECT_EQ(common, "common");
    EXPECT_EQ(product, "product");
    EXPECT_TRUE(std::filesystem::exists(CommonFile()));
    EXPECT_TRUE(std::filesystem::exists(ProductFile()));
}

TEST_F(ConfigScopeTest, ValuesAreKeptVerbatim) {
    const wxString values[] = {
        "$HOME/pictures",
        "${XDG_CONFIG_HOME}/x",
        "%TEMP%\\out",
        "C:\\Users\\me\\Desktop",
        "/usr/bin/orvale --input \"a b.tif\" -w 50%",
        "  leading and trailing blanks  ",
        "semi;colon # hash = equals",
        wxString::FromUTF8("B\xC3\xBC"
                           "cher \xE6\x97\xA5\xE6\x9C\xAC"),
    };
    int index = 0;
    for (const wxString& value : values) {
        ASSERT_TRUE(WriteProductString(wxString::Format("Value%d", index), value));
        wxString back;
        EXPECT_TRUE(ReadProductString(wxString::Format("Value%d", index), back));
        EXPECT_EQ(back, value) << index;
        ++index;
    }
    const std::string text = ReadText(ProductFile());
    EXPECT_NE(text.find("$HOME/pictures"), std::string::npos);
    EXPECT_NE(text.find("B\xC3\xBC"
                        "cher \xE6\x97\xA5\xE6\x9C\xAC"),
              std::string::npos)
        << "stored as UTF-8";
}

TEST_F(ConfigScopeTest, AnOutsideEditBetweenTwoReadsIsSeen) {
    ASSERT_TRUE(WriteProductString("OutputFormat", "png"));
    wxString value;
    ASSERT_TRUE(ReadProductString("OutputFormat", value));
    ASSERT_EQ(value, "png");

    WriteText(ProductFile(), "OutputFormat=jpg\nPixelUnit=%\n");
    EXPECT_TRUE(ReadProductString("OutputFormat", value));
    EXPECT_EQ(value, "jpg");
    EXPECT_TRUE(ReadProductString("PixelUnit", value));
    EXPECT_EQ(value, "%");

    // A write keeps what the other program wrote.
    ASSERT_TRUE(WriteProductString("PrintUnit", "cm"));
    EXPECT_NE(ReadText(ProductFile()).find("OutputFormat=jpg"), std::string::npos);
}

// A file the toolkit cannot read safely (groups nested deeper than it can free, however the lines end and the
// header is escaped; one far larger than any the program writes, which the toolkit would parse for minutes; one
// holding NUL bytes, which the toolkit would cut away; a FIFO that would block; a folder that fails every write) is set
// aside once, under its name with the suffix, and its scope reads as empty; the next write starts a new file. One that
// cannot be moved (the name is taken, by a folder or an older file set aside) stays as it is, unread and unwritten, and
// is reported too. Nothing is removed or replaced, nothing is logged, and no temporary file is left.
TEST_F(ConfigScopeTest, AnUnsafeFileIsSetAsideAndTheDefaultsRead) {
    std::string components = "g";
    for (int i = 0; i < 150000; ++i)
        components += "/g";
    const std::string deep = "[" + components + "]\nx=1\n";
    const std::string deepCrOnly = "Language=de_DE\rBatchWasOpen=1\r[" + components + "]\rx=1\r";
    const std::string escaped = "[a\\]/" + components + "]\nx=1\n";
    enum Kind { kText, kFifo, kFolder };
    enum Blocker { kNoBlocker, kBlockingFolder, kOlderSetAside };
    struct Case {
        const char* name;
        bool common;
        Kind kind;
        std::string text;
        Blocker blocker;
    };
    const std::string text = "Language=de_DE\nBatchWasOpen=1\n" + deep;
    // Far larger than any settings file the program writes: one line of a few megabytes.
    const std::string huge = "Language=de_DE\nBatchWasOpen=1\n[Recent Images]\nfile1=/" + std::string(4 << 20, 'x');
    // A NUL byte amid a recent name and amid another line, which the toolkit would cut and drop.
    const std::string withNul =
        "Language=de_DE\nBatchWasOpen=1\n[Recent Images]\nfile1=/a\0b.png\nfile2=/c.png\nfile3=/d\0\n"s;
    const Case cases[] = {
        {"huge product file", false, kText, huge, kNoBlocker},
        {"huge Common file", true, kText, huge, kNoBlocker},
        {"product file holding NUL bytes", false, kText, withNul, kNoBlocker},
        {"Common file holding NUL bytes", true, kText, withNul, kNoBlocker},
        {"deep product file", false, kText, text, kNoBlocker},
        {"deep Common file", true, kText, text, kNoBlocker},
        {"deep product file, CR-only lines", false, kText, deepCrOnly, kNoBlocker},
        {"deep Common file, CR-only lines", true, kText, deepCrOnly, kNoBlocker},
        {"deep product file behind an escaped bracket", false, kText, "BatchWasOpen=1\n" + escaped, kNoBlocker},
        {"deep Common file behind an escaped bracket", true, kText, "Language=de_DE\n" + escaped, kNoBlocker},
        {"FIFO as the product file", false, kFifo, "", kNoBlocker},
        {"folder as the product file", false, kFolder, "", kNoBlocker},
        {"folder as the Common file", true, kFolder, "", kNoBlocker},
        {"deep file whose name is taken by a folder", false, kText, text, kBlockingFolder},
        {"deep file whose name is taken by an older one", false, kText, text, kOlderSetAside},
        {"FIFO whose name is taken by a folder", false, kFifo, "", kBlockingFolder},
        {"folder whose name is taken by a folder", true, kFolder, "", kBlockingFolder},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(VendorFolder());
        const std::filesystem::path file = c.common ? CommonFile() : ProductFile();
        const std::filesystem::path setAsidePath = file.string() + ".broken";
        const std::filesystem::path inFolder = file / "kept.txt";
        const std::filesystem::path inBlocker = setAsidePath / "in the way";
        WriteText(FileOf("Other"), "kept=1\n");
        if (c.kind == kFifo)
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        else if (c.kind == kFolder)
            WriteText(inFolder, "mine\n");
        else
            WriteText(file, c.text);
        if (c.blocker == kBlockingFolder)
            WriteText(inBlocker, "mine\n");
        else if (c.blocker == kOlderSetAside)
            WriteText(setAsidePath, "older\n");
        const bool moved = c.blocker == kNoBlocker;

        const LogRecorder log(wxLOG_Max);
        EXPECT_EQ(ReadLanguageSetting("en"), "en") << c.name;
        bool batchWasOpen = false;
        EXPECT_FALSE(ReadScopeBool(kScopeProduct, "BatchWasOpen", batchWasOpen)) << c.name;
        const auto setAside = TakeSetAsideSettingsFiles();
        EXPECT_TRUE(TakeSetAsideSettingsFiles().empty()) << c.name;
        ASSERT_EQ(setAside.size(), 1u) << c.name;
        EXPECT_EQ(setAside[0].path.utf8_string(), file.string()) << c.name;
        EXPECT_EQ(setAside[0].setAsidePath.utf8_string(), setAsidePath.string()) << c.name;
        EXPECT_EQ(setAside[0].moved, moved) << c.name;

        // The user's file is where it was, or under its new name, as it was.
        const std::filesystem::path now = moved ? setAsidePath : file;
        if (c.kind == kFifo) {
            EXPECT_TRUE(std::filesystem::is_fifo(now)) << c.name;
        } else if (c.kind == kFolder) {
            EXPECT_EQ(ReadText(now / "kept.txt"), "mine\n") << c.name;
        } else {
            EXPECT_EQ(ReadText(now), c.text) << c.name;
        }
        if (c.blocker == kBlockingFolder) {
            EXPECT_EQ(ReadText(inBlocker), "mine\n") << c.name;
        } else if (c.blocker == kOlderSetAside) {
            EXPECT_EQ(ReadText(setAsidePath), "older\n") << c.name;
        }

        if (moved) {
            EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
            ASSERT_TRUE(WriteLanguageSetting("it_IT"));
            ASSERT_TRUE(WriteProductString("Language", "it_IT"));
            EXPECT_EQ(ReadLanguageSetting("en"), "it_IT") << c.name;
            EXPECT_TRUE(std::filesystem::is_regular_file(file)) << c.name;
        } else {
            // Written to no file: the one in place is left as it is.
            WriteLanguageSetting("it_IT");
            WriteProductString("Language", "it_IT");
            EXPECT_EQ(std::filesystem::is_fifo(file), c.kind == kFifo) << c.name;
            EXPECT_EQ(std::filesystem::is_directory(file), c.kind == kFolder) << c.name;
            if (c.kind == kText) {
                EXPECT_EQ(ReadText(file), c.text) << c.name;
            }
        }
        EXPECT_TRUE(TakeSetAsideSettingsFiles().empty()) << c.name;
        EXPECT_EQ(ReadText(FileOf("Other")), "kept=1\n");
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(VendorFolder()))
            names.insert(entry.path().filename().string());
        // Both files written (or the unsafe one in place) and the name set aside: a temporary file of the
        // toolkit's would show up here.
        const std::set<std::string> expected = {"Other.conf", "Common.conf", "Orvale Professional.conf",
                                                setAsidePath.filename().string()};
        EXPECT_EQ(names, expected) << c.name;
        EXPECT_EQ(log.Messages(), std::vector<std::string>{}) << c.name;
    }
}

// Large and odd files below the size that is set aside are read as they are, and written back unchanged apart
// from the entry written.
TEST_F(ConfigScopeTest, LargeFilesAreReadInPlace) {
    std::string recent = "[Recent Images]\n";
    for (int i = 1; i <= 30000; ++i)
        recent += "file" + std::to_string(i) + "=/p/" + std::to_string(i) + ".png\n";
    const std::string cases[] = {
        "OutputFormat=" + std::string(900 << 10, 'x') + "\nPixelUnit=cm\n",
        "PixelUnit=cm\n" + recent,
    };
    for (const std::string& text : cases) {
        WriteText(ProductFile(), text);
        wxString value;
        EXPECT_TRUE(ReadProductString("PixelUnit", value));
        EXPECT_EQ(value, "cm");
        EXPECT_TRUE(TakeSetAsideSettingsFiles().empty());
        ASSERT_TRUE(WriteProductString("PrintUnit", "mm"));
        const std::string written = ReadText(ProductFile());
        EXPECT_EQ(written.size(), text.size() + std::string("PrintUnit=mm\n").size());
    }
}

TEST_F(ConfigScopeTest, AMissingEntryGivesTheDefault) {
    wxString value = "unchanged";
    EXPECT_FALSE(ReadProductString("Missing", value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_FALSE(ReadProductString("Missing", value, "inch"));
    EXPECT_EQ(value, "inch");
    EXPECT_FALSE(std::filesystem::exists(Home() / "Quorbel")) << "reading creates nothing";
}

TEST_F(ConfigScopeTest, BooleansRoundTrip) {
    bool value = true;
    EXPECT_FALSE(ReadScopeBool(kScopeProduct, "AutoPreview", value));
    EXPECT_TRUE(value) << "a missing entry leaves the caller's default";
    ASSERT_TRUE(WriteScopeBool(kScopeProduct, "AutoPreview", false));
    EXPECT_TRUE(ReadScopeBool(kScopeProduct, "AutoPreview", value));
    EXPECT_FALSE(value);
    ASSERT_TRUE(WriteScopeBool(kScopeProduct, "AutoPreview", true));
    value = false;
    EXPECT_TRUE(ReadScopeBool(kScopeProduct, "AutoPreview", value));
    EXPECT_TRUE(value);
}

TEST_F(ConfigScopeTest, WithoutASuiteNameTheSuiteScopeHasNoFile) {
    EXPECT_FALSE(HasSuiteName());
    EXPECT_EQ(GetSuiteScopeName(), "");
    EXPECT_FALSE(WriteSuiteString("Key", "value"));
    wxString value = "unchanged";
    EXPECT_FALSE(ReadSuiteString("Key", value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_FALSE(std::filesystem::exists(Home() / "Quorbel"));
}

TEST_F(ConfigScopeTest, LanguageComesFromCommonBeforeTheProduct) {
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "EN_US");
    ASSERT_TRUE(WriteProductString("/Language", "de_DE"));
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "de_DE");
    ASSERT_TRUE(WriteLanguageSetting("fr_FR"));
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "fr_FR");
    EXPECT_NE(ReadText(CommonFile()).find("Language=fr_FR"), std::string::npos);
    // An empty Common entry falls through to the product's.
    ASSERT_TRUE(WriteLanguageSetting(""));
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "de_DE");
}

TEST_F(ConfigScopeTest, LanguageInTheProductGroupIsStillAtTheRoot) {
    SettingsNames names = ProductNames();
    names.productGroup = "/Group";
    SetSettingsNames(names);
    WriteText(ProductFile(), "Language=de_DE\n[Group]\nLanguage=xx_XX\n");
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "de_DE");
}

TEST_F(ConfigScopeTest, UpdateTimesAreBase10Seconds) {
    EXPECT_EQ(ReadLastUpdateCheckTime(), 0);
    WriteText(ProductFile(), "LastCheckForUpdate=1154390400\nLastAskedCheckForUpdate=abc\n");
    EXPECT_EQ(ReadLastUpdateCheckTime(), 1154390400);
    EXPECT_EQ(ReadLastUpdatePromptTime(), 0);

    WriteText(ProductFile(), "LastCheckForUpdate=12abc\nLastAskedCheckForUpdate=0x10\n");
    EXPECT_EQ(ReadLastUpdateCheckTime(), 0);
    EXPECT_EQ(ReadLastUpdatePromptTime(), 0);

    // Beyond 2038: the times are 64-bit.
    WriteText(ProductFile(), "LastCheckForUpdate=4102444800\n");
    EXPECT_EQ(ReadLastUpdateCheckTime(), 4102444800LL);
}

TEST_F(ConfigScopeTest, WritingAnUpdateTimeStoresTheCurrentTime) {
    const std::int64_t before = std::time(nullptr);
    ASSERT_TRUE(WriteLastUpdateCheckTime());
    ASSERT_TRUE(WriteLastUpdatePromptTime());
    const std::int64_t after = std::time(nullptr);
    EXPECT_GE(ReadLastUpdateCheckTime(), before);
    EXPECT_LE(ReadLastUpdateCheckTime(), after);
    EXPECT_GE(ReadLastUpdatePromptTime(), before);
    EXPECT_LE(ReadLastUpdatePromptTime(), after);
    wxString text;
    ASSERT_TRUE(ReadProductString("LastCheckForUpdate", text));
    EXPECT_TRUE(text.IsNumber());
}

TEST_F(ConfigScopeTest, AnUpdateTimeGivenByTheCallerIsStoredAsItIs) {
    ASSERT_TRUE(WriteLastUpdateCheckTime(4102444800LL));
    ASSERT_TRUE(WriteLastUpdatePromptTime(86400));
    EXPECT_EQ(ReadLastUpdateCheckTime(), 4102444800LL);
    EXPECT_EQ(ReadLastUpdatePromptTime(), 86400);
}

TEST_F(ConfigScopeTest, UpdateTimesLiveInTheSuiteFileWhenThereIsASuite) {
    SettingsNames names = ProductNames();
    names.suite = "Quorbel Suite";
    SetSettingsNames(names);
    EXPECT_TRUE(HasSuiteName());
    ASSERT_TRUE(WriteLastUpdateCheckTime());
    EXPECT_TRUE(std::filesystem::exists(FileOf("Quorbel Suite")));
    EXPECT_FALSE(std::filesystem::exists(ProductFile()));
    EXPECT_GT(ReadLastUpdateCheckTime(), 0);
}

TEST_F(ConfigScopeTest, TheProductGroupHoldsTheProductsKeys) {
    SettingsNames names = ProductNames();
    names.productGroup = "/Orvale";
    SetSettingsNames(names);
    wxConfigBase* const globalBefore = wxConfigBase::Get(false);

    ASSERT_TRUE(WriteProductString("OutputFormat", "tif"));
    EXPECT_EQ(wxConfigBase::Get(false), globalBefore) << "the global configuration is put back";
    wxString value;
    EXPECT_TRUE(ReadProductString("OutputFormat", value));
    EXPECT_EQ(value, "tif");
    EXPECT_EQ(wxConfigBase::Get(false), globalBefore);
    EXPECT_NE(ReadText(ProductFile()).find("[Orvale]\nOutputFormat=tif"), std::string::npos);

    // Other scopes stay at the root.
    ASSERT_TRUE(WriteCommonString("OutputFormat", "png"));
    EXPECT_EQ(ReadText(CommonFile()).find('['), std::string::npos);
}

TEST_F(ConfigScopeTest, ProductConfigIsWrittenWhenDeleted) {
    {
        const ProductConfig config = OpenProductConfig();
        ASSERT_TRUE(config);
        config->Write("/Custom presets/corv/Soft/Settings", "a:1");
        config->Write("ViewDetails", true);
    }
    wxString value;
    EXPECT_TRUE(ReadProductString("/Custom presets/corv/Soft/Settings", value));
    EXPECT_EQ(value, "a:1");
    bool details = false;
    EXPECT_TRUE(ReadScopeBool(kScopeProduct, "ViewDetails", details));
    EXPECT_TRUE(details);
    EXPECT_EQ(CreateFileConfig(""), nullptr);
}

TEST_F(ConfigScopeTest, NumbersRoundTripExactly) {
    const double values[] = {2.5, 0.1, 1.0 / 3.0, -1e-300, 1e300, 300.0};
    {
        const ProductConfig config = OpenProductConfig();
        for (int i = 0; i < 6; ++i)
            config->Write(wxString::Format("Number%d", i), values[i]);
    }
    const ProductConfig config = OpenProductConfig();
    for (int i = 0; i < 6; ++i) {
        double back = 0;
        EXPECT_TRUE(config->Read(wxString::Format("Number%d", i), &back));
        EXPECT_EQ(back, values[i]) << i;
    }
    const std::string text = ReadText(ProductFile());
    EXPECT_NE(text.find("Number0=2.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Number5=300\n"), std::string::npos) << text;
}

TEST_F(ConfigScopeTest, ASilentWriteThatFailsShowsNoMessage) {
    // A file where the vendor's folder should be: neither the folder nor the file can be made, even by root.
    WriteText(VendorFolder(), "not a folder");
    const LogRecorder log(wxLOG_Max);
    wxLog::EnableLogging(true);

    EXPECT_FALSE(WriteProductString("OutputFormat", "png", true));
    EXPECT_FALSE(WriteLanguageSetting("de_DE", true));
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    EXPECT_TRUE(wxLog::IsEnabled()) << "logging is switched back on";

    EXPECT_FALSE(WriteProductString("OutputFormat", "png"));
    EXPECT_FALSE(log.Messages().empty()) << "an ordinary write reports its failure";
}

TEST_F(ConfigScopeTest, ASilentWriteLeavesDisabledLoggingDisabled) {
    const bool wasEnabled = wxLog::EnableLogging(false);
    EXPECT_TRUE(WriteProductString("OutputFormat", "png", true));
    EXPECT_FALSE(wxLog::IsEnabled());
    wxLog::EnableLogging(wasEnabled);
}

TEST_F(ConfigScopeTest, NumbersInPreferenceTextUseTheCLocale) {
    GermanNumericLocale german;
    if (!german.IsActive())
        SKIP_OR_FAIL_WITHOUT_LOCALE("German");
    {
        const ProductConfig config = OpenProductConfig();
        config->Write("Ratio", 2.5);
    }
    ASSERT_TRUE(WriteProductString("Settings", "sharpness:" + FormatNumber(0.33333334, 0, 0, 4)));
    ASSERT_TRUE(WriteLastUpdateCheckTime());
    const std::string text = ReadText(ProductFile());
    EXPECT_NE(text.find("Ratio=2.5"), std::string::npos) << text;
    EXPECT_NE(text.find("Settings=sharpness:0.3333"), std::string::npos) << text;

    double ratio = 0;
    const ProductConfig config = OpenProductConfig();
    EXPECT_TRUE(config->Read("Ratio", &ratio));
    EXPECT_EQ(ratio, 2.5);
    EXPECT_GT(ReadLastUpdateCheckTime(), 1000000000);
}

// A settings file that is a symbolic link stays one: the new text goes to the end of its chain of links,
// wherever that lies and whether or not it exists yet.
TEST_F(ConfigScopeTest, ASettingsFileThatIsALinkStaysALink) {
    namespace fs = std::filesystem;
    const fs::path elsewhere = Home() / "dotfiles";
    fs::create_directories(elsewhere);
    struct Case {
        const char* name;
        std::string linkText;  // what the product file's link holds
        fs::path target;  // the file at the end of the chain
        bool targetExists;
        std::string hop;  // when not empty, a link of that name in the vendor folder leads on to target
    };
    const Case cases[] = {
        {"absolute link", (elsewhere / "a.conf").string(), elsewhere / "a.conf", true, ""},
        {"relative link", "../dotfiles/b.conf", elsewhere / "b.conf", true, ""},
        {"dangling link", "../dotfiles/new.conf", elsewhere / "new.conf", false, ""},
        {"chain of links", "hop.conf", elsewhere / "c.conf", true, "hop.conf"},
    };
    for (const Case& c : cases) {
        fs::remove(ProductFile());
        fs::create_directories(VendorFolder());
        if (c.targetExists)
            WriteText(c.target, "PixelUnit=px\n");
        if (!c.hop.empty()) {
            fs::remove(VendorFolder() / c.hop);
            fs::create_symlink(c.target, VendorFolder() / c.hop);
        }
        fs::create_symlink(c.linkText, ProductFile());

        ASSERT_TRUE(WriteProductString("OutputFormat", "png")) << c.name;
        ASSERT_TRUE(fs::is_symlink(ProductFile())) << c.name;
        EXPECT_EQ(fs::read_symlink(ProductFile()).string(), c.linkText) << c.name;
        const std::string expected = c.targetExists ? "PixelUnit=px\nOutputFormat=png\n" : "OutputFormat=png\n";
        EXPECT_EQ(ReadText(c.target), expected) << c.name;
        EXPECT_EQ(PartFilesOf(c.target), std::vector<std::string>{}) << c.name;
    }
    // A loop of links is left unused, and the links stay as they were.
    fs::remove(ProductFile());
    fs::create_symlink("loop.conf", ProductFile());
    fs::create_symlink("Orvale Professional.conf", VendorFolder() / "loop.conf");
    WriteProductString("OutputFormat", "png", true);
    EXPECT_EQ(TakeUnusedSettingsFiles().size(), 1u);
    EXPECT_EQ(fs::read_symlink(ProductFile()).string(), "loop.conf");
}

// A settings file that is, or links to, the null device is how a user keeps a program from keeping settings:
// nothing is read, nothing is written, nothing is set aside or said, and the link and the device stay. The
// superuser's test links to a null device node of its own: a fault would replace /dev/null itself.
TEST_F(ConfigScopeTest, ASettingsFileAtTheNullDeviceKeepsNothing) {
    namespace fs = std::filesystem;
    fs::create_directories(VendorFolder());
    const fs::path null = geteuid() == 0 ? Home() / "null" : fs::path("/dev/null");
    if (geteuid() == 0) {
        ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    fs::create_symlink(null, ProductFile());
    const bool ownNode = mknod(CommonFile().c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    LogRecorder log;
    wxLog::EnableLogging(true);
    EXPECT_EQ(ReadLanguageSetting("en"), "en");
    WriteProductString("OutputFormat", "png");
    WriteLanguageSetting("de_DE");
    {
        const ProductConfig config = OpenProductConfig();
        config->Write("/Recent Images/File1", "/a.png");
    }
    EXPECT_TRUE(fs::is_symlink(ProductFile()));
    EXPECT_EQ(fs::read_symlink(ProductFile()), null);
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_EQ(fs::is_character_file(CommonFile()), ownNode);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(VendorFolder()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Common.conf", "Orvale Professional.conf"}));
    EXPECT_TRUE(TakeSetAsideSettingsFiles().empty());
    EXPECT_TRUE(TakeUnusedSettingsFiles().empty());
    EXPECT_TRUE(TakeSettingsWriteFailures().empty());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
}

// A settings file whose chain of links is not followed (too long, or another user's link in a shared folder) is
// neither read nor written, and said once; the file at the chain's end stays as it was.
TEST_F(ConfigScopeTest, ASettingsFileBehindLinksThatAreNotFollowedIsSaidOnce) {
    namespace fs = std::filesystem;
    enum Chain { kFiftyLinks, kAnotherUsersLink };
    for (const Chain chain : {kFiftyLinks, kAnotherUsersLink}) {
        fs::remove_all(VendorFolder());
        fs::create_directories(VendorFolder());
        const fs::path end = Home() / "kept.conf";
        WriteText(end, "OutputFormat=tif\n");
        std::string expected;
        if (chain == kFiftyLinks) {
            fs::create_symlink("hop1", ProductFile());
            for (int i = 1; i < 50; ++i)
                fs::create_symlink(i + 1 == 50 ? end : VendorFolder() / ("hop" + std::to_string(i + 1)),
                                   VendorFolder() / ("hop" + std::to_string(i)));
            expected = "'" + ProductFile().string() +
                       "' is not used: it leads through too many symbolic links, or through one that cannot be read.";
        } else {
            fs::create_symlink(end, ProductFile());
            if (lchown(ProductFile().c_str(), geteuid() + 4242, static_cast<gid_t>(-1)) != 0)
                continue;  // a link of another owner needs privileges
            fs::permissions(VendorFolder(), static_cast<fs::perms>(01777));
            expected = "'" + ProductFile().string() + "' is not used: the symbolic link '" + ProductFile().string() +
                       "' belongs to another user in a shared folder, and is not followed.";
        }
        SCOPED_TRACE(expected);
        LogRecorder log;
        wxLog::EnableLogging(true);
        wxString format;
        EXPECT_FALSE(ReadProductString("OutputFormat", format));
        WriteProductString("OutputFormat", "png");
        {
            const ProductConfig config = OpenProductConfig();
            config->Write("/Recent Images/File1", "/a.png");
        }
        const std::vector<UnusedSettingsFile> unused = TakeUnusedSettingsFiles();
        ASSERT_EQ(unused.size(), 1u);
        EXPECT_EQ(unused[0].path.utf8_string(), ProductFile().string());
        EXPECT_EQ(unused[0].message.utf8_string(), expected);
        WriteProductString("OutputFormat", "jpg");
        EXPECT_TRUE(TakeUnusedSettingsFiles().empty());
        EXPECT_TRUE(TakeSettingsWriteFailures().empty());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{});
        EXPECT_EQ(ReadText(end), "OutputFormat=tif\n");
        EXPECT_TRUE(fs::is_symlink(ProductFile()));
    }
}

// A settings file whose link leads into a folder that refuses it names that folder and why, once.
TEST_F(ConfigScopeTest, AWriteThroughALinkNamesTheFolderThatRefusedIt) {
    namespace fs = std::filesystem;
    WriteText(Home() / "plain", "a file, not a folder");
    fs::create_directories(Home() / "locked");
    fs::permissions(Home() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const struct {
        fs::path target;
        int error;
    } cases[] = {
        {Home() / "plain" / "x.conf", ENOTDIR},
        {Home() / "locked" / "x.conf", EACCES},
    };
    for (const auto& c : cases) {
        if (c.error == EACCES && geteuid() == 0)
            continue;  // every folder takes the superuser's files
        SCOPED_TRACE(c.target);
        fs::remove(ProductFile());
        fs::create_directories(VendorFolder());
        fs::create_symlink(c.target, ProductFile());
        LogRecorder log;
        wxLog::EnableLogging(true);
        EXPECT_FALSE(WriteProductString("OutputFormat", "png"));
        EXPECT_FALSE(WriteProductString("OutputFormat", "jpg"));
        const std::string message = "The file '" + ProductFile().string() + "' could not be created in the folder '" +
                                    c.target.parent_path().string() + "': " + strerror(c.error) + ".";
        const std::vector<SettingsWriteFailure> failures = TakeSettingsWriteFailures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].message.utf8_string(), message);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_NE(log.Messages()[0].find(message), std::string::npos) << log.Messages()[0];
        EXPECT_TRUE(fs::is_symlink(ProductFile()));
    }
}

// Reading settings makes no folder and writes no file, also where the folder cannot be made: a program that
// only reads its settings (the job runner reads the custom presets) leaves no trace and says nothing.
TEST_F(ConfigScopeTest, ReadingMakesNoFolderAndWritesNothing) {
    namespace fs = std::filesystem;
    const fs::path blocked = Home() / "plain" / "config";
    WriteText(Home() / "plain", "a file, not a folder");
    for (const fs::path& configHome : {Home() / "fresh", blocked}) {
        SCOPED_TRACE(configHome);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        LogRecorder log;
        wxLog::EnableLogging(true);
        {
            const ProductConfig config = OpenProductConfig();
            EXPECT_FALSE(config->HasGroup("/Custom presets"));
            EXPECT_TRUE(config.Commit());
        }
        wxString format;
        EXPECT_FALSE(ReadProductString("OutputFormat", format));
        EXPECT_EQ(ReadLanguageSetting("en"), "en");
        EXPECT_FALSE(fs::exists(configHome));
        EXPECT_TRUE(TakeSettingsWriteFailures().empty());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    }
    setenv("XDG_CONFIG_HOME", Home().c_str(), 1);
}

// On a full disk a settings write fails with one message of the program's own that names the full disk, never
// the toolkit's, however often the session writes; the file stays whole. A later good write clears it.
TEST_F(ConfigScopeTest, AFullDiskIsToldOnceAndTheFileStaysWhole) {
    const std::optional<std::string> report = RunOnFullDisk(
        VendorFolder(), [this] { WriteText(ProductFile(), "PixelUnit=px\n"); },
        [this] {
            const LogRecorder log(wxLOG_Max);
            wxLog::EnableLogging(true);
            std::string result;
            for (const char* format : {"png", "jpg", "tif"})
                result += WriteProductString("OutputFormat", format) ? "written " : "failed ";
            {
                const ProductConfig config = OpenProductConfig();
                config->Write("/Recent Images/File1", "/a.png");
            }
            for (const std::string& message : log.Messages())
                result += "| log: " + message;
            for (const SettingsWriteFailure& failure : TakeSettingsWriteFailures())
                result += "| failure: " + failure.message.utf8_string();
            result += "| file: " + ReadText(ProductFile());
            result += "| part files: " + std::to_string(PartFilesOf(ProductFile()).size());
            return result;
        });
    if (!report)
        GTEST_SKIP() << "no mount namespace can be made here";
    const std::string full = "The disk is full: the file '" + ProductFile().string() + "' could not be written.";
    EXPECT_EQ(*report,
              "failed failed failed | log: " + full + "| failure: " + full + "| file: PixelUnit=px\n| part files: 0");

    // Written at last: nothing is left to tell.
    EXPECT_TRUE(WriteProductString("OutputFormat", "png"));
    EXPECT_TRUE(TakeSettingsWriteFailures().empty());
}

// A settings write whose commit fails at the disk's sync or at the rename says which step failed, with the
// system's reason; the file stays as it was. The file's own sync as it is written passes: the commit's fails.
TEST_F(ConfigScopeTest, AFailedCommitSaysWhichStepFailedAndWhy) {
    WriteText(ProductFile(), "PixelUnit=px\n");
    const std::string reason = std::string(": ") + std::strerror(EIO) + ".";
    for (const bool atSync : {true, false}) {
        SCOPED_TRACE(atSync ? "at the sync" : "at the rename");
        std::vector<SettingsWriteFailure> failures;
        {
            const LogRecorder log;
            const CountedSyncs syncs(atSync ? EIO : 0, 1);
            std::optional<RefusedRenames> refused;
            if (!atSync)
                refused.emplace(EIO);
            EXPECT_FALSE(WriteProductString("OutputFormat", "png"));
            failures = TakeSettingsWriteFailures();
        }
        ASSERT_EQ(failures.size(), 1u);
        const std::string message = failures.front().message.utf8_string();
        if (atSync) {
            EXPECT_EQ(message, "Unable to write '" + ProductFile().string() + "' to the disk" + reason);
        } else {
            EXPECT_EQ(message.rfind("Unable to rename '", 0), 0u) << message;
            EXPECT_NE(message.find(".part' to '" + ProductFile().string() + "'" + reason), std::string::npos)
                << message;
        }
        EXPECT_EQ(ReadText(ProductFile()), "PixelUnit=px\n");
        EXPECT_EQ(PartFilesOf(ProductFile()).size(), 0u);
    }
}

}  // namespace
