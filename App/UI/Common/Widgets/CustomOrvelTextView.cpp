/*
 * Swaps a label for an edit box laid over it and swaps back when the rename ends or is cancelled.
 * Opening a rename builds a fresh box, fills it from the label, hooks up its keys, text changes
 * and outside presses, and then gives it the focus. While it is open, scrolling moves the box and
 * typing is cut to the length limit. The box pointer doubles as the sign that a rename is open, so
 * the slots for scrolling and typing do nothing once it is cleared.
 */
#include "UI/Common/Widgets/CustomOrvelTextView.h"

#include "UI/Common/Support/TypeAhead.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"

#include <QAbstractScrollArea>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextCursor>

namespace {

constexpr float kLabelSpacing = 0.7f;

// The first `count` user-perceived characters of `text`.
QString firstCharacters(const QString& text, int count)
{
    // Cuts on grapheme boundaries, so a letter with a combining accent counts as one and is never
    // split. A text with fewer than `count` characters comes back whole.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (seen < count && graphemes.toNextBoundary() != -1)
        ++seen;
    return seen < count ? text : text.left(graphemes.position());
}

int characterCount(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() != -1)
        ++count;
    return count;
}

bool isBlank(const QString& text)
{
    // Only the plain space counts as blank, and so does an empty text; a tab or a no-break space
    // is content.
    for (const QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

} // namespace

CustomOrvelTextView::CustomOrvelTextView(QWidget* parent) : QWidget(parent) { commonInit(); }

// The monitors' actions capture this editor, so they must go before it does.
CustomOrvelTextView::~CustomOrvelTextView() { removeCloseOnOutsideClick(); }

void CustomOrvelTextView::commonInit()
{
    // The font comes first because addTextField reads it.
    font_ = OrvelFont::getFont(OrvelFontType::regular, 14);
    addTextField();
    label->show();
}

void CustomOrvelTextView::addTextField()
{
    label = new OrvelTextField(this);
    label->setObjectName(QStringLiteral("renameLabel"));
    label->setupAsStaticField();
    label->removeCloseOnOutsideClick();
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(font_);
    // Pinned left and right, centred vertically: the pinning keeps it filling.
    createDefaultConstraints(label, this);
}

void CustomOrvelTextView::setString(const QString& text)
{
    label->setStringValue(text);
    label->addCharacterSpacing(kLabelSpacing);
    // A long name ends in an ellipsis where the label shows its start.
    label->setCursorPosition(0);
}

void CustomOrvelTextView::setFont(const QFont& font)
{
    font_ = font;
    label->setFont(font);
    label->addCharacterSpacing(label->kernValue());
    if (editBox)
        editBox->setFont(font);
}

void CustomOrvelTextView::setColor(const QColor& color)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::Text, color);
    label->setPalette(colours);
}

void CustomOrvelTextView::fixInView(QWidget* view) { createDefaultConstraints(this, view); }

QWidget* CustomOrvelTextView::workingWindow() const
{
    // A window that has been deleted reads as null here, and the main window takes over.
    if (mWindow)
        return mWindow.data();
    return PopupWindowView::firstMainWindow();
}

std::optional<int> CustomOrvelTextView::lengthLimit() const
{
    // The folder limit only tightens a limit that exists: with isKavrinth a folder name drops from
    // 16 to 10, but with neither family flag a folder has no limit. When both flags are set, 16
    // wins over 12.
    if (!isKavrinth && !isCendralJQ)
        return std::nullopt;
    int limit = isKavrinth ? 16 : 12;
    if (isFolder)
        limit = 10;
    return limit;
}

void CustomOrvelTextView::startRename(bool supportEmptyName, const std::optional<QString>& textReplacement)
{
    // One edit box at a time: one left open goes as on Escape.
    if (editBox)
        cancelRename();
    isSupportEmptyName = supportEmptyName;
    addTextView();
    label->hide();
    editBox->show();
    // Without a window the box stays open showing the label's text, but it gets no focus and the
    // replacement is not applied.
    if (!workingWindow())
        return;
    editBox->setFocus(Qt::OtherFocusReason);
    // With the whole name selected, the first key typed replaces it. A replacement text drops this
    // selection and leaves the cursor at its end.
    editBox->selectAll();
    if (textReplacement) {
        // setPlainText raises textChanged, and the flag keeps textDidChange from cutting the
        // replacement. A replacement of 14 characters under a limit of 10 stays whole until the
        // next edit, which cuts it to 10.
        settingText = true;
        editBox->setPlainText(*textReplacement);
        editBox->addCharacterSpacing(kLabelSpacing);
        editBox->moveCursor(QTextCursor::End);
        settingText = false;
    }
    // What was typed while the field was on its way is its first input.
    TypeAhead::shared().release(editBox);
}

void CustomOrvelTextView::addTextView()
{
    auto* box = new OrvelTextView(this);
    box->setObjectName(QStringLiteral("renameEditBox"));
    editBox = box;
    subscribeNotification();
    updateFrameForTextView(false);
    box->needFilter = needFilter;
    box->isCendralJQ = isCendralJQ;
    box->disablePaste = disablePaste;
    box->isOneLine = true;

    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFrameShape(QFrame::NoFrame);
    box->document()->setDocumentMargin(2);
    // Filled before textChanged is connected below, so a name already over the limit is not cut
    // just by opening the rename.
    box->setPlainText(label->text());
    QPalette colours = box->palette();
    colours.setColor(QPalette::Base, OrvelColors::yellowAccent1());
    colours.setColor(QPalette::Text, OrvelColors::darkInList());
    colours.setColor(QPalette::Highlight, OrvelColors::darkInList());
    colours.setColor(QPalette::HighlightedText, OrvelColors::yellowAccent1());
    box->setPalette(colours);
    box->setAutoFillBackground(true);
    box->setFont(font_);
    box->textColor = OrvelColors::darkInList();
    box->setUndoRedoEnabled(true);
    box->addCharacterSpacing(kLabelSpacing);
    box->setAccessibleName(label->text());

    box->doCommandBySelector = [this](OrvelTextView::TextCommand command) {
        switch (command) {
        case OrvelTextView::TextCommand::insertNewline:
            endRename();
            return true;
        case OrvelTextView::TextCommand::cancelOperation:
            cancelRename();
            return true;
        // Tab is reported as handled but does nothing, so it neither ends the rename nor cancels
        // it.
        case OrvelTextView::TextCommand::insertTab:
            return true;
        }
        return false;
    };
    connect(box, &QPlainTextEdit::textChanged, this, &CustomOrvelTextView::textDidChange);

    createDefaultConstraints(box, this);
    addDetectOutsideClick({QPointer<QWidget>(box)}, [this] { endRename(); });
}

void CustomOrvelTextView::subscribeNotification()
{
    // Every scroll area the editor lies in, each heard once for as long as
    // the editor lives.
    for (QWidget* view = parentWidget(); view; view = view->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(view);
        if (!area)
            continue;
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            // The list outlives a single rename, so opening the editor again does not connect the
            // same bar twice, while a scroll area it has since been moved into is still picked up.
            if (!bar || heardScrollBars.contains(bar))
                continue;
            heardScrollBars.append(bar);
            connect(bar, &QScrollBar::valueChanged, this, &CustomOrvelTextView::didScroll);
        }
    }
}

void CustomOrvelTextView::didScroll()
{
    if (!editBox)
        return;
    // The call below lines up the lower-left corners, so a box taller than the label would start
    // above it. With a label at 0 of height 20 and a box of height 24, the top lands on -4 and is
    // then moved down by 4 to 0.
    const int height = editBox->height();
    updateFrameForTextView(true);
    // Its top edge back on the label's, its height as it was.
    QRect frame = editBox->geometry();
    frame.setHeight(height);
    frame.moveTop(frame.top() + height - label->height());
    editBox->setGeometry(frame);
}

void CustomOrvelTextView::updateFrameForTextView(bool onlyOrigin)
{
    QWidget* window = workingWindow();
    if (!window)
        return;
    // The edit box is the editor's own child, so the label's frame is its
    // frame; the window sees the label where the list has scrolled it to.
    const QRect frame = label->geometry();
    updateFrameForTextView(onlyOrigin, frame);
    // The edge check below applies only when the editor falls back on the main window.
    if (mWindow)
        return;
    // mapTo works only towards an ancestor, so a label in another window is mapped through global
    // coordinates.
    const QPoint topLeft = window->isAncestorOf(label) ? label->mapTo(window, QPoint(0, 0))
                                                       : window->mapFromGlobal(label->mapToGlobal(QPoint(0, 0)));
    const int contentHeight = window->height();
    // The label's lower edge, measured up from the window's bottom.
    const int bottomFromBelow = contentHeight - (topLeft.y() + label->height());
    // In a window 800 high, a label 20 high with its top at 760 leaves 20 below it, under 25. With
    // its top at 90 its lower edge is at 110, under 125. Either case clears the focus of whichever
    // widget in the window holds it.
    if (bottomFromBelow < 25 || contentHeight - bottomFromBelow < 125) {
        if (QWidget* focused = window->focusWidget())
            focused->clearFocus();
    }
}

void CustomOrvelTextView::updateFrameForTextView(bool onlyOrigin, const QRect& frame)
{
    if (!editBox)
        return;
    if (onlyOrigin) {
        // The lower-left corner on the frame's, the size kept.
        QRect moved = editBox->geometry();
        moved.moveBottomLeft(frame.bottomLeft());
        editBox->setGeometry(moved);
    } else {
        editBox->setGeometry(frame);
    }
}

void CustomOrvelTextView::textDidChange()
{
    if (settingText || !editBox)
        return;
    const std::optional<int> limit = lengthLimit();
    if (!limit)
        return;
    const QString text = editBox->toPlainText();
    if (characterCount(text) <= *limit)
        return;
    // Setting the shortened text raises textChanged again; the flag stops that second round.
    settingText = true;
    editBox->setPlainText(firstCharacters(text, *limit));
    editBox->addCharacterSpacing(kLabelSpacing);
    editBox->moveCursor(QTextCursor::End);
    settingText = false;
}

void CustomOrvelTextView::endRename()
{
    removeCloseOnOutsideClick();
    const QString text = editBox ? editBox->toPlainText() : QString();
    if (editBox) {
        // The pointer is cleared before the box is hidden, so anything that hiding sets off
        // already finds no open rename. Deletion is deferred because this can run inside the box's
        // own key handling.
        OrvelTextView* box = editBox.data();
        editBox.clear();
        box->hide();
        box->deleteLater();
    }
    const bool blank = isBlank(text);
    // Only an accepted blank text that differs from previousName is written to the label here.
    // After any other text the label still shows the old name until setString is called.
    if (isSupportEmptyName && blank && previousName != text)
        setString(text);
    label->show();
    if (!isSupportEmptyName && blank)
        return;
    // The receiver is told last, with the label back and the monitors gone, so it can open another
    // rename from this call.
    if (auto* receiver = delegate())
        receiver->orvelTextViewDidChange(text);
}

// The label's text is not touched while the box is open, so showing it again brings back the old
// name.
void CustomOrvelTextView::cancelRename()
{
    removeCloseOnOutsideClick();
    if (editBox) {
        OrvelTextView* box = editBox.data();
        editBox.clear();
        box->hide();
        box->deleteLater();
    }
    label->show();
}
