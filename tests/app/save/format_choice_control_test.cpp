// The output-format choice control over the registered formats.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "app/ui/save/format_choice_control.h"
#include "imagefiles/image_format_registry.h"

namespace {

TEST(FormatChoiceControl, ListsAndSelectsWritableFormats) {
    RegisterImageFormats();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "formats");
    wxChoice* choice = CreateFormatChoice(frame);
    ASSERT_EQ(choice->GetCount(), 5u);
    EXPECT_EQ(choice->GetSelection(), 0);
    EXPECT_EQ(GetSelectedFormatExtension(choice), "tif");
    // Each extension is matched regardless of case and through its alias, JPEG to jpg and tiff to
    // tif, while gif and qorimage fall back to tif.
    const struct {
        const char* extension;
        const char* selected;
    } cases[] = {{"JPEG", "jpg"}, {"tiff", "tif"}, {"png", "png"}, {"gif", "tif"}, {"qorimage", "tif"}};
    for (const auto& c : cases) {
        // Moving to bmp first means a case that expects tif shows the fallback, not a selection
        // left over from the case before.
        SelectFormatByExtension(choice, "bmp");
        SelectFormatByExtension(choice, c.extension);
        EXPECT_EQ(GetSelectedFormatExtension(choice), c.selected) << c.extension;
    }
    frame->Destroy();
    ImageFormatRegistry::UnregisterAll();
}

}  // namespace
