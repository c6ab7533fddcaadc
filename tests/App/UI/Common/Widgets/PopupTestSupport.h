#pragma once

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"

#include "App/UI/ScreenTestSupport.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace popuptest {

// A press and release of `button` on the window at `at`, seen first by the
// window as a real click is.
inline void clickWindow(QWidget& window, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(window.windowHandle(), button, {}, at);
    QTest::mouseRelease(window.windowHandle(), button, {}, at);
}

// A view that counts the presses that reach it, by button.
class PressTarget : public QWidget {
public:
    using QWidget::QWidget;
    int left = 0;
    int right = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        (event->button() == Qt::RightButton ? right : left) += 1;
        event->accept();
    }
};

// Waits until `object` is destroyed; true when it is gone.
inline bool waitGone(QObject* object)
{
    QPointer<QObject> watched(object);
    if (!watched)
        return true;
    QSignalSpy gone(watched.data(), &QObject::destroyed);
    return gone.wait(10000) || !watched;
}

// A main window of 1000 x 700 whose content is the popups' container, on the
// display, with the registry empty.
class PopupHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        window = std::make_unique<QMainWindow>();
        content = new QWidget;
        content->setObjectName(QStringLiteral("content"));
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, OrvelColors::activePanelControl());
        content->setPalette(palette);
        content->setAutoFillBackground(true);
        window->setCentralWidget(content);
        ASSERT_TRUE(screentest::showAndExpose(*window, QRect(0, 0, 1000, 700)));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
    }

    void TearDown() override
    {
        // What a test's callbacks captured is gone by now.
        if (PopupWindowView* open = ContextMenuObserver::shared().openMenu())
            open->viewClosed = nullptr;
        ContextMenuObserver::shared().willOpenContextMenu(nullptr);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    screentest::Application app;
    std::unique_ptr<QMainWindow> window;
    QWidget* content = nullptr;
};

} // namespace popuptest
