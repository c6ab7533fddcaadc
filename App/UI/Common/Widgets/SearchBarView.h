#pragma once

#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/SuggestionsWindow.h"
#include "UI/Common/Widgets/SuggestionsWindowController.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Models/UINode.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class FilterPopup;
class OrvelButton;
class QPushButton;

// The filter screen a search bar's filter button opens: `make` makes one for
// the button (which the screen's outside clicks ignore), `end` ends one that
// nobody shows. The screen that holds the bar gives them
// (FilterPopup::searchBarScreens); without them the button
// opens nothing.
struct SearchBarFilterScreens {
    std::function<FilterPopup*(QWidget* filterButton)> make;
    std::function<void(FilterPopup* screen)> end;
};

// The owner of a search bar.
class SearchBarViewDelegate {
public:
    virtual ~SearchBarViewDelegate() = default;
    virtual void searchPatternUpdated(const QString& text) = 0;
    // Before the suggestions are built: the owner answers with `updateSuggested`.
    virtual void autocompleteUpdated(const QString& text) = 0;
    virtual void searchBarWantShowFilter(FilterPopup* popup) = 0;
    virtual void searchPatternPedalUpdated(std::shared_ptr<UIPedalModel> pedal) = 0;
    virtual void searchPatternEffectUpdated(std::shared_ptr<UIPresetModel> effect) = 0;
    // Always just before the report it belongs to.
    virtual void setCurrentSearchCategory(SearchCategory category) = 0;
};

// The search bar's field: hands the bar the keys that drive the suggestions.
class SearchTextField : public OrvelTextField, public SuggestibleTextFieldCell {
    Q_OBJECT
public:
    enum class Command { moveUp, moveDown, insertNewline, complete, deleteBackward };
    using OrvelTextField::OrvelTextField;

    // Whether the bar handled the command; an unhandled one goes on as usual.
    std::function<bool(Command)> doCommand;
    std::function<void()> beganEditing;
    std::function<void()> endedEditing;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The search strip above a preset list: a field with the placeholder
// "Search", a category button (hidden until "BY NAME" is chosen) and the
// filter button. While the user types it offers suggestions by name, effect
// and pedal in a popup under the field, and reports everything to its owner.
// Disabled until the owner enables it. Main thread.
class SearchBarView : public QWidget {
    Q_OBJECT
public:
    explicit SearchBarView(QWidget* parent = nullptr);
    ~SearchBarView() override;

    void setDelegate(SearchBarViewDelegate* delegate) { delegate_.set(delegate); }
    SearchBarViewDelegate* delegate() const { return delegate_.get(); }
    // What the filter button opens; none: the button opens nothing.
    void setFilterScreens(SearchBarFilterScreens screens) { filterScreens_ = std::move(screens); }

    bool autocompleteEnabled = true;
    bool isEnabled() const { return enabled_; }
    void setIsEnabled(bool enabled);

    // The candidates of the next build; nodes of another kind are passed over.
    void updateSuggested(std::vector<std::shared_ptr<UINode>> pedals, std::vector<std::shared_ptr<UINode>> effects);
    // Tints the filter button's image while a filter is set.
    void updateFilterIcon(bool active);

    // The list for `text`, as shown in the popup.
    std::vector<SuggestionEntry> buildSuggestions(const QString* text);

    // Actions.
    void categoryButtonClicked();
    void searchFieldValueDidUpdate(QObject* sender);
    void openFilter();

    SearchTextField* searchTextField() const { return searchField; }
    OrvelButton* filterButton() const { return filterButton_; }
    QPushButton* categoryButton() const { return categoryButton_; }
    SuggestionsWindowController* suggestionsController() const { return suggestionsController_.get(); }
    bool suggestionsShown() const { return suggestionsShown_; }
    const std::vector<SuggestionEntry>& suggestions() const { return suggestions_; }

    static const QString placeholderSearchString;

private:
    void commonInit();
    void setupUI();
    void setupTextField();
    void setupPlaceholderTextField();
    bool doCommandBySelector(SearchTextField::Command command);
    void updateSuggestions(QLineEdit* control);
    void updateFieldEditor(const QString* text);
    void controlTextDidBeginEditing();
    void controlTextDidChange();
    void controlTextDidEndEditing();
    void reset();

    WeakDelegate<SearchBarViewDelegate> delegate_;
    SearchBarFilterScreens filterScreens_;
    std::unique_ptr<SuggestionsWindowController> suggestionsController_;
    bool suggestionsShown_ = false;
    std::vector<SuggestionEntry> suggestions_;
    std::vector<std::shared_ptr<UINode>> suggestedPedals;
    std::vector<std::shared_ptr<UINode>> suggestedEffects;
    bool enabled_ = true;
    bool editing = false;
    SearchTextField* searchField = nullptr;
    OrvelButton* filterButton_ = nullptr;
    QWidget* contentView = nullptr;
    QPushButton* categoryButton_ = nullptr;
    QIcon filterImage;
};
