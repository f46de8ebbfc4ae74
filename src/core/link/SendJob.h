#pragma once
// The send job: everything a send carries to the chosen signs, in the order the signs need it.
//
//   FormShowSerial  the job's dialogs and questions (full job: brightness, schedule, "save
//                   first?", "send?"), then SendRecord
//   SendRecord      history entry; then by kind, for every target sign in order:
//     full      pass 1: master address (0xA0) to every sign
//               pass 2, per sign: port, clock, brightness, week or special schedule,
//               switch-off and switch-on times (normal program), random list and switch
//               (normal program), the display program; after all signs "Startdisplay"
//     clock     clock per sign
//     brightness, schedule   that body per sign
//
// One sign's failure never stops the others, and a failed step never stops the next step of
// the same sign: only a failed upload stops the rest of that upload. Runs on the link worker
// thread; questions reach the window through SendJobDialogs, progress through JobObserver.

#include "core/i18n/MessageTexts.h"
#include "core/link/CommandFrame.h"
#include "core/link/CommandSenders.h"
#include "core/link/ItemFrames.h"
#include "core/link/ProgramUpload.h"
#include "core/link/SendDatabase.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace halvane::link {

// The job's dialogs and questions, answered by the windows or, in the CLI, by its options.
class SendJobDialogs {
public:
    virtual ~SendJobDialogs() = default;
    // The brightness dialog; false when it was closed without OK (the job is cancelled).
    virtual bool brightness() = 0;
    // The opening-hours dialog (normal program) or the special-periods dialog.
    virtual bool schedule(bool specialProgram) = 0;
    // "Save the program first?" (key Savehint); No is the default.
    virtual bool saveFirst() = 0;
    // "Send now?" (key Sendhint); No is the default.
    virtual bool confirmSend() = 0;
    // The random-play question; caption and text already in the interface language.
    virtual bool randomPlay(const std::string& caption, const std::string& text) = 0;
};

// What the job does besides talking to the signs.
struct SendJobHooks {
    // Saves the active program as a project file (after a Yes to the save question).
    std::function<void()> saveProject;
    // Records the history entry of the job; an error text when that failed (the send goes on).
    std::function<std::optional<std::string>(SendJobKind)> recordHistory;
    // Chooses the port for a sign before its exchanges (detection, unless the port is fixed).
    // False when no port could be found: the sign's exchanges then fail on their own.
    std::function<bool(const std::string& address)> selectPort;
};

struct SendJobInput {
    SendJobKind kind = SendJobKind::Full;
    bool specialProgram = false;
    SendDatabase database;
    // Why database.Brightness is empty, reported on the brightness step (default: none
    // was chosen).
    std::string brightnessProblem;
    std::string masterAddress = std::string(kNoMasterAddress);
    // The rows of the visible list and R of the progress formula.
    std::vector<UploadRow> rows;
    int workingRows = 0;
    const TheDateAndTime* dates = nullptr;
    // The animation numbers of the catalogue for the target signs, in catalogue order.
    std::vector<int> catalogueNumbers;
    std::string language;
    // Random-play lists by family index 0 (FP), 1 (GB), 2 (other listed); family 3 gets none.
    std::array<std::vector<std::uint8_t>, 3> randomLists;
    // Caption and text of the random-play question.
    std::string randomQuestionCaption;
    std::string randomQuestionText;
};

// One line of the job's result: "LD010-0001 upload AnswerError".
struct SendStepResult {
    std::string sign;
    std::string step; // master, port, clock, brightness, schedule, switch-off, switch-on,
                      // random-list, random-switch, upload, startdisplay
    std::string outcome; // SendingOk, AnswerError, PortError, NoPort
    std::string detail;  // why, when there is more to say (e.g. an unreadable bitmap)
    bool ok() const { return outcome == "SendingOk"; }
};

struct SendJobReport {
    bool started = false;   // false: cancelled in a dialog or at a question
    std::vector<SendStepResult> steps;
    std::optional<std::string> historyError;
    bool allOk() const;
};

// The answer to the random-play question, kept in the program-wide RandomAnswer (0 not asked,
// 1 accepted, 2 refused) that the animation selection dialog asks, reads and resets too: one
// answer for the whole run, whichever of the two asked.
class RandomPlayMemory {
public:
    explicit RandomPlayMemory(int& RandomAnswer) : RandomAnswer_(RandomAnswer) {}
    // Nothing while the question has not been answered.
    std::optional<bool> answer() const {
        if (RandomAnswer_ == 1)
            return true;
        if (RandomAnswer_ == 2)
            return false;
        return std::nullopt;
    }
    void remember(bool accepted) { RandomAnswer_ = accepted ? 1 : 2; }

private:
    int& RandomAnswer_;
};

class SendJob {
public:
    SendJob(CommandSenders& senders, SendJobDialogs& dialogs, SendJobHooks hooks,
            RandomPlayMemory randomMemory)
        : senders_(senders), uploader_(senders.transport()), dialogs_(dialogs),
          hooks_(std::move(hooks)), random_(randomMemory) {}

    // The dialogs of the job kind, then SendRecord.
    SendJobReport FormShowSerial(const SendJobInput& input);
    // The exchanges with every target sign.
    SendJobReport SendRecord(const SendJobInput& input);

private:
    void fullJobForSign(const SendJobInput& input, const std::string& address,
                        SendJobReport& report);
    void scheduleUploads(const SendJobInput& input, const std::string& address,
                         SendJobReport& report);
    bool choosePort(const std::string& address, SendJobReport& report);
    void note(SendJobReport& report, const std::string& sign, const std::string& step, bool ok,
              std::string detail = {});
    void noteNoBrightness(SendJobReport& report, const std::string& sign, std::string reason);
    void noteUpload(SendJobReport& report, const std::string& sign, const std::string& step,
                    UploadOutcome outcome, std::string detail = {});

    CommandSenders& senders_;
    ProgramUploader uploader_;
    SendJobDialogs& dialogs_;
    SendJobHooks hooks_;
    RandomPlayMemory random_;
};

// The random-play question from the language file (keys RandomEnable_Tip, _C1.._C4, joined
// with two line breaks after C1, one after C2, two after C3).
std::pair<std::string, std::string> randomPlayQuestion(const MessageTexts& texts);

// A comma-separated list of numbers as list bytes ("3,7,12"); entries that are not numbers
// in 0..255 are left out.
std::vector<std::uint8_t> parseRandomList(std::string_view text);

} // namespace halvane::link
