// The two commands of the main window, driven by check states and a close action so that
// they run with or without a window. Templates, so that the window's lambdas are called
// directly rather than through a type-erased wrapper each.
#pragma once

#include "Choices.h"

#include <cstddef>

namespace resolution {

// "Save && Exit": tests every row in table order, saves each checked one, then closes.
// An error from a save leaves at once: later rows stay untested and nothing is closed.
//   isChecked(std::size_t row) -> bool, save(const Choice&), close()
template <class IsChecked, class SaveChoice, class CloseWindow>
void SaveAndExit(const IsChecked& isChecked, const SaveChoice& save, const CloseWindow& close)
{
    // Deliberately no early exit: every row is asked, as the window may hold more than one check.
    for (std::size_t row = 0; row < kChoices.size(); ++row) {
        if (isChecked(row))
            save(kChoices[row]);
    }
    close();
}

// "Exit without saving": closes and writes nothing.
template <class CloseWindow>
void ExitWithoutSaving(const CloseWindow& close)
{
    close();
}

} // namespace resolution
