/*
 * A line edit that serves both as a static label and as an editable field with letter-spaced text.
 * An editable field registers a watch for outside presses at construction, and detectClick is what
 * that watch runs. Gaining the focus is reported to the delegate before the base class handles the
 * event.
 */
#include "UI/Common/Widgets/OrvelTextField.h"

#include "UI/Common/Style/LetterSpacing.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>

OrvelTextField::OrvelTextField(QWidget* parent) : OrvelTextField(parent, OutsidePresses::watched) {}

OrvelTextField::OrvelTextField(QWidget* parent, OutsidePresses presses) : QLineEdit(parent)
{
    if (presses == OutsidePresses::watched)
        setupClickOutside();
    setFrame(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
}

void OrvelTextField::addCharacterSpacing(float value)
{
    kern = value;
    if (text().isEmpty())
        return;
    applyLetterSpacing(*this, value);
}

void OrvelTextField::setStringValue(const QString& text)
{
    setText(text);
    addCharacterSpacing(kern);
}

void OrvelTextField::setupAsStaticField()
{
    setFrame(false);
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Mouse events go to the widget behind, so a label lying on a row does not swallow the row's
    // clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // What it shows is what a screen reader reads as its name.
    nameAfterText(text());
    // Later text changes keep the name current; UniqueConnection stops a second call of this
    // method from connecting twice.
    connect(this, &QLineEdit::textChanged, this, &OrvelTextField::nameAfterText, Qt::UniqueConnection);
}

void OrvelTextField::nameAfterText(const QString& text)
{
    // Each new name is an accessibility event; the same name again is none.
    if (text != accessibleName())
        setAccessibleName(text);
}

void OrvelTextField::changeAttributedString(const QString& text)
{
    if (this->text().isEmpty())
        return;
    setText(text);
}

void OrvelTextField::setupClickOutside()
{
    addDetectOutsideClick({QPointer<QWidget>(this)}, [this] { detectClick(); });
}

void OrvelTextField::detectClick()
{
    QWidget* focus = QApplication::focusWidget();
    const bool isText =
        qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus);
    // The focused widget is matched by kind and object name. When it does not match, the watch
    // stays in place for a later press.
    if (!isText || focus->objectName() != objectName())
        return;
    removeCloseOnOutsideClick();
    if (QWidget* windowFocus = window()->focusWidget())
        windowFocus->clearFocus();
}

void OrvelTextField::focusInEvent(QFocusEvent* event)
{
    if (auto* delegate = orvelDelegate.get())
        delegate->textFieldBecomeFirstResponder(this);
    QLineEdit::focusInEvent(event);
}
