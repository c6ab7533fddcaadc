#pragma once

#include <QColor>
#include <QIcon>
#include <QPushButton>

#include <optional>

// A flat button whose title is letter-spaced and drawn in its tint colour,
// and whose image can be swapped for its alternate image. Return and Enter
// press it while it has the focus, as Space does, wherever it stands (a Qt
// button does so only in a dialog).
class OrvelButton : public QPushButton {
    Q_OBJECT
public:
    explicit OrvelButton(QWidget* parent = nullptr);

    // A plain flat button for code that builds its views; the caller sets its
    // title, image and action.
    static OrvelButton* createDefaultButton(QWidget* parent = nullptr);

    // False shows the alternate image, true the main image again.
    bool toggleState() const { return toggleState_; }
    void setToggleState(bool state);

    void setAlternateImage(const QIcon& image) { alternateImage_ = image; }
    QIcon alternateImage() const { return alternateImage_; }
    // The main image kept while the alternate one is shown; none before the first swap.
    QIcon mainStoredImage() const { return mainStoredImage_; }

    float kernValue() const { return kern; }
    void setKernValue(float value) { addCharacterSpacing(value); }
    // Stores the spacing; applies it when the button has a title.
    void addCharacterSpacing(float value);

    // The colour of the title; none: the palette's.
    std::optional<QColor> contentTintColor() const { return tint_; }
    void setContentTintColor(std::optional<QColor> color);
    // The colour the title is drawn in, when it has one of its own.
    std::optional<QColor> titleColor() const { return titleColor_; }

    // Sets the title and applies the stored spacing.
    void setStringValue(const QString& title);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncTintColorWithAttributedString();

    bool toggleState_ = false;
    QIcon mainStoredImage_;
    QIcon alternateImage_;
    float kern = 0;
    std::optional<QColor> tint_;
    std::optional<QColor> titleColor_;
};
