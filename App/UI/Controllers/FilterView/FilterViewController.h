#pragma once

#include "UI/Common/Widgets/DetectClickOutside.h"
#include "UI/Common/Seams/FilterPopup.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenu.h"
#include "UI/Common/Widgets/TagViewCollection.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Controllers/FilterView/FilterViewAdapter.h"
#include "UI/Controllers/FilterView/FilterViewDataSource.h"
#include "UI/Controllers/FilterView/FilterViewPresenterWrapper.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class OrvelButton;

// The filter popup: a pedal row and an effect-type row, each a field that
// opens a searchable choice list and a chip area of what was chosen, and the
// CLEAR and APPLY buttons. The owner hears nothing until APPLY or CLEAR; a
// click outside closes the popup and hands nothing over. Made for one opening
// by the screen factory; main thread.
class FilterViewController : public FilterPopup,
                             public FilterViewAdapterDelegate,
                             public OutsideClickViewDelegate,
                             public OrvelTextFieldDelegate,
                             public ChoiceListExpandMenuDelegate,
                             public TagViewCollectionDelegate,
                             public FilterViewControllerInput {
    Q_OBJECT
public:
    // The kinds of row; the text is the id of the list a row opens.
    enum class TextFieldType { pedal, presetType, tag };
    static QString textOf(TextFieldType type);
    static std::optional<TextFieldType> typeOf(const QString& text);

    explicit FilterViewController(QWidget* parent = nullptr);
    ~FilterViewController() override;

    // Set before the view loads.
    FilterViewPresenterWrapper* presenter = nullptr;
    QPointer<QWidget> ignoreClickView;
    FilterViewControllerDelegate* delegate() const { return delegate_.get(); }
    // ---- from the bridge (FilterViewControllerInput)
    void bridgeReleased(const FilterViewPresenterWrapper* bridge) override;

    // ---- what the panels that show it call (FilterPopup)
    void setDelegate(FilterViewControllerDelegate* delegate) override { delegate_.set(delegate); }
    // The filter to edit; shown when the view appears.
    void setFilter(const UIFilterModel& filter) override { this->filter = filter; }
    // Stores the flags and asks for the offer.
    void setup(bool includeHardwarePedals = true, bool includeDatabasePedals = true) override;
    void setFilterButton(QWidget* button) override { ignoreClickView = button; }
    QWidget* filterButton() const override { return ignoreClickView.data(); }
    // Its screen ends through its own bridge.
    void endUnshown() override;

    const UIFilterModel& currentFilter() const { return filter; }
    void requestDataSource(bool includeHardwarePedals, bool includeDatabasePedals);

    // Runs the loading steps once; showing the view runs them too.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return loaded; }

    // The buttons' actions.
    void applyFilter();
    void clearFilter();

    // Roles.
    void detectClickOutside(OutsideClickView* view) override;
    void textFieldBecomeFirstResponder(OrvelTextField* field) override;
    void textFieldResignFirstResponder(OrvelTextField*) override {}
    void newValueSelected(int value, PopupWindowView* popup) override;
    void tagViewClicked(TagViewCollection*) override {}

    // The engines on offer for the chosen models; all when none is chosen.
    static std::vector<UIEnginePtr>
    getAvailableEngineList(const std::map<UIPedalType, std::vector<UIEnginePtr>>& engines,
                           const std::vector<UIPedalType>& pedalTypes);

    static constexpr QSizeF pedalTypeTagSize{68, 24};
    static constexpr QSizeF pedalTypeChoiceImageSize{48, 17};
    static constexpr double presetTypeTagHeight = 28;

    static constexpr int popupWidth = 320;
    static constexpr int rowHeight = 40;

    std::shared_ptr<FilterViewDataSource> dataSource = std::make_shared<FilterViewDataSource>();
    std::shared_ptr<FilterViewDataSource> filteredDataSource = std::make_shared<FilterViewDataSource>();
    bool includeHardwarePedals = true;
    bool includeDatabasePedals = true;

    // Outlets.
    QPointer<OrvelButton> applyButton;
    QPointer<OrvelButton> clearButton;
    QPointer<OutsideClickView> contentContainer;
    QPointer<OrvelTextField> pedalNameLabel;
    QPointer<OrvelTextField> presetTypeLabel;
    QPointer<QWidget> pedalNameTextFieldContainer;
    QPointer<QWidget> presetTypeTextFieldContainer;
    QPointer<QWidget> pedalNameRowContentView;
    QPointer<QWidget> presetTypeRowContentView;
    QPointer<QWidget> pedalNameStackView;
    QPointer<QWidget> presetTypeStackView;
    QPointer<TagViewCollection> pedalNameTagViewCollection;
    QPointer<TagViewCollection> presetTypeTagViewCollection;

    // The choice list open now, if any.
    ChoiceListExpandMenu* openChoiceList() const { return openList.data(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct FilterFieldWrapper {
        TextFieldType type;
        QPointer<OrvelTextField> textField;
        QPointer<QWidget> textFieldContainer;
        QPointer<QWidget> rowContent;
        QPointer<QWidget> stackView;
    };

    void buildView();
    QWidget* buildRow(const QString& title, QPointer<QWidget>& stack, QPointer<QWidget>& rowContent,
                      QPointer<QWidget>& container, QPointer<OrvelTextField>& field, QPointer<TagViewCollection>& tags);
    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void setupCloseClickOutside();
    void setupTagViewCollections();
    void setupTextFields();
    void fillFieldsWrapper();
    void setupHeightConstraintsForTagViews();
    void updateTagViewsHiddens();
    std::vector<TagViewCollection*> tagViewCollections() const;
    void addPedalTypeTag(UIPedalType type);
    void addEngineTypeTag(const UIEnginePtr& engine);
    void removeTagFromFilter(UIPedalType type);
    void removeTagFromFilter(const UIEnginePtr& engine);
    const FilterFieldWrapper* getField(const OrvelTextField* field) const;
    void returnField(const FilterFieldWrapper& row);
    void endScreen();
    void relayout();

    WeakDelegate<FilterViewControllerDelegate> delegate_;
    std::weak_ptr<FilterViewAdapter> adapter;
    UIFilterModel filter;
    std::vector<FilterFieldWrapper> fieldsWrapper;
    QPointer<ChoiceListExpandMenu> openList;
    bool loaded = false;
    bool appeared = false;
    bool openingList = false;
};
