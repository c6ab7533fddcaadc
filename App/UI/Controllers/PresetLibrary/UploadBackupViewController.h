#pragma once

// The library's upload-backup sheet; until it comes no such sheet opens.
class UploadBackupViewController {
public:
    // True while an upload sheet is open.
    static bool anotherBackupViewIsExist() { return false; }
};
