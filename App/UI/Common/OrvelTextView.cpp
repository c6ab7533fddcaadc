/*
 * Plain text editor that can hold its input to a character rule. With needFilter set, typed keys,
 * input-method commits and pasted text each pass through shouldChangeText before they reach the
 * document. That method answers whether the caller may insert the text, and sometimes inserts an
 * upper-case form itself and answers no. The overrides then either hand the event to
 * QPlainTextEdit or drop the text.
 */
#include "UI/Common/OrvelTextView.h"

#include "SystemLayer/OSAL/Wrappers/_TextFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

OrvelTextView::OrvelTextView(QWidget* parent) : QPlainTextEdit(parent) {}

// The spacing is kept in kern even when there is no text yet to format. setCharFormat replaces the
// whole format of the selection, so the font and the colour have to be set again along with the
// spacing.
void OrvelTextView::addCharacterSpacing(float value)
{
    kern = value;
    if (document()->isEmpty())
        return;
    QTextCharFormat format;
    format.setFont(font());
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(value);
    format.setForeground(textColor.value_or(QColor::fromRgbF(1, 1, 1, 0.8f)));
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.setCharFormat(format);
}

// Tells the caller whether to insert the replacement itself. False means either that the text is
// refused or that its upper-case form is already in the document, so a caller must not insert
// anything after a false.
bool OrvelTextView::shouldChangeText(const std::optional<QString>& replacement)
{
    if (!needFilter)
        return true;
    if (!replacement)
        return false;
    const _TextFilter filter;
    const QString upper = replacement->toUpper();
    if (!filter.isCharacterValid(*replacement, isCendralJQ) && filter.isCharacterValid(upper, isCendralJQ)) {
        // insertText comes back into this method with the upper-case text. That text is valid as
        // it stands, so the second pass skips this branch and the recursion ends. If only "A" is
        // valid, typing "a" inserts "A" here and returns false.
        insertText(upper);
        return false;
    }
    return filter.isCharacterValid(upper, isCendralJQ);
}

void OrvelTextView::insertText(const QString& text)
{
    // Inserting through the cursor replaces the current selection, if there is one.
    if (shouldChangeText(text))
        textCursor().insertText(text);
}

void OrvelTextView::setupClickOutside()
{
    addDetectOutsideClick({QPointer<QWidget>(this)}, [this] { detectClick(); });
}

void OrvelTextView::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    // Backspace and Delete can carry a control character as their text, so they are recognised by
    // key and not by typed being empty.
    const bool deletion = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    // Keys that type something go through the rule; deletions (an empty
    // replacement), moves and commands keep their usual meaning.
    if (!needFilter || typed.isEmpty() || command || deletion ||
        (typed.size() == 1 && typed.front().category() == QChar::Other_Control && event->key() != Qt::Key_Return &&
         event->key() != Qt::Key_Enter && event->key() != Qt::Key_Tab)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // On true the base class inserts the typed text. Otherwise the event is only marked as
    // handled, since the text was refused or its upper-case form is already in.
    if (shouldChangeText(typed))
        QPlainTextEdit::keyPressEvent(event);
    else
        event->accept();
}

void OrvelTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text is judged. An event that merely updates the composition goes to the base
    // class unchanged.
    if (needFilter && !event->commitString().isEmpty()) {
        const QString committed = event->commitString();
        if (shouldChangeText(committed)) {
            QPlainTextEdit::inputMethodEvent(event);
        } else {
            // The composition ends without the refused text.
            QInputMethodEvent without(event->preeditString(), event->attributes());
            QPlainTextEdit::inputMethodEvent(&without);
        }
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void OrvelTextView::insertFromMimeData(const QMimeData* source)
{
    // QPlainTextEdit calls this for drops as well as for pastes, so disablePaste stops both.
    if (disablePaste || !source)
        return;
    if (!needFilter) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Pasted as plain text: the rule judges the text, not its formatting.
    const QString text = source->text();
    if (shouldChangeText(text))
        textCursor().insertText(text);
}
