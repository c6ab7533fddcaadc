#pragma once

#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Controllers/ValueEditor/NumberTextFieldDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class OrvelButton;
class OrvelTextField;
class QParallelAnimationGroup;
class ValueEditorViewModel;

// The popup numeric editor: it slides down over a container while the area
// behind it dims, shows one parameter's value as editable text with its unit,
// takes a typed number or fraction, hands it to the value editor and goes.
//
// Give it a view model, then call showSelf with the view to cover. Whoever
// holds the popup releases it once it has gone.
class ValueEditorViewController : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double backdropAlpha READ backdropAlpha WRITE setBackdropAlpha)
public:
    explicit ValueEditorViewController(QWidget* parent = nullptr);
    ~ValueEditorViewController() override;

    void setViewModel(ValueEditorViewModel* viewModel) { viewModel_ = viewModel; }
    ValueEditorViewModel* viewModel() const { return viewModel_; }

    // Nothing here calls it; kept for the screen that shows the popup.
    std::function<void()> onClose;

    void showSelf(QWidget* container);

    // Actions.
    void closePressed();
    void applay();
    void enterPressed();
    void displayModePressed(OrvelButton* sender);
    void cancelOperation();

    // "a/b" as the shortest decimal of a ÷ b (each part read as the number at
    // its start, 0 without one; 1/0 gives inf); other texts as they are.
    static QString resolveFraction(const QString& text);

    // Outlets.
    OrvelTextField* timeText() const { return timeText_; }
    QWidget* timeSwitchStack() const { return timeSwitchStack_; }
    int timeSwitchContainerHeight() const { return timeSwitchContainerHeight_; }
    OrvelTextField* unitLabel() const { return unitLabel_; }
    const QList<OrvelButton*>& buttons() const { return buttons_; }
    QWidget* card() const { return card_; }

    // The slide-down; none before showSelf.
    QParallelAnimationGroup* slideAnimation() const { return slide_; }

    double backdropAlpha() const { return backdropAlpha_; }
    void setBackdropAlpha(double alpha);

Q_SIGNALS:
    // The popup left its container.
    void removed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadViewIfNeeded();
    void setupUI();
    void setupButtons(QWidget* buttonContainer, const QStringList& buttonNames, int selected);
    void setTimeSwitchContainerHeight(int height);
    void callValueUpdated();
    void removeFromContainer();

    QPointer<ValueEditorViewModel> viewModel_;
    OrvelTextField* timeText_ = nullptr;
    QWidget* timeSwitchStack_ = nullptr;
    int timeSwitchContainerHeight_ = 0;
    OrvelTextField* unitLabel_ = nullptr;
    QWidget* card_ = nullptr;
    NumberTextFieldDelegate* numberDelegate_ = nullptr;
    QList<OrvelButton*> buttons_;
    std::optional<Pinning> constraints_;
    QParallelAnimationGroup* slide_ = nullptr;
    double backdropAlpha_ = 0;
    bool loaded_ = false;
};
