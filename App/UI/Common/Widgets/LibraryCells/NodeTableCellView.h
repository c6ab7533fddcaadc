#pragma once

#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Widgets/CustomOrvelTextView.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Models/LibraryStructs.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class NodeTableCellView;
class UINode;

// What a library row cell reports to the list that shows it.
class NodeTableCellViewDelegate {
public:
    virtual ~NodeTableCellViewDelegate() = default;
    // The cell's chevron was clicked (folder-like rows only).
    virtual void shevronDidClicked(NodeTableCellView* cell) = 0;
    // A rename in the cell was committed with `name`, exactly as typed.
    virtual void nodeDidRename(NodeTableCellView* cell, const QString& name) = 0;
};

// The base of every library row: the row it shows, its name in an in-place
// rename editor held to the row's kind, the indentation by nesting level,
// the selection, insertion-marker and drop-frame overlays and a thin
// underline. The tables reuse cells from row to row: setupCell rewrites all
// the row decides. Main thread.
class NodeTableCellView : public QWidget, public OrvelTextViewDelegate {
    Q_OBJECT
public:
    explicit NodeTableCellView(QWidget* parent = nullptr);
    ~NodeTableCellView() override;

    static constexpr double baseLeftOffset = 4;
    static constexpr double offsetPerLevel = 16;

    // The row of the last setup.
    std::shared_ptr<UINode> _model;
    // Which table shows the cell; set by its list before setup.
    std::optional<LibraryStructs::TableViewType> tableViewType;
    // The chevron shows the row's open state; off in the three-table layout.
    bool isShevronActive = true;
    // The row can hold others (folder-like cells).
    virtual bool hasNestedNodes() const { return false; }

    void setDelegate(NodeTableCellViewDelegate* delegate) { delegate_.set(delegate); }
    NodeTableCellViewDelegate* delegate() const { return delegate_.get(); }

    // Opens the row's name for renaming in place.
    void makeTitleNameFirstResponder();
    void setSelected(bool selected);
    void setDragOver(bool dragOver);
    void setDragOverFrame(bool dragOver);
    // The content's left margin: 4 + 16 per nesting level.
    void updateLeftConstraint(int levelNesting);
    double leftConstraint() const { return leftConstraint_; }
    void setLeftConstraint(double constant);

    // Shows `data`; subclasses run this first, then fill their own parts.
    virtual void setupCell(const std::shared_ptr<UINode>& data, bool isThreeTableLayout);
    // After a reload that kept the cell: when `data` is the row of the last
    // setup, in the same layout and with the same count, only what a setup
    // clears besides the row's own parts is cleared (a rename in progress,
    // the overlays), and true; false when it would show otherwise (a setup
    // is needed).
    bool keepFor(const std::shared_ptr<UINode>& data, bool isThreeTableLayout);

    // The cell's own background, painted under everything.
    void setBackgroundColor(std::optional<QColor> color);
    std::optional<QColor> backgroundColor() const { return background_; }

    // ---- OrvelTextViewDelegate
    void orvelTextViewDidChange(const QString& text) override;

    // ---- parts, read by the lists and tests
    CustomOrvelTextView* titleNameLabel() const { return titleNameLabel_; }
    QWidget* underlineView() const { return underlineView_; }
    QWidget* selectedView() const { return selectedView_; }
    QWidget* selectorView() const { return selectorView_; }
    QWidget* selectorFrameView() const { return selectorFrameView_; }
    // The name's text as shown.
    QString shownName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Places the parts from the content's left margin; subclasses place
    // their own after calling this.
    virtual void layoutParts();
    // The name's frame, between `left` and `right`, centred.
    void placeName(int left, int right);
    void reportChevronClick();

private:
    WeakDelegate<NodeTableCellViewDelegate> delegate_;
    double leftConstraint_ = baseLeftOffset;
    std::optional<QColor> background_;
    // The count of the folder-like row of the last setup.
    std::int64_t setupCount_ = 0;
    CustomOrvelTextView* titleNameLabel_ = nullptr;
    QWidget* underlineView_ = nullptr;
    QWidget* selectedView_ = nullptr;
    QWidget* selectorView_ = nullptr;
    QWidget* selectorFrameView_ = nullptr;
};
