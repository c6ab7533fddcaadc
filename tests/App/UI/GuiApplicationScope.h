#pragma once

#include <QApplication>

#include <memory>

// A widget application for the test when none exists yet, ended with the scope.
class GuiApplicationScope {
public:
    GuiApplicationScope()
    {
        if (!QCoreApplication::instance())
            own = std::make_unique<QApplication>(argc, argv);
    }
    bool hasGui() const { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

private:
    int argc = 1;
    char name[10] = "app_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> own;
};
