#pragma once

class CreateBackupViewControllerDelegate;
class PedalPresetsBackupAdapterDelegate;
class PedalPresetsViewControllerDelegate;
class RightPedalPanelDelegate;
class SearchBarView;

// The pedal's preset list as the right panel embeds it in its PRESETS page:
// what the panel hands the list, and the parts of the list's adapter that the
// panel's READ and WRITE and the main window's backup sheet, opened by the
// panel's CREATE BACKUP, reach. The list's view controller implements it.
class PedalPresetsPage {
public:
    virtual ~PedalPresetsPage() = default;
    // The panel: it confirms the list's slot replacements and swaps.
    virtual void setDelegate(PedalPresetsViewControllerDelegate* delegate) = 0;
    // The search bar the list shares with the panel, which owns it.
    virtual void setSearchBar(SearchBarView* searchBar) = 0;
    // Carries out the panel's confirmed READ and WRITE; none while the list
    // has no bridge.
    virtual RightPedalPanelDelegate* readWriteHandler() const = 0;
    // Runs the backup the sheet asks for; none while the list has no bridge.
    virtual CreateBackupViewControllerDelegate* backupRunner() const = 0;
    // The open backup sheet: told of the running backup's progress and result.
    virtual void setBackupSheet(PedalPresetsBackupAdapterDelegate* sheet) = 0;
};
