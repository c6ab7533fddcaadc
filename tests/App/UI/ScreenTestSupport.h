#pragma once

#include "App/SystemLayer/StoreTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPoint>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QWidget>

namespace screentest {

// The one widget application of the screen tests, made by the first test that
// needs it and kept to the end of the process: Qt's animation timers outlive
// an application object, so a second one would never see them tick.
class Application {
public:
    Application()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "screen_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    bool hasGui() const { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
};

// Saves what `widget` drew as artifacts/screens/<name>.png of the build tree,
// for a reviewer to look at; true when it was written.
inline bool saveScreen(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(ORVEL_SCREEN_ARTIFACTS_DIR);
    if (!QDir().mkpath(folder))
        return false;
    return widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Shows `window` at `geometry` and waits until the display has it on screen.
inline bool showAndExpose(QWidget& window, const QRect& geometry)
{
    window.setGeometry(geometry);
    window.show();
    return QTest::qWaitForWindowExposed(&window, 10000);
}

// The settings of the application in a temporary folder of the test's own.
class TemporarySettings {
public:
    TemporarySettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.path()));
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).clear();
    }

private:
    storetest::TempFolder folder;
};

// Synthesised drags of the left button over `widget`: the pointer positions
// are screen points, so a widget that moves during the drag still gets the
// pointer where it really is.
class Pointer {
public:
    explicit Pointer(QWidget& target) : widget(target) {}
    void press(QPoint local)
    {
        origin = widget.mapToGlobal(local);
        QTest::mousePress(&widget, Qt::LeftButton, {}, local);
    }
    // Moves to the press point plus `offset` (y downward, as on the screen).
    void moveBy(QPoint offset) { QTest::mouseMove(&widget, widget.mapFromGlobal(origin + offset)); }
    void releaseAt(QPoint offset)
    {
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, widget.mapFromGlobal(origin + offset));
    }

private:
    QWidget& widget;
    QPoint origin;
};

} // namespace screentest
