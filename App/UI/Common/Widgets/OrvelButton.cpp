/*
 * Keeps a button's title spacing, title colour and image swap in step. Each setter stores its
 * value first, and the steps that need a title are skipped until setStringValue brings one. The
 * spacing path and the tint path both end in the same palette update.
 */
#include "UI/Common/Widgets/OrvelButton.h"

#include "UI/Common/Style/LetterSpacing.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
bool sameImage(const QIcon& a, const QIcon& b) { return a.cacheKey() == b.cacheKey(); }
} // namespace

OrvelButton::OrvelButton(QWidget* parent) : QPushButton(parent) {}

OrvelButton* OrvelButton::createDefaultButton(QWidget* parent)
{
    auto* button = new OrvelButton(parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    return button;
}

void OrvelButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, so that bit is masked out; Ctrl+Return and the
    // like go on to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // A held key sends repeats; they are accepted but do not click again.
        if (isEnabled() && !event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void OrvelButton::setToggleState(bool state)
{
    toggleState_ = state;
    if (icon().isNull() || alternateImage_.isNull())
        return;
    if (state) {
        if (!mainStoredImage_.isNull())
            setIcon(mainStoredImage_);
        return;
    }
    // On a second false call the alternate image is already showing, and storing it would lose the
    // main image.
    if (!sameImage(icon(), alternateImage_))
        mainStoredImage_ = icon();
    setIcon(alternateImage_);
}

void OrvelButton::addCharacterSpacing(float value)
{
    kern = value;
    if (text().isEmpty())
        return;
    applyLetterSpacing(*this, value);
    syncTintColorWithAttributedString();
}

void OrvelButton::setContentTintColor(std::optional<QColor> color)
{
    tint_ = color;
    if (!text().isEmpty())
        syncTintColorWithAttributedString();
}

void OrvelButton::setStringValue(const QString& title)
{
    setText(title);
    addCharacterSpacing(kern);
}

void OrvelButton::syncTintColorWithAttributedString()
{
    titleColor_ = tint_;
    QPalette colours = palette();
    // The button's own palette may still hold an earlier tint, so the untinted colour comes from
    // the parent or the application.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    colours.setBrush(QPalette::ButtonText, tint_ ? QBrush(*tint_) : inherited.buttonText());
    setPalette(colours);
}
