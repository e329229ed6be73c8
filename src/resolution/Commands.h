// The two commands of the main window, driven by check states and a close action so that
// they run with or without a window.
#pragma once

#include "Choices.h"

#include <cstddef>
#include <functional>

namespace resolution {

using IsChecked = std::function<bool(std::size_t row)>;
using SaveChoice = std::function<void(const Choice&)>;
using CloseWindow = std::function<void()>;

// "Save && Exit": tests every row in table order, saves each checked one, then closes.
// An error from a save leaves at once: later rows stay untested and nothing is closed.
void SaveAndExit(const IsChecked& isChecked, const SaveChoice& save, const CloseWindow& close);

// "Exit without saving": closes and writes nothing.
void ExitWithoutSaving(const CloseWindow& close);

} // namespace resolution
