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
    EXPECT_EQ(Value(game.settings, "ScreenWidth"), "800");
    EXPECT_EQ(Value(game.settings, "ScreenHeight"), "600");
}

TEST(FlatButton, ButtonFramesShowHotAndPressedInTheSystemColours)
{
    GameFolder game(programPath);
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    MoveMouse(form, Px(60), Px(100));

    // The button's area in the form: the frame runs round it less its last column and row.
    const RECT area{Px(kSaveBounds.left), Px(kSaveBounds.top), Px(kSaveBounds.left + kSaveBounds.width),
                    Px(kSaveBounds.top + kSaveBounds.height)};
    const int right = area.right - area.left - 2;
    const int bottom = area.bottom - area.top - 2;
    const int middleX = right / 2;
    const int middleY = bottom / 2;
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF black = RGB(0, 0, 0);
    struct Edges {
        COLORREF left, top, right, bottom;
    };
    auto edges = [&](const ScreenPixels& p) {
        return Edges{p.At(0, middleY), p.At(middleX, 0), p.At(right, middleY), p.At(middleX, bottom)};
    };
    auto expectFrame = [&](const ScreenPixels& p, COLORREF topLeft, COLORREF bottomRight) {
        const Edges e = edges(p);
        EXPECT_EQ(e.left, topLeft);
        EXPECT_EQ(e.top, topLeft);
        EXPECT_EQ(e.right, bottomRight);
        EXPECT_EQ(e.bottom, bottomRight);
        EXPECT_EQ(p.At(0, bottom), topLeft) << "bottom left corner";
        EXPECT_EQ(p.At(right, 0), bottomRight) << "top right corner";
        EXPECT_EQ(p.At(right + 1, middleY), black) << "last column";
        EXPECT_EQ(p.At(middleX, bottom + 1), black) << "last row";
    };
    // Waits for a look and gives the screen that showed it. A move is made again on every poll,
    // as a hand on the mouse would: a late pointer event from the display can otherwise undo the
    // look (seen under emulation, with the pointer on the button all along).
    auto waitForLook = [&](COLORREF leftEdge, POINT moveTo = {-1, -1}) {
        std::optional<ScreenPixels> shown;
        const bool seen = WaitUntil(
            [&] {
                if (moveTo.x >= 0)
                    MoveMouse(form, moveTo.x, moveTo.y);
                shown.emplace(form, area);
                return edges(*shown).left == leftEdge;
            },
            10000);
        return seen ? shown : std::nullopt;
    };
    auto captionShown = [&](const ScreenPixels& p) {
        for (int y = 2; y < bottom; ++y) {
            for (int x = 2; x < right; ++x) {
                if (p.At(x, y) == RGB(255, 255, 255))
                    return true;
            }
        }
        return false;
    };

    // Resting: the caption alone, once the window has been painted.
    ASSERT_TRUE(WaitUntil([&] { return captionShown(ScreenPixels(form, area)); }, 5000));
    const auto resting = waitForLook(black);
    ASSERT_TRUE(resting);
    expectFrame(*resting, black, black);

    const auto hot = waitForLook(highlight, kSaveButton);
    ASSERT_TRUE(hot) << "hot";
    expectFrame(*hot, highlight, shadow);
    Screenshot("button-hot");

    // Pressed, and held on the button. The press and the release are messages that carry their
    // own position, as a release's position decides whether it clicks: a late pointer event of
    // the display can carry a real release onto the button after a move off it (seen under load).
    // The real pointer stays on the button meanwhile, so that its own moves show the same look.
    Mouse(form, WM_LBUTTONDOWN, kSaveButton.x, kSaveButton.y, MK_LBUTTON);
    const auto pressed = waitForLook(shadow, kSaveButton);
    ASSERT_TRUE(pressed) << "pressed";
    expectFrame(*pressed, shadow, highlight);
    Screenshot("button-pressed");
    // The caption sits one pixel lower while pressed.
    int differences = 0;
    for (int y = 2; y < bottom - 2; ++y) {
        for (int x = 2; x < right - 2; ++x)
            differences += pressed->At(x, y + 1) != resting->At(x, y);
    }
    EXPECT_EQ(differences, 0);

    // Off the button before the release: resting again, and the release clicks nothing.
    ASSERT_TRUE(waitForLook(black, {Px(60), Px(100)})) << "resting while held off the button";
    Mouse(form, WM_LBUTTONUP, Px(60), Px(100));
    SendMessageW(form, WM_NULL, 0, 0);
    EXPECT_EQ(program.ExitCode(300), -1) << "still running";
    EXPECT_EQ(GetFileAttributesA(game.settings.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written";

    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
}
