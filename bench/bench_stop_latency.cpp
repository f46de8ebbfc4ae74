// Time from a stop request to the end of a running send job (the job's last event), on the
// link worker against the simulator over a pseudo-terminal: RUNS full sends of the project,
// each stopped at a random moment of the job. Prints the median and the maximum in ms. Run by
// bench/stop_bench.sh, which composes the project and starts the simulator.
//
//   bench_stop_latency HOME PORT PROJECT.db SIGN [RUNS] [JOB_MS]

#include "core/app/Clock.h"
#include "core/services/AppContext.h"
#include "core/services/LinkWorker.h"
#include "core/services/SendPlan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace halvane;
using Steady = std::chrono::steady_clock;

namespace {

class EndTime final : public services::LinkJobObserver {
  public:
    void jobFinished(const services::JobOutcome& outcome) override {
        stopped = outcome.stopped;
        ended = Steady::now();
    }
    Steady::time_point ended;
    bool stopped = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s HOME PORT PROJECT.db SIGN [RUNS] [JOB_MS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 5 ? std::stoi(argv[5]) : 50;
    const int jobMs = argc > 6 ? std::stoi(argv[6]) : 8000;
    app::SystemClock clock;
    services::AppContext context(argv[1], clock);
    services::SendRequest request;
    request.project = argv[3];
    request.signs = std::vector<std::string>{argv[4]};
    context.RandomAnswer = 2; // --random no
    const services::SendPlan plan = services::prepareSend(context, request);
    if (plan.problem) {
        std::fprintf(stderr, "%s\n", plan.problem->message.c_str());
        return 1;
    }
    const services::LinkSetup setup = services::linkSetupFrom(context, std::string(argv[2]));

    std::mt19937 random(15);
    std::uniform_int_distribution<int> moment(100, jobMs - 200);
    std::vector<double> latencies;
    services::LinkWorker worker;
    for (int run = 0; run < runs; ++run) {
        EndTime observer;
        if (auto started = worker.start(services::sendJob(plan, setup), observer); !started) {
            std::fprintf(stderr, "%s\n", started.error().message.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        const Steady::time_point asked = Steady::now();
        worker.requestStop();
        worker.wait();
        if (!observer.stopped) {
            std::printf("run %d: the job had already ended; not counted\n", run);
            continue;
        }
        latencies.push_back(
            std::chrono::duration<double, std::milli>(observer.ended - asked).count());
    }
    if (latencies.empty())
        return 1;
    std::sort(latencies.begin(), latencies.end());
    std::printf("job stops=%zu median_ms=%.1f max_ms=%.1f\n", latencies.size(),
                latencies[latencies.size() / 2], latencies.back());
    return latencies.back() <= 100 ? 0 : 1;
}
