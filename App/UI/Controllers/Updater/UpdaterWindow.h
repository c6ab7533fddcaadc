#pragma once

#include "UI/Common/Seams/IUpdaterWindow.h"
#include "UI/Common/Widgets/Accessibility.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CloseButton;
class SpinnerView;
class UpdaterView;
class UpdaterViewModelWrapper;

// The firmware updater, laid over the whole main window: a dimmed backdrop
// with a rounded panel in it, whose top strip holds the close control and
// whose content is the updater's main view. A spinner turns until the main
// view is in place. The screens that open it know it as an IUpdaterWindow.
// While it is open it keeps the keyboard: Tab and Backtab go round its own
// controls, and no key or shortcut reaches the window it covers; closed, it
// gives the focus back where it was. A screen reader meets a dialog named
// after it.
class UpdaterWindow : public QWidget, public IUpdaterWindow, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr int panelWidth = 720;
    static constexpr int panelHeight = 480;
    static constexpr int topPanelHeight = 32;

    explicit UpdaterWindow(QWidget* parent = nullptr);
    ~UpdaterWindow() override;

    // Run once the window has taken itself off screen.
    std::function<void()> onClose;

    // Builds the content around the bridge, which the main view keeps.
    void showUpdater(std::shared_ptr<UpdaterViewModelWrapper> viewModel);
    // Takes the window off screen (the main view closes its bridge first), then runs `onClose`.
    void close();
    // A pedal is being programmed: the close control and Escape do nothing meanwhile.
    bool isProgramming() const;

    // ---- IUpdaterWindow
    QWidget* widget() override { return this; }
    void setOnClose(std::function<void()> handler) override { onClose = std::move(handler); }
    void setOnUpdated(std::function<void(const QString& version)> handler) override { onUpdated_ = std::move(handler); }
    // Around a bridge over a view model of the setup.
    void showUpdater(const Updater::UpdaterSetup* setup) override;

    // The panel and its parts.
    QWidget* windowPanel() const { return window_; }
    QWidget* windowContainer() const { return windowContainer_; }
    QWidget* topPanel() const { return topPanel_; }
    CloseButton* closeButton() const { return closeButton_; }
    QWidget* content() const { return content_; }
    SpinnerView* progress() const { return progress_; }
    UpdaterView* updaterView() const { return updaterView_; }
    UpdaterViewModelWrapper* viewModel() const;

    // What Tab and Backtab go round, in the order they are drawn: the close
    // control, then the main view's.
    QList<QWidget*> focusRing() const;

    QAccessible::Role accessibleRole() const override { return QAccessible::Dialog; }
    QString accessibleText() const override { return QStringLiteral("Firmware Updater"); }

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    // Gives the focus to the shown page, or else to this window, unless one
    // of its controls shown has it.
    void takeFocus();

    QWidget* windowContainer_ = nullptr;
    QWidget* window_ = nullptr;
    QWidget* topPanel_ = nullptr;
    CloseButton* closeButton_ = nullptr;
    QWidget* content_ = nullptr;
    SpinnerView* progress_ = nullptr;
    UpdaterView* updaterView_ = nullptr;
    bool closed_ = false;
    std::function<void(const QString& version)> onUpdated_;
    // Where the focus was in the covered window when this one opened.
    QPointer<QWidget> focusBefore_;
};
