/*
 * Draws a tab as an icon and a name over a rounded background and reports presses to its delegate.
 * fill takes the icon, text and tag from a tab model, and the tag becomes the index that onClick
 * passes on. A press does not alter the tab's own look; that changes only through selected, which
 * also tells accessibility clients.
 */
#include "UI/Controllers/EditorPanel/EditorControls/EditorTabView.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Controllers/EditorPanel/EditorImage.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kIconSize = 16;
// Half of kHeight, so the ends are semicircles; changing one constant means changing the other.
constexpr double kSelectionRadius = 13;
constexpr int kHeight = 26;

} // namespace

EditorTabView::EditorTabView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);

    selectionView_ = new QWidget(this);
    selectionView_->setObjectName(QStringLiteral("selectionView"));
    selectionView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setIbCornerRadius(selectionView_, kSelectionRadius);
    setIbBackgroundColor(selectionView_, OrvelColors::folderCellColor());

    icon_ = new EditorImage(this);
    icon_->setObjectName(QStringLiteral("icon"));
    icon_->setFixedSize(kIconSize, kIconSize);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("name"));
    QFont font = QFontDatabase::font(QStringLiteral("Roboto Condensed"), QStringLiteral("Regular"), 12);
    font.setPixelSize(12);
    name_->setFont(font);
    // Keeps the label at the size of its text, so the row cannot stretch or squeeze it.
    name_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QPalette palette = name_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    name_->setPalette(palette);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 12, 0);
    row->setSpacing(6);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(name_, 0, Qt::AlignVCenter);

    // What the button looks like unselected, until it is filled and chosen.
    selected(false);
}

void EditorTabView::fill(const UIEditorTab& model)
{
    icon_->setImageNamed(model.icon);
    // With the icon hidden the row drops its 16 pixels and the 6 of spacing, so the name starts at
    // the left margin.
    icon_->setVisible(icon_->hasImage());
    name_->setText(model.name);
    index = model.tag;
    updateGeometry();
}

void EditorTabView::selected(bool isSelected)
{
    // Compared before selected_ is overwritten, so that repeating the same selection sends no
    // notification.
    const bool changed = selected_ != isSelected;
    selected_ = isSelected;
    const double alpha = isSelected ? 1.0 : 0.4;
    setViewAlpha(icon_, alpha);
    setViewAlpha(name_, alpha);
    // In a state change event a set flag means that this state changed, not its new value. So
    // selected is true here for deselection too, and clients read the actual value through
    // addAccessibleStates.
    if (changed)
        AccessibleControl::notifyStateChanged(this, [] {
            QAccessible::State state;
            state.selected = true;
            return state;
        }());
}

void EditorTabView::onClick()
{
    if (delegate)
        delegate->tabSelected(index);
}

QString EditorTabView::name() const { return name_->text(); }

QWidget* EditorTabView::iconView() const { return icon_; }

void EditorTabView::addAccessibleStates(QAccessible::State& state) const
{
    state.selectable = true;
    state.selected = selected_;
}

void EditorTabView::doAccessibleAction(const QString& action)
{
    if (action == QAccessibleActionInterface::pressAction())
        onClick();
}

void EditorTabView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void EditorTabView::resizeEvent(QResizeEvent* event)
{
    // The background is not in the row layout, so it has to follow the tab's size here; lowering
    // it keeps it behind the icon and name.
    selectionView_->setGeometry(rect());
    selectionView_->lower();
    QWidget::resizeEvent(event);
}

void EditorTabView::mouseReleaseEvent(QMouseEvent* event)
{
    // The index is reported on release, and only if the pointer is still over the tab.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        onClick();
    QWidget::mouseReleaseEvent(event);
}

void EditorTabView::keyPressEvent(QKeyEvent* event)
{
    // Key_Return is the main key and Key_Enter the keypad's, so both are tested.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

const bool NibLoadable::Registered::editorTabView = NibLoadable::registerClass<EditorTabView>();
