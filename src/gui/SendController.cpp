// The send controller on the services layer's link worker (see SendController.h): the plan is
// made by prepareSend from a copy of the program on a thread of its own, the job runs on the
// worker, and the worker's events are handed to the controller's thread.

#include "gui/SendController.h"

#include "core/link/CommandFrame.h"
#include "core/services/LinkConnection.h"
#include "core/services/LinkWorker.h"
#include "core/services/SendPlan.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <thread>

namespace halvane::gui {

namespace {

QString qs(const std::string &s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

const QString kAlreadyRunning = QStringLiteral("A send is already running; wait until it ends.");

} // namespace

// Does the controller's work and receives the worker's events. It holds its owner by reference and
// is owned by it, so it never outlives the SendController.
class SendController::Runner final : public services::LinkJobObserver {
  public:
    Runner(SendController &owner, AppContext &context, services::LinkWorker &worker)
        : owner_(owner), context_(context), worker_(&worker) {}

    // The worker is shared: a running job is stopped and waited for before the observer goes.
    ~Runner() override {
        // Blocks until the running job has ended, so no observer call can reach a destroyed
        // Runner. An idle worker is left alone and destruction does not wait.
        if (worker_->busy()) {
            worker_->requestStop();
            worker_->wait();
        }
    }

    // Counts the planning phase too, so a second start while the plan is still being made is
    // refused even though the worker is idle then.
    bool running() const { return preparing_ || worker_->busy(); }

    bool start(const SendOrder &order, QString *whyNot) {
        if (running()) {
            if (whyNot)
                *whyNot = kAlreadyRunning;
            return false;
        }
        // The plan is made from a copy of what the job needs, on a thread of its own: the
        // window keeps repainting, and later edits do not reach the job.
        auto snapshot = std::make_shared<AppContext>(context_.programFolder, context_.clock);
        snapshot->ActiveProgram = order.program;
        snapshot->displayProgram(order.program) = context_.displayProgram(order.program);
        snapshot->theDateAndTime = context_.theDateAndTime;
        snapshot->TextBitmapCounter = context_.TextBitmapCounter;
        snapshot->animationCatalogue = context_.animationCatalogue;
        snapshot->messageTexts = context_.messageTexts;
        snapshot->deviceSelection = context_.deviceSelection;
        snapshot->sendDatabase = context_.sendDatabase;
        services::SendRequest request;
        request.kind = order.kind;
        request.specialProgram = order.program == kSpecialProgram;
        request.signs = order.signs;
        preparing_ = true;
        emit owner_.preparing(true);
        QPointer<SendController> owner(&owner_);
        // The detached thread holds only shared pointers and a QPointer, never the controller
        // itself. Its result is queued to the application object, so planned runs on the main
        // thread and is skipped if the controller is gone.
        std::thread([snapshot, request, owner] {
            auto plan =
                std::make_shared<services::SendPlan>(services::prepareSend(*snapshot, request));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [owner, plan] {
                    if (owner)
                        owner->runner_->planned(plan);
                },
                Qt::QueuedConnection);
        }).detach();
        return true;
    }

    bool startDeleteAll(QString *whyNot) {
        if (running()) {
            if (whyNot)
                *whyNot = kAlreadyRunning;
            return false;
        }
        // Reset so that step lines of this job do not show the previous job's percentage.
        percent_ = 0;
        // Delete-all goes to the broadcast address, so every sign on the line receives it. A
        // refusal by the worker comes back as false plus whyNot, with no finished signal.
        const auto refused = worker_->start(
            services::commandJob(services::linkSetupFrom(context_),
                                 std::string(link::kBroadcastAddress), "delete-all",
                                 [](link::CommandSenders &senders) { return senders.deleteAll(); }),
            *this);
        if (!refused && whyNot)
            *whyNot = qs(refused.error().message);
        return refused.ok();
    }

    bool startJob(services::LinkJob job, QString *whyNot) {
        if (running()) {
            if (whyNot)
                *whyNot = kAlreadyRunning;
            return false;
        }
        percent_ = 0;
        const auto refused = worker_->start(std::move(job), *this);
        if (!refused && whyNot)
            *whyNot = qs(refused.error().message);
        return refused.ok();
    }

    // Only requests a stop and returns at once. A stopped job's outcome is summarised as
    // "Stopped.".
    void stop() { worker_->requestStop(); }

    // Observer calls: on the worker thread. Each copies what it needs and is handed over.
    void jobStarted(const std::string &job) override {
        post([job = qs(job)](SendController &c) { emit c.started(job); });
    }
    void jobProgress(int percent) override {
        post([percent](SendController &c) {
            // Stored so that step lines posted later carry the latest overall percentage.
            c.runner_->percent_ = percent;
            emit c.progress(percent, 100, QString());
        });
    }
    void stepFinished(const link::SendStepResult &result) override {
        // Example: sign "A", step "firmware", outcome "failed", detail "timeout" give "A firmware
        // failed (timeout)".
        QString line = qs(result.sign + " " + result.step + " " + result.outcome);
        if (!result.detail.empty())
            line += QStringLiteral(" (") + qs(result.detail) + QLatin1Char(')');
        post([line](SendController &c) { emit c.progress(c.runner_->percent_, 100, line); });
    }
    void jobFinished(const services::JobOutcome &outcome) override {
        QStringList lines;
        // A refusal is listed unless the job was stopped. Every sign that did not succeed adds its
        // description.
        if (outcome.refused && !outcome.stopped)
            lines << qs(outcome.refused->message);
        for (const services::SignOutcome &sign : outcome.signs)
            if (sign.state != services::SignOutcome::State::Succeeded)
                lines << qs(services::describe(sign));
        if (outcome.historyError)
            lines << QStringLiteral("The history entry was not recorded: ") +
                         qs(outcome.historyError->message);
        for (const std::string &notice : outcome.notices)
            lines << qs(notice);
        // Success needs no stop, no refusal and allOk. A stopped job's summary is just "Stopped.",
        // dropping the collected lines.
        const bool success = !outcome.stopped && !outcome.refused && outcome.allOk();
        const QString summary =
            outcome.stopped ? QStringLiteral("Stopped.") : lines.join(QLatin1Char('\n'));
        post([success, summary](SendController &c) {
            // Progress is set to full before finished, whatever the outcome.
            emit c.progress(100, 100, QString());
            emit c.finished(success, summary);
        });
    }

  private:
    // Runs on the main thread once planning ends. A problem or a cancellation ends the send with
    // finished(false) before anything reaches the worker.
    void planned(const std::shared_ptr<services::SendPlan> &plan) {
        preparing_ = false;
        emit owner_.preparing(false);
        if (plan->problem) {
            emit owner_.finished(false, qs(plan->problem->message));
            return;
        }
        if (plan->cancelled) {
            emit owner_.finished(false,
                                 QStringLiteral("The send was cancelled; nothing was sent."));
            return;
        }
        percent_ = 0;
        // start() has already returned true, so a refusal by the worker at this point can only be
        // reported as finished(false) with the worker's reason.
        const auto refused = worker_->start(
            services::sendJob(std::move(*plan), services::linkSetupFrom(context_)), *this);
        if (!refused)
            emit owner_.finished(false, qs(refused.error().message));
    }

    // Hands a call to the controller's thread; dropped when the controller is gone.
    template <typename Call> void post(Call call) {
        QPointer<SendController> owner(&owner_);
        // Queued on owner_, so the call runs on the controller's thread whichever thread posted
        // it.
        QMetaObject::invokeMethod(
            &owner_,
            [owner, call] {
                if (owner)
                    call(*owner);
            },
            Qt::QueuedConnection);
    }

    SendController &owner_;
    AppContext &context_;
    services::LinkWorker *worker_;
    // True from start() until planned() runs on the main thread.
    bool preparing_ = false;
    // Latest overall percentage from jobProgress, reset to 0 at each job start.
    int percent_ = 0;
};

SendController::SendController(AppContext &context, services::LinkWorker &worker, QObject *parent)
    : QObject(parent), context_(context),
      runner_(std::make_unique<Runner>(*this, context, worker)) {}

SendController::~SendController() = default;

bool SendController::start(const SendOrder &order, QString *whyNot) {
    return runner_->start(order, whyNot);
}

bool SendController::startJob(services::LinkJob job, QString *whyNot) {
    return runner_->startJob(std::move(job), whyNot);
}

bool SendController::startDeleteAll(QString *whyNot) {
    return runner_->startDeleteAll(whyNot);
}

void SendController::stop() {
    runner_->stop();
}

bool SendController::running() const {
    return runner_->running();
}

} // namespace halvane::gui
