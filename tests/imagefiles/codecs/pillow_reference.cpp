/*
 * Runs Pillow scripts through the system Python and reads their output back as reference pixels
 * for decoder tests. Inputs held in memory are first written to a temporary folder by
 * WritePillowInputs. RunPillowScript passes each path, shell-quoted, to a script that writes one
 * numbered dump per readable input into another temporary folder, and ReadDump parses dump i as
 * input i. RgbaFromArgb and FirstDifference bring the program's own pixels to the same RGBA layout
 * and compare them.
 */
#include "tests/imagefiles/codecs/pillow_reference.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/imagefiles/temp_folder.h"

namespace codec_test {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Writes <index>.rgba for each readable input: "width height\n" and the RGBA bytes.
constexpr const char* kDumpScript = R"(
import os, sys
from PIL import Image
out = sys.argv[1]
for index, path in enumerate(sys.argv[2:]):
    try:
        with Image.open(path) as image:
            rgba = image.convert('RGBA')
    except Exception:
        continue
    with open(os.path.join(out, '%d.rgba' % index), 'wb') as f:
        f.write(b'%d %d\n' % rgba.size)
        f.write(rgba.tobytes())
)";

// Wraps text in single quotes for the shell. An inner quote closes the string, adds an escaped
// quote and reopens it, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::optional<ReferenceImage> ReadDump(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    ReferenceImage image;
    // get consumes only the newline, so pixel bytes that look like whitespace are kept.
    if (!(in >> image.width >> image.height) || in.get() != '\n')
        return std::nullopt;
    image.rgba.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A dump whose byte count is not width * height * 4 is rejected.
    if (image.rgba.size() != std::size_t{image.width} * image.height * 4)
        return std::nullopt;
    return image;
}

}  // namespace

bool RunPillowScript(const char* script, const TempFolder& out, const std::vector<std::filesystem::path>& files) {
    // An empty path means the temporary folder was not made.
    if (out.Path().empty())
        return false;
    std::string command = std::string(kPython) + " -c " + Quoted(script) + " " + Quoted(out.Path().string());
    for (const std::filesystem::path& file : files)
        command += " " + Quoted(file.string());
    // The dump scripts skip unreadable files rather than failing, so a zero status means the
    // script ran, not that every file was read.
    return std::system(command.c_str()) == 0;
}

std::vector<std::filesystem::path> WritePillowInputs(const TempFolder& folder,
                                                     const std::vector<std::vector<std::uint8_t>>& files) {
    std::vector<std::filesystem::path> paths;
    for (std::size_t i = 0; i < files.size(); ++i) {
        paths.push_back(folder.Path() / ("input" + std::to_string(i)));
        std::ofstream(paths.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(files[i].data()), static_cast<std::streamsize>(files[i].size()));
    }
    return paths;
}

bool PillowAvailable() {
    // Output is discarded; only the exit status shows whether PIL imports.
    const std::string command = std::string(kPython) + " -c 'import PIL' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::vector<std::optional<ReferenceImage>> DecodeWithPillow(const std::vector<std::filesystem::path>& files) {
    std::vector<std::optional<ReferenceImage>> images(files.size());
    const TempFolder out;
    if (!RunPillowScript(kDumpScript, out, files))
        return images;
    // A missing dump reads as nothing for that input.
    for (std::size_t i = 0; i < files.size(); ++i)
        images[i] = ReadDump(out.Path() / (std::to_string(i) + ".rgba"));
    return images;
}

std::vector<std::optional<ReferenceImage>> DecodeWithPillow(const std::vector<std::vector<std::uint8_t>>& files) {
    const TempFolder in;
    return DecodeWithPillow(WritePillowInputs(in, files));
}

std::vector<std::uint8_t> RgbaFromArgb(const std::vector<std::uint8_t>& argbRows) {
    std::vector<std::uint8_t> rgba(argbRows.size());
    // Trailing bytes short of a whole pixel stay zero.
    for (std::size_t i = 0; i + 4 <= argbRows.size(); i += 4) {
        std::uint32_t argb = 0;
        std::memcpy(&argb, &argbRows[i], 4);
        // The native value holds alpha in its top byte, then red, green and blue.
        rgba[i] = static_cast<std::uint8_t>(argb >> 16);
        rgba[i + 1] = static_cast<std::uint8_t>(argb >> 8);
        rgba[i + 2] = static_cast<std::uint8_t>(argb);
        rgba[i + 3] = static_cast<std::uint8_t>(argb >> 24);
    }
    return rgba;
}

std::string FirstDifference(const ReferenceImage& reference, std::uint32_t width, std::uint32_t height,
                            const std::vector<std::uint8_t>& rgba) {
    std::ostringstream text;
    if (reference.width != width || reference.height != height) {
        text << "size " << width << "x" << height << ", reference " << reference.width << "x" << reference.height;
        return text.str();
    }
    // i / 4 is the pixel index; for example, with width 10, i = 52 gives pixel 13, reported as (3,
    // 1).
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        if (std::memcmp(&rgba[i], &reference.rgba[i], 4) != 0) {
            const std::size_t pixel = i / 4;
            text << "pixel (" << pixel % width << ", " << pixel / width << ") rgba";
            for (int c = 0; c < 4; ++c)
                text << " " << int{rgba[i + c]};
            text << ", reference";
            for (int c = 0; c < 4; ++c)
                text << " " << int{reference.rgba[i + c]};
            return text.str();
        }
    }
    return {};
}

}  // namespace codec_test
