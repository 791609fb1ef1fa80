// The exit and game-over dialogs: every button gives the canvas its command,
// and each dialog stays, fades out or hides as its button says.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogTestUtil.h"
#include "game/dialogs/ExitDlgSprite.h"
#include "game/dialogs/GameOverDialog.h"

using namespace dialogtest;

namespace {

// Origin of both dialogs; the presses add kDx and kDy to the button positions given to addButton,
// so those positions are taken as relative to the dialog.
constexpr int kDx = 160, kDy = 130;

// What a case expects once its button is pressed: Open keeps the dialog shown, Closing starts a
// fade that ends hidden after ticking, Hidden means already invisible with no fade.
enum class After { Open, Closing, Hidden };

struct Case {
    const char* dialog;
    const char* button;
    const char* command;
    After after;
};

// The dialog of that kind with its buttons in a column, 50 px apart.
DialogSprite* makeDialog(const std::string& kind, const char* const* buttons, int count) {
    // The kind "exit" gives an ExitDlgSprite; any other string gives a GameOverDialog.
    DialogSprite* d = kind == "exit" ? static_cast<DialogSprite*>(new ExitDlgSprite())
                                     : static_cast<DialogSprite*>(new GameOverDialog());
    initSprite(d, nullptr, {kDx, kDy, 480, 340, 1, 1, 0});
    // Button i sits at local x 147 and y 84 + 50 * i, so y is 84, 134, 184 and 234 for four
    // buttons.
    for (int i = 0; i < count; ++i) addButton(d, buttons[i], 147, 84 + 50 * i, 60, 30, 1);
    return d;
}

TEST(SmallDialogs, ButtonsProduceTheirCommands) {
    const char* exitButtons[] = {"ExitClose", "bMenuOptions", "bMenuInstructions", "EndGame"};
    const char* overButtons[] = {"retry", "OverMenu"};
    const Case cases[] = {
        {"exit", "ExitClose", "CLOSED", After::Closing},
        {"exit", "bMenuOptions", "bMenuOptions", After::Open},
        {"exit", "bMenuInstructions", "bMenuInstructions", After::Open},
        {"exit", "EndGame", "EndGame", After::Closing},
        {"over", "retry", "retry", After::Hidden},
        {"over", "OverMenu", "OverMenu", After::Hidden},
    };
    // Each case builds its own dialog and releases it at the end, so no state carries over from
    // one press to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.button);
        const bool exit = std::string(c.dialog) == "exit";
        const char* const* names = exit ? exitButtons : overButtons;
        const int count = exit ? 4 : 2;
        DialogSprite* d = makeDialog(c.dialog, names, count);
        int index = 0;
        while (std::string(names[index]) != c.button) ++index;
        // The press lands 3 px right of the button's left edge and 5 px below its top; for
        // "EndGame" (index 3) that is x 310, y 130 + 84 + 150 + 5 = 369.
        Routed r = press(d, kDx + 150, kDy + 84 + 50 * index + 5);
        EXPECT_TRUE(r.taken);
        EXPECT_EQ(r.command, c.command);
        switch (c.after) {
        case After::Open: EXPECT_TRUE(d->isOpen()); break;
        case After::Closing:
            EXPECT_TRUE(d->isClosing());
            // Ten frames are enough for the closing fade to finish and hide the dialog.
            tick(d, 10);
            EXPECT_FALSE(d->isVisible());
            break;
        case After::Hidden: EXPECT_FALSE(d->isVisible()); break;
        }
        d->release();
    }
}

TEST(SmallDialogs, PressesOffTheButtonsStayInsideTheModalDialog) {
    const char* exitButtons[] = {"ExitClose", "bMenuOptions", "bMenuInstructions", "EndGame"};
    DialogSprite* d = makeDialog("exit", exitButtons, 4);
    // One point lies inside the dialog but off every button, the other lies outside the dialog;
    // both are taken with no command because the dialog is modal.
    for (auto [x, y] : {std::pair{kDx + 5, kDy + 5}, std::pair{5, 5}}) {
        Routed r = press(d, x, y);
        EXPECT_TRUE(r.taken);
        EXPECT_EQ(r.command, "");
        EXPECT_TRUE(d->isOpen());
    }
    d->release();
}

}  // namespace
