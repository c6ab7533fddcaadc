#pragma once

#include "UI/Common/PlaceholderView.h"

class PresetLibraryPresenterWrapper;

// The preset library. Its own views come with the screen itself; until then it is
// an empty panel that shows where it sits.
class PresetLibraryViewController : public PlaceholderView {
public:
    explicit PresetLibraryViewController(QWidget* parent = nullptr) : PlaceholderView(QStringLiteral("PresetLibraryViewController"), parent) {}

    PresetLibraryPresenterWrapper* presenter = nullptr;

    // Row heights of the library's tables: presets, folders and pedal
    // folders, backups.
    static constexpr int defaultHeightCell = 34;
    static constexpr int folderHeightCell = 42;
    static constexpr int backupHeightCell = 58;
};
