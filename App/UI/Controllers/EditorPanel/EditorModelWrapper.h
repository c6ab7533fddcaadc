#pragma once

// The view layer's only access to an editor model: one wrapper object per node
// of the model's view tree, made on the main thread when the panel asks for a
// device's editor. A wrapper holds its node; the properties marked "copied"
// are read once, when the wrapper is made, the others from the node each time.
//
// Hooks: registering an observer installs a hook in the node. The enabled,
// visibility, label and control hooks hold their wrapper, so a wrapper with
// observers lives as long as its node; the group, tab-bar and model tab hooks
// hold only the callback. Releasing an EditorModelWrapper takes out the hooks
// that the wrappers of its tree still have in their nodes, so that a dropped
// editor's nodes and wrappers go with it.

#include "Registry/DeviceType.h"
#include "Editor/EditorModelViews.h"

#include <QColor>
#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Editor {
class EditorModel;
}

class UIEditorView;

namespace EditorBridge {

// Every wrapper made below one model wrapper, so that its hooks can be taken
// out when the model wrapper goes.
class WrapperLedger {
public:
    void add(const std::shared_ptr<UIEditorView>& wrapper);
    // Takes out the hooks of every wrapper still alive.
    void detachAll();

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<UIEditorView>> made_;
};

// The wrapper of the node's kind (the kind table), or none for a kind outside 0 to 14.
// Both makers are defined beside the control wrappers (UIEditorControl.cpp),
// the one place that sees every kind.
std::shared_ptr<UIEditorView> wrap(const std::shared_ptr<Editor::View>& node,
                                   const std::shared_ptr<WrapperLedger>& ledger = nullptr);
// A plain UIEditorView of any node.
std::shared_ptr<UIEditorView> wrapPlain(const std::shared_ptr<Editor::View>& node,
                                        const std::shared_ptr<WrapperLedger>& ledger = nullptr);

// True on the application's main thread.
bool onMainThread();

} // namespace EditorBridge

struct UIEditorConstraint {
    QString viewId;
    std::int32_t source = 0;
    double constant = 0;
};

class UIEditorView : public std::enable_shared_from_this<UIEditorView> {
public:
    using BoolObserver = std::function<void(bool)>;

    virtual ~UIEditorView() = default;
    UIEditorView(const UIEditorView&) = delete;
    UIEditorView& operator=(const UIEditorView&) = delete;

    // Copied.
    QString viewId;
    std::int32_t viewType = 0;
    std::vector<std::shared_ptr<UIEditorView>> childs;
    QSizeF size;
    QPointF position;
    std::vector<UIEditorConstraint> constraints;
    std::int32_t positioning = 0;
    QColor background;
    float cornerRadius = 0;
    float borderWidth = 0;
    QColor borderColor;

    // Read from the node.
    bool getIsVisible() const;
    float getOpacity() const;
    bool getIsEnabled() const;
    // What enables the view, told while it is disabled; empty when it says nothing.
    QString getDisabledHint() const;

    void registerEnabledObserver(BoolObserver observer);
    void removeEnabledObserver();
    void registerVisibilityObserver(BoolObserver observer);
    void removeVisibilityObserver();

    static QColor colorConvert(const VLColor& color);

    std::shared_ptr<Editor::View> node() const { return node_; }
    // Takes out of the node the hooks this wrapper installed and that are
    // still its own; the observers stay stored but are no longer called.
    virtual void detachHooks();

    BoolObserver onEnabledChanged;
    BoolObserver onVisibilityChanged;

    UIEditorView() = default;
    // Keeps the node and copies the members, wrapping the children by kind.
    // Called once, by the wrapper factory (EditorBridge::wrap).
    virtual void init(const std::shared_ptr<Editor::View>& node,
                      const std::shared_ptr<EditorBridge::WrapperLedger>& ledger);

protected:
    void enabledHook(bool enabled);
    void visibilityHook(bool visible);

    std::shared_ptr<Editor::View> node_;
    std::shared_ptr<EditorBridge::WrapperLedger> ledger_;
};

class UIEditorImageView : public UIEditorView {
public:
    QString name; // copied

    void init(const std::shared_ptr<Editor::View>& node,
              const std::shared_ptr<EditorBridge::WrapperLedger>& ledger) override;
};

class UIEditorLabel : public UIEditorView {
public:
    QString getText() const;
    std::int32_t getFontSize() const;
    std::int32_t getWeight() const;
    QColor getTextColor() const;

    void registerNameObserver(std::function<void(QString)> observer);
    void detachHooks() override;

    std::function<void(QString)> onNameChanged;

private:
    void nameHook(std::string text);
};

class UIEditorGroup : public UIEditorView {
public:
    // A new plain wrapper of each state's root on every call.
    QMap<QString, std::shared_ptr<UIEditorView>> getStates() const;
    QString getCurrentState() const;

    // Held by the group's hook, called on the thread that sets its state.
    void registerStateObserver(std::function<void(QString)> observer);
    void removeStateObserver();
};

struct UIEditorTab {
    QString name;
    QString icon;
    std::int32_t tag = 0;
    std::vector<std::shared_ptr<UIEditorView>> views;

    // Name and icon, and each view of the tab: a group as UIEditorGroup,
    // every other node as a plain UIEditorView.
    static std::shared_ptr<UIEditorTab> init(const std::shared_ptr<Editor::Tab>& tab,
                                             const std::shared_ptr<EditorBridge::WrapperLedger>& ledger = nullptr);
};

class UIEditorTabBar : public UIEditorView {
public:
    // Copied; name and icon only, tag 0.
    std::vector<std::shared_ptr<UIEditorTab>> tabs;
    std::int32_t tag = 0;

    void pressTab(std::int32_t position);
    // Held by the bar's hook, called on the thread on which the layout switches the bar.
    void registerTabUpdatedObserver(std::function<void(std::int32_t)> observer);

    void init(const std::shared_ptr<Editor::View>& node,
              const std::shared_ptr<EditorBridge::WrapperLedger>& ledger) override;
};

// The whole model. Made on the main thread by the panel's presenter.
class EditorModelWrapper {
public:
    static std::shared_ptr<EditorModelWrapper> initFromCore(const std::shared_ptr<Editor::EditorModel>& model);
    ~EditorModelWrapper();
    EditorModelWrapper(const EditorModelWrapper&) = delete;
    EditorModelWrapper& operator=(const EditorModelWrapper&) = delete;

    bool getIsCustomCentralPanel() const;
    // The user chose the tab: the model takes it without reporting it back.
    void setTab(std::int32_t tag);
    // The model's tab hook: called when the model selects a tab by itself.
    void registerTabUpdatedObserver(std::function<void(std::int32_t)> observer);
    void removeTabUpdatedObserver();

    std::shared_ptr<Editor::EditorModel> model() const { return model_; }

    // Copied.
    std::shared_ptr<UIEditorView> controlPanel;
    std::vector<std::shared_ptr<UIEditorTab>> tabs;
    std::shared_ptr<UIEditorView> centralView;

private:
    EditorModelWrapper() = default;

    std::shared_ptr<Editor::EditorModel> model_;
    std::shared_ptr<EditorBridge::WrapperLedger> ledger_ = std::make_shared<EditorBridge::WrapperLedger>();
};
