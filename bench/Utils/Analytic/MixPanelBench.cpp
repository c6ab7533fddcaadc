#include "Utils/Analytic/MixPanel.h"

#include <benchmark/benchmark.h>

namespace {
// Answers every post at once, so the client's queue never grows.
class InstantBackend : public HttpBackend {
public:
    void setHeader(const std::string&, const std::string&) override {}
    void post(const std::string&, const std::string&, Completion completion) override { completion(true); }
    void closeAllSessions() override {}
};
} // namespace

// What a caller pays for one report: copying its arguments and queueing a job.
static void BM_MixPanelTrackCall(benchmark::State& state)
{
    MixPanel client({"https://analytics.invalid", "token"}, "user", std::make_shared<InstantBackend>());
    for (auto _ : state)
        client.clickButton("top_panel_save");
}
BENCHMARK(BM_MixPanelTrackCall);

static void BM_MixPanelEventBody(benchmark::State& state)
{
    const MixPanel::Properties properties{{"name", "Ruvenna MIDI 1"}, {"type", "0x1201"}};
    for (auto _ : state)
        benchmark::DoNotOptimize(MixPanel::eventBody("0123456789abcdef0123456789abcdef", 1700000000123, "user",
                                                     "1700000000123456789", "found_port", properties));
}
BENCHMARK(BM_MixPanelEventBody);
