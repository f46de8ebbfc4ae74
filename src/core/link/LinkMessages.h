#pragma once
// The sentences about the serial link and the answers of the signs that a user may read, each with
// the key under which the language files translate it (section "NewMessage"). Errors are made from
// them with keyedError(); the language files are checked to hold every key with the same
// placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::link::messages {

// Answers of the signs.
inline constexpr MessageTemplate kAnswerTooShort{"AnswerTooShort",
                                                 "answer too short (%1 of %2 bytes)"};
inline constexpr MessageTemplate kAnswerBadStart{"AnswerBadStart",
                                                 "answer does not start with 0x7E"};
inline constexpr MessageTemplate kAnswerStatus{"AnswerStatus", "sign answered with status %1"};
inline constexpr MessageTemplate kSignVersionMissing{"SignVersionMissing",
                                                     "the sign reports no version"};
inline constexpr MessageTemplate kSignVersionNotNumber{"SignVersionNotNumber",
                                                       "version text %1 is not a number"};
inline constexpr MessageTemplate kSignNoVersionAnswer{"SignNoVersionAnswer",
                                                      "the sign did not answer the version query"};
inline constexpr MessageTemplate kSignNoAnswer{"SignNoAnswer", "the sign did not answer"};

// Frames read from the line.
inline constexpr MessageTemplate kFrameNotDelimited{"FrameNotDelimited",
                                                    "frame is not enclosed in 0x7E delimiters"};
inline constexpr MessageTemplate kFrameDelimiterInside{"FrameDelimiterInside",
                                                       "delimiter 0x7E inside the frame"};
inline constexpr MessageTemplate kFrameTooShort{"FrameTooShort",
                                                "frame too short (%1 bytes after unstuffing)"};
inline constexpr MessageTemplate kFrameLengthMismatch{
    "FrameLengthMismatch", "length field says %1 data bytes, frame holds %2"};
inline constexpr MessageTemplate kFrameCrcMismatch{"FrameCrcMismatch",
                                                   "CRC mismatch (frame %1, computed %2)"};
inline constexpr MessageTemplate kFrameEscapeAtEnd{"FrameEscapeAtEnd",
                                                   "escape byte 0x7D at the end of the frame"};
inline constexpr MessageTemplate kFrameEscapeUnknown{"FrameEscapeUnknown",
                                                     "unknown escape code %1 at position %2"};

// The port as the link uses it.
inline constexpr MessageTemplate kPortLayerMissing{"PortLayerMissing",
                                                   "No serial port layer is available."};
inline constexpr MessageTemplate kPortLineLost{
    "PortLineLost", "The line to the sign on %1 was lost while writing. Check that the "
                    "transmitter is plugged in, then send again."};
inline constexpr MessageTemplate kPortSettingsReadOnly{
    "PortSettingsReadOnly", "%1 is read-only; the port settings were not stored"};

// Why a step of a send failed.
inline constexpr MessageTemplate kSendNoBrightness{"SendNoBrightness", "no brightness was chosen"};
inline constexpr MessageTemplate kSendNoSignOnAnyPort{"SendNoSignOnAnyPort",
                                                      "no sign answered on any port"};
inline constexpr MessageTemplate kSendFramesNotPrepared{
    "SendFramesNotPrepared", "the program's frames were not prepared for this sign"};
inline constexpr MessageTemplate kSendRowFailed{"SendRowFailed", "row %1: %2"};
inline constexpr MessageTemplate kSendSignNotReached{
    "SendSignNotReached", "the cross %1 was not reached: no answer to two steps in a row"};

// The summer-time exchange: its answers carry no checksum, and what it read did not hold up
// (values out of range, two readings that differ, a wrong echo or read-back).
inline constexpr MessageTemplate kSignAnswerUntrusted{"SignAnswerUntrusted",
                                                      "the sign's answer could not be trusted"};
// A model without text bitmaps of its own gets the ones of its family.
inline constexpr MessageTemplate kSendBorrowedBitmaps{
    "SendBorrowedBitmaps", "%1: model %2 has no text bitmaps of its own, so its text rows are "
                           "sent with the %3 bitmaps"};

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    static const std::vector<MessageTemplate> sentences{
        kAnswerTooShort,       kAnswerBadStart,      kAnswerStatus,        kSignVersionMissing,
        kSignVersionNotNumber, kSignNoVersionAnswer, kSignNoAnswer,        kFrameNotDelimited,
        kFrameDelimiterInside, kFrameTooShort,       kFrameLengthMismatch, kFrameCrcMismatch,
        kFrameEscapeAtEnd,     kFrameEscapeUnknown,  kPortLayerMissing,    kPortLineLost,
        kPortSettingsReadOnly, kSendNoBrightness,    kSendNoSignOnAnyPort, kSendFramesNotPrepared,
        kSendRowFailed,        kSendSignNotReached,  kSignAnswerUntrusted, kSendBorrowedBitmaps};
    return sentences;
}

} // namespace halvane::link::messages
