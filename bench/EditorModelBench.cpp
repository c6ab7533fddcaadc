#include "DeviceManager/Device/BaseDevice.h"
#include "Editor/EditorModel.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace Editor {

// Runs the input loop's work on a batch of the bench's own, on the calling
// thread; the model's loops stay idle since nothing is queued with them.
struct EditorModelProbe {
    static void applyValues(EditorModel& model, std::map<std::string, std::int32_t> values)
    {
        EditorModel::InputBatch batch;
        batch.values = std::move(values);
        model.applyInput(std::move(batch));
    }
};

} // namespace Editor

namespace {

std::shared_ptr<DC::BaseDevice> benchPedal()
{
    auto device = std::make_shared<DC::BaseDevice>();
    device->setName("Tobb");
    return device;
}

std::shared_ptr<Editor::EditorModel> modelOfKnobs(int count)
{
    auto model = std::make_shared<Editor::EditorModel>(benchPedal());
    auto tab = std::make_shared<Editor::Tab>();
    std::vector<std::shared_ptr<DCDeviceParameter>> records;
    for (int i = 0; i < count; ++i) {
        auto knob = std::make_shared<Editor::Knob>(randomString(16));
        knob->controlId = "Param " + std::to_string(i);
        tab->views.push_back(knob);
        auto record = std::make_shared<DCDeviceParameter>();
        record->name = knob->controlId;
        records.push_back(record);
    }
    model->tabs[0] = tab;
    model->fillControlList(Editor::paramsToMap(records));
    return model;
}

// 500 pedal values reaching their controls in one input pass (us per pass).
void inputPassOf500Values(benchmark::State& state)
{
    const auto model = modelOfKnobs(500);
    std::int32_t round = 0;
    for (auto _ : state) {
        std::map<std::string, std::int32_t> values;
        for (int i = 0; i < 500; ++i)
            values["Param " + std::to_string(i)] = (i + round) % 128;
        ++round;
        Editor::EditorModelProbe::applyValues(*model, std::move(values));
    }
}
BENCHMARK(inputPassOf500Values)->Unit(benchmark::kMicrosecond);

// 1,000 edits of one name between two output passes, which leave as one
// callback (us for the 1,000 edits; "callbacks" per round counted apart).
void thousandEditsOfOneName(benchmark::State& state)
{
    const auto model = modelOfKnobs(1);
    std::atomic<int> callbacks{0};
    model->subscribeToUpdates([&callbacks](std::string, std::int32_t) { ++callbacks; });
    const auto knob = model->getControlList().begin()->second.front();
    model->waitForOutputPass(std::chrono::seconds(10));
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            knob->setValueToDevice(i % 128, true);
        state.PauseTiming();
        model->waitForOutputPass(std::chrono::seconds(10));
        state.ResumeTiming();
    }
    state.counters["callbacks"] = benchmark::Counter(callbacks.load(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(thousandEditsOfOneName)->Unit(benchmark::kMicrosecond)->Iterations(100);

// A model made and let go, its two loops started and ended (us).
void constructAndDestroy(benchmark::State& state)
{
    const auto device = benchPedal();
    for (auto _ : state) {
        auto model = std::make_shared<Editor::EditorModel>(device);
        benchmark::DoNotOptimize(model.get());
        model.reset();
    }
}
BENCHMARK(constructAndDestroy)->Unit(benchmark::kMicrosecond);

} // namespace
