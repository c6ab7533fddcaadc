/*
 * Registers a factory for each of the two row kinds under the identifier it is asked for by.
 */
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetCells.h"

#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetTableCellView.h"

QString PedalPresetCells::presetCellId() { return QStringLiteral("PedalPresetTableCellView"); }
QString PedalPresetCells::loaderCellId() { return QStringLiteral("PedalLoaderCellView"); }

void registerPedalPresetCells()
{
    // The initialiser of a function-local static runs once, even when several threads call, so
    // further calls register nothing.
    static const bool done = [] {
        addCellMaker(PedalPresetCells::presetCellId(),
                     [](QWidget* parent) { return new PedalPresetTableCellView(parent); });
        addCellMaker(PedalPresetCells::loaderCellId(), [](QWidget* parent) { return new PedalLoaderCellView(parent); });
        return true;
    }();
    (void)done;
}
