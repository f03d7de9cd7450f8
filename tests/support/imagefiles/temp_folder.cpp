/*
 * mkdtemp replaces the six X's to make a uniquely named folder. The destructor removes it with all
 * its contents and ignores errors.
 */
#include "support/imagefiles/temp_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvale-test-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}
