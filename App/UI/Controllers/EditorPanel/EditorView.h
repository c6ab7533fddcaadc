#pragma once

#include "SystemLayer/AppSettings.h"
#include "UI/Controllers/EditorPanel/EditorControls/EditorTabView.h"
#include "UI/Controllers/EditorPanel/EditorNodeLayout.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CenteredClipView;
class EditorModelWrapper;
class EditorPage;
class UIEditorGroup;
class UIEditorImageView;
class UIEditorLabel;
class UIEditorView;

// The editor of one pedal: the control panel column at the left, the row of
// page tabs over the page shown, or the model's own central view instead of
// both; in the full-screen panel state all pages stacked. Built once from the
// model's wrapper tree by setupWithModel, one view per node, each placed by
// its node's constraints; afterwards every view follows its own node. Tab
// goes over its controls in reading order: the control panel, the tabs, then
// the page, each part's controls row by row and left to right within a row.
class EditorView : public QWidget, public EditorTabViewDelegate {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("EditorView"); }
    // The class the editor makes by name for a control node of that kind
    // (UIEditorView::viewType); none for a kind it makes otherwise.
    static std::optional<QString> controlClassName(std::int32_t viewType);

    // The editor's fixed geometry.
    static constexpr int editorWidth = 784;
    static constexpr double cornerRadius = 16;
    static constexpr int controlPanelWidth = 150;
    static constexpr int tabRowHeight = 32;
    static constexpr int tabSpacing = 8;
    static constexpr int bottomTabHeight = 10;
    static constexpr int stackedPageWidth = 734;
    static constexpr int stackedPageHeight = 214;
    static constexpr int stackedPageSpacing = 5;
    static constexpr int stackedTopInset = 10;
    static constexpr double fullScreenBottomConstant = 100;

    explicit EditorView(QWidget* parent = nullptr);

    // Builds the whole editor; called once, right after the view is made.
    void setupWithModel(std::shared_ptr<EditorModelWrapper> model);

    // Asks for the page at `index` to be shown, on the next turn of the main
    // queue; from any thread.
    void selectPage(qint64 index, bool force = false);
    void tabSelected(int index) override;
    // A new panel state; the same state again changes nothing.
    void updateUIDependsOnState(ResizableCustomViewState state);

    std::shared_ptr<EditorModelWrapper> model() const { return model_; }
    const QList<EditorPage*>& pages() const { return pages_; }
    const QList<EditorTabView*>& tabs() const { return tabs_; }
    qint64 selectedPageIndex() const { return selectedPageIndex_; }
    ResizableCustomViewState state() const { return state_; }
    // The control panel's column: `controlPanelWidth`, or wider where the
    // model's control panel holds a view that needs more, with its left
    // margin on its right too.
    int controlColumnWidth() const { return controlColumnWidth_; }
    static double widthAskedBy(const UIEditorView& node);
    double bottomConstraint() const { return bottomConstant_; }

    // The controls Tab stops at, in the order it goes: those shown, in
    // reading order.
    std::vector<QWidget*> readingOrder() const;

    // The outlets.
    QWidget* tabButtonContainer = nullptr;
    QWidget* controlPanel = nullptr;
    QWidget* tabsContainer = nullptr;
    QWidget* bottomTab = nullptr;
    QWidget* customCentralPanel = nullptr;
    CenteredClipView* verticalContainer = nullptr;
    // The stack's document inside verticalContainer.
    QWidget* verticalStack = nullptr;

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Puts the controls shown in reading order on the window's Tab ring, now
    // or, with `later`, once the layouts placed them on the next turn.
    void applyReadingOrder();
    void applyReadingOrderLater();
    void updateUIDependsOnStateSwitch(ResizableCustomViewState state);
    void showPage(qint64 index, bool force);
    void applyBottomConstant(double constant);
    // Gives the control panel's column `width` and starts the views right of
    // it at its edge.
    void setControlColumnWidth(int width);
    // Takes every page out of `container`.
    void emptyOfPages(QWidget* container);

    // One operation per kind; each builds one node into `container`.
    void add(QWidget* container, const std::shared_ptr<UIEditorView>& view);
    void addImage(QWidget* container, const std::shared_ptr<UIEditorImageView>& view);
    void addGoup(QWidget* container, const std::shared_ptr<UIEditorGroup>& view);
    void addLabel(QWidget* container, const std::shared_ptr<UIEditorLabel>& view);
    void addTabBar(QWidget* container, const std::shared_ptr<UIEditorView>& view);
    // The controls made by class name: buttons, lists, toggles, knobs, state
    // knobs, switchers, sliders, impulse-response buttons, radio buttons and
    // impulse selectors.
    void addControl(QWidget* container, const std::shared_ptr<UIEditorView>& view);
    // Tells the controls under `root`, just built, the editor's mode when it
    // is not the normal one: they were made in the normal look.
    void announceEditorState(const std::shared_ptr<UIEditorView>& root);
    // Builds a child of a container by its kind.
    void addChild(QWidget* container, const std::shared_ptr<UIEditorView>& child);
    // Inserts `view` as the container's last child, placed by the node.
    void insert(QWidget* container, QWidget* view, const EditorPins& pins);
    static EditorPins setupConstraints(const UIEditorView& node);

    std::shared_ptr<EditorModelWrapper> model_;
    QList<EditorPage*> pages_;
    QList<EditorTabView*> tabs_;
    qint64 selectedPageIndex_ = -1;
    ResizableCustomViewState state_ = ResizableCustomViewState::defaultState;
    double bottomConstant_ = 0;
    int controlColumnWidth_ = controlPanelWidth;
    // Where the pages wait while neither the tab area nor the stack shows them.
    QWidget* shelf_ = nullptr;
    bool readingOrderPending_ = false;
};
