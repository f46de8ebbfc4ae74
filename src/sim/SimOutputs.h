#pragma once
// What the simulator writes for people and tests: the state file, the sign views, the
// transferred images and the text bars on stdout.

#include "sim/SignState.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace halvane::sim {

// Each returns an error text (which file, what went wrong) or nothing.
std::optional<std::string> writeStateFile(const std::filesystem::path& file, int startDisplayCount,
                                          const std::vector<Violation>& violations,
                                          const std::vector<Violation>& notMeasurable,
                                          const std::vector<SignState>& signs);
// One 1-bit BMP (black and red) per text item: "<address>-normal-<sequence>.bmp" /
// "<address>-special-<sequence>.bmp"; pictures of earlier uploads are removed first.
std::optional<std::string> writeSignViews(const std::filesystem::path& folder,
                                          const std::vector<SignState>& signs);
// "<folder>/<address>/firmware.bin" and "<folder>/<address>/animation-<n>.bin", byte for byte.
std::optional<std::string> writeImageDumps(const std::filesystem::path& folder,
                                           const std::vector<SignState>& signs);
void printTextBars(std::ostream& out, const std::vector<SignState>& signs);

// The address as a safe file-name part.
std::string fileNameOf(const std::string& address);

} // namespace halvane::sim
