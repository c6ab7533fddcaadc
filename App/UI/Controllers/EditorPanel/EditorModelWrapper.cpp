/*
 * Wraps the editor's node tree in objects that speak Qt types, and carries the nodes' callbacks to
 * observers set by the views. Each wrapper copies the fixed values once in init, while changing
 * ones such as visibility, enabled state and label text are read from the node at each call. The
 * model wrapper starts the work in initFromCore and hands one ledger down through the tree. When
 * it is destroyed, it takes back its own tab callback and has the wrappers listed in the ledger
 * detach their hooks, since the nodes may live on.
 */
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"

#include "Editor/EditorModel.h"
#include "UI/Controllers/EditorPanel/EditorBridgeHooks.h"

#include <QCoreApplication>
#include <QThread>

namespace EditorBridge {

// The ledger keeps weak pointers, so being listed does not keep a wrapper alive.
void WrapperLedger::add(const std::shared_ptr<UIEditorView>& wrapper)
{
    std::lock_guard lock(mutex_);
    made_.push_back(wrapper);
}

void WrapperLedger::detachAll()
{
    // The list is swapped out under the lock and worked through without it. Detaching a hook, or
    // destroying a wrapper whose last reference is the one taken here, therefore never runs with
    // the mutex held. The ledger is left empty, so a second call does not visit the same wrappers
    // again.
    std::vector<std::weak_ptr<UIEditorView>> made;
    {
        std::lock_guard lock(mutex_);
        made.swap(made_);
    }
    for (const auto& weak : made)
        if (const auto wrapper = weak.lock())
            wrapper->detachHooks();
}

// Without an application object there is no main thread to compare with, and the answer is false.
bool onMainThread()
{
    const auto* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace EditorBridge

// ---- UIEditorView

void UIEditorView::init(const std::shared_ptr<Editor::View>& node,
                        const std::shared_ptr<EditorBridge::WrapperLedger>& ledger)
{
    // The node must not be null here. Both fields are set first, and the children share the
    // parent's ledger.
    node_ = node;
    ledger_ = ledger;
    viewId = QString::fromStdString(node->viewId);
    viewType = static_cast<std::int32_t>(node->viewType);
    // A child for which wrap returns null is left out, so this list can be shorter than the
    // node's.
    for (const auto& child : node->childs)
        if (auto wrapper = EditorBridge::wrap(child, ledger))
            childs.push_back(std::move(wrapper));
    size = QSizeF(node->size.width, node->size.height);
    position = QPointF(node->position.x, node->position.y);
    for (const auto& constraint : node->constraints) {
        UIEditorConstraint copy;
        copy.viewId = QString::fromStdString(constraint.viewId);
        copy.source = static_cast<std::int32_t>(constraint.source);
        copy.constant = constraint.constant;
        constraints.push_back(copy);
    }
    positioning = node->positioning;
    background = colorConvert(node->background);
    cornerRadius = node->cornerRadius;
    borderWidth = node->borderWidth;
    // The nodes' one colour serves the border too.
    borderColor = background;
}

bool UIEditorView::getIsVisible() const { return node_->isVisible.load(); }
float UIEditorView::getOpacity() const { return node_->opacity; }
bool UIEditorView::getIsEnabled() const { return node_->isEnabled.load(); }
QString UIEditorView::getDisabledHint() const { return QString::fromStdString(node_->disabledHint); }

// Channels run from 0 to 255 in the node and from 0 to 1 in Qt: 51 becomes 0.2.
QColor UIEditorView::colorConvert(const VLColor& color)
{
    return QColor::fromRgbF(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

// The observer stays in the wrapper and the node gets a hook that leads to enabledHook. The
// observer is stored first, so the hook finds it from its first call. As shared_from_this is used,
// the wrapper must already be owned by a shared pointer. Registering again replaces the earlier
// observer.
void UIEditorView::registerEnabledObserver(BoolObserver observer)
{
    onEnabledChanged = std::move(observer);
    node_->onEnabledChanged = EditorBridge::hook(shared_from_this(), &UIEditorView::enabledHook);
}

// Only the observer is dropped; the hook stays on the node, and enabledHook does nothing while
// there is no observer.
void UIEditorView::removeEnabledObserver() { onEnabledChanged = nullptr; }

void UIEditorView::registerVisibilityObserver(BoolObserver observer)
{
    onVisibilityChanged = std::move(observer);
    node_->onVisibilityChanged = EditorBridge::hook(shared_from_this(), &UIEditorView::visibilityHook);
}

void UIEditorView::removeVisibilityObserver() { onVisibilityChanged = nullptr; }

void UIEditorView::enabledHook(bool enabled)
{
    if (onEnabledChanged)
        onEnabledChanged(enabled);
}

void UIEditorView::visibilityHook(bool visible)
{
    if (onVisibilityChanged)
        onVisibilityChanged(visible);
}

void UIEditorView::detachHooks()
{
    // The node is null in a wrapper whose init has not run.
    if (!node_)
        return;
    EditorBridge::detach(node_->onEnabledChanged, this);
    EditorBridge::detach(node_->onVisibilityChanged, this);
}

// ---- images and labels

void UIEditorImageView::init(const std::shared_ptr<Editor::View>& node,
                             const std::shared_ptr<EditorBridge::WrapperLedger>& ledger)
{
    UIEditorView::init(node, ledger);
    if (const auto image = std::dynamic_pointer_cast<Editor::ImageView>(node))
        name = QString::fromStdString(image->name);
}

namespace {

// Null when the node is missing or is no label; the getters below then return an empty text, 0 or
// an invalid colour.
const Editor::Label* asLabel(const std::shared_ptr<Editor::View>& node)
{
    return dynamic_cast<const Editor::Label*>(node.get());
}

} // namespace

QString UIEditorLabel::getText() const
{
    const auto* label = asLabel(node_);
    return label ? QString::fromStdString(label->text) : QString();
}

std::int32_t UIEditorLabel::getFontSize() const
{
    const auto* label = asLabel(node_);
    return label ? label->fontSize : 0;
}

std::int32_t UIEditorLabel::getWeight() const
{
    const auto* label = asLabel(node_);
    return label ? label->weight : 0;
}

QColor UIEditorLabel::getTextColor() const
{
    const auto* label = asLabel(node_);
    return label ? colorConvert(label->textColor) : QColor();
}

void UIEditorLabel::registerNameObserver(std::function<void(QString)> observer)
{
    onNameChanged = std::move(observer);
    // On a node that is no label the observer is kept but no hook is installed. The cast restores
    // the label type, since shared_from_this yields the base type and nameHook belongs to the
    // label.
    if (auto* label = dynamic_cast<Editor::Label*>(node_.get()))
        label->onNameChanged =
            EditorBridge::hook(std::static_pointer_cast<UIEditorLabel>(shared_from_this()), &UIEditorLabel::nameHook);
}

void UIEditorLabel::nameHook(std::string text)
{
    if (onNameChanged)
        onNameChanged(QString::fromStdString(text));
}

void UIEditorLabel::detachHooks()
{
    // The base detaches the hooks every node has; the label then adds its own. The cast of a null
    // node gives null, so no separate check is needed.
    UIEditorView::detachHooks();
    if (auto* label = dynamic_cast<Editor::Label*>(node_.get()))
        EditorBridge::detach(label->onNameChanged, this);
}

// ---- groups

QMap<QString, std::shared_ptr<UIEditorView>> UIEditorGroup::getStates() const
{
    // The map is built anew at each call and sorted by name. A state whose root gives no wrapper
    // is missing from it.
    QMap<QString, std::shared_ptr<UIEditorView>> states;
    if (const auto* group = dynamic_cast<const Editor::Group*>(node_.get()))
        for (const auto& [name, root] : group->states)
            if (auto wrapper = EditorBridge::wrapPlain(root, ledger_))
                states.insert(QString::fromStdString(name), std::move(wrapper));
    return states;
}

QString UIEditorGroup::getCurrentState() const
{
    const auto* group = dynamic_cast<const Editor::Group*>(node_.get());
    return group ? QString::fromStdString(group->activeState) : QString();
}

void UIEditorGroup::registerStateObserver(std::function<void(QString)> observer)
{
    auto* group = dynamic_cast<Editor::Group*>(node_.get());
    if (!group)
        return;
    // An empty observer has to clear the callback: wrapped in the lambda below it would look like
    // a valid one and throw when the state changes.
    if (!observer) {
        group->onStateChanged = nullptr;
        return;
    }
    group->onStateChanged = [observer = std::move(observer)](std::string name) {
        observer(QString::fromStdString(name));
    };
}

void UIEditorGroup::removeStateObserver()
{
    if (auto* group = dynamic_cast<Editor::Group*>(node_.get()))
        group->onStateChanged = nullptr;
}

// ---- tabs

std::shared_ptr<UIEditorTab> UIEditorTab::init(const std::shared_ptr<Editor::Tab>& tab,
                                               const std::shared_ptr<EditorBridge::WrapperLedger>& ledger)
{
    // A null tab still yields a wrapper, with no name, icon or views, so initFromCore can set the
    // tag without a check.
    auto wrapper = std::make_shared<UIEditorTab>();
    if (!tab)
        return wrapper;
    wrapper->name = QString::fromStdString(tab->name);
    wrapper->icon = QString::fromStdString(tab->icon);
    for (const auto& view : tab->views) {
        if (!view)
            continue;
        wrapper->views.push_back(view->viewType == Editor::ViewType::Group ? EditorBridge::wrap(view, ledger)
                                                                           : EditorBridge::wrapPlain(view, ledger));
    }
    return wrapper;
}

void UIEditorTabBar::init(const std::shared_ptr<Editor::View>& node,
                          const std::shared_ptr<EditorBridge::WrapperLedger>& ledger)
{
    UIEditorView::init(node, ledger);
    if (const auto* bar = dynamic_cast<const Editor::TabBar*>(node.get()))
        for (const auto& tab : bar->tabList) {
            // A null tab still gets an empty entry, which keeps positions equal to those in
            // tabList: with the second of three null, the third stays at position 2, the number
            // pressTab passes on.
            auto entry = std::make_shared<UIEditorTab>();
            if (tab) {
                entry->name = QString::fromStdString(tab->name);
                entry->icon = QString::fromStdString(tab->icon);
            }
            tabs.push_back(std::move(entry));
        }
}

void UIEditorTabBar::pressTab(std::int32_t position)
{
    if (auto* bar = dynamic_cast<Editor::TabBar*>(node_.get()))
        bar->tabPressed(position);
}

void UIEditorTabBar::registerTabUpdatedObserver(std::function<void(std::int32_t)> observer)
{
    if (auto* bar = dynamic_cast<Editor::TabBar*>(node_.get()))
        bar->onTabUpdated = std::move(observer);
}

// ---- the model

std::shared_ptr<EditorModelWrapper> EditorModelWrapper::initFromCore(const std::shared_ptr<Editor::EditorModel>& model)
{
    std::shared_ptr<EditorModelWrapper> wrapper(new EditorModelWrapper());
    wrapper->model_ = model;
    // A wrapper without a model is valid but empty; the methods below test the model before using
    // it.
    if (!model)
        return wrapper;
    wrapper->controlPanel = EditorBridge::wrapPlain(model->controlPanel, wrapper->ledger_);
    std::vector<std::shared_ptr<UIEditorTab>> tabs;
    for (const auto& [number, tab] : model->tabs) {
        auto entry = UIEditorTab::init(tab, wrapper->ledger_);
        // The tag is the tab's key in the model's map, not its place in the list, and setTab hands
        // such a tag back to the model.
        entry->tag = number;
        tabs.push_back(std::move(entry));
    }
    // The central view stays unset unless the model brings its own.
    if (model->isCustomCentralPanel)
        wrapper->centralView = EditorBridge::wrapPlain(model->centralView, wrapper->ledger_);
    wrapper->tabs = std::move(tabs);
    return wrapper;
}

EditorModelWrapper::~EditorModelWrapper()
{
    removeTabUpdatedObserver();
    ledger_->detachAll();
}

bool EditorModelWrapper::getIsCustomCentralPanel() const { return model_ && model_->isCustomCentralPanel; }

void EditorModelWrapper::setTab(std::int32_t tag)
{
    if (model_)
        model_->selectTab(tag, true);
}

namespace {

// The model's tab hook as a model wrapper installs it: only the callback, and
// the mark of the wrapper that installed it.
struct TabHook {
    // Serves only as a mark to compare by address; it is not dereferenced.
    const EditorModelWrapper* installer;
    std::function<void(std::int32_t)> observer;

    void operator()(std::int32_t tag) const
    {
        if (observer)
            observer(tag);
    }
};

} // namespace

void EditorModelWrapper::registerTabUpdatedObserver(std::function<void(std::int32_t)> observer)
{
    // This replaces whatever callback the model held, including that of another wrapper.
    if (model_)
        model_->tabSelectedCallback = TabHook{this, std::move(observer)};
}

void EditorModelWrapper::removeTabUpdatedObserver()
{
    // Another wrapper of the same model may have installed its own since.
    if (!model_)
        return;
    // The target is null when the callback is empty or of another type, so a foreign callback
    // stays. If a first wrapper registers and then a second one on the same model, destroying the
    // first leaves the second's hook in place.
    if (const auto* held = model_->tabSelectedCallback.target<TabHook>(); held && held->installer == this)
        model_->tabSelectedCallback = nullptr;
}
