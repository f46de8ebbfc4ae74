#pragma once
// A fresh folder per test, removed afterwards.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

    // Writes bytes to a file below the folder (creating folders) and returns its path.
    std::filesystem::path write(const std::filesystem::path& relative,
                                std::string_view bytes) const;
    std::string read(const std::filesystem::path& relative) const;

  private:
    std::filesystem::path path_;
};

// The names of a folder's entries, sorted: what a test compares to see what a write left.
std::vector<std::string> folderListing(const std::filesystem::path& folder);

} // namespace halvane::test
