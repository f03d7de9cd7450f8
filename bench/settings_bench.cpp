// Reading a setting from a large product settings file (30 000 recent images, or one line of 900 KB; a larger
// file is set aside unread): the first read parses the file, every later one reads the parsed file while the
// file stays unchanged on disk. A write, which puts the file on disk at once, is timed as well.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/settings/config_scope.h"

namespace fs = std::filesystem;

namespace {

// A configuration folder of its own holding the product file of the given text.
fs::path UseSettingsFile(const std::string& text) {
    const fs::path home = fs::temp_directory_path() / "orvale-settings-bench";
    fs::remove_all(home);
    fs::create_directories(home / "Quorbel");
    std::ofstream(home / "Quorbel" / "Orvale Professional.conf", std::ios::binary) << text;
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    SetSettingsNames({"Quorbel", "Orvale Professional", wxString(), wxString()});
    return home;
}

std::string RecentImages() {
    std::string text = "PixelUnit=cm\n[Recent Images]\n";
    for (int n = 1; n <= 30000; ++n)
        text += "file" + std::to_string(n) + "=/nowhere/" + std::to_string(n) + ".png\n";
    return text;
}

std::string OneHugeLine() { return "PixelUnit=cm\nOutputFormat=" + std::string(900 << 10, 'x') + "\n"; }

void ReadAfterTheFirst(benchmark::State& state, const std::string& text) {
    const fs::path home = UseSettingsFile(text);
    wxString value;
    ReadProductString("PixelUnit", value);  // the one parse
    for (auto _ : state) {
        ReadProductString("PixelUnit", value);
        benchmark::DoNotOptimize(value);
    }
    fs::remove_all(home);
}

void Write(benchmark::State& state, const std::string& text) {
    const fs::path home = UseSettingsFile(text);
    wxString value;
    ReadProductString("PixelUnit", value);
    int n = 0;
    for (auto _ : state)
        WriteProductString("PrintUnit", wxString::Format("%d", n++));
    fs::remove_all(home);
}

BENCHMARK_CAPTURE(ReadAfterTheFirst, recent_images_30000, RecentImages())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadAfterTheFirst, line_900KB, OneHugeLine())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Write, recent_images_30000, RecentImages())->Unit(benchmark::kMillisecond);

}  // namespace
