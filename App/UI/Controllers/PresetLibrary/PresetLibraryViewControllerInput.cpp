// The library panel's double clicks, right clicks, drags, search and the
// menu's export and import, in their least form: the search reaches the
// library; the others do nothing yet.

#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

void PresetLibraryViewController::setupDoubleClicks() {}

void PresetLibraryViewController::doubleAction(OrvelTableView*, int) {}

void PresetLibraryViewController::rightMouseUp(const LibraryStructs::SelectedNode&, QMouseEvent*) {}

std::optional<PasteboardWriter> PresetLibraryViewController::pasteboardWriterForRow(OrvelTableView*, int)
{
    return std::nullopt;
}

Qt::DropAction PresetLibraryViewController::validateDrop(OrvelTableView*, const QMimeData&, int, OrvelDropPosition)
{
    return Qt::IgnoreAction;
}

bool PresetLibraryViewController::acceptDrop(OrvelTableView*, const QMimeData&, int, OrvelDropPosition)
{
    return false;
}

Qt::DropActions PresetLibraryViewController::draggingEntered(QDragEnterEvent*) { return Qt::IgnoreAction; }

void PresetLibraryViewController::draggingExited(QDragLeaveEvent*) {}

void PresetLibraryViewController::draggingEnded(QDropEvent*) {}

void PresetLibraryViewController::dragSessionUpdated(bool) {}

void PresetLibraryViewController::searchPatternUpdated(const QString& text)
{
    if (presenter)
        presenter->searchTextUpdated(text);
}

void PresetLibraryViewController::autocompleteUpdated(const QString& text)
{
    if (presenter)
        presenter->autocompleteUpdated(text);
}

void PresetLibraryViewController::searchBarWantShowFilter(FilterViewController*) {}

void PresetLibraryViewController::searchPatternPedalUpdated(std::shared_ptr<UIPedalModel>) {}

void PresetLibraryViewController::searchPatternEffectUpdated(std::shared_ptr<UIPresetModel>) {}

void PresetLibraryViewController::setCurrentSearchCategory(SearchCategory category)
{
    currentSearchCategory = category;
}

void PresetLibraryViewController::importPresets() {}

void PresetLibraryViewController::exportPresets() {}

void PresetLibraryViewController::updateExportPresetsMenuItem(const AppNotification&) {}
