#pragma once
// The one widget application of the application benchmarks.

#include <QApplication>
#include <QFocusEvent>
#include <QString>
#include <QWidget>

#include <string_view>
#include <vector>

// The widgets need an application; without a display it draws off screen.
inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "orvel_app_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// A key as the keyboard gives it: the key and the text it types.
struct TypedKey {
    Qt::Key key;
    QString text;
};

// The keys that type `word` (lower-case letters), then `backspaces` backspaces.
inline std::vector<TypedKey> typedThenDeleted(std::string_view word, int backspaces)
{
    std::vector<TypedKey> keys;
    for (const char letter : word)
        keys.push_back({Qt::Key(Qt::Key_A + (letter - 'a')), QString(QLatin1Char(letter))});
    for (int i = 0; i < backspaces; ++i)
        keys.push_back({Qt::Key_Backspace, QString()});
    return keys;
}

// Gives the widget the keyboard's focus as a click does, and runs what that posts.
inline void focusAsByClick(QWidget* widget)
{
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(widget, &focus);
    QCoreApplication::processEvents();
}
