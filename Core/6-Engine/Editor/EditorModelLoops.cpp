// The editor model's two loops: device reports in, user changes out, every
// loopPeriod; the subscriptions and queue functions that feed the output loop;
// and the model's end, which never joins the thread it runs on.

#include "Editor/EditorModel.h"
#include "Editor/EditorModelLoopState.h"

#include "Utils/StringFormatter.h"
#include "Utils/ThreadPool.h"

namespace Editor {

namespace {

constexpr std::int32_t recentSendWindowMs = 1000;

bool isPageSelector(const std::string& name)
{
    return name == "EFFECT 1" || name == "EFFECT 2" || name == "DUAL/MIXER";
}

// A loop thread the model could not join because it was destroyed on it. Joined
// where the handle ends up: on the main thread, or by the thread joiner when
// the main-thread task is dropped unrun.
struct OrphanedThread {
    explicit OrphanedThread(std::thread thread) : thread(std::move(thread)) {}
    ~OrphanedThread()
    {
        if (thread.joinable())
            DC::ThreadJoiner::adopt(std::move(thread));
    }
    OrphanedThread(const OrphanedThread&) = delete;
    OrphanedThread& operator=(const OrphanedThread&) = delete;

    std::thread thread;
};

void handOver(std::thread thread)
{
    if (!hasMainThreadHook()) {
        DC::ThreadJoiner::adopt(std::move(thread));
        return;
    }
    auto orphan = std::make_shared<OrphanedThread>(std::move(thread));
    performOnMainThread([orphan] {
        if (orphan->thread.joinable())
            orphan->thread.join();
    });
}

} // namespace

EditorModel::~EditorModel()
{
    loops_->stop();
    const auto self = std::this_thread::get_id();
    std::thread own;
    for (std::thread* thread : {&inputThread_, &outputThread_}) {
        if (!thread->joinable())
            continue;
        if (thread->get_id() == self)
            own = std::move(*thread);
        else
            thread->join();
    }
    if (own.joinable())
        handOver(std::move(own));
}

// ---- The loops ---------------------------------------------------------------------------

void EditorModel::startOutputTimer()
{
    outputThread_ = DC::ThreadFactory::start("Editor::output", [this, loops = loops_, period = loopPeriod] {
        DC::ThreadFactory::setName("Editor::output");
        // The model stays valid while the flag is up: its destructor lowers it
        // and then joins this thread, unless it runs on this thread, which
        // only happens inside a callback below.
        while (loops->running(Loops::Output)) {
            OutputBatch batch;
            if (takeOutput(batch)) {
                std::vector<std::string> names;
                if (batch.values)
                    for (const auto& entry : *batch.values)
                        names.push_back(entry.first);
                // Held for the pass, as the input loop's: a callback that
                // drops the last other reference leaves the model to end here.
                const auto model = weak_from_this().lock();
                HandoverStamp stamp;
                {
                    std::lock_guard lock(outputMutex_);
                    stamp = handoverStamp_;
                }
                applyOutput(std::move(batch));
                if (model)
                    model->handedOver(names, stamp ? std::optional<std::uint64_t>(stamp()) : std::nullopt);
            }
            loops->finishPass(Loops::Output);
            if (!loops->rest(Loops::Output, period))
                break;
        }
    });
}

void EditorModel::startInputTimer()
{
    inputThread_ = DC::ThreadFactory::start("Editor::input", [this, loops = loops_, period = loopPeriod] {
        DC::ThreadFactory::setName("Editor::input");
        while (loops->running(Loops::Input)) {
            InputBatch batch;
            if (takeInput(batch)) {
                // Held for the pass, so a callback that drops the last other
                // reference leaves the model to end here, after the pass.
                // Something was queued, so the model's owner has it by now.
                if (const auto model = weak_from_this().lock())
                    model->applyInput(std::move(batch));
            }
            loops->finishPass(Loops::Input);
            if (!loops->rest(Loops::Input, period))
                break;
        }
    });
}

bool EditorModel::takeInput(InputBatch& batch)
{
    std::lock_guard lock(inputMutex_);
    ++loops_->taken[Loops::Input];
    batch = std::exchange(pending_, InputBatch{});
    return batch.assignements || batch.expressions || batch.values || batch.impulse1 || batch.impulse2;
}

bool EditorModel::takeOutput(OutputBatch& batch)
{
    std::scoped_lock lock(inputMutex_, outputMutex_);
    ++loops_->taken[Loops::Output];
    batch.assignements = std::exchange(outgoingAssignements_, std::nullopt);
    batch.expressions = std::exchange(outgoingExpressions_, std::nullopt);
    batch.values = std::exchange(outgoingValues_, std::nullopt);
    if (!batch.assignements && !batch.expressions && !batch.values)
        return false;
    batch.updates = updatesCallback_;
    batch.expressionUpdates = expressionUpdatesCallback_;
    batch.assignementUpdates = assignementUpdatesCallback_;
    return true;
}

void EditorModel::applyOutput(OutputBatch batch)
{
    // Touches nothing of the model: a callback may end it.
    if (batch.assignements && batch.assignementUpdates)
        for (const auto& [name, slot] : *batch.assignements)
            batch.assignementUpdates(name, slot);
    if (batch.expressions && batch.expressionUpdates)
        for (const auto& [name, expression] : *batch.expressions)
            batch.expressionUpdates(name, expression);
    if (batch.values && batch.updates)
        for (const auto& [name, value] : *batch.values)
            batch.updates(name, value);
}

void EditorModel::applyInput(InputBatch batch)
{
    const std::weak_ptr<EditorModel> weak = weak_from_this();
    if (batch.assignements) {
        performOnMainThread([weak, names = std::move(*batch.assignements)] {
            if (const auto model = weak.lock())
                model->applyAssignements(names);
        });
    }
    if (batch.expressions)
        applyExpressions(*batch.expressions);
    if (batch.values)
        applyValues(*batch.values, batch.presetLoad);
    const std::pair<std::optional<std::string>*, const char*> impulses[] = {{&batch.impulse1, "[1]IMPULSE"},
                                                                            {&batch.impulse2, "[2]IMPULSE"}};
    for (const auto& [impulse, name] : impulses) {
        if (!*impulse)
            continue;
        if (const auto control = firstControlOf(name))
            control->setStringValue((*impulse)->empty() ? std::string("0") : **impulse);
    }
}

void EditorModel::applyExpressions(const std::map<std::string, ExpressionParam>& expressions)
{
    {
        std::lock_guard lock(expressionsMutex_);
        for (const auto& [name, expression] : expressions)
            expressions_[name] = expression;
    }
    // The parameter records' expression data is the panel's on the main
    // thread (it writes heel, toe and the flag there), so the report is
    // compared and copied there too.
    performOnMainThread([weak = weak_from_this(), expressions] {
        if (const auto model = weak.lock())
            model->applyExpressionRecords(expressions);
    });
}

void EditorModel::applyExpressionRecords(const std::map<std::string, ExpressionParam>& expressions)
{
    std::vector<std::shared_ptr<Control>> changed;
    for (const auto& [name, expression] : expressions) {
        const auto* controls = controlsOf(name);
        if (!controls)
            continue;
        for (const auto& control : *controls) {
            if (!control || !control->isUnlocked || !control->param)
                continue;
            auto& record = control->param->expression;
            if (record.enabled == expression.enabled && record.heel == expression.heel && record.toe == expression.toe)
                continue;
            record = expression;
            changed.push_back(control);
        }
    }
    for (const auto& control : changed)
        if (control->onExpressionChanged)
            control->onExpressionChanged();
}

void EditorModel::pushTrigger(const std::shared_ptr<Trigger>& trigger, std::int32_t value)
{
    performOnMainThread([weak = weak_from_this(), trigger = std::weak_ptr<Trigger>(trigger), value] {
        const auto model = weak.lock();
        if (!model)
            return;
        if (const auto target = trigger.lock())
            target->push(value);
    });
}

void EditorModel::applyValues(const std::map<std::string, std::int32_t>& values, bool presetLoad)
{
    std::map<std::string, std::shared_ptr<Control>> changed;
    bool announce = !presetLoad;
    for (const auto& [name, controls] : controlList_) {
        // The virtual control follows its source's value as it stood before this pass.
        if (const auto virtualParameter = virtualParameterMapIn.find(name);
            virtualParameter != virtualParameterMapIn.end()) {
            const auto source = firstControlOf(name);
            const auto target = firstControlOf(virtualParameter->second.name);
            if (source && target)
                target->value = virtualParameter->second.mapping(source->value);
        }
        std::string key = name;
        lowercase(&key);
        auto found = values.find(key);
        if (found == values.end())
            found = values.find(name);
        const bool hasValue = found != values.end();
        if (hasValue) {
            const std::int32_t v = found->second;
            for (const auto& control : controls) {
                if (!control)
                    continue;
                if (control->hasRecentlySentToDevice(recentSendWindowMs))
                    announce = false;
                if (control->value != v) {
                    control->setValue(v, false);
                    changed[name] = control;
                }
                if (capabilities && capabilities->specialParameters.count(key) != 0)
                    handleSpecialParameter(key, control->value);
            }
        }
        auto trigger = triggers_.find(key);
        if (trigger == triggers_.end())
            trigger = triggers_.find(name);
        if (hasValue && trigger != triggers_.end() && trigger->second)
            pushTrigger(trigger->second, found->second);
    }

    // One or two changed names are a change on the pedal the layouts react to;
    // more is a preset load, and a change right after an own send is an echo.
    // A preset load that changes only one or two names is shown all the same,
    // but not announced.
    if (!changed.empty() && changed.size() <= 2)
        for (const auto& [name, control] : changed)
            control->setValue(control->value, announce);

    if (const auto channel = values.find("active channel");
        channel != values.end() && channel->second != 0 && channel->second != activeChannel_) {
        activeChannel_ = channel->second;
        if (const auto trigger = triggers_.find("active channel"); trigger != triggers_.end() && trigger->second)
            pushTrigger(trigger->second, channel->second);
    }
}

// ---- Subscriptions and queue functions ------------------------------------------------------

void EditorModel::subscribeToUpdates(UpdatesCallback callback)
{
    {
        std::lock_guard lock(outputMutex_);
        updatesCallback_ = std::move(callback);
    }
    const std::weak_ptr<EditorModel> weak = weak_from_this();
    forEachControl([&weak](const std::string&, const std::shared_ptr<Control>& control) {
        control->onSendToDevice = [weak](std::shared_ptr<Control> sender, std::int32_t value) {
            if (const auto model = weak.lock(); model && sender)
                model->queueValue(sender, value);
        };
    });
}

void EditorModel::subscribeToExpressionUpdates(ExpressionUpdatesCallback callback)
{
    {
        std::lock_guard lock(outputMutex_);
        expressionUpdatesCallback_ = std::move(callback);
    }
    const std::weak_ptr<EditorModel> weak = weak_from_this();
    forEachControl([&weak](const std::string&, const std::shared_ptr<Control>& control) {
        control->onExpressionToDevice = [weak](std::string name, ExpressionParam expression) {
            const auto model = weak.lock();
            return model ? model->queueExpression(name, expression) : State::Normal;
        };
    });
}

void EditorModel::subscribeToAssignementUpdates(AssignementUpdatesCallback callback)
{
    {
        std::lock_guard lock(outputMutex_);
        assignementUpdatesCallback_ = std::move(callback);
    }
    const std::weak_ptr<EditorModel> weak = weak_from_this();
    forEachControl([&weak](const std::string&, const std::shared_ptr<Control>& control) {
        control->onAssignement = [weak](std::string name, std::int32_t slot) {
            if (const auto model = weak.lock())
                model->queueAssignement(name, slot);
        };
    });
}

void EditorModel::unsubscribe()
{
    {
        std::lock_guard lock(outputMutex_);
        updatesCallback_ = nullptr;
    }
    forEachControl(
        [](const std::string&, const std::shared_ptr<Control>& control) { control->onSendToDevice = nullptr; });
}

void EditorModel::queueValue(const std::shared_ptr<Control>& control, std::int32_t value)
{
    std::string name = control->controlId;
    if (isPageSelector(name))
        return;
    if (const auto virtualParameter = virtualParameterMapOut.find(name);
        virtualParameter != virtualParameterMapOut.end()) {
        value = virtualParameter->second.mapping(value);
        name = virtualParameter->second.name;
    }
    {
        // A report queued before this change, or coming before the change is
        // handed to the pedal, tells the value the pedal had before it.
        std::lock_guard lock(inputMutex_);
        std::string lowered = name;
        lowercase(&lowered);
        awaitingHandover_[lowered] = notHandedOver;
        if (pending_.values)
            dropAwaitingHandover(*pending_.values, std::nullopt);
    }
    {
        std::lock_guard lock(outputMutex_);
        if (!outgoingValues_)
            outgoingValues_.emplace();
        (*outgoingValues_)[name] = value;
    }
    loops_->want(Loops::Output);
}

void EditorModel::handedOver(const std::vector<std::string>& names, std::optional<std::uint64_t> stamp)
{
    std::scoped_lock lock(inputMutex_, outputMutex_);
    for (const auto& name : names) {
        // A newer value of the name waits for the next pass.
        if (outgoingValues_ && outgoingValues_->count(name) != 0)
            continue;
        std::string lowered = name;
        lowercase(&lowered);
        // Without a count every report from now on is newer than the change;
        // with one, the hold ends with the first report copied after it.
        if (stamp)
            awaitingHandover_[lowered] = *stamp;
        else
            awaitingHandover_.erase(lowered);
    }
}

void EditorModel::setHandoverStamp(HandoverStamp stamp)
{
    std::lock_guard lock(outputMutex_);
    handoverStamp_ = std::move(stamp);
}

State EditorModel::queueExpression(const std::string& name, const ExpressionParam& expression)
{
    {
        std::lock_guard lock(expressionsMutex_);
        expressions_[name] = expression;
    }
    {
        std::lock_guard lock(outputMutex_);
        if (!outgoingExpressions_)
            outgoingExpressions_.emplace();
        (*outgoingExpressions_)[name] = expression;
    }
    loops_->want(Loops::Output);
    return currentState;
}

void EditorModel::queueAssignement(const std::string& name, std::int32_t slot)
{
    if (slot == 1)
        assignedP1(name);
    else if (slot == 2)
        assignedP2(name);
    {
        std::lock_guard lock(outputMutex_);
        if (!outgoingAssignements_)
            outgoingAssignements_.emplace();
        (*outgoingAssignements_)[name] = slot;
    }
    loops_->want(Loops::Output);
    if (currentState != State::Normal)
        setState(State::Normal);
}

bool EditorModel::waitForInputPass(std::chrono::milliseconds limit) { return loops_->waitForPass(Loops::Input, limit); }

bool EditorModel::waitForOutputPass(std::chrono::milliseconds limit)
{
    return loops_->waitForPass(Loops::Output, limit);
}

} // namespace Editor
