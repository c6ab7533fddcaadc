/*
 * Wraps one screen in a top-level window that is deleted once closed. The content joins a column
 * without margins, which makes it a child of the window, so it is destroyed together with it.
 */
#include "UI/Debug/DebugWindow.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/Accessibility.h"

#include <QCloseEvent>
#include <QVBoxLayout>

DebugWindow::DebugWindow(QWidget* parent, QWidget* content)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
      content_(content)
{
    setObjectName(QStringLiteral("DebugWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A screen reader finds it a frame named by its title.
    AccessibleControl::installFactories();
    setIbBackgroundColor(this, OrvelColors::activePanelControl());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (content)
        column->addWidget(content);
}

void DebugWindow::closeEvent(QCloseEvent* event)
{
    // Sent before the base class handles the close, so listeners still find the window and its
    // content alive.
    Q_EMIT windowWillClose();
    QWidget::closeEvent(event);
}
