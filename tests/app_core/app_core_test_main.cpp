// The display-free application tests: the toolkit's base is initialised (standard paths, configuration,
// image handlers need it), no window system is touched. The user's own folders are never used.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

#include "support/app_core/isolated_home.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!IsolateUserFolders())
        return 1;
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    wxImage::AddHandler(new wxPNGHandler());
    return RUN_ALL_TESTS();
}
