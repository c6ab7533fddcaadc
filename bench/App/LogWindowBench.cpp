// The log window's main-thread cost while the log grows: a producer thread
// adds 10,000 lines a second for 10 s while the window (offscreen) ticks on
// its own 100 ms timer; the longest and the 99th-percentile tick against a
// 16.7 ms frame. Then the cost of one tick with 100,000 entries shown.

#include "UI/Debug/LoggerWindow.h"
#include "UI/Debug/LogTextView.h"

#include "Logger.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

QApplication& application()
{
    static int argc = 3;
    static char name[] = "orvel_app_bench";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// The window's 100 ms ticks, each timed.
class TimedTicks : public LogTickSource {
public:
    TimedTicks()
    {
        timer_.setInterval(LoggerWindow::tickInterval);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QElapsedTimer clock;
            clock.start();
            Q_EMIT tick();
            costs.push_back(double(clock.nsecsElapsed()) / 1e6);
        });
        timer_.start();
    }
    std::vector<double> costs; // milliseconds per tick

private:
    QTimer timer_;
};

void LogWindowUnderSteadyLogging(benchmark::State& state)
{
    application();
    for (auto _ : state) {
        Util::Logger::getInstance().getAll();
        auto* ticks = new TimedTicks;
        auto* window = new LoggerWindow(nullptr, ticks);
        window->show();

        std::atomic<bool> done{false};
        std::thread producer([&done] {
            using namespace std::chrono;
            const auto start = steady_clock::now();
            int line = 0;
            // 10,000 lines a second, in batches of 100 every 10 ms.
            while (steady_clock::now() - start < seconds(10)) {
                const auto batchStart = steady_clock::now();
                for (int i = 0; i < 100; ++i)
                    Util::Logger::getInstance().addLog(Util::LoggerTag::Midi,
                                                       "Received: line " + std::to_string(line++));
                std::this_thread::sleep_until(batchStart + milliseconds(10));
            }
            done = true;
        });
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (done)
                loop.quit();
        });
        check.start(50);
        loop.exec();
        producer.join();

        std::vector<double> costs = ticks->costs;
        std::sort(costs.begin(), costs.end());
        const double longest = costs.empty() ? 0 : costs.back();
        const double p99 = costs.empty() ? 0 : costs[std::min(costs.size() - 1, std::size_t(costs.size() * 0.99))];
        state.counters["ticks"] = double(costs.size());
        state.counters["longest_ms"] = longest;
        state.counters["p99_ms"] = p99;
        state.counters["frame_ms"] = 16.7;
        state.counters["lines_shown"] = double(window->textView()->blockCount());

        // One more tick with 100,000 entries already shown.
        Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, "one more");
        QElapsedTimer clock;
        clock.start();
        window->tick();
        state.counters["tick_at_100k_ms"] = double(clock.nsecsElapsed()) / 1e6;
        delete window;
    }
}

} // namespace

BENCHMARK(LogWindowUnderSteadyLogging)->Iterations(1)->Unit(benchmark::kMillisecond);
