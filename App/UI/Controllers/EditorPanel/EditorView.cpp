/*
 * Builds one pedal's editor from a tree of model nodes and shows it in the panel's states.
 * setupWithModel fills the control column, then either a custom central panel or the tabs with
 * their pages; addChild picks a builder by the node's kind, and insert puts the result into its
 * parent. Pages are built once and then move between tabsContainer (one at a time), verticalStack
 * (full screen, stacked) and the hidden shelf_. Page changes are queued on the main thread and end
 * in showPage, which also tells the model. The Tab order is worked out again from widget positions
 * after changes and before focus moves.
 */
#include "UI/Controllers/EditorPanel/EditorView.h"

#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "Editor/EditorModel.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Controllers/EditorPanel/EditorControls/EditorGroup.h"
#include "UI/Controllers/EditorPanel/EditorControls/TabBar.h"
#include "UI/Controllers/EditorPanel/EditorControls/View.h"
#include "UI/Controllers/EditorPanel/EditorImage.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorPage.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

using Editor::ViewType;

namespace {

// A Tab stop of the editor while it shows.
bool isEditorTabStop(const QWidget* widget, const QWidget* editor)
{
    // isVisibleTo asks whether the widget would show if the editor did, so the test also works
    // while the editor itself is not on screen.
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(editor);
}

// Looks at the widget first, then down its children, and stops at the first find. Child windows
// and hidden branches are not searched.
bool holdsEditorTabStop(const QWidget* widget, const QWidget* editor)
{
    if (isEditorTabStop(widget, editor))
        return true;
    for (const QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisibleTo(editor) && holdsEditorTabStop(child, editor))
            return true;
    return false;
}

// `parts` (children of one view) as a reader takes them: row by row, a row
// being the part that starts highest with every part that starts above its
// bottom edge, each row from left to right.
std::vector<QWidget*> inReadingRows(std::vector<QWidget*> parts)
{
    std::vector<QWidget*> ordered;
    // Each pass takes at least the part it started from, since a part's y is never below its own
    // row's bottom, so the loop ends. Example: A at (100, 0) 40 high, B at (0, 10) and C at (0,
    // 50). The first row reaches down to 39 and takes A and B, sorted by x to B, A; C makes the
    // next row.
    while (!parts.empty()) {
        const auto first = std::min_element(parts.begin(), parts.end(), [](const QWidget* a, const QWidget* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        // A part without height still makes a row of its own.
        const int rowBottom = std::max((*first)->y(), (*first)->geometry().bottom());
        std::vector<QWidget*> row;
        std::vector<QWidget*> rest;
        for (QWidget* part : parts)
            (part->y() <= rowBottom ? row : rest).push_back(part);
        std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
            return std::pair(a->x(), a->y()) < std::pair(b->x(), b->y());
        });
        ordered.insert(ordered.end(), row.begin(), row.end());
        parts = std::move(rest);
    }
    return ordered;
}

// The stops under `view` in reading order: its parts by rows, each stop
// before the stops inside it.
void collectEditorStops(QWidget* view, const QWidget* editor, std::vector<QWidget*>& stops)
{
    // Parts without a stop inside are dropped before the rows are formed. A background image 300
    // high at the top would otherwise stretch the first row down to 299 and put all the parts
    // beside it in order of x alone.
    std::vector<QWidget*> parts;
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisibleTo(editor) && holdsEditorTabStop(child, editor))
            parts.push_back(child);
    for (QWidget* part : inReadingRows(std::move(parts))) {
        if (isEditorTabStop(part, editor))
            stops.push_back(part);
        collectEditorStops(part, editor, stops);
    }
}

// The class of each control kind, and whether it is bound before it is
// inserted into its container (else after).
struct ControlClass {
    const char* name;
    bool setupBeforeInsertion;
};

// None for the kinds that have a builder of their own, such as labels, images and groups, and for
// numbers that are no known kind. The name is what NibLoadable::make is asked for, so it has to
// match the registered one.
std::optional<ControlClass> controlClass(ViewType kind)
{
    switch (kind) {
    case ViewType::Button:
        return ControlClass{"ButtonControl", true};
    case ViewType::List:
        return ControlClass{"DropDownControlView", false};
    case ViewType::Toggle:
        return ControlClass{"ToggleButtons", false};
    case ViewType::Knob:
        return ControlClass{"RadialSliderControlView", false};
    case ViewType::StateKnob:
        return ControlClass{"StateSliderView", false};
    case ViewType::Switcher:
        return ControlClass{"EditorSwitch", false};
    case ViewType::Slider:
        return ControlClass{"Slider", false};
    case ViewType::IRButton:
        return ControlClass{"IRButton", false};
    case ViewType::RadioButton:
        return ControlClass{"RadioButtonControl", true};
    case ViewType::ImpulseSelector:
        return ControlClass{"ImpulseSelectorControl", true};
    default:
        return std::nullopt;
    }
}

// The number is cast without a range check, so a switch on the result needs a default branch for
// unknown kinds.
ViewType kindOf(const UIEditorView& node) { return static_cast<ViewType>(node.viewType); }

// A new widget that was never shown also counts as hidden in Qt. The ExplicitShowHide flag tells
// it apart from one that was hidden by a call.
bool explicitlyHidden(const QWidget* view)
{
    return view->testAttribute(Qt::WA_WState_ExplicitShowHide) && view->testAttribute(Qt::WA_WState_Hidden);
}

// Runs `work` on the main thread: at once when already there.
void onMain(std::function<void()> work)
{
    // Queued work can run after the view that asked for it is gone, so callers capture a QPointer
    // and test it inside `work`.
    if (EditorBridge::onMainThread())
        work();
    else
        QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

QColor labelColour(const QColor& colour, bool enabled)
{
    // Half opacity replaces the colour's own alpha; it is not multiplied with it.
    QColor shown = colour;
    if (!enabled)
        shown.setAlphaF(0.5f);
    return shown;
}

void paintLabel(QLabel* label, const QColor& colour, bool enabled)
{
    label->setEnabled(enabled);
    QPalette palette = label->palette();
    const QColor shown = labelColour(colour, enabled);
    // The same colour goes into the three groups, so that the style's own grey for disabled text
    // does not come on top of the dimming done by labelColour.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, shown);
    label->setPalette(palette);
}

// The fonts of the labels made so far, for the application object's
// lifetime: each asks the system's font configuration, and a layout has
// hundreds of labels in a few fonts.
class LabelFonts : public QObject {
public:
    using QObject::QObject;
    // Keyed by bold and size. A stored nullopt records that the family is missing, so the font
    // database is not asked again for that key.
    QHash<QPair<bool, int>, std::optional<QFont>> fonts;
};

// A label's font; none when the family is missing, and the label keeps the
// default one.
std::optional<QFont> labelFont(bool bold, int size)
{
    // The cache is a child of the application object and dies with it. The QPointer then turns
    // null, and a later application object gets a new cache instead of a dangling one.
    static QPointer<LabelFonts> cache;
    if (!cache)
        cache = new LabelFonts(qApp);
    const QPair<bool, int> key(bold, size);
    // The iterator is tested, not the value: a key stored with no font is a hit too.
    if (const auto found = cache->fonts.constFind(key); found != cache->fonts.constEnd())
        return *found;
    std::optional<QFont> made;
    const QString family = QStringLiteral("Roboto Condensed");
    if (QFontDatabase::hasFamily(family)) {
        // The size passed here counts as points and is replaced by the pixel size below, which is
        // kept at 1 or more because Qt refuses a pixel size of zero or less.
        QFont font = QFontDatabase::font(family, bold ? QStringLiteral("Bold") : QStringLiteral("Regular"), size);
        font.setBold(bold);
        // The layouts' points are logical pixels.
        font.setPixelSize(std::max(1, size));
        made = font;
    }
    cache->fonts.insert(key, made);
    return made;
}

} // namespace

std::optional<QString> EditorView::controlClassName(std::int32_t viewType)
{
    const auto made = controlClass(static_cast<ViewType>(viewType));
    if (!made)
        return std::nullopt;
    return QString::fromLatin1(made->name);
}

// Builds the fixed frame, for which no model is needed. Siblings stack in the order they are made:
// customCentralPanel lies over the tab area, and verticalContainer over both and over the control
// column. Changing the order of creation changes what covers what.
EditorView::EditorView(QWidget* parent) : QWidget(parent)
{
    setIbBackgroundColor(this, OrvelColors::accent2());
    setIbCornerRadius(this, cornerRadius);

    auto* layout = EditorNodeLayout::of(this);

    controlPanel = new QWidget(this);
    controlPanel->setObjectName(QStringLiteral("controlPanel"));
    EditorNodeLayout::of(controlPanel);
    EditorPins column;
    column.left = 0;
    column.top = 0;
    column.bottom = 0;
    column.width = controlPanelWidth;
    layout->addPinned(controlPanel, column);

    tabButtonContainer = new QWidget(this);
    tabButtonContainer->setObjectName(QStringLiteral("tabButtonContainer"));
    auto* row = new QHBoxLayout(tabButtonContainer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tabSpacing);
    row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    EditorPins tabRow;
    tabRow.left = controlPanelWidth;
    tabRow.right = 20;
    tabRow.top = 8;
    tabRow.height = tabRowHeight;
    layout->addPinned(tabButtonContainer, tabRow);

    tabsContainer = new QWidget(this);
    tabsContainer->setObjectName(QStringLiteral("tabsContainer"));
    EditorNodeLayout::of(tabsContainer);
    // Gives tabsContainer its first pins, so it has to follow the making of that widget.
    applyBottomConstant(0);

    bottomTab = new QWidget(this);
    bottomTab->setObjectName(QStringLiteral("bottomTab"));
    EditorPins strip;
    strip.left = controlPanelWidth;
    strip.right = 0;
    strip.bottom = 0;
    strip.height = bottomTabHeight;
    layout->addPinned(bottomTab, strip);

    customCentralPanel = new QWidget(this);
    customCentralPanel->setObjectName(QStringLiteral("customCentralPanel"));
    EditorNodeLayout::of(customCentralPanel);
    EditorPins central;
    central.left = controlPanelWidth;
    central.right = 0;
    central.top = 0;
    central.bottom = 0;
    layout->addPinned(customCentralPanel, central);

    verticalContainer = new CenteredClipView(this);
    verticalContainer->setObjectName(QStringLiteral("verticalContainer"));
    verticalContainer->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    verticalContainer->setVerticalScrollBar(new InvisibleGridScroller(Qt::Vertical));
    verticalContainer->setHorizontalScrollBar(new InvisibleGridScroller(Qt::Horizontal));
    // Over the whole editor, the control panel included.
    setIbBackgroundColor(verticalContainer->viewport(), OrvelColors::accent2());
    setIbCornerRadius(verticalContainer->viewport(), cornerRadius);
    // Made without a parent: setWidget below hands it to the scroll area, which then owns it.
    verticalStack = new QWidget;
    verticalStack->setObjectName(QStringLiteral("verticalStack"));
    EditorNodeLayout::of(verticalStack);
    verticalStack->setMaximumWidth(stackedPageWidth);
    verticalContainer->setWidget(verticalStack);
    // Has to follow setWidget, which turns the automatic background on. Left on, the stack would
    // paint its own background over the viewport's accent colour.
    verticalStack->setAutoFillBackground(false);
    layout->addPinned(verticalContainer, EditorPins::edges());
    verticalContainer->hide();

    // The parking place for pages that are not on show. As its children they stay owned by the
    // editor and keep their built content, but are not painted.
    shelf_ = new QWidget(this);
    shelf_->setObjectName(QStringLiteral("pageShelf"));
    shelf_->hide();
}

// The constant is kept so that setControlColumnWidth can place the area again without changing it.
// The top edge, tabRowHeight + 8, is where the tab row ends, as that row starts at 8. A larger
// constant lifts the bottom edge further above the bottom strip.
void EditorView::applyBottomConstant(double constant)
{
    bottomConstant_ = constant;
    EditorPins area;
    area.left = controlColumnWidth_;
    area.right = 0;
    area.top = tabRowHeight + 8;
    area.bottom = bottomTabHeight + constant;
    EditorNodeLayout::of(this)->addPinned(tabsContainer, area);
}

void EditorView::setControlColumnWidth(int width)
{
    // Stored before anything else because applyBottomConstant, called at the end, reads it for the
    // left edge of tabsContainer. The column takes the new width and its three neighbours start
    // where it ends; verticalContainer covers the whole editor and does not depend on it.
    controlColumnWidth_ = width;
    auto* layout = EditorNodeLayout::of(this);
    for (QWidget* view : {controlPanel, tabButtonContainer, bottomTab, customCentralPanel}) {
        auto pins = layout->pinsOf(view);
        if (!pins)
            continue;
        if (view == controlPanel)
            pins->width = width;
        else
            pins->left = width;
        layout->setPins(view, *pins);
    }
    applyBottomConstant(bottomConstant_);
}

double EditorView::widthAskedBy(const UIEditorView& node)
{
    // A view of fixed width pinned by its left edge asks for its left margin
    // on both sides; a view of open width passes on what its children ask,
    // from its own left edge.
    double asked = 0;
    // Example: a child 200 wide with its left edge at 10 asks 2 * 10 + 200 = 220. If it sits in a
    // view of open width whose left edge is at 5, that view asks 5 + 220 = 225. The largest
    // request wins, and no children means 0. A child of fixed width without a left pin asks for
    // nothing.
    for (const auto& child : node.childs) {
        if (!child)
            continue;
        const EditorPins pins = setupConstraints(*child);
        const double left = pins.left.value_or(0);
        if (pins.width && pins.left)
            asked = std::max(asked, 2 * left + *pins.width);
        else if (!pins.width)
            asked = std::max(asked, left + widthAskedBy(*child));
    }
    return asked;
}

// ---- building

void EditorView::setupWithModel(std::shared_ptr<EditorModelWrapper> model)
{
    // Nothing here takes down earlier controls, tabs_ or pages_, so an editor is set up with one
    // model, once. A null model leaves just the empty frame.
    model_ = std::move(model);
    if (!model_)
        return;

    if (model_->controlPanel) {
        for (const auto& child : model_->controlPanel->childs) {
            if (!child)
                continue;
            // The top level of the column takes fewer kinds than addChild does: knobs, buttons,
            // lists and sliders are skipped here, yet are built when they sit inside a container.
            switch (kindOf(*child)) {
            case ViewType::Container:
                add(controlPanel, child);
                break;
            case ViewType::Image:
                // The cast gives null when a node's class does not match its kind; addImage,
                // addLabel and addGoup return on null, so such a node is left out.
                addImage(controlPanel, std::dynamic_pointer_cast<UIEditorImageView>(child));
                break;
            case ViewType::Label:
                addLabel(controlPanel, std::dynamic_pointer_cast<UIEditorLabel>(child));
                break;
            case ViewType::Toggle:
            case ViewType::Switcher:
            case ViewType::IRButton:
            case ViewType::RadioButton:
                addControl(controlPanel, child);
                break;
            default:
                break;
            }
        }
    }

    // The column grows to what its content asks and never goes below controlPanelWidth. Fractions
    // round up, 220.4 to 221, so that the content is not cut.
    if (model_->controlPanel)
        setControlColumnWidth(
            std::max(controlPanelWidth, static_cast<int>(std::ceil(widthAskedBy(*model_->controlPanel)))));

    // With a custom panel no tabs or pages are made and no tab observer is registered. pages_
    // stays empty, so showPage returns for whatever index it is given.
    if (model_->getIsCustomCentralPanel()) {
        setViewAlpha(tabsContainer, 0);
        setViewAlpha(bottomTab, 0);
        customCentralPanel->show();
        if (model_->centralView)
            add(customCentralPanel, model_->centralView);
        return;
    }

    customCentralPanel->hide();
    setViewAlpha(tabsContainer, 1);
    setViewAlpha(bottomTab, 1);
    auto* row = static_cast<QHBoxLayout*>(tabButtonContainer->layout());
    // Buttons and pages are appended in the same pass because showPage uses one index for both
    // lists.
    for (const auto& tab : model_->tabs) {
        if (!tab)
            continue;
        if (auto* button = NibLoadable::createFromNib<EditorTabView>()) {
            button->fill(*tab);
            button->delegate = this;
            tabs_.append(button);
            row->addWidget(button, 0, Qt::AlignVCenter);
        }
        if (auto* page = NibLoadable::createFromNib<EditorPage>()) {
            for (const auto& node : tab->views) {
                if (!node)
                    continue;
                // Nodes other than groups go through add, which wraps them in a View of their own
                // and builds their children inside it.
                if (kindOf(*node) == ViewType::Group)
                    addGoup(page->container, std::dynamic_pointer_cast<UIEditorGroup>(node));
                else
                    add(page->container, node);
            }
            // Called once all the nodes are in. The finished page then waits on the shelf until
            // showPage or the full screen layout takes it.
            page->contentBuilt();
            page->setParent(shelf_);
            pages_.append(page);
        }
    }

    // This is only queued, so the first page appears after setup has returned. The observer below
    // may be called off the main thread, which is why it goes through onMain. Should the model
    // announce a tab that showPage has just set, the same-index test there ends the round trip.
    selectPage(0, false);
    model_->registerTabUpdatedObserver([self = QPointer<EditorView>(this)](std::int32_t tab) {
        onMain([self, tab] {
            if (self)
                self->selectPage(tab, false);
        });
    });
}

// Turns a node's constraints into pins. Those tied to a view other than the parent are ignored,
// and the later of two with the same source wins. A negative size means the side is open, while 0
// is a real size. Example: source 0 with constant 10 and a size of 200 by -1 give left 10, width
// 200 and no height. Note that 4 is the vertical centre and 5 the horizontal one.
EditorPins EditorView::setupConstraints(const UIEditorView& node)
{
    EditorPins pins;
    for (const auto& constraint : node.constraints) {
        if (constraint.viewId != QLatin1String("parent"))
            continue;
        switch (constraint.source) {
        case 0:
            pins.left = constraint.constant;
            break;
        case 1:
            pins.right = constraint.constant;
            break;
        case 2:
            pins.top = constraint.constant;
            break;
        case 3:
            pins.bottom = constraint.constant;
            break;
        case 4:
            pins.centerY = constraint.constant;
            break;
        case 5:
            pins.centerX = constraint.constant;
            break;
        default:
            break;
        }
    }
    if (node.size.width() >= 0)
        pins.width = node.size.width();
    if (node.size.height() >= 0)
        pins.height = node.size.height();
    return pins;
}

void EditorView::insert(QWidget* container, QWidget* view, const EditorPins& pins)
{
    // Read before setParent, which hides the widget whatever its state was. A control that hid
    // itself while it was being bound stays hidden, and the others are shown again.
    const bool hidden = explicitlyHidden(view);
    view->setParent(container);
    EditorNodeLayout::of(container)->addPinned(view, pins);
    if (!hidden)
        view->show();
}

void EditorView::addChild(QWidget* container, const std::shared_ptr<UIEditorView>& child)
{
    if (!child)
        return;
    // A kind without a branch here is skipped together with its children.
    switch (kindOf(*child)) {
    case ViewType::Container:
        add(container, child);
        break;
    case ViewType::Image:
        addImage(container, std::dynamic_pointer_cast<UIEditorImageView>(child));
        break;
    case ViewType::Group:
        addGoup(container, std::dynamic_pointer_cast<UIEditorGroup>(child));
        break;
    case ViewType::Label:
        addLabel(container, std::dynamic_pointer_cast<UIEditorLabel>(child));
        break;
    case ViewType::TabBar:
        addTabBar(container, child);
        break;
    case ViewType::Button:
    case ViewType::List:
    case ViewType::Toggle:
    case ViewType::Knob:
    case ViewType::StateKnob:
    case ViewType::Switcher:
    case ViewType::Slider:
    case ViewType::IRButton:
    case ViewType::RadioButton:
    case ViewType::ImpulseSelector:
        addControl(container, child);
        break;
    default:
        break;
    }
}

void EditorView::add(QWidget* container, const std::shared_ptr<UIEditorView>& view)
{
    if (!view)
        return;
    // The view goes into its container before its children are built into it. The children recurse
    // through addChild in the model's order, so a later sibling lies on top of an earlier one.
    auto* made = new View;
    made->setup(view);
    setIbBackgroundColor(made, view->background);
    setIbCornerRadius(made, view->cornerRadius);
    insert(container, made, setupConstraints(*view));
    for (const auto& child : view->childs)
        addChild(made, child);
}

void EditorView::addImage(QWidget* container, const std::shared_ptr<UIEditorImageView>& view)
{
    if (!view)
        return;
    auto* image = new EditorImage;
    image->setImageNamed(view->name);
    EditorPins pins = setupConstraints(*view);
    const QSizeF natural = image->imageSize();
    // With one side given and the other open, the open side follows the image's proportions: width
    // 100 for an image of 400 by 200 gives height 100 * 200 / 400 = 50. Without an image, or with
    // an empty one, the side stays open and nothing is divided by zero.
    const bool proportional = image->hasImage() && natural.width() > 0 && natural.height() > 0;
    if (view->size.width() >= 0 && view->size.height() < 0 && proportional)
        pins.height = view->size.width() * natural.height() / natural.width();
    if (view->size.height() >= 0 && view->size.width() < 0 && proportional)
        pins.width = view->size.height() * natural.width() / natural.height();
    insert(container, image, pins);
}

void EditorView::addGoup(QWidget* container, const std::shared_ptr<UIEditorGroup>& view)
{
    if (!view)
        return;
    auto* group = NibLoadable::createFromNib<EditorGroup>();
    if (!group)
        return;
    setIbBackgroundColor(group, view->background);
    setIbCornerRadius(group, view->cornerRadius);
    insert(container, group, setupConstraints(*view));
    // Each state is built when the group first shows it, with the editor's
    // mode of that moment.
    group->setStateBuilder([self = QPointer<EditorView>(this)](const std::shared_ptr<UIEditorView>& root) -> QWidget* {
        // The holder is returned even when the editor is gone, so the group gets an empty widget
        // and not a null one.
        auto* holder = new QWidget;
        EditorNodeLayout::of(holder);
        if (self) {
            // The controls are built first and told the mode afterwards: before they are bound,
            // their nodes may have no onStateChanged to call.
            self->add(holder, root);
            self->announceEditorState(root);
        }
        return holder;
    });
    // Comes after setStateBuilder, because the model brings the states that the builder is asked
    // to make.
    group->setupModel(view);
    // Of the node's direct children, this view places just the labels on the group itself.
    for (const auto& child : view->childs)
        if (child && kindOf(*child) == ViewType::Label)
            addLabel(group, std::dynamic_pointer_cast<UIEditorLabel>(child));
}

void EditorView::announceEditorState(const std::shared_ptr<UIEditorView>& root)
{
    // Catches up controls that were built after the editor's mode changed. Without a model behind
    // the wrapper, or in the Normal mode, nothing is sent.
    const auto editor = model_ ? model_->model() : nullptr;
    if (!editor || !root)
        return;
    const Editor::State state = editor->currentState;
    if (state == Editor::State::Normal)
        return;
    // As the model tells its controls of a new mode; a group below has built
    // only its shown state, which told its own controls.
    std::function<void(const std::shared_ptr<Editor::View>&)> tell = [&](const std::shared_ptr<Editor::View>& node) {
        // Walks the model nodes, not the widgets. A node that is no control, or has no callback
        // set, is passed over, but its children are still visited.
        if (!node)
            return;
        if (auto* control = dynamic_cast<Editor::Control*>(node.get()); control && control->onStateChanged)
            control->onStateChanged(state);
        for (const auto& child : node->childs)
            tell(child);
    };
    // `tell` calls itself through a reference to the local variable, so it must not be kept beyond
    // this call.
    tell(root->node());
}

void EditorView::addLabel(QWidget* container, const std::shared_ptr<UIEditorLabel>& view)
{
    if (!view)
        return;
    auto* label = new QLabel(view->getText());
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // Weight 2 asks for the bold face; other weights get the regular one.
    if (const auto font = labelFont(view->getWeight() == 2, view->getFontSize()))
        label->setFont(*font);
    // The colour is read once and copied into the observer, so later enabled changes dim or
    // restore this same colour.
    const QColor colour = view->getTextColor();
    paintLabel(label, colour, view->getIsEnabled());
    // Enabled changes come on the main thread, new texts on the model's.
    view->registerEnabledObserver([label = QPointer<QLabel>(label), colour](bool enabled) {
        if (label)
            paintLabel(label, colour, enabled);
    });
    // The text travels by value to the main thread, and the label is tested there, just before it
    // is used.
    view->registerNameObserver([label = QPointer<QLabel>(label)](QString text) {
        onMain([label, text] {
            if (label)
                label->setText(text);
        });
    });
    insert(container, label, setupConstraints(*view));
}

void EditorView::addTabBar(QWidget* container, const std::shared_ptr<UIEditorView>& view)
{
    // `view` must not be null here or in addControl; their callers have tested it.
    auto* bar = new TabBar;
    insert(container, bar, setupConstraints(*view));
    bar->setup(view);
}

void EditorView::addControl(QWidget* container, const std::shared_ptr<UIEditorView>& view)
{
    const auto kind = kindOf(*view);
    const auto made = controlClass(kind);
    if (!made)
        return;
    QWidget* widget = NibLoadable::make(QString::fromLatin1(made->name));
    // The cast gives null both when nothing was made and when the widget is no EditorNodeView.
    // Deleting a null pointer does nothing, so one branch covers both.
    auto* binding = dynamic_cast<EditorNodeView*>(widget);
    if (!binding) {
        delete widget;
        return;
    }
    // An IRButton is placed by its node's constraints, but its binding is handed no node.
    const auto model = kind == ViewType::IRButton ? nullptr : view;
    // The setupBeforeInsertion flag of the class decides the order. A control bound first can hide
    // itself and insert respects that; one bound afterwards already has its parent and is no
    // longer hidden when setup runs.
    if (made->setupBeforeInsertion)
        binding->setup(model);
    insert(container, widget, setupConstraints(*view));
    if (!made->setupBeforeInsertion)
        binding->setup(model);
}

// ---- pages and panel states

void EditorView::selectPage(qint64 index, bool force)
{
    // Queued even when called on the main thread, so the caller finishes its own work first.
    // Several requests run in the order they were made, and the last valid one decides the page.
    // If the editor is deleted meanwhile, the call does nothing.
    QMetaObject::invokeMethod(
        qApp,
        [self = QPointer<EditorView>(this), index, force] {
            if (self)
                self->showPage(index, force);
        },
        Qt::QueuedConnection);
}

// Not forced, so choosing the tab that is already selected changes nothing.
void EditorView::tabSelected(int index) { selectPage(index, false); }

// Moves just the pages whose direct parent is `container`; pages placed elsewhere stay where they
// are. They are parked, not deleted, so showing one again needs no rebuild.
void EditorView::emptyOfPages(QWidget* container)
{
    for (EditorPage* page : std::as_const(pages_))
        if (page->parentWidget() == container)
            page->setParent(shelf_);
}

std::vector<QWidget*> EditorView::readingOrder() const
{
    // Hidden parts give no stops: customCentralPanel is out while there are tabs, and the tab
    // buttons are out in full screen. There the stops of the pages come from verticalContainer, as
    // tabsContainer has been emptied.
    std::vector<QWidget*> stops;
    // The column, the tabs over the page, then what the page area shows.
    for (QWidget* part : {controlPanel, customCentralPanel, tabButtonContainer, tabsContainer,
                          static_cast<QWidget*>(verticalContainer), bottomTab}) {
        if (!part || !part->isVisibleTo(this))
            continue;
        if (isEditorTabStop(part, this))
            stops.push_back(part);
        collectEditorStops(part, this, stops);
    }
    return stops;
}

void EditorView::applyReadingOrder()
{
    // Cleared first, so that a request made from here on queues a new run.
    readingOrderPending_ = false;
    const std::vector<QWidget*> stops = readingOrder();
    // Links neighbours in pairs: stops A, B, C become A to B, then B to C. With no stop or a
    // single one the loop does not run.
    for (std::size_t at = 1; at < stops.size(); ++at)
        QWidget::setTabOrder(stops[at - 1], stops[at]);
}

void EditorView::applyReadingOrderLater()
{
    // Several requests before the event loop comes round share one run. The order depends on
    // positions, so waiting also lets the current change finish. With `this` as the context, the
    // call is dropped if the editor is destroyed.
    if (readingOrderPending_)
        return;
    readingOrderPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { applyReadingOrder(); }, Qt::QueuedConnection);
}

bool EditorView::focusNextPrevChild(bool next)
{
    // As the views stand now: a page or a control may have come or gone.
    applyReadingOrder();
    return QWidget::focusNextPrevChild(next);
}

void EditorView::resizeEvent(QResizeEvent* event)
{
    // New sizes can move parts into other rows, so the order is worked out again.
    QWidget::resizeEvent(event);
    applyReadingOrderLater();
}

void EditorView::showPage(qint64 index, bool force)
{
    // With no pages the upper bound is -1, so index 0 is turned away as well.
    if (index < 0 || index > pages_.size() - 1)
        return;
    // `force` is for the return from full screen, where the index is unchanged but the page is no
    // longer in tabsContainer.
    if (index == selectedPageIndex_ && !force)
        return;
    selectedPageIndex_ = index;
    // The page on show goes to the shelf first, so tabsContainer holds one page at a time.
    emptyOfPages(tabsContainer);
    insert(tabsContainer, pages_[static_cast<int>(index)], EditorPins::edges());
    for (int position = 0; position < tabs_.size(); ++position)
        tabs_[position]->selected(position == selectedPageIndex_);
    if (model_)
        model_->setTab(static_cast<std::int32_t>(index));
    applyReadingOrderLater();
}

void EditorView::updateUIDependsOnState(ResizableCustomViewState state)
{
    // presentEditor passes the panel's state each time an editor is shown. Without this test a
    // repeated state would move the pages again.
    if (state == state_)
        return;
    state_ = state;
    updateUIDependsOnStateSwitch(state);
}

void EditorView::updateUIDependsOnStateSwitch(ResizableCustomViewState state)
{
    // Queued, so although it is asked for first it runs after the switch below has moved the
    // pages.
    applyReadingOrderLater();
    switch (state) {
    case ResizableCustomViewState::collapsed:
        verticalContainer->hide();
        tabButtonContainer->show();
        break;
    case ResizableCustomViewState::defaultState:
        verticalContainer->hide();
        tabButtonContainer->show();
        applyBottomConstant(0);
        // Brings the stacked pages back to the shelf; the selected one is then placed by the
        // queued showPage.
        emptyOfPages(verticalStack);
        // If no page has been chosen yet, the first one is taken.
        if (selectedPageIndex_ < 0)
            selectedPageIndex_ = 0;
        // Forced because selectedPageIndex_ already holds this index and showPage would otherwise
        // return early.
        selectPage(selectedPageIndex_, true);
        break;
    case ResizableCustomViewState::fullScreen: {
        // A page has one parent at a time, so the selected page is taken out of the tab area
        // before the pages are stacked.
        emptyOfPages(tabsContainer);
        verticalContainer->show();
        verticalContainer->raise();
        tabButtonContainer->hide();
        applyBottomConstant(fullScreenBottomConstant);
        emptyOfPages(verticalStack);
        for (int position = 0; position < pages_.size(); ++position) {
            EditorPins place;
            place.left = 0;
            // Each page starts one page height and one gap below the one before. If the inset were
            // 10, the height 200 and the gap 8, the third page, at position 2, would start at 10 +
            // 2 * 208 = 426.
            place.top = stackedTopInset + position * (stackedPageHeight + stackedPageSpacing);
            place.width = stackedPageWidth;
            place.height = stackedPageHeight;
            insert(verticalStack, pages_[position], place);
        }
        break;
    }
    }
}

// Initialised at program start for its side effect: it registers the class, so that
// createFromNib<EditorView>() can make one when the panel first shows a device.
const bool NibLoadable::Registered::editorView = NibLoadable::registerClass<EditorView>();
