// The display-free application tests: the toolkit's base is initialised (standard paths, configuration,
// image handlers need it), no window system is touched.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    wxImage::AddHandler(new wxPNGHandler());
    return RUN_ALL_TESTS();
}
