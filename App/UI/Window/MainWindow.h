#pragma once

#include "UI/Common/Support/WeakDelegate.h"

#include <QMainWindow>
#include <QSizeF>

class MainWindowController;

// What the application object hears of its main window.
class MainWindowDelegate {
public:
    virtual ~MainWindowDelegate() = default;
    // The size the window takes for a resize to `proposed`.
    virtual QSizeF windowWillResize(const QSizeF& proposed) = 0;
    virtual void windowDidResize() = 0;
    // The user asked to close the window; false keeps it open.
    virtual bool windowShouldClose() = 0;
};

// The application's one main window, titled "Orvel", with the menu bar
// inside it and the main window's controller as its content. It never closes
// by itself: a close request goes to its delegate, which keeps it open.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Orvel");

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The main window of this process, while it exists.
    static MainWindow* instance();

    void setWindowDelegate(MainWindowDelegate* delegate) { windowDelegate.set(delegate); }
    MainWindowDelegate* delegate() const { return windowDelegate.get(); }

    // Installs the content, which builds its panels (or the refusal sheet).
    void setController(MainWindowController* controller);
    MainWindowController* controller() const { return controller_; }

    // At least the smallest main window, and at least what the open panels need.
    void updateMinimumSize();
    // From now on a close request closes the window: the application ends.
    void allowClosing() { closingAllowed = true; }

Q_SIGNALS:
    // The window is on the display for the first time.
    void firstExposed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    WeakDelegate<MainWindowDelegate> windowDelegate;
    MainWindowController* controller_ = nullptr;
    bool exposedOnce = false;
    bool closingAllowed = false;
};
