/*
 * Builds the row of tab buttons for a tab bar node and keeps the selected mark in step with it.
 * The setup step fills the row and registers for the node's tab changes; a button's click and such
 * a change both end in tabSelected, which tells the model and then queues the marking. The layout
 * is the one list of the buttons, read again at each marking. The model is held weakly, so the
 * view does not keep it alive.
 */
#include "UI/Controllers/EditorPanel/EditorControls/TabBar.h"

#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorNodeLayout.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>

namespace {

constexpr int kButtonSpacing = 8;

} // namespace

TabBar::TabBar(QWidget* parent) : QWidget(parent)
{
    tabsStackView_ = new QWidget(this);
    tabsStackView_->setObjectName(QStringLiteral("tabsStackView"));
    auto* row = new QHBoxLayout(tabsStackView_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kButtonSpacing);
    row->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
}

void TabBar::setup(const std::shared_ptr<UIEditorView>& model)
{
    const auto bar = std::dynamic_pointer_cast<UIEditorTabBar>(model);
    model_ = bar;
    EditorNodeLayout::of(this)->addPinned(tabsStackView_, EditorPins::edges());
    if (!bar)
        return;
    auto* row = static_cast<QHBoxLayout*>(tabsStackView_->layout());
    int made = 0;
    for (const auto& tab : bar->tabs) {
        auto* button = NibLoadable::createFromNib<EditorTabView>();
        if (!button)
            continue;
        // Tags count the buttons made, not the tabs read, so a skipped tab leaves no gap: the
        // button after it takes the next number. The first button made starts selected.
        button->selected(made == 0);
        tab->tag = made++;
        button->fill(*tab);
        button->delegate = this;
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    // The model's own tab changes may come on another thread: the buttons
    // are marked on the main thread only.
    bar->registerTabUpdatedObserver([self = QPointer<TabBar>(this)](std::int32_t index) {
        // The application is the context because the bar may already be gone; the guarded pointer
        // is tested only once the call runs.
        QMetaObject::invokeMethod(
            qApp,
            [self, index] {
                if (self)
                    self->tabSelected(index);
            },
            Qt::QueuedConnection);
    });
}

void TabBar::tabSelected(int index)
{
    if (const auto model = model_.lock())
        model->pressTab(index);
    // With the bar as context, a marking still waiting when the bar is destroyed is dropped. An
    // index that matches no button clears every mark.
    QMetaObject::invokeMethod(
        this,
        [this, index] {
            const auto all = buttons();
            for (int position = 0; position < all.size(); ++position)
                all[position]->selected(position == index);
        },
        Qt::QueuedConnection);
}

QList<EditorTabView*> TabBar::buttons() const
{
    QList<EditorTabView*> found;
    auto* row = tabsStackView_->layout();
    for (int position = 0; position < row->count(); ++position)
        if (auto* button = qobject_cast<EditorTabView*>(row->itemAt(position)->widget()))
            found.append(button);
    return found;
}
