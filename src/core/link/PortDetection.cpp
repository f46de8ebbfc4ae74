/*
 * Collects candidate ports and finds the one where the sign answers a version query. Several
 * candidates get one probe thread each over a shared Run; good answers go into the cache and the
 * first into the Run, while the caller waits on the Run's condition variable and then marks it
 * over. Unfinished probes stay in probes_ until a later call or the destructor joins them.
 */
#include "core/link/PortDetection.h"

#include "core/link/Answers.h"
#include "core/link/EscapedFrame.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <system_error>

namespace halvane::link {

std::string_view outcomeName(DetectionResult::Outcome outcome) {
    switch (outcome) {
    case DetectionResult::Outcome::NoCandidate:
        return "no candidate port";
    case DetectionResult::Outcome::CacheHit:
        return "port found earlier";
    case DetectionResult::Outcome::SingleCandidate:
        return "single candidate port";
    case DetectionResult::Outcome::Answered:
        return "sign answered";
    case DetectionResult::Outcome::NoAnswer:
        return "no sign answered";
    }
    return "";
}

namespace {

namespace fs = std::filesystem;

// Matches * (any run) and ? (one character); enough for device name patterns.
bool wildcardMatch(std::string_view pattern, std::string_view text) {
    // Greedy match with one backtrack point: star is the last * seen and mark the text position it
    // was tried from; on a mismatch the * takes one more character, so "tty*0" against "ttyUSB0"
    // retries until the final 0 matches.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Strips only spaces and tabs.
std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

std::vector<std::string> expandEntry(const std::string& entry) {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path path(entry);
    const std::string leaf = path.filename().string();
    // Only the last path component may be a pattern; a plain entry counts only if it exists, an
    // error from exists counting as absent.
    if (leaf.find_first_of("*?") == std::string::npos) {
        if (fs::exists(path, ec))
            out.push_back(entry);
        return out;
    }
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (wildcardMatch(leaf, name))
            out.push_back((folder / name).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

std::vector<DetectionCandidate> detectionCandidates(const std::vector<platform::SystemPort>& ports,
                                                    std::string_view detectPorts) {
    std::vector<DetectionCandidate> out;
    auto add = [&](DetectionCandidate c) {
        // Duplicates go by exact path, so the first entry for a device, with its name, is the one
        // kept.
        const bool known = std::any_of(
            out.begin(), out.end(), [&](const DetectionCandidate& e) { return e.path == c.path; });
        if (!known)
            out.push_back(std::move(c));
    };
    for (const platform::SystemPort& p : ports)
        if (p.candidate)
            add({p.name, p.path});
    std::size_t start = 0;
    // The <= also reads the text after the last comma; "a,,b" gives a, an empty entry that is
    // skipped, and b.
    while (start <= detectPorts.size()) {
        std::size_t comma = detectPorts.find(',', start);
        if (comma == std::string_view::npos)
            comma = detectPorts.size();
        const std::string entry = trim(detectPorts.substr(start, comma - start));
        if (!entry.empty())
            for (const std::string& path : expandEntry(entry))
                add({path, path});
        start = comma + 1;
    }
    return out;
}

// State shared by the caller and the probes of one detection; every probe holds a reference,
// so it stays valid however long a probe overruns.
struct PortDetector::Run {
    app::Clock& clock;
    SerialPortFactory factory;
    std::shared_ptr<PortCache> cache;
    DetectionSettings settings;
    Bytes frame;
    std::int64_t startMs = 0;

    std::mutex mutex;
    std::condition_variable changed;
    // Probes not yet ended; lowered under the mutex by each probe as it ends.
    std::size_t running = 0;
    std::optional<DetectionCandidate> answered;
    // Atomic because probes read it in mustStop without the mutex.
    std::atomic<bool> over{false};

    Run(app::Clock& c, SerialPortFactory f, std::shared_ptr<PortCache> pc, DetectionSettings s)
        : clock(c), factory(std::move(f)), cache(std::move(pc)), settings(s) {}

    // Measured on the injected clock from startMs: with the defaults a probe gives up after 1000
    // ms, while the caller waits up to 1200 ms.
    bool mustStop() const {
        return over.load() || clock.steadyMs() - startMs > settings.jobLimitMs;
    }
};

PortDetector::PortDetector(app::Clock& clock, SerialPortFactory factory,
                           std::shared_ptr<PortCache> cache, DetectionSettings settings,
                           std::uint16_t crcPolynomial)
    : clock_(clock), factory_(std::move(factory)),
      cache_(cache ? std::move(cache) : std::make_shared<PortCache>()), settings_(settings),
      crcPolynomial_(crcPolynomial) {}

PortDetector::~PortDetector() {
    // Each run is marked over before its thread is joined, so the probe leaves at its next
    // mustStop check; the join still waits out any port call in progress.
    for (auto& [run, thread] : probes_) {
        run->over = true;
        if (thread.joinable())
            thread.join();
    }
}

void PortDetector::reapFinished() {
    for (auto it = probes_.begin(); it != probes_.end();) {
        bool done;
        {
            std::lock_guard<std::mutex> lock(it->first->mutex);
            // running counts the whole run: zero means every probe of it has already decremented,
            // so the join waits only for the probe's exit.
            done = it->first->running == 0;
        }
        if (done) {
            it->second.join();
            it = probes_.erase(it);
        } else {
            ++it;
        }
    }
}

void PortDetector::probe(std::shared_ptr<Run> run, DetectionCandidate candidate) {
    // Used on every exit except success, which decrements under the lock it already holds.
    auto finish = [&] {
        std::lock_guard<std::mutex> lock(run->mutex);
        --run->running;
        run->changed.notify_all();
    };
    std::unique_ptr<SerialPort> port = run->factory();
    if (!port || !port->open(candidate.path)) {
        finish();
        return;
    }
    port->purgeReceive(true);
    const DetectionSettings& s = run->settings;
    for (int attempt = 0; attempt < s.attempts && !run->mustStop(); ++attempt) {
        port->purgeReceive(false);
        bool written = true;
        const ByteView frame = run->frame;
        for (std::size_t at = 0; written && at < frame.size();) {
            // Each 0xF0 byte starts a new write after the line has drained and paused: A F0 B C F0
            // D goes out as A, pause, F0 B C, pause, F0 D.
            if (frame[at] == 0xF0) {
                port->drain(); // the pause must be silence on the line, not queued bytes
                run->clock.sleepMs(s.pauseBeforeF0Ms);
            }
            // Searching from at + 1 keeps a run that starts with 0xF0 non-empty, so the loop
            // always advances.
            const auto runEnd = std::find(frame.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                          frame.end(), std::uint8_t{0xF0});
            const std::size_t length = static_cast<std::size_t>(runEnd - frame.begin()) - at;
            written = port->write(frame.subspan(at, length));
            at += length;
        }
        if (!written)
            break;
        const std::int64_t attemptStart = run->clock.steadyMs();
        while (!run->mustStop()) {
            const std::size_t n = port->bytesWaiting();
            // Nothing is read until minimumAnswer bytes wait; then all of them are read at once.
            if (n >= s.minimumAnswer) {
                const Bytes answer = port->read(n);
                if (isDetectionAnswer(answer)) {
                    // After the run is over nothing is cached or reported. Before then every
                    // answering probe is cached, but only the first becomes the run's answer.
                    std::lock_guard<std::mutex> lock(run->mutex);
                    if (!run->over) {
                        run->cache->store(candidate);
                        if (!run->answered)
                            run->answered = candidate;
                    }
                    port->close();
                    // Decremented inline: finish would lock the mutex already held here.
                    --run->running;
                    run->changed.notify_all();
                    return;
                }
                break; // any other answer loses the attempt
            }
            if (run->clock.steadyMs() - attemptStart > s.attemptMs)
                break;
            run->clock.sleepMs(s.pollMs);
        }
    }
    port->close();
    finish();
}

DetectionResult PortDetector::DetectSignPort(const std::vector<DetectionCandidate>& candidates,
                                             std::string_view address) {
    reapFinished();
    DetectionResult result;
    for (const DetectionCandidate& c : candidates) {
        // The first candidate cached earlier with the same name and path wins, without a probe.
        if (cache_->contains(c)) {
            result.outcome = DetectionResult::Outcome::CacheHit;
            result.chosen = c;
            return result;
        }
    }
    if (candidates.empty())
        return result;
    if (candidates.size() == 1) {
        // A lone candidate is cached, so later calls take it as a cache hit.
        cache_->store(candidates.front());
        result.outcome = DetectionResult::Outcome::SingleCandidate;
        result.chosen = candidates.front();
        return result;
    }

    auto run = std::make_shared<Run>(clock_, factory_, cache_, settings_);
    run->frame = buildEscapedFrame(address, kVersionQuery, {}, crcPolynomial_);
    run->startMs = clock_.steadyMs();
    // Set before the threads start so the wait cannot see zero before any probe runs.
    run->running = candidates.size();
    for (const DetectionCandidate& c : candidates)
        probes_.emplace_back(run, std::thread(&PortDetector::probe, run, c));

    // The wait ends when every probe has ended, or at the limit on the injected clock, or at
    // the same limit in real time (a probe stuck inside a driver call does not move a virtual
    // clock).
    const auto realStart = std::chrono::steady_clock::now();
    const auto realLimit = std::chrono::milliseconds(settings_.waitLimitMs);
    {
        std::unique_lock<std::mutex> lock(run->mutex);
        // Polls each millisecond because the injected and real clock limits and the stop token
        // never notify the condition variable.
        while (run->running > 0 && !run->answered &&
               clock_.steadyMs() - run->startMs < settings_.waitLimitMs &&
               std::chrono::steady_clock::now() - realStart < realLimit && !stop_.stop_requested())
            run->changed.wait_for(lock, std::chrono::milliseconds(1));
        // Set under the mutex, so probes answering from now on change neither the cache nor the
        // answer.
        run->over = true;
        if (run->answered) {
            result.outcome = DetectionResult::Outcome::Answered;
            result.chosen = run->answered;
        } else {
            result.outcome = DetectionResult::Outcome::NoAnswer;
        }
    }
    // Only ended probes are joined; the rest are joined later.
    reapFinished();
    return result;
}

} // namespace halvane::link
