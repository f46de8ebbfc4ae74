#pragma once
// How a link job (an exchange, a send job, an upgrade) reports to whoever shows it: the CLI
// prints, the progress window paints. Core owns this interface so it never calls a window.
//
// Calls come from the link worker thread; an implementation that touches widgets must hand
// them over to its own thread. No job asks a question while it runs: the questions of a job
// are asked before it, on the caller's thread (services::SendQuestions).

#include "core/link/SerialPort.h"

#include <string>
#include <string_view>

namespace halvane::link {

// The outcome texts of the progress window, by message key of the language file.
enum class StatusKey { Sending, SendingOk, AnswerError };

enum class StatusColour { Green, Red };

// Which way bytes crossed the line.
enum class ByteDirection { Sent, Received };

// The message key ("Sending", "SendingOk", "AnswerError").
std::string_view statusKeyName(StatusKey key);
// The colour of the key: green for Sending and SendingOk, red for AnswerError.
StatusColour statusColourOf(StatusKey key);

class JobObserver {
  public:
    virtual ~JobObserver() = default;

    // An outcome text by key, in its colour. AnswerError comes with showHelpPanel(true).
    virtual void status(StatusKey key, StatusColour colour) {
        (void)key;
        (void)colour;
    }
    // A literal status text (such as "patientez svp..." at the start of a send job).
    virtual void statusText(std::string_view text, StatusColour colour) {
        (void)text;
        (void)colour;
    }
    // The port could not be opened or configured, or the line refused a byte: the progress
    // window closes and the port error window shows this (the message says what to do). The
    // exchange fails without any further outcome text. The kind (Denied, Busy, NotFound, Port)
    // chooses the advice, file names the device.
    virtual void portError(const Error& error) { (void)error; }
    // Progress bar position, 0..100.
    virtual void progress(int percent) { (void)percent; }
    // The progress window's help panel (shown after a failure).
    virtual void showHelpPanel(bool shown) { (void)shown; }
    // One line for a data monitor (the upgrade's "Send===>> ..." lines).
    virtual void monitorLine(std::string_view line) { (void)line; }
    // Bytes that crossed the line, as they went: every frame written (the part written, when
    // the line failed during it) and every batch read from the sign. For data monitors; the
    // bytes live only for the call.
    virtual void bytesExchanged(ByteDirection direction, ByteView bytes) {
        (void)direction;
        (void)bytes;
    }

    // The two outcomes every acknowledged sender reports.
    void reportSuccess() {
        progress(100);
        status(StatusKey::SendingOk, StatusColour::Green);
    }
    void reportFailure() {
        progress(100);
        status(StatusKey::AnswerError, StatusColour::Red);
        showHelpPanel(true);
    }
};

// An observer that shows nothing.
class SilentObserver final : public JobObserver {};

} // namespace halvane::link
