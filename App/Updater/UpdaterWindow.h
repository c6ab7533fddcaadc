#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class OrvelButton;
class QLabel;
class UpdaterViewModelWrapper;

// The firmware updater, laid over the whole main window. Until its own views
// come it names the pedal it is for and offers one way out, CLOSE.
class UpdaterWindow : public QWidget {
    Q_OBJECT
public:
    explicit UpdaterWindow(QWidget* parent = nullptr);
    ~UpdaterWindow() override;

    // Run once the window has left the main window.
    std::function<void()> onClose;

    // Builds the updater's content around the view model, which it keeps.
    void showUpdater(std::unique_ptr<UpdaterViewModelWrapper> viewModel);
    // The user's close: the window leaves its parent, then `onClose` runs.
    void close();

    UpdaterViewModelWrapper* viewModel() const { return viewModel_.get(); }
    OrvelButton* closeButton() const { return closeButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<UpdaterViewModelWrapper> viewModel_;
    QLabel* title_ = nullptr;
    QLabel* device_ = nullptr;
    OrvelButton* closeButton_ = nullptr;
};
