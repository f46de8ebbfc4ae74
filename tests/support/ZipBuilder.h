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
    std::vector<Entry> entries_;
};

} // namespace halvane::test
