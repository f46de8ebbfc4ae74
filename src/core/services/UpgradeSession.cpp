#include "core/services/UpgradeSession.h"

#include "core/link/upgrade/TransportUpgradeLink.h"
#include "core/services/LinkConnection.h"
#include "core/services/ServiceMessages.h"

#include <algorithm>

namespace halvane::services {

// The upgrade's exchanges, passed on to the link of the running step. It tells the step's
// observer whose turn it is and which part of a sign's load runs, and refuses every exchange
// after a stop request except the end of a started firmware transfer.
class UpgradeSession::Link final : public link::upgrade::UpgradeLink {
  public:
    void begin(link::upgrade::UpgradeLink& inner, LinkJobRun& run, UpgradeStep::Kind kind,
               const std::vector<link::upgrade::UpgradeRow>& rows, Events& events,
               std::vector<link::SendStepResult>& steps) {
        inner_ = &inner;
        observer_ = &run.observer;
        stop_ = run.stop;
        kind_ = kind;
        rows_ = &rows;
        events_ = &events;
        steps_ = &steps;
        step_.clear();
    }
    void end() {
        inner_ = nullptr;
        observer_ = nullptr;
        rows_ = nullptr;
        events_ = nullptr;
        steps_ = nullptr;
    }

    void selectPortFor(const std::string& serial) override;
    std::optional<double> queryVersion(const std::string& serial) override {
        if (stopped())
            return std::nullopt;
        const auto version = inner_->queryVersion(serial);
        steps_->push_back({serial,
                           "version",
                           stopped() ? "Stopped" : (version ? "SendingOk" : "AnswerError"),
                           {}});
        observer_->stepFinished(steps_->back());
        return version;
    }
    bool sendEscaped(const std::string& serial, std::uint8_t command,
                     const link::upgrade::Bytes& data) override {
        // A sign in the middle of a firmware transfer is told that it ended, as after a
        // block that failed, so it does not stay in its receiving state.
        if (stopped() && command != link::upgrade::kEndTransfer)
            return false;
        if (command == link::upgrade::kBeginTransfer)
            enterStep(serial, "firmware");
        else if (command == link::upgrade::kAnimationBlock)
            enterStep(serial, "animations");
        return inner_->sendEscaped(serial, command, data);
    }
    bool writeServiceSettings(const std::string& serial,
                              const std::array<std::uint8_t, 4>& settings) override {
        if (stopped())
            return false;
        enterStep(serial, "settings");
        return inner_->writeServiceSettings(serial, settings);
    }
    std::size_t escapedFrameSize(const std::string& serial, std::uint8_t command,
                                 const link::upgrade::Bytes& data) const override {
        return inner_->escapedFrameSize(serial, command, data);
    }

  private:
    bool stopped() const { return stop_.stop_requested(); }
    void enterStep(const std::string& serial, const char* step) {
        if (step_ == step)
            return;
        step_ = step;
        observer_->stepStarted(serial, step_);
    }

    link::upgrade::UpgradeLink* inner_ = nullptr;
    LinkJobObserver* observer_ = nullptr;
    std::stop_token stop_;
    UpgradeStep::Kind kind_ = UpgradeStep::Kind::Check;
    const std::vector<link::upgrade::UpgradeRow>* rows_ = nullptr;
    Events* events_ = nullptr;
    std::vector<link::SendStepResult>* steps_ = nullptr;
    std::string step_;
};

// The upgrade's reports during a step: its bar becomes the current sign's progress and the
// progress over every sign; its messages are kept for the outcome. The data monitor's filler
// lines ("Send===>> " and random pairs) are dropped: the bytes on the line come through
// bytesExchanged instead.
class UpgradeSession::Events final : public link::upgrade::UpgradeObserver {
  public:
    void begin(LinkJobObserver& observer, std::stop_token stop, bool loading, std::size_t signs) {
        observer_ = &observer;
        stop_ = std::move(stop);
        loading_ = loading;
        count_ = static_cast<int>(signs);
        current_ = -1;
        signPercent_ = -1;
        jobPercent_ = 0;
        messages.clear();
        notices.clear();
    }
    void end() { observer_ = nullptr; }

    // Sign `index` of the list begins its turn.
    void signBegan(int index) {
        current_ = index;
        signPercent_ = -1;
        if (loading_)
            report(0);
    }
    // A load that ran to its end: the whole bar is full.
    void finishLoad() {
        if (observer_ && jobPercent_ < 100) {
            jobPercent_ = 100;
            observer_->jobProgress(100);
        }
    }

    void progress(int percent) override {
        // After a stop the bars stay where the last block left them.
        if (!observer_ || !loading_ || current_ < 0 || count_ <= 0 || stop_.stop_requested())
            return;
        // The upgrade gives each sign two shares of 100 div signs div 2 of its bar.
        const int share = 100 / count_ / 2;
        int value = 100;
        if (percent < 100)
            value = share > 0 ? (percent - 2 * share * current_) * 100 / (2 * share) : 0;
        report(std::clamp(value, 0, 100));
    }
    void message(const Error& text) override { messages.push_back(text); }
    void monitorLine(std::string_view line) override {
        if (line.rfind("Send===>>", 0) == 0)
            return;
        if (observer_)
            observer_->monitorLine(line);
    }
    void installProblem(const Error& problem) override {
        notices.push_back(problem);
        monitorLine(problem.message);
    }

    std::vector<Error> messages;
    std::vector<Error> notices;

  private:
    void report(int signPercent) {
        if (signPercent > signPercent_) {
            signPercent_ = signPercent;
            observer_->progress(signPercent);
        }
        const int overall = (current_ * 100 + std::max(signPercent_, 0)) / count_;
        if (overall > jobPercent_) {
            jobPercent_ = overall;
            observer_->jobProgress(overall);
        }
    }

    LinkJobObserver* observer_ = nullptr;
    std::stop_token stop_;
    bool loading_ = false;
    int count_ = 0;
    int current_ = -1;
    int signPercent_ = -1;
    int jobPercent_ = 0;
};

void UpgradeSession::Link::selectPortFor(const std::string& serial) {
    if (stopped())
        return;
    step_.clear();
    const auto found =
        std::find_if(rows_->begin(), rows_->end(),
                     [&](const link::upgrade::UpgradeRow& r) { return r.serial == serial; });
    const int index = static_cast<int>(found - rows_->begin());
    observer_->signStarted(index, static_cast<int>(rows_->size()), serial);
    events_->signBegan(index);
    if (kind_ == UpgradeStep::Kind::Check)
        enterStep(serial, "version");
    inner_->selectPortFor(serial);
}

UpgradeSession::UpgradeSession(std::filesystem::path programFolder, app::Clock& clock,
                               std::uint32_t monitorSeed)
    : settings_(std::make_unique<app::Settings>(programFolder)), link_(std::make_unique<Link>()),
      events_(std::make_unique<Events>()) {
    // The steps read and write the settings file through a Settings of their own, so the
    // window's thread and the worker never share one.
    upgrade_ = std::make_unique<link::upgrade::SignUpgrade>(
        link::upgrade::UpgradeEnvironment{std::move(programFolder), *settings_, clock}, *link_,
        *events_, monitorSeed);
}

UpgradeSession::~UpgradeSession() = default;

bool UpgradeSession::reset(const std::vector<std::string>& signs) {
    if (running_)
        return false;
    upgrade_->reset(signs);
    return true;
}

const std::vector<link::upgrade::UpgradeRow>& UpgradeSession::rows() const {
    return upgrade_->rows();
}

bool UpgradeSession::hasPackage() const {
    return upgrade_->package().has_value();
}

namespace {

// The transport's reports during a step: the bytes on the line and the port errors. Its
// per-exchange progress and status texts are not the upgrade's and are left out.
class TransportEvents final : public link::JobObserver {
  public:
    explicit TransportEvents(LinkJobObserver& target) : target_(target) {}
    void statusText(std::string_view text, link::StatusColour colour) override {
        target_.statusText(text, colour);
    }
    void portError(const Error& error) override {
        lastPortError = error;
        target_.portError(error);
    }
    void bytesExchanged(link::ByteDirection direction, link::ByteView bytes) override {
        target_.bytesExchanged(direction, bytes);
    }
    std::optional<Error> lastPortError;

  private:
    LinkJobObserver& target_;
};

const char* jobName(UpgradeStep::Kind kind) {
    switch (kind) {
    case UpgradeStep::Kind::Check:
        return "upgrade-check";
    case UpgradeStep::Kind::ChoosePackage:
        return "upgrade-package";
    case UpgradeStep::Kind::Load:
        return "upgrade-load";
    }
    return "upgrade";
}

} // namespace

LinkJob upgradeStepJob(LinkSetup setup, std::shared_ptr<UpgradeSession> session, UpgradeStep step) {
    const std::string name = jobName(step.kind);
    return LinkJob{
        name, [setup, session, step, name](LinkJobRun& run) {
            JobOutcome out;
            out.job = name;
            UpgradeSession& s = *session;
            link::upgrade::SignUpgrade& upgrade = *s.upgrade_;
            s.running_ = true;
            TransportEvents transportEvents(run.observer);
            // The connection is not given the stop token: an exchange once begun ends normally
            // (the block on its way is answered), and the session's link refuses the next one.
            LinkConnection connection(setup, transportEvents);
            bool noPortShown = false;
            link::upgrade::TransportUpgradeLink transportLink(
                connection.senders(), [&](const std::string& serial) {
                    if (!connection.selectPort(serial)) {
                        connection.transport().setPortPath({});
                        if (!noPortShown)
                            out.notices.push_back(connection.noPortError());
                        noPortShown = true;
                    }
                });
            const bool loading = step.kind == UpgradeStep::Kind::Load;
            s.events_->begin(run.observer, run.stop, loading, upgrade.rows().size());
            s.link_->begin(transportLink, run, step.kind, upgrade.rows(), *s.events_, out.steps);
            upgrade.setStopToken(run.stop);

            const auto stepResult = [&](const char* stepName, bool ok, const Error& why) {
                out.steps.push_back(link::stepResult(
                    "*", stepName, out.stopped ? "Stopped" : (ok ? "SendingOk" : "AnswerError"),
                    why));
                run.observer.stepFinished(out.steps.back());
            };
            try {
                switch (step.kind) {
                case UpgradeStep::Kind::Check: {
                    const bool answered = upgrade.checkCurrentVersions();
                    out.stopped = run.stop.stop_requested();
                    stepResult("check", answered,
                               answered ? Error{}
                                        : keyedError(ErrorKind::Answer, "",
                                                     messages::kLinkNoVersionAnswer));
                    break;
                }
                case UpgradeStep::Kind::ChoosePackage:
                    run.observer.stepStarted("*", "unpack");
                    if (auto chosen = upgrade.choosePackage(step.package); !chosen) {
                        // A refused package names its fault; the rows and an earlier package stay.
                        s.events_->message({chosen.error()});
                        stepResult("unpack", false, chosen.error());
                        break;
                    }
                    out.unpackedPackage = upgrade.package()->path();
                    stepResult("unpack", true, Error{});
                    break;
                case UpgradeStep::Kind::Load: {
                    const link::upgrade::UpgradeOutcome outcome = upgrade.load();
                    out.stopped = run.stop.stop_requested();
                    out.upgradeOutcome = outcome;
                    if (!out.stopped)
                        out.upgraderPackage = upgrade.upgraderPackage();
                    const bool ok = outcome == link::upgrade::UpgradeOutcome::Complete ||
                                    outcome == link::upgrade::UpgradeOutcome::RestartRequested;
                    stepResult(
                        "load", ok,
                        keyedError(ErrorKind::Io, "", link::upgrade::outcomeSentence(outcome)));
                    if (!out.stopped)
                        s.events_->finishLoad();
                    break;
                }
                }
            } catch (const std::exception& e) {
                // Anything else (a file that cannot be read or written) ends the step the same way,
                // and the session stays usable for the next one.
                const Error failed =
                    errorFromException(ErrorKind::Io, "", messages::kLinkUpgradeStepFailed, e);
                s.events_->message(failed);
                stepResult(jobName(step.kind), false, failed);
            }
            s.link_->end();
            s.events_->end();
            out.upgradeRows = upgrade.rows();
            out.upgradeMessages = s.events_->messages;
            out.notices.insert(out.notices.end(), s.events_->notices.begin(),
                               s.events_->notices.end());
            out.notices.insert(out.notices.end(), connection.notices().begin(),
                               connection.notices().end());
            out.portError = transportEvents.lastPortError;
            out.detectedPort = connection.detectedPort();
            s.running_ = false;
            return out;
        }};
}

} // namespace halvane::services
