#pragma once

#include "UI/Common/Models/LibraryStructs.h"

#include <QColor>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CustomOrvelTextView;
class OutlineCellView;

// What a cell asks of the tree it was made for (the trees' IROutlineView).
class OutlineCellHost {
public:
    virtual ~OutlineCellHost() = default;
    // Opens the cell's name at `index` for renaming in `window`.
    virtual void startRename(const QModelIndex& index, OutlineCellView& cell, QWidget* window) = 0;
};

class OutlineCellViewDelegate {
public:
    virtual ~OutlineCellViewDelegate() = default;
    // A rename of the cell's name was committed with `name`, as typed.
    virtual void nodeDidRename(OutlineCellView* cell, const QString& name) = 0;
};

// What the cell of one row of the impulse-response trees shows: the trees'
// item delegate paints it, and the rename editor opens over its name.
// Filled by `setupCell`; what the windows set besides stays until they set
// it again.
class OutlineCellView {
public:
    virtual ~OutlineCellView() = default;

    // The name as shown, upper-cased by `setupCell`.
    QString name;
    QColor nameColor;
    // The rename editor's rules.
    bool needFilter = false;
    bool isCendralJQ = false;
    bool isFolderName = false;
    bool selectorHidden = true;
    bool selectorFrameHidden = true;
    QColor underlineColor;
    // Read-only pedal content; the cell itself does not act on it.
    bool isFinal = false;
    std::optional<LibraryStructs::OutlineViewType> outlineViewType;
    OutlineCellViewDelegate* delegate = nullptr;

    // The view (an OutlineCellHost) and row the cell was made for.
    QPointer<QWidget> outlineView;
    QPersistentModelIndex index;
    // The node's identifier, which outlives the row: the trees are rebuilt
    // whenever the pedal reports a change, also while a name is being typed.
    std::optional<std::string> uuid;

    virtual void setupCell(const QString& name, const QString& ext);
    // Opens the name for renaming in `window`; nothing without a window or view.
    void makeTitleNameFirstResponder(QWidget* window);
    // Gives `editor` the cell's name, font and rules.
    void configureEditor(CustomOrvelTextView& editor) const;
    // A committed rename: the name takes the text, then the delegate hears it.
    void orvelTextViewDidChange(const QString& text);
};

class FileOutlineCellView : public OutlineCellView {
public:
    QString extText;
    QColor extColor;
    bool fileIconHidden = false;
    QIcon fileIcon;
    // The name's left offset in points.
    int nameLabelLeftOffset = 5;
    bool isActive = false;

    // An empty `ext` marks a pedal file, shown with the IR file icon.
    void setupCell(const QString& name, const QString& ext) override;
    void setActive(bool active);

private:
    QIcon iconOff;
    QIcon iconOn;
};

class FolderOutlineCellView : public OutlineCellView {
public:
    QIcon folderIcon;
    QString countText;
    QColor countColor;
    bool loadingIndicatorHidden = true;

    // `count` items; with `showLimit` shown against `limit`, red at the limit.
    void setupCell(const QString& name, int count, bool showLimit, int limit);
};

// What a row shows behind its cell: background, selection, the active mark
// and the drop highlight.
class BackOutlineCellView {
public:
    bool selectorFrameHidden = true;
    bool activeViewHidden = true;
    bool isFolder = false;
    bool isActive = false;
    // None for a file row: no background of its own.
    std::optional<QColor> background;
    // The active mark's corners: rounded on its left side only.
    static constexpr double activeCornerRadius = 2;

    void setupCell(bool folder);
    void setActive(bool active);
    // The selection's fill; none when the row's highlight style is none.
    std::optional<QColor> selectionColor(bool highlightStyleNone = false) const;

    static QColor selectedFolderColor() { return QColor(0x40, 0x43, 0x48); }
    static QColor selectedFileColor() { return QColor(0x3A, 0x3B, 0x3D); }
};
