#pragma once

#include <QString>

// The rename backup sheet's requests: the main window closes the sheet, the
// library panel's adapter takes the texts.
class RenameBackupViewControllerDelegate {
public:
    virtual ~RenameBackupViewControllerDelegate() = default;
    virtual void cancelRenameButtonPressed() = 0;
    virtual void cancelImportButtonPressed() = 0;
    virtual void renameButtonPressed(const QString& name, const QString& description) = 0;
    virtual void importButtonPressed(const QString& name, const QString& description) = 0;
};
