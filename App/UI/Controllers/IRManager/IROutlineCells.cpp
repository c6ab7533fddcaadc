/*
 * Fills in the state of the pedal and computer tree cells: texts, colours, icons, offsets and
 * hidden flags, set here as plain values. The file and folder setups run the shared setup first,
 * then add their own parts. Renaming goes through the outline view's host, which is handed the
 * cell; edited text comes back into the cell and on to its delegate.
 */
#include "UI/Controllers/IRManager/IROutlineCells.h"

#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Widgets/CustomOrvelTextView.h"

void OutlineCellView::setupCell(const QString& text, const QString&)
{
    underlineColor = OrvelColors::activePanelControl();
    name = text.toUpper();
    needFilter = true;
    isCendralJQ = true;
    selectorHidden = true;
    selectorFrameHidden = true;
    // A colour that is already valid survives a repeated setup.
    if (!nameColor.isValid())
        nameColor = OrvelColors::defaultTextColor();
}

void OutlineCellView::makeTitleNameFirstResponder(QWidget* window)
{
    // The cast also gives null when the view is gone or is no cell host, and the rename is then
    // silently skipped.
    auto* host = dynamic_cast<OutlineCellHost*>(outlineView.data());
    if (!window || !host || !index.isValid())
        return;
    host->startRename(QModelIndex(index), *this, window);
}

void OutlineCellView::configureEditor(CustomOrvelTextView& editor) const
{
    editor.setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    editor.setString(name);
    editor.setColor(nameColor);
    editor.needFilter = needFilter;
    editor.isCendralJQ = isCendralJQ;
    editor.isFolder = isFolderName;
}

void OutlineCellView::orvelTextViewDidChange(const QString& text)
{
    // Stored before the delegate is told, so the cell it receives already holds the new name;
    // unlike in setup, the text is not upper-cased here.
    name = text;
    if (delegate)
        delegate->nodeDidRename(this, text);
}

void FileOutlineCellView::setupCell(const QString& text, const QString& ext)
{
    OutlineCellView::setupCell(text, ext);
    isFolderName = false;
    extColor = OrvelColors::disabledTextColor();
    extText = ext.toUpper();
    // Without an extension text the icon takes the room, so the name starts at 33; with one the
    // icon is hidden and the name starts at 5.
    if (ext.isEmpty()) {
        iconOff = imageNamed(QStringLiteral("icon-ir-file-off"));
        iconOn = imageNamed(QStringLiteral("icon-ir-file-on"));
        nameLabelLeftOffset = 33;
    } else {
        fileIconHidden = true;
        nameLabelLeftOffset = 5;
    }
}

void FileOutlineCellView::setActive(bool active)
{
    isActive = active;
    nameColor = active ? OrvelColors::yellowAccent1() : OrvelColors::defaultTextColor();
    // Picks from the icons loaded by setup, so setup has to come first.
    fileIcon = active ? iconOn : iconOff;
}

void FolderOutlineCellView::setupCell(const QString& text, int count, bool showLimit, int limit)
{
    OutlineCellView::setupCell(text, QString());
    isFolderName = true;
    folderIcon = Constants::Image::folder();
    countText = QString::number(count);
    if (showLimit) {
        countText = QStringLiteral("%1/%2").arg(count).arg(limit);
        // Reaching the limit already counts as full: with a limit of 50, "49/50" keeps the default
        // colour and "50/50" turns red.
        countColor = count < limit ? OrvelColors::defaultTextColor() : OrvelColors::redCrl9();
    }
    loadingIndicatorHidden = true;
}

void BackOutlineCellView::setupCell(bool folder)
{
    isFolder = folder;
    selectorFrameHidden = true;
    background = folder ? std::optional<QColor>(OrvelColors::folderCellColor()) : std::nullopt;
}

void BackOutlineCellView::setActive(bool active)
{
    isActive = active;
    activeViewHidden = !active;
}

std::optional<QColor> BackOutlineCellView::selectionColor(bool highlightStyleNone) const
{
    if (highlightStyleNone)
        return std::nullopt;
    return isFolder ? selectedFolderColor() : selectedFileColor();
}
