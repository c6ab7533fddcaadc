/*
 * Provides what library rows share: setup from a node, the editable name, overlays, background and
 * manual layout. setupCell stores the node and resets the reused cell, and keepFor later compares
 * against that stored state to tell whether a full setup can be skipped. Changes of margin or size
 * go through the virtual layoutParts, so subclass parts move along. Renames and chevron clicks
 * leave through the delegate, and the node itself is not modified here.
 */
#include "UI/Common/Widgets/LibraryCells/NodeTableCellView.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Models/ViewID.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Models/UINode.h"

#include <QPainter>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kCellNameHeight = 22;
constexpr int kNameRightInset = 8;

// A part drawn by a function, never in the pointer's way.
class PaintedView : public QWidget {
public:
    PaintedView(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint)
        : QWidget(parent), paint_(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paint_(painter, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> paint_;
};

} // namespace

NodeTableCellView::NodeTableCellView(QWidget* parent) : QWidget(parent)
{
    setObjectName(metaObject()->className());
    selectedView_ = new PaintedView(this, [](QPainter& painter, const QRect& area) {
        QColor fill = OrvelColors::borderGray();
        fill.setAlphaF(0.35f);
        painter.fillRect(area, fill);
    });
    selectedView_->setObjectName(QStringLiteral("selectedView"));
    titleNameLabel_ = new CustomOrvelTextView(this);
    titleNameLabel_->setObjectName(QStringLiteral("titleNameLabel"));
    // A committed rename comes back to the cell through orvelTextViewDidChange.
    titleNameLabel_->setDelegate(this);
    underlineView_ = new QWidget(this);
    underlineView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    underlineView_->setObjectName(QStringLiteral("underlineView"));
    selectorView_ = new PaintedView(
        this, [](QPainter& painter, const QRect& area) { painter.fillRect(area, OrvelColors::yellowAccent1()); });
    selectorView_->setObjectName(QStringLiteral("selectorView"));
    selectorFrameView_ = new PaintedView(this, [](QPainter& painter, const QRect& area) {
        painter.setPen(QPen(OrvelColors::yellowAccent1(), 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel inwards on each side, the line one pixel wide runs along the centres of the
        // border pixels and stays inside the widget.
        painter.drawRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5));
    });
    selectorFrameView_->setObjectName(QStringLiteral("selectorFrameView"));
    for (QWidget* overlay : {selectedView_, selectorView_, selectorFrameView_})
        overlay->hide();
    // The selection fill goes to the bottom of the child stack, so the name and the parts that
    // subclasses add later are drawn over it.
    selectedView_->lower();
}

NodeTableCellView::~NodeTableCellView() = default;

void NodeTableCellView::makeTitleNameFirstResponder()
{
    if (!titleNameLabel_) {
        std::puts("trying rename cell without title text field");
        return;
    }
    titleNameLabel_->startRename(false);
}

// setupCell and keepFor hide this overlay, so a selection has to be applied after them.
void NodeTableCellView::setSelected(bool selected) { selectedView_->setVisible(selected); }

void NodeTableCellView::setDragOver(bool dragOver)
{
    selectorView_->setVisible(dragOver);
    // Subclasses create their parts after this constructor, which puts them above the marker until
    // it is raised.
    if (dragOver)
        selectorView_->raise();
}

void NodeTableCellView::setDragOverFrame(bool dragOver)
{
    selectorFrameView_->setVisible(dragOver);
    if (dragOver)
        selectorFrameView_->raise();
}

void NodeTableCellView::updateLeftConstraint(int levelNesting)
{
    setLeftConstraint(baseLeftOffset + levelNesting * offsetPerLevel);
}

void NodeTableCellView::setLeftConstraint(double constant)
{
    leftConstraint_ = constant;
    // The call is virtual: during the base setupCell it already runs the subclass's layout, before
    // the subclass has filled its parts for the new row.
    layoutParts();
}

void NodeTableCellView::setupCell(const std::shared_ptr<UINode>& data, bool isThreeTableLayout)
{
    _model = data;
    setIbBackgroundColor(underlineView_, OrvelColors::activePanelControl());
    // Also the record of the layout this setup was made for, which keepFor reads back.
    isShevronActive = !isThreeTableLayout;
    const bool preset = data && data->nodeType() == UINodeType::preset;
    const UIPedalType type = data ? data->pedalType : UIPedalType::undefined;
    titleNameLabel_->setDelegate(this);
    titleNameLabel_->disablePaste = preset;
    // Paste is off for presets of all devices, the filter is on only for presets of devices that
    // are not DC, and the JQ flag narrows that filter further.
    titleNameLabel_->needFilter = preset && !UIPedalTypeHelper::isDCDevice(type);
    titleNameLabel_->isCendralJQ = titleNameLabel_->needFilter && UIPedalTypeHelper::isJQDevice(type);
    // Ends an edit left from the previous row before the new name goes in; its commit would
    // otherwise be reported for the new row.
    titleNameLabel_->cancelRename();
    titleNameLabel_->setColor(OrvelColors::defaultTextColor());
    // Only a missing node or a missing name shows the placeholder; a name that is present but
    // empty is shown as it is.
    titleNameLabel_->setString(data && data->name ? *data->name : QStringLiteral("EMPTY"));
    // The three-table layout has no indentation, so the margin is 4 there, while a node at level 2
    // in the other layout gets 4 + 2 * 16 = 36.
    updateLeftConstraint(isThreeTableLayout || !data ? 0 : static_cast<int>(data->levelNode));
    for (QWidget* overlay : {selectedView_, selectorView_, selectorFrameView_})
        overlay->hide();
    const auto* folder = dynamic_cast<const UIFolderNodeProtocol*>(data.get());
    // A copy is kept because the node is shared and its count can change in place, which comparing
    // pointers would not reveal.
    setupCount_ = folder ? folder->count : 0;
}

// Compares the node's identity, the layout and the count only. A new name or colour on the same
// node is not noticed here and needs setupCell.
bool NodeTableCellView::keepFor(const std::shared_ptr<UINode>& data, bool isThreeTableLayout)
{
    // isShevronActive holds the opposite of the layout flag, so equal values mean the layout
    // changed: a setup with false stored true, and asking with true now rejects the cell.
    if (!data || data != _model || isShevronActive == isThreeTableLayout)
        return false;
    const auto* folder = dynamic_cast<const UIFolderNodeProtocol*>(data.get());
    if ((folder ? folder->count : 0) != setupCount_)
        return false;
    titleNameLabel_->cancelRename();
    for (QWidget* overlay : {selectedView_, selectorView_, selectorFrameView_})
        overlay->hide();
    return true;
}

void NodeTableCellView::setBackgroundColor(std::optional<QColor> color)
{
    background_ = std::move(color);
    update();
}

// The new text is shown at once; storing it is left to the delegate, and without one it stays in
// the label only.
void NodeTableCellView::orvelTextViewDidChange(const QString& text)
{
    titleNameLabel_->setString(text);
    if (auto* listener = delegate_.get())
        listener->nodeDidRename(this, text);
}

QString NodeTableCellView::shownName() const
{
    return titleNameLabel_->textField() ? titleNameLabel_->textField()->stringValue() : QString();
}

void NodeTableCellView::paintEvent(QPaintEvent*)
{
    if (!background_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), *background_);
}

void NodeTableCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void NodeTableCellView::layoutParts()
{
    selectedView_->setGeometry(rect());
    selectorFrameView_->setGeometry(rect());
    // The marker covers the bottom two pixels, including the row of the underline.
    selectorView_->setGeometry(0, height() - 2, width(), 2);
    underlineView_->setGeometry(0, height() - 1, width(), 1);
    // A default frame for the name; subclasses with more parts call placeName again with narrower
    // bounds.
    placeName(static_cast<int>(std::lround(leftConstraint_)), width() - kNameRightInset);
}

void NodeTableCellView::placeName(int left, int right)
{
    // In a row 30 high the name starts at (30 - 22) / 2 = 4. When the parts leave no room, the
    // width becomes 0 instead of negative.
    titleNameLabel_->setGeometry(left, (height() - kCellNameHeight) / 2, std::max(0, right - left), kCellNameHeight);
}

void NodeTableCellView::reportChevronClick()
{
    if (auto* listener = delegate_.get())
        listener->shevronDidClicked(this);
}
