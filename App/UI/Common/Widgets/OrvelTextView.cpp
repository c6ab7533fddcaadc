/*
 * Decides which text may enter a plain text editor. Keys, input-method commits and pastes arrive
 * through three overrides, and where a rule is switched on they are put to shouldChangeText. That
 * method allows the change, refuses it, or inserts an upper-cased version itself and then reports
 * a refusal. The flags are read at each event, so switching one on does not recheck the text
 * already there.
 */
#include "UI/Common/Widgets/OrvelTextView.h"

#include "SystemLayer/OSAL/Wrappers/_TextFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

OrvelTextView::OrvelTextView(QWidget* parent) : QPlainTextEdit(parent) {}

void OrvelTextView::addCharacterSpacing(float value)
{
    kern = value;
    if (document()->isEmpty())
        return;
    // setCharFormat replaces the whole character format, so the font and colour have to be given
    // along with the spacing.
    QTextCharFormat format;
    format.setFont(font());
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(value);
    format.setForeground(textColor.value_or(QColor::fromRgbF(1, 1, 1, 0.8f)));
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.setCharFormat(format);
}

namespace {

bool breaksTheLine(const QString& text)
{
    for (const QChar c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

} // namespace

bool OrvelTextView::shouldChangeText(const std::optional<QString>& replacement)
{
    if (isOneLine && replacement && breaksTheLine(*replacement))
        return false;
    if (!needFilter)
        return true;
    // With the filter on, a change of attributes alone is refused.
    if (!replacement)
        return false;
    // Each character on its own: as it is, or as its capital. Only ASCII
    // characters can pass the rule, and only they are upper-cased here.
    const _TextFilter filter;
    QString upper;
    upper.reserve(replacement->size());
    bool changed = false;
    for (const QChar c : *replacement) {
        const QString typed(c);
        if (filter.isCharacterValid(typed, isCendralJQ) && c.unicode() < 0x80) {
            upper.append(c);
            continue;
        }
        // For 'b' this gives 98 - 97 + 65 = 66, which is 'B'. A character that fails both as it is
        // and as a capital refuses the whole text, not just itself.
        const QChar capital = (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 'a' + 'A') : c;
        if (capital == c || !filter.isCharacterValid(QString(capital), isCendralJQ))
            return false;
        upper.append(capital);
        changed = true;
    }
    // If the rule takes capitals only, "aB" is inserted here as "AB" over the selection. Returning
    // false then keeps the caller from inserting "aB" as well.
    if (changed) {
        textCursor().insertText(upper);
        return false;
    }
    return true;
}

void OrvelTextView::setupClickOutside()
{
    addDetectOutsideClick({QPointer<QWidget>(this)}, [this] { detectClick(); });
}

void OrvelTextView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    std::optional<TextCommand> command;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        command = TextCommand::insertNewline;
    else if (key == Qt::Key_Escape)
        command = TextCommand::cancelOperation;
    else if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        command = TextCommand::insertTab;
    // The handler comes before the one-line rule, so it can act on Return or Tab even in a view
    // that never enters them.
    if (command && doCommandBySelector && doCommandBySelector(*command)) {
        event->accept();
        return;
    }
    // Keys the handler declined stop here in a one-line view; Escape goes on, since it enters no
    // text.
    if (command && isOneLine && *command != TextCommand::cancelOperation) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool modified = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    const bool deletion = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    // Keys that type something go through the rule; deletions (an empty
    // replacement), moves and commands keep their usual meaning.
    if (!needFilter || typed.isEmpty() || modified || deletion ||
        (typed.size() == 1 && typed.front().category() == QChar::Other_Control && key != Qt::Key_Return &&
         key != Qt::Key_Enter && key != Qt::Key_Tab)) {
        // Return and Tab are already dealt with in a one-line view; this catches another key whose
        // text holds a line break or a tab.
        if (isOneLine && !typed.isEmpty() && !modified && breaksTheLine(typed)) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (shouldChangeText(typed))
        QPlainTextEdit::keyPressEvent(event);
    else
        event->accept();
}

void OrvelTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text is judged. Text still being composed passes unjudged, as it is not yet
    // part of the document.
    if ((needFilter || isOneLine) && !event->commitString().isEmpty()) {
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
    if (disablePaste || !source)
        return;
    if (!needFilter && !isOneLine) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Pasted as plain text: the rule judges the text, not its formatting.
    const QString text = source->text();
    // One refused character drops the whole paste. textCursor() returns a copy, but inserting
    // through it edits the document and replaces the selection.
    if (shouldChangeText(text))
        textCursor().insertText(text);
}
