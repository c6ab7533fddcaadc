/*
 * Builds a row of items from a switcher model and keeps their marks in step with its value. A
 * click, key or accessibility press on an item runs onClick, which tells the delegate;
 * EditorSwitch then marks the item at once and writes its index to the model. Values from the
 * model come the other way, through the observer to updateSelectedUI, which writes nothing back.
 * The model is held weakly, so once it is gone a click changes only the marks.
 */
#include "UI/Controllers/EditorPanel/EditorControls/EditorSwitch.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/EditorImage.h"
#include "UI/Controllers/EditorPanel/EditorNodeLayout.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 20;
constexpr int kIndicatorHeight = 2;

} // namespace

// ---- SwitchItem

SwitchItem::SwitchItem(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    icon_ = new EditorImage(this);
    icon_->setObjectName(QStringLiteral("icon"));
    icon_->setFixedSize(kIconSize, kIconSize);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("label"));
    label_->setAlignment(Qt::AlignCenter);
    QFont font = QFontDatabase::font(QStringLiteral("Roboto Condensed"), QStringLiteral("Regular"), 10);
    // The size passed to QFontDatabase::font is in points; this replaces it with 10 pixels, which
    // does not depend on the screen's DPI.
    font.setPixelSize(10);
    label_->setFont(font);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, OrvelColors::defaultTextColor());
    label_->setPalette(palette);
    selectionIndicator_ = new QWidget(this);
    selectionIndicator_->setObjectName(QStringLiteral("selectionIndicator"));
    selectionIndicator_->setFixedHeight(kIndicatorHeight);
    setIbBackgroundColor(selectionIndicator_, OrvelColors::yellowAccent1());
    // Half of the 2 pixel height gives a radius of 1, which rounds the bar's ends fully.
    setIbCornerRadius(selectionIndicator_, kIndicatorHeight / 2.0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 2);
    column->setSpacing(3);
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    column->addWidget(label_, 0, Qt::AlignHCenter);
    column->addWidget(selectionIndicator_);
}

void SwitchItem::setup(const UIEditorSwitcherItem& model)
{
    icon_->setImageNamed(model.icon);
    label_->setText(model.name);
}

void SwitchItem::setSelected(bool isSelected)
{
    selected_ = isSelected;
    // Hidden, the indicator keeps its place in the column.
    QSizePolicy policy = selectionIndicator_->sizePolicy();
    // Otherwise the column would lose the bar's 2 pixels and the 3 of spacing above it, and an
    // item's height would depend on its selection.
    policy.setRetainSizeWhenHidden(true);
    selectionIndicator_->setSizePolicy(policy);
    selectionIndicator_->setVisible(isSelected);
    setViewAlpha(this, isSelected ? 1.0 : 0.4);
}

void SwitchItem::onClick()
{
    if (delegate)
        delegate->itemSelected(static_cast<int>(index));
}

QString SwitchItem::accessibleText() const { return label_->text(); }

void SwitchItem::addAccessibleStates(QAccessible::State& state) const
{
    state.checkable = true;
    state.checked = selected_;
}

void SwitchItem::doAccessibleAction(const QString& action)
{
    if (action == QAccessibleActionInterface::pressAction())
        onClick();
}

void SwitchItem::keyPressEvent(QKeyEvent* event)
{
    if (ControlParts::isClickKey(event)) {
        onClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Accepting the left press keeps it from passing to the parent and brings the matching release
// here, where the click is decided.
void SwitchItem::mousePressEvent(QMouseEvent* event)
{
    // A click into an inactive window selects at once.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void SwitchItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the item cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        onClick();
    QWidget::mouseReleaseEvent(event);
}

// ---- EditorSwitch

EditorSwitch::EditorSwitch(QWidget* parent) : QWidget(parent)
{
    itemsContainer_ = new QWidget(this);
    itemsContainer_->setObjectName(QStringLiteral("itemsContainer"));
    auto* row = new QHBoxLayout(itemsContainer_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    EditorNodeLayout::of(this)->addPinned(itemsContainer_, EditorPins::edges());
}

void EditorSwitch::setup(const std::shared_ptr<UIEditorView>& model)
{
    const auto switcher = std::dynamic_pointer_cast<UIEditorSwitcher>(model);
    // A model of another type leaves model_ empty and adds no items.
    model_ = switcher;
    if (!switcher)
        return;
    auto* row = static_cast<QHBoxLayout*>(itemsContainer_->layout());
    qint64 position = 0;
    for (const auto& entry : switcher->items) {
        // The position advances even when an item cannot be made, so indexes keep matching the
        // model's entries: if the second of three fails, the other two still have 0 and 2.
        const qint64 at = position++;
        auto* item = NibLoadable::createFromNib<SwitchItem>();
        if (!item)
            continue;
        item->setup(entry);
        item->index = at;
        // Top and bottom on the row's.
        row->addWidget(item);
        item->delegate = this;
    }
    // Values come on the main thread.
    switcher->registerValueObserver(
        [self = QPointer<EditorSwitch>(this)](std::int32_t value, std::int32_t, std::int32_t) {
            if (!self)
                return;
            // The count is read at each notification and is 0 once the model is gone. With three
            // entries, values 0 to 2 move the mark, while -1 or 3 leaves it where it was.
            const auto model = self->model_.lock();
            const auto count = model ? static_cast<std::int32_t>(model->items.size()) : 0;
            if (value >= 0 && value < count)
                self->updateSelectedUI(value);
        });
}

void EditorSwitch::updateSelectedUI(int index)
{
    // Each item is set, not just the chosen one, so the former mark is cleared; an index that no
    // item has clears them all.
    for (SwitchItem* item : items())
        item->setSelected(item->index == index);
}

void EditorSwitch::itemSelected(int index)
{
    updateSelectedUI(index);
    if (const auto model = model_.lock())
        model->setValue(static_cast<std::int32_t>(index));
}

QList<SwitchItem*> EditorSwitch::items() const
{
    QList<SwitchItem*> found;
    auto* row = itemsContainer_->layout();
    // Reading the layout gives the items in row order, and the cast skips entries that hold no
    // SwitchItem.
    for (int position = 0; position < row->count(); ++position)
        if (auto* item = qobject_cast<SwitchItem*>(row->itemAt(position)->widget()))
            found.append(item);
    return found;
}

// The constant exists for its initialiser, which registers the class during static initialisation.
const bool NibLoadable::Registered::editorSwitch = NibLoadable::registerClass<EditorSwitch>();

const bool NibLoadable::Registered::switchItem = NibLoadable::registerClass<SwitchItem>();
