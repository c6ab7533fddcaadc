/*
 * Answers the profiler's calls without recording: ports and events passed in are ignored, and only
 * createEvent builds an object.
 */
#include "Utils/Analytic/Profiler.h"

Profiler& Profiler::Instance()
{
    // Never deleted, so calls made while static objects are being destroyed still find it.
    static auto* const instance = new Profiler();
    return *instance;
}

void Profiler::addOrUpdatePort(bool, const std::shared_ptr<MidiPort>&) {}

std::shared_ptr<ProfilerEvent> Profiler::createEvent(bool isInput) { return std::make_shared<ProfilerEvent>(isInput); }

void Profiler::addEvent(const std::shared_ptr<MidiPort>&, const std::shared_ptr<ProfilerEvent>&) {}

// Callers get null here, unlike from createEvent.
std::shared_ptr<ProfilerEvent> Profiler::addESNRequestEvent(const std::shared_ptr<MidiPort>&, int) { return nullptr; }

void Profiler::finishEvent(const std::shared_ptr<MidiPort>&, const std::shared_ptr<ProfilerEvent>&) {}

void Profiler::addESNResponseEvent(const std::shared_ptr<MidiPort>&, int, const std::string&) {}
