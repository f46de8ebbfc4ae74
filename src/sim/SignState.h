#pragma once
// Everything one emulated sign has been told, kept the way the sign received it.

#include "sim/ReceivedFrame.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane::sim {

// How the sign was configured on the command line.
struct SignConfig {
    std::string address;
    // Answer to the version query. 19 06 10 00 reads as 190610.0: a 6.2.20 release of 2019.
    std::array<std::uint8_t, 4> version{0x19, 0x06, 0x10, 0x00};
    std::uint16_t counter = 1200;
    std::array<std::uint8_t, 4> service{0, 100, 3, 3};
};

// An image assembled from the blocks of a transfer (firmware or one animation).
struct ReceivedImage {
    Bytes bytes;
    std::size_t declaredSize = 0; // animations: the size announced in every block header
    std::size_t blocks = 0;
    bool complete = false; // firmware: end of transfer seen; animation: all bytes there
    std::size_t bytesWritten = 0;
    std::uint16_t staticFrame = 0;
    std::uint16_t mirrorId = 0;
};

class SignState {
  public:
    explicit SignState(SignConfig config);

    const SignConfig& config() const { return config_; }
    const std::string& address() const { return config_.address; }

    // Records what a frame addressed to this sign (or to all signs) tells it.
    void apply(const ReceivedFrame& frame);
    // A preamble opens the line: the next item frame starts a new upload of its program.
    void lineOpened() { uploadStarting_ = true; }

    std::optional<Bytes> clock;
    std::optional<std::string> brightnessNormal;
    std::optional<std::string> brightnessSpecial;
    std::optional<std::string> scheduleNormal;
    std::optional<std::string> scheduleSpecial;
    std::optional<std::string> switchOff;
    std::optional<std::string> switchOn;
    std::optional<std::string> master;
    std::optional<std::vector<std::uint8_t>> randomList;
    std::optional<int> randomSwitch;
    std::optional<int> outline;
    std::optional<int> temperature;
    std::optional<int> style;
    std::optional<int> rotation;
    std::array<std::uint8_t, 4> service;
    std::uint16_t counter;
    std::vector<ItemFrame> items;
    std::vector<ItemFrame> specialItems;
    std::optional<ReceivedImage> firmware;
    std::map<int, ReceivedImage> animations;
    int deleteAllCount = 0;
    int framesReceived = 0;

  private:
    void applyCommand(const ReceivedFrame& frame);
    void applyItem(const ItemFrame& item);
    void applyEscaped(const wire::EscapedFields& fields);

    SignConfig config_;
    bool uploadStarting_ = false;
};

// Normal-program sequence numbers start at 1, special-program ones at 100.
constexpr std::uint8_t kFirstSpecialSequence = 100;

} // namespace halvane::sim
