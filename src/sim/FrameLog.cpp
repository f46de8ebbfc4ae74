/*
 * Writes one text line per received frame, sent answer or note to a log file. Each line carries
 * the UTC wall-clock time to the millisecond and the caller's steady-clock time in seconds.
 * received and sent build their text with the frame bytes in spaced hexadecimal and hand it to
 * line, which flushes after every line. A default-built log has no stream, so every call on it
 * writes nothing.
 */
#include "sim/FrameLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace halvane::sim {

FrameLog::FrameLog(const std::filesystem::path& file) {
    // Append mode keeps the lines of earlier runs in the file.
    out_.emplace(file, std::ios::out | std::ios::app);
    if (!*out_)
        throw std::runtime_error("cannot open the log file " + file.string() +
                                 " for writing; check the folder exists and is writable");
}

void FrameLog::line(std::int64_t steadyMs, const std::string& text) {
    if (!out_)
        return;
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[64];
    // Example: steadyMs 12345 prints as "    12.345", right-aligned in ten columns, after the UTC
    // stamp.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ %10.3f",
                  utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                  utc.tm_sec, static_cast<int>(millis.count()),
                  static_cast<double>(steadyMs) / 1000.0);
    *out_ << stamp << ' ' << text << '\n';
    // Flushing each line keeps the file complete up to the last frame even if the process stops
    // abruptly.
    out_->flush();
}

void FrameLog::received(const ReceivedFrame& frame, std::int64_t steadyMs) {
    std::string text = std::string("rx ") + kindName(frame.kind);
    if (!frame.address.empty())
        text += " [" + frame.address + "]";
    line(steadyMs, text + " " + toSpacedHex(frame.raw));
}

void FrameLog::sent(const std::string& address, ByteView bytes, std::int64_t steadyMs,
                    const std::string& note) {
    std::string text = "tx [" + address + "] " + toSpacedHex(bytes);
    if (!note.empty())
        text += " (" + note + ")";
    line(steadyMs, text);
}

void FrameLog::note(const std::string& text, std::int64_t steadyMs) {
    line(steadyMs, "-- " + text);
}

} // namespace halvane::sim
