#include "UI/Common/Widgets/Popups/PopupHost.h"

#include <QMainWindow>
#include <QPointer>

namespace PopupHost {

namespace {

QPointer<QMainWindow>& installed()
{
    static QPointer<QMainWindow> host;
    return host;
}

} // namespace

void install(QMainWindow* window) { installed() = window; }

QMainWindow* window() { return installed().data(); }

} // namespace PopupHost
