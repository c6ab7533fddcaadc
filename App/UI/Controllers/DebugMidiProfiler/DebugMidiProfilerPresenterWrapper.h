#pragma once

#include "Controllers/DebugMidiProfiler/DebugMidiProfilerInterractor.h"
#include "UI/Common/Seams/IRouter.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerModels.h"

#include <QPointer>

#include <memory>
#include <vector>

// The MIDI profiler's bridge between its core half and its view controller:
// turns the recorder's records into the window's models and hands the live
// updates to the window it is linked to. Main thread only.
class DebugMidiProfilerPresenterWrapper : public PresenterBridge, public DebugMidiProfilerPresenter::Output {
public:
    // Becomes the process-wide receiver of the presenters' reports.
    explicit DebugMidiProfilerPresenterWrapper(DebugMidiProfilerPresenter* presenter);
    ~DebugMidiProfilerPresenterWrapper() override;

    // The bridge made last, while it lives.
    static DebugMidiProfilerPresenterWrapper* latest();

    DebugMidiProfilerAdapter* getAdapter() const { return adapter.get(); }
    // Keeps the view controller as the receiver of the screen's updates,
    // while `owner` lives.
    void linkController(QObject* owner, DebugMidiProfilerControllerInput* controller);
    // A view controller that is itself the input.
    template <class Controller>
    void linkController(Controller* controller)
    {
        linkController(controller, controller);
    }
    DebugMidiProfilerControllerInput* controller() const;

    // The recorder as the window shows it.
    UIProfilerPtr profilerRequest() const;
    void profilerEventUpdate(const UIProfilerEventPtr& event);

    // DebugMidiProfilerPresenter::Output
    void profilerEventUpdate(const ProfilerEvent& event) override;
    void portUpdated(const ProfilerPort& port) override;

    static UIProfilerEventPtr convertEvent(const ProfilerEvent& event);
    static UIProfilerPortPtr convertPort(const ProfilerPort& port);
    static QList<UIProfilerPortPtr> convertPortVector(const std::vector<std::shared_ptr<ProfilerPort>>& ports);
    static UIProfilerPtr convertProfiler(const Profiler& recorder);

private:
    DebugMidiProfilerPresenter* mPresenter;
    std::unique_ptr<DebugMidiProfilerAdapter> adapter;
    QPointer<QObject> controllerOwner_;
    DebugMidiProfilerControllerInput* controller_ = nullptr;
};
