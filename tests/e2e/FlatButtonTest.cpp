// The two flat buttons under the pointer: their looks, and which presses click.
#include "Harness.h"

#include <gtest/gtest.h>

#include <optional>

TEST(FlatButton, PressMoveOffAndReleaseClicksNothing)
{
    GameFolder game(programPath);
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    Mouse(form, WM_MOUSEMOVE, kSaveButton.x, kSaveButton.y);
    Mouse(form, WM_LBUTTONDOWN, kSaveButton.x, kSaveButton.y, MK_LBUTTON);
    Mouse(form, WM_MOUSEMOVE, 60, 100, MK_LBUTTON);
    Mouse(form, WM_LBUTTONUP, 60, 100);
    // The right button never clicks.
    Mouse(form, WM_RBUTTONDOWN, kSaveButton.x, kSaveButton.y, MK_RBUTTON);
    Mouse(form, WM_RBUTTONUP, kSaveButton.x, kSaveButton.y);
    SendMessageW(form, WM_NULL, 0, 0);
    EXPECT_EQ(program.ExitCode(300), -1) << "still running";
    EXPECT_EQ(GetFileAttributesA(game.settings.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written";

    // Back onto the button before the release: that release clicks.
    Mouse(form, WM_LBUTTONDOWN, kSaveButton.x, kSaveButton.y, MK_LBUTTON);
    Mouse(form, WM_MOUSEMOVE, 60, 100, MK_LBUTTON);
    Mouse(form, WM_MOUSEMOVE, kSaveButton.x, kSaveButton.y, MK_LBUTTON);
    Mouse(form, WM_LBUTTONUP, kSaveButton.x, kSaveButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(Value(game.settings, "ScreenWidth"), kChoices[kDefaultChoice].width);
    EXPECT_EQ(Value(game.settings, "ScreenHeight"), kChoices[kDefaultChoice].height);
}

namespace {

const COLORREF kBlack = RGB(0, 0, 0);

// The Save button's looks as the screen shows them. Its area in the form: the frame runs round it
// less its last column and row.
class SaveButtonOnScreen {
public:
    explicit SaveButtonOnScreen(HWND form) : form_(form) {}

    // Each edge of the frame in its colour, and the last column and row black.
    void ExpectFrame(const ScreenPixels& p, COLORREF topLeft, COLORREF bottomRight) const
    {
        const Edges e = EdgesOf(p);
        EXPECT_EQ(e.left, topLeft);
        EXPECT_EQ(e.top, topLeft);
        EXPECT_EQ(e.right, bottomRight);
        EXPECT_EQ(e.bottom, bottomRight);
        EXPECT_EQ(p.At(0, bottom_), topLeft) << "bottom left corner";
        EXPECT_EQ(p.At(right_, 0), bottomRight) << "top right corner";
        EXPECT_EQ(p.At(right_ + 1, middleY_), kBlack) << "last column";
        EXPECT_EQ(p.At(middleX_, bottom_ + 1), kBlack) << "last row";
    }

    // Waits for a look and gives the screen that showed it. A move is made again on every poll,
    // as a hand on the mouse would: a late pointer event from the display can otherwise undo the
    // look (seen under emulation, with the pointer on the button all along).
    std::optional<ScreenPixels> WaitForLook(COLORREF leftEdge, POINT moveTo = {-1, -1}) const
    {
        std::optional<ScreenPixels> shown;
        const bool seen = WaitUntil(
            [&] {
                if (moveTo.x >= 0)
                    MoveMouse(form_, moveTo.x, moveTo.y);
                shown.emplace(form_, area_);
                return EdgesOf(*shown).left == leftEdge;
            },
            10000);
        return seen ? shown : std::nullopt;
    }

    // Resting: the caption alone, once the window has been painted.
    bool CaptionShown() const
    {
        const ScreenPixels p(form_, area_);
        for (int y = 2; y < bottom_; ++y) {
            for (int x = 2; x < right_; ++x) {
                if (p.At(x, y) == RGB(255, 255, 255))
                    return true;
            }
        }
        return false;
    }

    // The pixels of the caption inside the frame that differ once it is moved one pixel down.
    int CaptionMovedDownDifferences(const ScreenPixels& pressed, const ScreenPixels& resting) const
    {
        int differences = 0;
        for (int y = 2; y < bottom_ - 2; ++y) {
            for (int x = 2; x < right_ - 2; ++x)
                differences += pressed.At(x, y + 1) != resting.At(x, y);
        }
        return differences;
    }

private:
    struct Edges {
        COLORREF left, top, right, bottom;
    };
    Edges EdgesOf(const ScreenPixels& p) const
    {
        return Edges{p.At(0, middleY_), p.At(middleX_, 0), p.At(right_, middleY_), p.At(middleX_, bottom_)};
    }

    HWND form_;
    RECT area_{Px(kSaveBounds.left), Px(kSaveBounds.top), Px(kSaveBounds.left + kSaveBounds.width),
               Px(kSaveBounds.top + kSaveBounds.height)};
    int right_ = area_.right - area_.left - 2;
    int bottom_ = area_.bottom - area_.top - 2;
    int middleX_ = right_ / 2;
    int middleY_ = bottom_ / 2;
};

} // namespace

TEST(FlatButton, ButtonFramesShowHotAndPressedInTheSystemColours)
{
    GameFolder game(programPath);
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    MoveMouse(form, Px(60), Px(100));
    const SaveButtonOnScreen button(form);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);

    ASSERT_TRUE(WaitUntil([&] { return button.CaptionShown(); }, 5000));
    const auto resting = button.WaitForLook(kBlack);
    ASSERT_TRUE(resting);
    button.ExpectFrame(*resting, kBlack, kBlack);

    const auto hot = button.WaitForLook(highlight, kSaveButton);
    ASSERT_TRUE(hot) << "hot";
    button.ExpectFrame(*hot, highlight, shadow);
    Screenshot("button-hot");

    // Pressed, and held on the button. The press and the release are messages that carry their
    // own position, as a release's position decides whether it clicks: a late pointer event of
    // the display can carry a real release onto the button after a move off it (seen under load).
    // The real pointer stays on the button meanwhile, so that its own moves show the same look.
    Mouse(form, WM_LBUTTONDOWN, kSaveButton.x, kSaveButton.y, MK_LBUTTON);
    const auto pressed = button.WaitForLook(shadow, kSaveButton);
    ASSERT_TRUE(pressed) << "pressed";
    button.ExpectFrame(*pressed, shadow, highlight);
    Screenshot("button-pressed");
    EXPECT_EQ(button.CaptionMovedDownDifferences(*pressed, *resting), 0) << "the caption sits one pixel lower while pressed";

    // Off the button before the release: resting again, and the release clicks nothing.
    ASSERT_TRUE(button.WaitForLook(kBlack, {Px(60), Px(100)})) << "resting while held off the button";
    Mouse(form, WM_LBUTTONUP, Px(60), Px(100));
    SendMessageW(form, WM_NULL, 0, 0);
    EXPECT_EQ(program.ExitCode(300), -1) << "still running";
    EXPECT_EQ(GetFileAttributesA(game.settings.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written";

    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
}
