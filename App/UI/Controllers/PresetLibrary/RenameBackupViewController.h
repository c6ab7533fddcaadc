#pragma once

// The library's rename-backup sheet; until it comes no such sheet opens.
class RenameBackupViewController {
public:
    // True while a rename sheet is open.
    static bool anotherBackupViewIsExist() { return false; }
};
