#pragma once
// Builds ZIP archives for tests, including hostile ones (escaping names, symbolic links, huge
// members generated on the fly so they cost no memory).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace halvane::test {

class ZipBuilder {
  public:
    ZipBuilder& file(std::string name, std::string content);
    ZipBuilder& directory(std::string name);
    ZipBuilder& symlink(std::string name, std::string target);
    // A member of `size` zero bytes, compressed while the archive is written.
    ZipBuilder& zeros(std::string name, std::uint64_t size);

    // Writes the archive byte by byte (members stored, not compressed) instead of through
    // libzip, so it may hold what libzip refuses to write, such as two members of one name.
    // Files and folders only.
    ZipBuilder& writtenByHand();

    void writeTo(const std::filesystem::path& path) const;
    std::string bytes() const;

  private:
    enum class Kind { File, Directory, Symlink, Zeros };
    struct Entry {
        Kind kind;
        std::string name;
        std::string content;
        std::uint64_t size = 0;
    };
    std::string handWrittenBytes() const;

    std::vector<Entry> entries_;
    bool byHand_ = false;
};

} // namespace halvane::test
