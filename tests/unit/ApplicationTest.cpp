// The application's own window: the taskbar entry's title and icon. Checked in process, since
// Wine answers no other process's request for a window's icon.
#include "Application.h"
#include "Handles.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(Application, TaskbarEntryCarriesTheTitleAndTheMainIcon)
{
    Application->Initialize();
    Application->SetTitle("Kolvane Utility");
    HWND entry = Application->Handle();
    ASSERT_NE(entry, nullptr);
    char title[64] = {};
    GetWindowTextA(entry, title, sizeof title);
    EXPECT_STREQ(title, "Kolvane Utility");
    EXPECT_NE(GetClassLongPtrA(entry, GCLP_HICON), 0);

    const struct {
        WPARAM which;
        int size;
    } icons[] = {{ICON_BIG, GetSystemMetrics(SM_CXICON)}, {ICON_SMALL, GetSystemMetrics(SM_CXSMICON)}};
    for (const auto& expected : icons) {
        SCOPED_TRACE(expected.which);
        auto icon = reinterpret_cast<HICON>(SendMessageA(entry, WM_GETICON, expected.which, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        const UniqueBitmap color(info.hbmColor), mask(info.hbmMask); // the copies GetIconInfo made
        BITMAP bitmap{};
        GetObjectA(color.Get(), sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, expected.size);
    }
}
