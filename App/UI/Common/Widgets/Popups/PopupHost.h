#pragma once

class QMainWindow;

// The window the popups open in. The application's main window installs
// itself when it is made; the host is held weakly, so there is none once that
// window has gone (the popups then take the first main window there is).
// Main thread.
namespace PopupHost {

void install(QMainWindow* window);
QMainWindow* window();

} // namespace PopupHost
