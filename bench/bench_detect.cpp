// Automatic port detection over eight pseudo-terminal candidates of which one answers: the
// wall time from the start of DetectSignPort to the chosen port (goal: median at most 400 ms;
// the caller's bound is 1200 ms).

#include "core/app/Clock.h"
#include "core/link/EscapedFrame.h"
#include "core/link/PortDetection.h"
#include "core/link/posix/PosixSerialPort.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace halvane;
using namespace halvane::link;

// Sign address passed to DetectSignPort; serve echoes whatever address the query carries and never
// checks it against this value.
constexpr const char* kSign = "12345-6789";

struct Pty {
    int master = -1;
    std::string device;
};

// Opens a non-blocking master that does not become the controlling terminal, and aborts the whole
// benchmark if any setup call fails; device is the slave path that detection opens.
Pty openPty() {
    Pty p;
    p.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (p.master < 0 || ::grantpt(p.master) != 0 || ::unlockpt(p.master) != 0)
        std::abort();
    p.device = ::ptsname(p.master);
    return p;
}

// Eight lines; the sign sits on one of them and answers version queries, the others swallow
// what they are sent.
class Lines {
  public:
    explicit Lines(std::size_t count, std::size_t answering) : answering_(answering) {
        for (std::size_t i = 0; i < count; ++i)
            ptys_.push_back(openPty());
        // The thread starts only after every pty exists, since serve copies ptys_ into its poll
        // list once, at start.
        thread_ = std::thread([this] { serve(); });
    }
    // stop_ is checked after each poll of at most 1 ms, so join returns promptly; the masters
    // close only once the thread no longer reads them.
    ~Lines() {
        stop_ = true;
        thread_.join();
        for (const Pty& p : ptys_)
            ::close(p.master);
    }
    std::vector<DetectionCandidate> candidates() const {
        std::vector<DetectionCandidate> out;
        for (const Pty& p : ptys_)
            out.push_back({p.device, p.device});
        return out;
    }

  private:
    void serve() {
        EscapedFrameSplitter splitter;
        std::vector<pollfd> fds;
        for (const Pty& p : ptys_)
            fds.push_back({p.master, POLLIN, 0});
        std::uint8_t buffer[512];
        while (!stop_) {
            if (::poll(fds.data(), fds.size(), 1) <= 0)
                continue;
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                // Every ready line is read so silent lines never fill up, but only the answering
                // index feeds the splitter, so the one splitter serves that line alone.
                if (n <= 0 || i != answering_)
                    continue;
                splitter.feed(ByteView(buffer, static_cast<std::size_t>(n)));
                while (auto frame = splitter.next()) {
                    const auto q = parseEscapedFrame(*frame);
                    if (!q.ok() || q->command != kVersionQuery)
                        continue;
                    // Replies only to version queries, echoing the query's address with data {6,
                    // 3, 0, 0}; other commands are dropped.
                    const Bytes answer = buildEscapedFrame(
                        EscapedFrame{kFromSign, q->address, kVersionQuery, {6, 3, 0, 0}});
                    (void)!::write(fds[i].fd, answer.data(), answer.size());
                }
            }
        }
    }

    std::vector<Pty> ptys_;
    std::size_t answering_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_DetectEightPseudoTerminals(benchmark::State& state) {
    // Eight lines, the sixth (index 5) answering.
    Lines lines(8, 5);
    const auto candidates = lines.candidates();
    app::SystemClock clock;
    for (auto _ : state) {
        // A new detector and PortCache each iteration, so no iteration shares another's cache.
        PortDetector detector(clock, halvane::platform::PosixSerialPort::factory(clock),
                              std::make_shared<PortCache>());
        const DetectionResult r = detector.DetectSignPort(candidates, kSign);
        // chosen is read only when the outcome is Answered, by short-circuit.
        if (r.outcome != DetectionResult::Outcome::Answered || r.chosen->path != candidates[5].path)
            state.SkipWithError("the answering line was not chosen");
    }
}
// Real time, because the work waits on the server thread and the ptys; 10 iterations in each of 5
// repetitions, aggregates only.
BENCHMARK(BM_DetectEightPseudoTerminals)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
