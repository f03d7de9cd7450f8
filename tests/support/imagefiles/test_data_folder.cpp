#include "support/imagefiles/test_data_folder.h"

#include <cstdlib>
#include <system_error>

namespace {

// The first folder above the test program that holds a folder named name, or empty.
std::filesystem::path FindAbove(const std::filesystem::path& name) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    for (std::filesystem::path folder = program.parent_path(); folder.has_relative_path();
         folder = folder.parent_path()) {
        const std::filesystem::path candidate = folder / name;
        if (std::filesystem::is_directory(candidate, error))
            return candidate;
    }
    return {};
}

std::filesystem::path FindTestData() {
    if (const char* given = std::getenv("ORVALE_TESTDATA"); given && *given)
        return given;
    return FindAbove(std::filesystem::path("shared") / "testdata");
}

}  // namespace

std::filesystem::path TestDataFolder(const char* name) {
    static const std::filesystem::path root = FindTestData();
    return root.empty() ? root : root / name;
}

bool MissingTestDataFails() {
    // A folder named by ORVALE_TESTDATA was given as the test data (`make test` names the one it found): what
    // the tests look for must be in it. One only found above the program may be an older copy.
    const char* given = std::getenv("ORVALE_TESTDATA");
    return given && *given;
}
