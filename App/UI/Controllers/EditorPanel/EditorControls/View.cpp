/*
 * Applies a node's background and initial visibility to a plain container widget, then registers
 * observers through which later changes of the enabled state and visibility reach it.
 */
#include "UI/Controllers/EditorPanel/EditorControls/View.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorNodeLayout.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QPointer>

namespace {

constexpr double kDisabledAlpha = 0.4;

} // namespace

View::View(QWidget* parent) : QWidget(parent) { EditorNodeLayout::of(this); }

void View::setup(const std::shared_ptr<UIEditorView>& model)
{
    if (!model)
        return;
    setIbBackgroundColor(this, model->background);
    // Only a hidden node is acted on: showing a widget that has no parent yet would open it as a
    // window.
    if (!model->getIsVisible())
        setVisible(false);
    ControlParts::showDisabledHint(this, *model, model->getIsEnabled());
    // The wrapper reports both on the main thread.
    model->registerEnabledObserver(
        [self = QPointer<View>(this), node = std::weak_ptr<UIEditorView>(model)](bool enabled) {
            // The node is held weakly because it stores this very observer; a shared pointer here
            // would form a cycle and keep the node alive.
            const auto held = node.lock();
            if (!self || !held)
                return;
            setViewAlpha(self, enabled ? held->getOpacity() : kDisabledAlpha);
            ControlParts::showDisabledHint(self, *held, enabled);
        });
    model->registerVisibilityObserver([self = QPointer<View>(this)](bool visible) {
        if (self)
            self->setVisible(visible);
    });
}
