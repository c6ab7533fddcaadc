#pragma once

// The model of one open pedal editor: the roots of its view tree, every control
// filed under the device parameter it is bound to, the editor state with the
// P1/P2 assignment names, and two loops between the device and the controls.
//
// The input loop applies what the device side queues with the fill operations;
// the output loop hands the user's changes to the panel's three callbacks. Both
// loops take their queues in one step under a short lock and do the work on
// their own thread, with no model lock held while a callback runs.
//
// Ownership: the model is always held by shared pointer, and nothing it stores
// in its own tree, nor any work it posts to the main thread, keeps it alive.
// The last reference may be dropped on any thread, a loop thread included: the
// model never joins the thread it is destroyed on, it hands that thread to the
// main thread to be joined.
//
// Threads: the fill operations may be called from any thread; selectTab,
// setState, the state listeners and the four assignment setters belong to the
// main thread (layouts post their device-change work there).

#include "Editor/EditorFactoryCapabilities.h"
#include "Editor/EditorModelViews.h"
#include "Parsers/DCDeviceParameter.h"
#include "Parsers/ExpressionParam.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace DC {
class BaseDevice;
}

namespace Editor {

struct EditorModelLoopState;

// A device parameter shown as a control of another kind: the value is stored
// under `name` after `mapping`.
struct VirtualParameter {
    std::string name;
    std::function<std::int32_t(std::int32_t)> mapping;
};

using ParameterMap = std::map<std::string, std::shared_ptr<DCDeviceParameter>>;
using ControlList = std::map<std::string, std::vector<std::shared_ptr<Control>>>;
using ValueEditorFactory = std::function<std::shared_ptr<ValueEditorTO>(std::string parameterName)>;

class EditorModel : public std::enable_shared_from_this<EditorModel> {
public:
    using UpdatesCallback = std::function<void(std::string name, std::int32_t value)>;
    using ExpressionUpdatesCallback = std::function<void(std::string name, ExpressionParam expression)>;
    using AssignementUpdatesCallback = std::function<void(std::string name, std::int32_t slot)>;
    using StateListener = std::function<void(State)>;

    // Reads the device's display name for the capabilities and starts both
    // loops; the model keeps no reference to the device.
    explicit EditorModel(const std::shared_ptr<DC::BaseDevice>& device);
    ~EditorModel();
    EditorModel(const EditorModel&) = delete;
    EditorModel& operator=(const EditorModel&) = delete;

    // ---- Binding (the layout, once, after the tree and its roots are complete) ----
    // Binds the tabs in tag order, the control panel and the central view, then
    // gives every filed control its mapping strategy.
    void fillControlList(const ParameterMap& parameters);
    // Binds and files one subtree; a group's state views in the order of their
    // keys as text, so "10" comes before "2".
    void fillControlList(const std::shared_ptr<View>& view, const ParameterMap& parameters);
    void assignMappingStrategies();

    // ---- Queues for the input loop (any thread) ----
    // Values merge with what waits: a newer value of a name replaces the older.
    // The values of a preset load (`presetLoad`) are shown, never announced as
    // a change on the pedal, however few of them differ: a layout's
    // device-change callbacks (a page brought forward) are for a hand on the
    // pedal, not for a preset taking its place.
    //
    // `copiedAt` is the pedal's change count (`HandoverStamp`) read when the
    // report was copied; a report that carries it and was copied before a
    // change made here reached the pedal leaves that value as it is here.
    void fillWithValues(const std::map<std::string, std::int32_t>& values, bool presetLoad = false,
                        std::optional<std::uint64_t> copiedAt = std::nullopt);
    // Expression maps, assignment lists and impulse names keep only the latest.
    void fillWithExpression(const std::map<std::string, ExpressionParam>& expressions);
    void fillWithAssignements(const std::vector<std::string>& names);
    void fillImpulseValues(const std::string& first, const std::string& second);

    // The value of the first "MS/BPM" control (0 ms, 1 BPM); 0 without one.
    std::int32_t getMsBpmValuePRJQ() const;
    // "[1]type" or "[2]type" exactly: the channel's decay and time controls
    // take the machine as their effect type.
    void handleSpecialParameter(const std::string& name, std::int32_t value);
    // The tab-selected callback hears of a new tag unless silent.
    void selectTab(std::int32_t tag, bool silent);
    std::map<std::string, std::shared_ptr<Trigger>>& getTriggers();
    void setTrigger(const std::string& name, std::shared_ptr<Trigger> trigger);
    void setValueEditorFactory(ValueEditorFactory factory);
    ControlList& getControlList();

    // ---- Editor state and P1/P2 (main thread) ----
    void setState(State state);
    void assignedP1(std::string name);
    void assignedP2(std::string name);
    void assignedP2_1(std::string name);
    void assignedP2_2(std::string name);
    const std::string& assignedP1Name() const { return assignedP1Name_; }
    const std::string& assignedP2Name() const { return assignedP2Name_; }
    const std::string& assignedP2_1Name() const { return assignedP2_1Name_; }
    const std::string& assignedP2_2Name() const { return assignedP2_2Name_; }

    // The last expression assignment seen for each name, from either side.
    std::map<std::string, ExpressionParam> getExpressions() const;

    // ---- The panel's subscriptions ----
    void subscribeToUpdates(UpdatesCallback callback);
    // The count of changes the pedal has taken, read after each hand-over:
    // the reports copied before it (see fillWithValues) tell older values.
    using HandoverStamp = std::function<std::uint64_t()>;
    void setHandoverStamp(HandoverStamp stamp);
    void subscribeToExpressionUpdates(ExpressionUpdatesCallback callback);
    void subscribeToAssignementUpdates(AssignementUpdatesCallback callback);
    // Detaches the value subscriber; expression and assignment ones stay.
    void unsubscribe();

    // Waits until a pass of that loop which takes what is queued now has
    // finished; false when `limit` passed first.
    bool waitForInputPass(std::chrono::milliseconds limit);
    bool waitForOutputPass(std::chrono::milliseconds limit);

    std::shared_ptr<PedalDeviceCapabilities> capabilities;
    std::shared_ptr<View> controlPanel;
    // Shown in ascending tag order.
    std::map<std::int32_t, std::shared_ptr<Tab>> tabs;
    // The central view replaces the tab pages (the two JQ layouts).
    bool isCustomCentralPanel = false;
    std::shared_ptr<View> centralView;
    std::map<std::string, VirtualParameter> virtualParameterMapIn;
    std::map<std::string, VirtualParameter> virtualParameterMapOut;
    // Keyed by the address of the control a listener serves; called on every
    // state change, in key order.
    std::map<std::int64_t, StateListener> stateListeners;
    std::function<void(std::int32_t)> tabSelectedCallback;
    std::atomic<State> currentState{State::Normal};
    std::atomic<std::int32_t> selectedTab{0};

    const std::chrono::milliseconds loopPeriod{20};

private:
    struct InputBatch {
        std::optional<std::vector<std::string>> assignements;
        std::optional<std::map<std::string, ExpressionParam>> expressions;
        std::optional<std::map<std::string, std::int32_t>> values;
        // Some of the values came with a preset load.
        bool presetLoad = false;
        std::optional<std::string> impulse1;
        std::optional<std::string> impulse2;
    };
    struct OutputBatch {
        std::optional<std::map<std::string, std::int32_t>> assignements;
        std::optional<std::map<std::string, ExpressionParam>> expressions;
        std::optional<std::map<std::string, std::int32_t>> values;
        UpdatesCallback updates;
        ExpressionUpdatesCallback expressionUpdates;
        AssignementUpdatesCallback assignementUpdates;
    };
    // What the loop threads share with the model and may still touch after
    // it is gone: the run flags, their wake-up, and the pass counts.
    using Loops = EditorModelLoopState;
    friend struct EditorModelProbe;

    void startOutputTimer();
    void startInputTimer();
    // False when nothing was queued.
    bool takeInput(InputBatch& batch);
    bool takeOutput(OutputBatch& batch);
    void applyInput(InputBatch batch);
    void applyValues(const std::map<std::string, std::int32_t>& values, bool presetLoad);
    // The output loop handed these values to the pedal: its reports show them from now on.
    void handedOver(const std::vector<std::string>& names, std::optional<std::uint64_t> stamp);
    // Drops from `values` what the pedal told of a value changed here before
    // the change reached it: not yet handed over, or handed over after a
    // report copied at `copiedAt`. A report copied after the hand-over ends the hold.
    void dropAwaitingHandover(std::map<std::string, std::int32_t>& values, std::optional<std::uint64_t> copiedAt);
    void applyExpressions(const std::map<std::string, ExpressionParam>& expressions);
    // On the main thread: the report copied into the records of unlocked bound
    // controls whose flag, heel or toe differ, and those controls told.
    void applyExpressionRecords(const std::map<std::string, ExpressionParam>& expressions);
    static void applyOutput(OutputBatch batch);
    void applyAssignements(const std::vector<std::string>& names);
    void pushTrigger(const std::shared_ptr<Trigger>& trigger, std::int32_t value);

    // The queue functions the subscriptions install in the controls.
    void queueValue(const std::shared_ptr<Control>& control, std::int32_t value);
    State queueExpression(const std::string& name, const ExpressionParam& expression);
    void queueAssignement(const std::string& name, std::int32_t slot);

    // Records `name` in `slot` and recomputes the badges of the controls of
    // the old and the new name.
    void assign(std::string& slot, std::string name);
    void refreshBadges(const std::string& name);
    const std::vector<std::shared_ptr<Control>>* controlsOf(const std::string& name) const;
    std::shared_ptr<Control> firstControlOf(const std::string& name) const;
    void forEachControl(const std::function<void(const std::string&, const std::shared_ptr<Control>&)>& action);

    ControlList controlList_;
    std::map<std::string, std::shared_ptr<Trigger>> triggers_;
    std::int32_t activeChannel_ = -1;
    std::string assignedP1Name_;
    std::string assignedP2Name_;
    std::string assignedP2_1Name_;
    std::string assignedP2_2Name_;

    mutable std::mutex expressionsMutex_;
    std::map<std::string, ExpressionParam> expressions_; // guarded by expressionsMutex_

    // Lock order: inputMutex_ before outputMutex_; only the output loop holds both.
    std::mutex inputMutex_;
    InputBatch pending_; // guarded by inputMutex_
    // The names, in lower case, of values changed here whose reports may tell
    // the value the pedal had before the change, with the pedal's change count
    // read at their hand-over (notHandedOver until then): such a report is not
    // shown. Guarded by inputMutex_.
    static constexpr std::uint64_t notHandedOver = UINT64_MAX;
    std::map<std::string, std::uint64_t> awaitingHandover_;
    HandoverStamp handoverStamp_; // guarded by outputMutex_
    std::mutex outputMutex_;
    // Guarded by outputMutex_, callbacks included.
    std::optional<std::map<std::string, std::int32_t>> outgoingAssignements_;
    std::optional<std::map<std::string, ExpressionParam>> outgoingExpressions_;
    std::optional<std::map<std::string, std::int32_t>> outgoingValues_;
    UpdatesCallback updatesCallback_;
    ExpressionUpdatesCallback expressionUpdatesCallback_;
    AssignementUpdatesCallback assignementUpdatesCallback_;

    std::shared_ptr<Loops> loops_;
    std::thread outputThread_;
    std::thread inputThread_;
};

// The lookup map for binding: each non-null record under its name, a later
// record replacing an earlier one of the same name.
ParameterMap paramsToMap(std::vector<std::shared_ptr<DCDeviceParameter>> parameters);

// The time item of a Parrow JQ multi-tap configuration entry ("[1]...].TIME").
bool isPRJQMultiConfigTime(const std::string& name);

// The Tobb's "Time 2" as its "Time 2 snap" choice and back.
std::int32_t time2ToSnapChoice(std::int32_t deviceValue);
std::int32_t snapChoiceToTime2(std::int32_t choice);

} // namespace Editor
