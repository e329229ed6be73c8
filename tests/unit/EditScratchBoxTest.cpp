// The cut made in a real, hidden edit control gives what the window-free cut gives.
#include "PathCases.h"
#include "SettingsPath.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// A bare top-level window to parent the edit box, as the form does.
class Host final : public TWinControl {
public:
    explicit Host(const LayoutObject& layout) : TWinControl(nullptr, layout, Scaler{})
    {
        CreateParams params;
        params.className = "STATIC";
        params.style = WS_POPUP;
        params.bounds = {0, 0, 100, 100};
        CreateHandle(params, false);
    }
};

} // namespace

TEST(EditScratchBox, CutsLikeTheTextModelForEveryPath)
{
    const LayoutObject hostLayout = ParseLayout("object Host: THost\nend");
    Host host(hostLayout);
    TEdit edit(host, ParseLayout("object Edit1: TEdit\n  Text = 'Edit1'\n  Visible = False\nend"), Scaler{});
    resolution::EditScratchBox<TEdit> box(edit);

    // One edit box for every call, in both orders, as the window keeps one for its life.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < std::size(kPathCases); ++i) {
            const PathCase& c = kPathCases[pass == 0 ? i : std::size(kPathCases) - 1 - i];
            resolution::TextScratchBox model;
            EXPECT_EQ(resolution::SettingsPath(c.programPath, box), c.settingsPath) << c.programPath;
            resolution::SettingsPath(c.programPath, model);
            EXPECT_EQ(edit.Text(), model.Text()) << c.programPath;
            EXPECT_EQ(edit.MaxLength(), model.MaxLength()) << c.programPath;
        }
    }
    EXPECT_FALSE(IsWindowVisible(edit.Handle()));
}
