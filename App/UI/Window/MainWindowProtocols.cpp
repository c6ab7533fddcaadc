/*
 * Keeps a view's opacity in a QGraphicsOpacityEffect that is installed only below 1; reading gives
 * 1 for a null view or one without such an effect.
 */
#include "UI/Window/MainWindowProtocols.h"

#include <QGraphicsOpacityEffect>

double viewAlpha(const QWidget* view)
{
    if (!view)
        return 1;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    return effect ? effect->opacity() : 1;
}

void setViewAlpha(QWidget* view, double alpha)
{
    if (!view)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (alpha >= 1) {
        // Fully opaque needs no effect.
        if (effect)
            view->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        // Qt deletes whatever effect the view had before.
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}
