#pragma once

// The create-backup sheet of the right panel; until it comes no such sheet opens.
class CreateBackupViewController {
public:
    // True while a create-backup sheet is open.
    static bool anotherBackupViewIsExist() { return false; }
};
