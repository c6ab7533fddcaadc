/*
 * Joins four separate checks into one answer: the first that reports an open sheet ends the
 * search, and false means that all four said no.
 */
#include "Shell/SheetFlags.h"

#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/PresetLibrary/RenameBackupViewController.h"
#include "UI/Controllers/PresetLibrary/UploadBackupViewController.h"
#include "UI/Controllers/RightPedalPanel/CreateBackupViewController.h"

bool anotherSheetIsExist()
{
    return AlertMenuViewController::anotherAlertIsExist() || RenameBackupViewController::anotherBackupViewIsExist() ||
           UploadBackupViewController::anotherBackupViewIsExist() ||
           CreateBackupViewController::anotherBackupViewIsExist();
}
