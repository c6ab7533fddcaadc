#pragma once

// True while a sheet that keeps context menus shut is open: an alert, then
// the rename, upload and create-backup sheets, read in that order.
bool anotherSheetIsExist();
