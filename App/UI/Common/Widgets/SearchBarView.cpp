#include "UI/Common/Widgets/SearchBarView.h"

#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelImageView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr QSize kIconSize(24, 24);
constexpr float kPlaceholderKern = 0.7f;

const QString kByName = QStringLiteral("BY NAME");
const QString kByEffect = QStringLiteral("BY EFFECT");
const QString kByPedal = QStringLiteral("BY PEDAL");

SuggestionEntry entry(const QString& key, const QVariant& value) { return SuggestionEntry{{key, value}}; }

QVariant nodeValue(const std::shared_ptr<UINode>& node) { return QVariant::fromValue(node); }

// The image drawn all in `color`, keeping its alpha.
QIcon tinted(const QIcon& image, QSize size, double ratio, const QColor& color)
{
    QPixmap pixmap = image.pixmap(size, ratio);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

const QString SearchBarView::placeholderSearchString = QStringLiteral("Search");

void SearchTextField::keyPressEvent(QKeyEvent* event)
{
    std::optional<Command> command;
    switch (event->key()) {
    case Qt::Key_Up:
        command = Command::moveUp;
        break;
    case Qt::Key_Down:
        command = Command::moveDown;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        command = Command::insertNewline;
        break;
    case Qt::Key_Escape:
        command = Command::complete;
        break;
    case Qt::Key_Backspace:
        command = Command::deleteBackward;
        break;
    default:
        break;
    }
    if (command && doCommand && doCommand(*command)) {
        event->accept();
        return;
    }
    OrvelTextField::keyPressEvent(event);
}

void SearchTextField::focusInEvent(QFocusEvent* event)
{
    OrvelTextField::focusInEvent(event);
    if (beganEditing)
        beganEditing();
}

void SearchTextField::focusOutEvent(QFocusEvent* event)
{
    OrvelTextField::focusOutEvent(event);
    // The window going to the background, or a menu of its own, ends no edit.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && endedEditing)
        endedEditing();
}

SearchBarView::SearchBarView(QWidget* parent) : QWidget(parent) { commonInit(); }

SearchBarView::~SearchBarView()
{
    if (suggestionsController_)
        suggestionsController_->cancelSuggestions();
}

void SearchBarView::commonInit()
{
    setObjectName(QStringLiteral("SearchBarView"));
    contentView = new QWidget(this);
    contentView->setObjectName(QStringLiteral("searchBarContent"));
    setIbBackgroundColor(contentView, ColorConversion::initFrom(QStringLiteral("292A2D")));
    setIbCornerRadius(contentView, 4);
    auto* pin = new QHBoxLayout(this);
    pin->setContentsMargins(0, 0, 0, 0);
    pin->addWidget(contentView);

    auto* row = new QHBoxLayout(contentView);
    row->setContentsMargins(6, 0, 4, 0);
    row->setSpacing(4);
    auto* searchIcon = new OrvelImageView(imageNamed(QStringLiteral("icon-search")), kIconSize, contentView);
    searchIcon->setObjectName(QStringLiteral("searchIcon"));
    row->addWidget(searchIcon);

    searchField = new SearchTextField(contentView);
    searchField->setObjectName(QStringLiteral("searchTextField"));
    searchField->setAccessibleName(placeholderSearchString);
    row->addWidget(searchField, 1);

    categoryButton_ = OrvelButton::createDefaultButton(contentView);
    categoryButton_->setObjectName(QStringLiteral("categoryButton"));
    categoryButton_->setAccessibleName(QStringLiteral("Search category"));
    categoryButton_->setFocusPolicy(Qt::NoFocus);
    categoryButton_->setFixedHeight(20);
    setIbBackgroundColor(categoryButton_, OrvelColors::yellowAccent1());
    setIbCornerRadius(categoryButton_, 3);
    static_cast<OrvelButton*>(categoryButton_)->setContentTintColor(OrvelColors::activePanelControl());
    categoryButton_->hide();
    row->addWidget(categoryButton_);

    filterImage = imageNamed(QStringLiteral("icon-filter"));
    filterButton_ = OrvelButton::createDefaultButton(contentView);
    filterButton_->setObjectName(QStringLiteral("filterButton"));
    filterButton_->setAccessibleName(QStringLiteral("Filter"));
    filterButton_->setToolTip(QStringLiteral("Filter"));
    filterButton_->setFocusPolicy(Qt::NoFocus);
    filterButton_->setIcon(filterImage);
    filterButton_->setIconSize(kIconSize);
    filterButton_->setFixedSize(28, 28);
    row->addWidget(filterButton_);

    connect(filterButton_, &QPushButton::clicked, this, [this] { openFilter(); });
    connect(categoryButton_, &QPushButton::clicked, this, [this] { categoryButtonClicked(); });
    setMinimumHeight(32);
    setupUI();
}

void SearchBarView::setupUI()
{
    setupTextField();
    setIsEnabled(false);
    categoryButton_->setFont(OrvelFont::getFont(OrvelFontType::regular, 11));
}

void SearchBarView::setupTextField()
{
    searchField->doCommand = [this](SearchTextField::Command command) { return doCommandBySelector(command); };
    searchField->beganEditing = [this] { controlTextDidBeginEditing(); };
    searchField->endedEditing = [this] { controlTextDidEndEditing(); };
    connect(searchField, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    searchField->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    QPalette colours = searchField->palette();
    colours.setColor(QPalette::Text, OrvelColors::defaultTextColor());
    searchField->setPalette(colours);
    setupPlaceholderTextField();
}

void SearchBarView::setupPlaceholderTextField()
{
    QFont font = OrvelFont::getFont(OrvelFontType::regular, 14);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kPlaceholderKern);
    searchField->setFont(font);
    QPalette colours = searchField->palette();
    colours.setColor(QPalette::PlaceholderText, OrvelColors::disabledTextColor());
    searchField->setPalette(colours);
    searchField->setPlaceholderText(placeholderSearchString);
}

void SearchBarView::setIsEnabled(bool enabled)
{
    enabled_ = enabled;
    searchField->setEnabled(enabled);
    filterButton_->setEnabled(enabled);
}

void SearchBarView::updateSuggested(std::vector<std::shared_ptr<UINode>> pedals,
                                    std::vector<std::shared_ptr<UINode>> effects)
{
    suggestedPedals = std::move(pedals);
    suggestedEffects = std::move(effects);
}

void SearchBarView::updateFilterIcon(bool active)
{
    if (active) {
        const QColor tint = ColorConversion::nsColor(OrvelColors::yellowAccent1());
        filterButton_->setContentTintColor(tint);
        filterButton_->setIcon(tinted(filterImage, kIconSize, devicePixelRatioF(), tint));
    } else {
        filterButton_->setContentTintColor(std::nullopt);
        filterButton_->setIcon(filterImage);
    }
}

std::vector<SuggestionEntry> SearchBarView::buildSuggestions(const QString* text)
{
    suggestions_.clear();
    suggestions_.push_back(entry(kSuggestionCategory, kByName));
    const bool typed = text && !text->isEmpty();
    const QString pattern = typed ? text->toUpper() : QString();
    if (!suggestedEffects.empty()) {
        suggestions_.push_back(entry(kSuggestionCategory, kByEffect));
        if (typed)
            for (const auto& node : suggestedEffects)
                if (const auto effect = std::dynamic_pointer_cast<UIPresetModel>(node))
                    if (effect->engineName.toUpper().contains(pattern))
                        suggestions_.push_back(entry(kSuggestionEffect, nodeValue(node)));
    }
    if (!suggestedPedals.empty()) {
        suggestions_.push_back(entry(kSuggestionCategory, kByPedal));
        if (typed)
            for (const auto& node : suggestedPedals)
                if (const auto pedal = std::dynamic_pointer_cast<UIPedalModel>(node))
                    if (UIPedalTypeHelper::getName(pedal->pedalType).toUpper().contains(pattern))
                        suggestions_.push_back(entry(kSuggestionPedal, nodeValue(node)));
    }
    suggestedPedals.clear();
    suggestedEffects.clear();
    return suggestions_;
}

void SearchBarView::updateSuggestions(QLineEdit* control)
{
    if (!control || !control->window() || !editing)
        return;
    const QString text = control->text();
    std::vector<SuggestionEntry> list = buildSuggestions(&text);
    if (suggestionsController_) {
        suggestionsController_->setSuggestions(std::move(list));
        if (!suggestionsController_->isOpen())
            suggestionsController_->begin(control);
    }
    suggestionsShown_ = true;
}

void SearchBarView::updateFieldEditor(const QString* text) { searchField->setText(text ? *text : QString()); }

void SearchBarView::controlTextDidBeginEditing()
{
    if (editing)
        return;
    editing = true;
    if (!autocompleteEnabled)
        return;
    if (!suggestionsController_) {
        suggestionsController_ = std::make_unique<SuggestionsWindowController>();
        suggestionsController_->setTarget(this);
        suggestionsController_->action = [this](SuggestionsWindowController* sender) {
            searchFieldValueDidUpdate(sender);
        };
    }
    updateSuggestions(searchField);
}

void SearchBarView::controlTextDidChange()
{
    const QString text = searchField->text();
    if (auto* owner = delegate())
        owner->autocompleteUpdated(text);
    if (text.isEmpty()) {
        // A cleared field has nothing left to search by: its suggestions go.
        if (suggestionsController_)
            suggestionsController_->cancelSuggestions();
        suggestionsShown_ = false;
    } else {
        updateSuggestions(searchField);
    }
    if (auto* owner = delegate())
        owner->searchPatternUpdated(text);
}

void SearchBarView::controlTextDidEndEditing()
{
    editing = false;
    if (suggestionsController_)
        suggestionsController_->cancelSuggestions();
    suggestionsShown_ = false;
}

void SearchBarView::searchFieldValueDidUpdate(QObject* sender)
{
    auto* popup = qobject_cast<SuggestionsWindowController*>(sender);
    if (!popup)
        return;
    const auto chosen = popup->selectedSuggestion();
    if (!chosen || chosen->isEmpty() || !editing)
        return;
    if (chosen->value(kSuggestionCategory).toString() == kByName) {
        categoryButton_->setText(QStringLiteral("NAME"));
        categoryButton_->show();
        if (auto* owner = delegate()) {
            owner->setCurrentSearchCategory(SearchCategory::BY_NAME);
            owner->searchPatternUpdated(searchField->text());
        }
    }
    const auto node = [&](const QString& key) {
        const QVariant value = chosen->value(key);
        return value.canConvert<std::shared_ptr<UINode>>() ? value.value<std::shared_ptr<UINode>>() : nullptr;
    };
    if (const auto pedal = std::dynamic_pointer_cast<UIPedalModel>(node(kSuggestionPedal))) {
        updateFieldEditor(nullptr);
        categoryButton_->hide();
        categoryButton_->setText(QString());
        if (auto* owner = delegate()) {
            owner->setCurrentSearchCategory(SearchCategory::BY_PEDAL);
            owner->searchPatternPedalUpdated(pedal);
        }
    }
    if (const auto effect = std::dynamic_pointer_cast<UIPresetModel>(node(kSuggestionEffect))) {
        updateFieldEditor(nullptr);
        categoryButton_->hide();
        categoryButton_->setText(QString());
        if (auto* owner = delegate()) {
            owner->setCurrentSearchCategory(SearchCategory::BY_EFFECT);
            owner->searchPatternEffectUpdated(effect);
        }
    }
}

bool SearchBarView::doCommandBySelector(SearchTextField::Command command)
{
    switch (command) {
    case SearchTextField::Command::moveUp:
        if (suggestionsController_)
            suggestionsController_->moveUp();
        return true;
    case SearchTextField::Command::moveDown:
        if (suggestionsController_)
            suggestionsController_->moveDown();
        return true;
    case SearchTextField::Command::insertNewline:
        if (suggestionsController_)
            suggestionsController_->insertNewline();
        updateSuggestions(searchField);
        return true;
    case SearchTextField::Command::complete:
        if (suggestionsController_ && suggestionsController_->isOpen()) {
            suggestionsController_->cancelSuggestions();
            suggestionsShown_ = false;
        } else {
            updateSuggestions(searchField);
        }
        return true;
    case SearchTextField::Command::deleteBackward:
        if (searchField->text().isEmpty())
            reset();
        return false;
    }
    return false;
}

void SearchBarView::reset()
{
    categoryButton_->setText(QString());
    categoryButton_->hide();
    if (suggestionsController_)
        suggestionsController_->cancelSuggestions();
    suggestionsShown_ = false;
    if (auto* owner = delegate()) {
        owner->setCurrentSearchCategory(SearchCategory::NONE);
        owner->searchPatternUpdated(QString());
        owner->searchPatternPedalUpdated(nullptr);
        owner->searchPatternEffectUpdated(nullptr);
    }
}

void SearchBarView::categoryButtonClicked()
{
    suggestionsShown_ = !suggestionsShown_;
    if (suggestionsShown_)
        updateSuggestions(searchField);
    else if (suggestionsController_)
        suggestionsController_->cancelSuggestions();
}

void SearchBarView::openFilter()
{
    FilterPopup* controller = filterScreens_.make ? filterScreens_.make(filterButton_) : nullptr;
    if (!controller)
        return;
    if (auto* owner = delegate()) {
        owner->searchBarWantShowFilter(controller);
        return;
    }
    // Nobody to show it: the screen ends at once.
    if (filterScreens_.end)
        filterScreens_.end(controller);
}
