#include "Commands.h"

namespace resolution {

void SaveAndExit(const IsChecked& isChecked, const SaveChoice& save, const CloseWindow& close)
{
    // Deliberately no early exit: every row is asked, as the window may hold more than one check.
    for (std::size_t row = 0; row < kChoices.size(); ++row) {
        if (isChecked(row))
            save(kChoices[row]);
    }
    close();
}

void ExitWithoutSaving(const CloseWindow& close)
{
    close();
}

} // namespace resolution
