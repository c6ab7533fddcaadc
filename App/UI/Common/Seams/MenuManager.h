#pragma once

class QMenuBar;

// The Edit menu's copy and paste items, enabled while a preset table has a
// selected row.
class MenuManager {
public:
    // The application's main menu; the menu controller sets it.
    static void setMainMenu(QMenuBar* menu);
    static QMenuBar* mainMenu();

    // Enables or disables the items named "copy" and "paste" of the main
    // menu's "Edit" menu. Whatever is missing is skipped.
    static void updateCopyPasteMenu(bool isEnabled);
};
