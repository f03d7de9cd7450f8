/*
 * Finds the shared test data folder once per process and says whether missing test data should
 * fail the run.
 */
#include "tests/imagefiles/test_data_folder.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace {

std::filesystem::path FindTestData() {
    // A nonempty ORVALE_TESTDATA overrides the search.
    if (const char* given = std::getenv("ORVALE_TESTDATA"); given && *given)
        return given;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    // Walks up from the executable's folder. The loop stops at the root, whose relative path is
    // empty, so the root itself is never searched.
    for (std::filesystem::path folder = program.parent_path(); folder.has_relative_path();
         folder = folder.parent_path()) {
        const std::filesystem::path candidate = folder / "shared" / "testdata";
        if (std::filesystem::is_directory(candidate, error))
            return candidate;
    }
    return {};
}

}  // namespace

std::filesystem::path TestDataFolder(const char* name) {
    // Computed once. When nothing was found, the root is empty and every name maps to an empty
    // path.
    static const std::filesystem::path root = FindTestData();
    return root.empty() ? root : root / name;
}

bool MissingTestDataFails() {
    // Only the exact value "true" counts.
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}
