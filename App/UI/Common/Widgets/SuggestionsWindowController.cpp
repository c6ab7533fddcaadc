/*
 * Shows a list of suggestions in a popup under a text field, tracks which row is selected and
 * sends an action when a choice is made. The owner stores the list with `setSuggestions` and opens
 * the popup with `begin`, which sizes it to the field, places it and lays out the rows. Row views
 * live in a pool and are refilled for each list, their parts being made on first need. Keys and
 * pointer moves both go through `setSelectedView`, so one selection serves both. While the popup
 * is open an application-wide event filter watches for presses and window moves, and
 * `cancelSuggestions` undoes what `begin` set up.
 */
#include "UI/Common/Widgets/SuggestionsWindowController.h"

#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Widgets/SuggestionsWindow.h"
#include "UI/Common/Models/UINode.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The values index the name table in `partName`, so the two must keep the same order.
enum Part { categoryText = 0, pedalText = 1, effectText = 2, pedalChip = 3, engineChip = 4 };

constexpr int kInset = 12;

// The names double as lookup keys: `partOf` finds a part by the object name that `makePart` gave
// it.
const QString& partName(Part part)
{
    static const std::array<QString, 5> names{QStringLiteral("categoryText"), QStringLiteral("pedalText"),
                                              QStringLiteral("effectText"), QStringLiteral("pedalChip"),
                                              QStringLiteral("engineChip")};
    return names[static_cast<std::size_t>(part)];
}

// A text of a row: shown only, never focused or pressed, and named after
// what it shows.
SuggestionTextView* staticText(QWidget* parent, const QString& name)
{
    auto* text = new SuggestionTextView(parent);
    text->setObjectName(name);
    return text;
}

// A part of a row, if the row has made it.
QWidget* partOf(const QWidget& row, Part part)
{
    // Only direct children are searched, so the logo and the letter nested inside the chips are
    // never taken for parts.
    return row.findChild<QWidget*>(partName(part), Qt::FindDirectChildrenOnly);
}

// Where a part goes in a row of that size.
void placePart(QWidget& widget, Part part, int width, int height)
{
    // A chip starts at the inset and its text follows 8 pixels after it. In a row 200 wide the
    // pedal chip covers 12 to 52 and the pedal's name starts at 60 with 200 - 24 - 48 = 128
    // pixels, ending 12 short of the edge. The `std::max` keeps a very narrow row from giving a
    // negative width.
    switch (part) {
    case categoryText:
        widget.setGeometry(kInset, 0, std::max(0, width - 2 * kInset), height);
        break;
    case pedalChip:
        widget.setGeometry(kInset, (height - 18) / 2, 40, 18);
        break;
    case pedalText:
        widget.setGeometry(kInset + 48, 0, std::max(0, width - kInset * 2 - 48), height);
        break;
    case engineChip:
        widget.setGeometry(kInset, (height - 20) / 2, 20, 20);
        break;
    case effectText:
        widget.setGeometry(kInset + 28, 0, std::max(0, width - kInset * 2 - 28), height);
        break;
    }
}

// Makes a part of a row, placed and hidden until it is filled.
QWidget* makePart(HighlightingView& row, Part part)
{
    QWidget* made = nullptr;
    switch (part) {
    case categoryText:
    case pedalText:
    case effectText: {
        auto* text = staticText(&row, partName(part));
        // Each text keeps one role, so its font is set once: the header's
        // bold, the names regular.
        if (part == categoryText) {
            // Setting a font here also marks the text as having its own, which
            // `HighlightingView::setHighlighted` requires before it recolours a text; the bold one
            // is then treated as the header. The normal colour fits because `layoutSuggestions`
            // clears the selection before it fills rows.
            text->setFont(OrvelFont::getFont(OrvelFontType::bold, 11));
            HighlightingView::setTextColor(*text, row.normalCategoryForegroundColor);
        } else {
            text->setFont(OrvelFont::getFont(OrvelFontType::regular, 11));
            HighlightingView::setTextColor(*text, row.normalOtherForegroundColor);
        }
        made = text;
        break;
    }
    case pedalChip: {
        made = new QWidget(&row);
        made->setObjectName(partName(part));
        setIbCornerRadius(made, 3);
        auto* logo = new OrvelImageView(QIcon(), QSize(36, 14), made);
        logo->setObjectName(QStringLiteral("pedalLogo"));
        logo->setGeometry(2, 2, 36, 14);
        break;
    }
    case engineChip: {
        made = new QWidget(&row);
        made->setObjectName(partName(part));
        setIbCornerRadius(made, 3);
        setIbBackgroundColor(made, ColorConversion::initFrom(QStringLiteral("292A2D")));
        setIbBorderColor(made, ColorConversion::initFrom(QStringLiteral("4B4C4D")));
        setIbBorderWidth(made, 1);
        // The letter is a child of the chip, not of the row, so selecting the row leaves its
        // colour alone and it keeps the one `fillRow` takes from the effect.
        auto* letter = staticText(made, QStringLiteral("engineLetter"));
        letter->setFont(OrvelFont::getFont(OrvelFontType::regular, 11));
        letter->setCentred(true);
        letter->setGeometry(0, 0, 20, 20);
        break;
    }
    }
    // The row's present size is used; when a row changes size later, `fitRowParts` has to place
    // its parts again.
    placePart(*made, part, row.width(), row.height());
    made->hide();
    return made;
}

// The part an entry needs, made if the row has none yet; a part it does not
// need only if the row has one to empty.
QWidget* partFor(HighlightingView& row, Part part, bool needed)
{
    // Null comes back only when the part is neither there nor needed, so callers must check for
    // it.
    QWidget* found = partOf(row, part);
    return found || !needed ? found : makePart(row, part);
}

// A value that cannot be read as a node gives null, which then fails the casts in `fillRow` and
// leaves that part of the row empty.
std::shared_ptr<UINode> nodeOf(const QVariant& value)
{
    return value.canConvert<std::shared_ptr<UINode>>() ? value.value<std::shared_ptr<UINode>>() : nullptr;
}

} // namespace

SuggestionsWindowController::SuggestionsWindowController()
{
    // The window has no parent widget, so the destructor deletes it; the content and the pooled
    // rows go with it as its descendants.
    window_ = new SuggestionsWindow(QRect(0, 0, 20, 20));
    content_ = new RoundedCornersView(QRect(0, 0, 20, 20), window_);
    content_->setObjectName(QStringLiteral("suggestionsContent"));
    // Without mouse tracking, moves would arrive only while a button is held and hovering would
    // select nothing.
    content_->setMouseTracking(true);
    content_->installEventFilter(this);
    window_->setMouseTracking(true);
}

SuggestionsWindowController::~SuggestionsWindowController()
{
    // Closing comes first, while the window still exists, so that the field's link is cleared and
    // the application's event filter removed.
    cancelSuggestions();
    delete window_;
}

void SuggestionsWindowController::setTarget(QObject* target)
{
    target_ = target;
    // Kept apart from the pointer so that `sendAction` can tell "no target was given", when it
    // still sends, from "a target was given but is now null", when it does not.
    hasTarget = target != nullptr;
}

bool SuggestionsWindowController::isOpen() const { return window_ && window_->isVisible(); }

// The row comes back without a parent or any parts: the caller must give it a parent to own it,
// and `fillRow` adds the parts.
HighlightingView* SuggestionsWindowController::makeRowPrototype(int width, int height)
{
    auto* row = new HighlightingView;
    row->setObjectName(QStringLiteral("suggestionprototype"));
    row->resize(width, height);
    return row;
}

void SuggestionsWindowController::fitRowParts(HighlightingView& row, int width, int height)
{
    row.resize(width, height);
    for (const Part part : {categoryText, pedalText, effectText, pedalChip, engineChip})
        if (QWidget* widget = partOf(row, part))
            placePart(*widget, part, width, height);
}

void SuggestionsWindowController::fillRow(HighlightingView& row, const SuggestionEntry& entry) const
{
    // A row may have shown another entry before: every part gets what this
    // entry gives it, or nothing.
    QString headerText;
    QString pedalNameText;
    QString effectNameText;
    std::shared_ptr<UIPedalModel> pedalModel;
    std::shared_ptr<UIPresetModel> effectModel;
    if (const auto found = entry.find(kSuggestionCategory);
        found != entry.end() && found->typeId() == QMetaType::QString)
        headerText = found->toString();
    if (const auto found = entry.find(kSuggestionPedal); found != entry.end())
        if ((pedalModel = std::dynamic_pointer_cast<UIPedalModel>(nodeOf(*found))))
            pedalNameText = UIPedalTypeHelper::getName(pedalModel->pedalType);
    // An entry may carry both a pedal and an effect. Both names are then filled in, but the
    // conditions below leave only the effect's chip showing.
    if (const auto found = entry.find(kSuggestionEffect); found != entry.end())
        if ((effectModel = std::dynamic_pointer_cast<UIPresetModel>(nodeOf(*found))))
            effectNameText = effectModel->engineName;

    // A row makes a part when an entry first needs it: a text before its
    // chip, so the parts keep the order in which they are read.
    auto* header = qobject_cast<SuggestionTextView*>(partFor(row, categoryText, !headerText.isEmpty()));
    auto* pedalName = qobject_cast<SuggestionTextView*>(partFor(row, pedalText, !pedalNameText.isEmpty()));
    auto* effectName = qobject_cast<SuggestionTextView*>(partFor(row, effectText, !effectNameText.isEmpty()));
    QWidget* pedal = partFor(row, pedalChip, pedalModel && !effectModel);
    QWidget* engine = partFor(row, engineChip, effectModel != nullptr);

    // A text is repainted only when it changes, and an empty one is hidden.
    for (const auto& [view, text] : {std::pair{header, &headerText}, std::pair{pedalName, &pedalNameText},
                                     std::pair{effectName, &effectNameText}}) {
        if (!view)
            continue;
        view->setText(*text);
        view->setVisible(!text->isEmpty());
    }
    // An effect's chip wins over a pedal's, as the effect's name is written last.
    if (pedal) {
        if (pedalModel && !effectModel) {
            setIbBackgroundColor(pedal, pedalModel->color);
            // A pedal without a logo gets an empty icon, which clears the logo a reused row may
            // still hold from an earlier entry.
            if (auto* logo = pedal->findChild<OrvelImageView*>())
                logo->setImage(pedalModel->logo.value_or(QIcon()));
        }
        pedal->setVisible(pedalModel && !effectModel);
    }
    if (engine) {
        if (effectModel)
            if (auto* letter = engine->findChild<SuggestionTextView*>()) {
                letter->setText(effectModel->engine);
                HighlightingView::setTextColor(*letter, effectModel->color);
            }
        engine->setVisible(effectModel != nullptr);
    }
}

void SuggestionsWindowController::layoutSuggestions()
{
    const int radius = static_cast<int>(content_->cornerRadius);
    // This must come before the rows are refilled: a pooled view would otherwise stay highlighted
    // while showing a different entry.
    setSelectedView(nullptr);
    rows_.clear();

    // The window grows with the list down to the bottom of its screen and
    // no further: the rows below it are laid out and kept (the keys still
    // reach them) but hidden, so that the window, and the pixels it holds,
    // are no larger than the rows it shows.
    const QRect frame = window_->geometry();
    int room = std::numeric_limits<int>::max();
    // `QRect::bottom()` is the last row of pixels inside the rectangle, hence the + 1. With a
    // bottom of 1079 and the window at y = 1000, the room is 80 pixels.
    if (const QScreen* screen = QGuiApplication::screenAt(frame.topLeft()))
        room = screen->availableGeometry().bottom() + 1 - frame.y();
    else if (const QScreen* primary = QGuiApplication::primaryScreen())
        room = primary->availableGeometry().bottom() + 1 - frame.y();

    // The row views are kept from one list to the next and filled anew; only
    // a list longer than any before makes more, and those not needed hide.
    const int width = content_->width();
    int y = radius;
    int shownBottom = radius;
    std::size_t used = 0;
    for (const SuggestionEntry& entry : suggestions_) {
        // The mere presence of the category key makes a row a header for its height, even if its
        // value is empty.
        const bool header = entry.contains(kSuggestionCategory);
        const int height = header ? headerHeight : rowHeight;
        // The first row is always shown, however little room there is.
        const bool shown = shownBottom == y && (used == 0 || y + height + radius <= room);
        if (used == pool_.size()) {
            HighlightingView* made = makeRowPrototype(width, height);
            made->setParent(content_);
            made->setMouseTracking(true);
            made->installEventFilter(this);
            pool_.push_back(made);
        }
        HighlightingView* view = pool_[used++];
        // The comparison needs the view's old size, so it is made before `setGeometry` below
        // changes it.
        if (view->width() != width || view->height() != height)
            fitRowParts(*view, width, height);
        view->setGeometry(0, y, width, height);
        // The name is set only when it changes: each setting is reported to
        // the accessibility layer.
        if (const QString name = entry.value(kSuggestionCategory).toString(); view->accessibleName() != name)
            view->setAccessibleName(name);
        fillRow(*view, entry);
        view->setVisible(shown);
        rows_.push_back({view, entry});
        y += height;
        if (shown)
            shownBottom = y;
    }
    for (std::size_t spare = used; spare < pool_.size(); ++spare)
        pool_[spare]->hide();
    // Only shown rows count here, plus the lower margin; an empty list leaves a strip of twice the
    // radius.
    const int contentHeight = shownBottom + radius;
    window_->setGeometry(frame.x(), frame.y(), frame.width(), contentHeight);
    content_->setGeometry(0, 0, frame.width(), contentHeight);
}

// In list order, including rows hidden for lack of room but not the spare views of the pool.
std::vector<HighlightingView*> SuggestionsWindowController::rowViews() const
{
    std::vector<HighlightingView*> views;
    for (const Row& row : rows_)
        views.push_back(row.view);
    return views;
}

void SuggestionsWindowController::setSuggestions(std::vector<SuggestionEntry> suggestions)
{
    suggestions_ = std::move(suggestions);
    // While the popup is closed the list is only stored; `begin` lays it out.
    if (isOpen())
        layoutSuggestions();
}

void SuggestionsWindowController::placeUnderField()
{
    if (!parentTextField_)
        return;
    // The popup's top left corner goes 2 pixels below the field's lower left one, in screen
    // coordinates.
    const QPoint below = parentTextField_->mapToGlobal(QPoint(0, parentTextField_->height())) + QPoint(0, 2);
    window_->move(below);
}

void SuggestionsWindowController::begin(QLineEdit* field)
{
    if (!field || !field->window())
        return;
    QWidget* parent = field->window();
    parentTextField_ = field;
    parentWindow_ = parent;
    const QRect frame = window_->geometry();
    // Width and position must be settled before `layoutSuggestions`, which takes the row width
    // from the content and works out the room down to the screen's edge from the window's
    // position.
    window_->setGeometry(frame.x(), frame.y(), field->width(), frame.height());
    content_->setGeometry(0, 0, field->width(), frame.height());
    placeUnderField();
    layoutSuggestions();

    // Asking for the id creates the native window, so that `windowHandle()` is there and the
    // transient parent can be set before the popup is first shown.
    window_->winId();
    if (QWindow* own = window_->windowHandle())
        own->setTransientParent(parent->windowHandle());
    window_->show();
    window_->raise();

    if (auto* cell = dynamic_cast<SuggestibleTextFieldCell*>(field))
        cell->suggestionsWindow = window_;
    window_->parentElement = field;

    if (!monitorInstalled && qApp) {
        qApp->installEventFilter(this);
        monitorInstalled = true;
    }
    // `begin` may run again while the popup is open; dropping the earlier connection keeps a
    // former parent window from closing it.
    QObject::disconnect(lostFocusObserver);
    if (QWindow* parentHandle = parent->windowHandle())
        lostFocusObserver = connect(parentHandle, &QWindow::activeChanged, this, [this, parentHandle] {
            // The signal is sent on gaining activity as well as on losing it, so the state is
            // checked.
            if (!parentHandle->isActive())
                cancelSuggestions();
        });
}

void SuggestionsWindowController::cancelSuggestions()
{
    // Only the hiding and the field's link depend on the popup being visible. The observer and the
    // filter are removed in either case, so repeated calls do no harm.
    if (window_ && window_->isVisible()) {
        window_->hide();
        if (auto* cell = dynamic_cast<SuggestibleTextFieldCell*>(window_->parentElement.data()))
            cell->suggestionsWindow = nullptr;
        window_->parentElement = nullptr;
    }
    QObject::disconnect(lostFocusObserver);
    lostFocusObserver = {};
    if (monitorInstalled) {
        if (qApp)
            qApp->removeEventFilter(this);
        monitorInstalled = false;
    }
}

// Every change of selection comes through here, so at most one row is highlighted. Null clears the
// selection, and a view that is not a `HighlightingView` is remembered without being highlighted.
void SuggestionsWindowController::setSelectedView(QWidget* view)
{
    if (view != selectedView_.data())
        if (auto* old = qobject_cast<HighlightingView*>(selectedView_.data()))
            old->setHighlighted(false);
    selectedView_ = view;
    if (auto* now = qobject_cast<HighlightingView*>(view))
        now->setHighlighted(true);
}

void SuggestionsWindowController::userSetSelectedView(QWidget* view) { setSelectedView(view); }

// The selected view is looked up among the current rows, so a view that belongs to none of them
// gives no suggestion.
std::optional<SuggestionEntry> SuggestionsWindowController::selectedSuggestion() const
{
    if (!selectedView_)
        return std::nullopt;
    for (const Row& row : rows_)
        if (row.view == selectedView_.data())
            return row.entry;
    return std::nullopt;
}

void SuggestionsWindowController::moveUp()
{
    if (rows_.empty())
        return;
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [this](const Row& r) { return r.view == selectedView_; });
    // With nothing selected, moving up starts from the last row, hidden or not; on the first row
    // it stays put rather than wrapping round.
    if (found == rows_.end())
        setSelectedView(rows_.back().view);
    else if (found != rows_.begin())
        setSelectedView(std::prev(found)->view);
}

void SuggestionsWindowController::moveDown()
{
    if (rows_.empty())
        return;
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [this](const Row& r) { return r.view == selectedView_; });
    // The mirror of `moveUp`: it starts from the first row and stops at the last.
    if (found == rows_.end())
        setSelectedView(rows_.front().view);
    else if (std::next(found) != rows_.end())
        setSelectedView(std::next(found)->view);
}

void SuggestionsWindowController::insertNewline()
{
    // Without a selection nothing is sent and the popup stays open.
    if (!selectedView_)
        return;
    setSelectedView(selectedView_);
    sendAction();
    cancelSuggestions();
}

void SuggestionsWindowController::sendAction()
{
    if (!action || (hasTarget && !target_))
        return;
    // The action may let go of this controller's owner; keep a copy.
    const auto send = action;
    send(this);
}

// Rows are children of the content, so their geometry is in its coordinates. The margins above and
// below the rows give null, which clears the selection when the pointer is there.
QWidget* SuggestionsWindowController::rowAt(QPoint inContent) const
{
    for (const Row& row : rows_)
        if (row.view->geometry().contains(inContent))
            return row.view;
    return nullptr;
}

bool SuggestionsWindowController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The pointer over the rows, button held or not.
    if (type == QEvent::MouseMove && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == content_ || widget->parentWidget() == content_) {
            const auto* move = static_cast<QMouseEvent*>(event);
            setSelectedView(rowAt(content_->mapFromGlobal(move->globalPosition().toPoint())));
            return false;
        }
    }
    if (type == QEvent::Leave && watched == content_) {
        setSelectedView(nullptr);
        return false;
    }
    // The popup moves with the field's window.
    if ((type == QEvent::Move || type == QEvent::Resize) && monitorInstalled && watched == parentWindow_.data()) {
        placeUnderField();
        return false;
    }
    // Qt hands a press to the `QWindow` before any widget in it. Taking only that one handles each
    // press once and lets it be stopped before a widget sees it.
    if (type != QEvent::MouseButtonPress || !watched->isWindowType() || !monitorInstalled)
        return false;

    auto* pressWindow = static_cast<QWindow*>(watched);
    const auto* press = static_cast<QMouseEvent*>(event);
    // The action may destroy this controller, so no member may be touched after it until this
    // pointer has been checked.
    const QPointer<SuggestionsWindowController> self(this);
    sendAction();
    if (!self)
        return false;
    if (window_ && pressWindow == window_->windowHandle())
        return false;
    if (parentWindow_ && pressWindow == parentWindow_->windowHandle()) {
        QWidget* hit = parentWindow_->childAt(parentWindow_->mapFromGlobal(press->globalPosition().toPoint()));
        QLineEdit* field = parentTextField_;
        const bool editing = field && parentWindow_->focusWidget() == field;
        const bool inField = field && hit && (hit == field || field->isAncestorOf(hit));
        // While the field has the focus, a press elsewhere in its window only closes the popup:
        // returning true keeps it from the widget underneath. A press in the field passes through,
        // so it can still place the cursor.
        if (editing && !inField) {
            cancelSuggestions();
            return true;
        }
        return false;
    }
    // A press in another window of the application closes the popup and still reaches that window.
    cancelSuggestions();
    return false;
}
