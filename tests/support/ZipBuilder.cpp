#include "support/ZipBuilder.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace halvane::test {
namespace {

struct ZeroState {
    std::uint64_t size = 0;
    std::uint64_t position = 0;
};

zip_int64_t zeroSource(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* state = static_cast<ZeroState*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        state->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const std::uint64_t n = std::min<std::uint64_t>(length, state->size - state->position);
        std::memset(data, 0, n);
        state->position += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = state->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
        delete state;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        return -1;
    }
}

void check(bool ok, zip_t* archive, const std::string& what) {
    if (!ok)
        throw std::runtime_error(what + ": " + zip_strerror(archive));
}

} // namespace

ZipBuilder& ZipBuilder::file(std::string name, std::string content) {
    entries_.push_back({Kind::File, std::move(name), std::move(content), 0});
    return *this;
}
ZipBuilder& ZipBuilder::directory(std::string name) {
    entries_.push_back({Kind::Directory, std::move(name), {}, 0});
    return *this;
}
ZipBuilder& ZipBuilder::symlink(std::string name, std::string target) {
    entries_.push_back({Kind::Symlink, std::move(name), std::move(target), 0});
    return *this;
}
ZipBuilder& ZipBuilder::zeros(std::string name, std::uint64_t size) {
    entries_.push_back({Kind::Zeros, std::move(name), {}, size});
    return *this;
}

void ZipBuilder::writeTo(const std::filesystem::path& path) const {
    int code = 0;
    zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw std::runtime_error("cannot create " + path.string());
    for (const auto& entry : entries_) {
        if (entry.kind == Kind::Directory) {
            check(zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8) >= 0, archive,
                  entry.name);
            continue;
        }
        zip_source_t* source = nullptr;
        if (entry.kind == Kind::Zeros) {
            source = zip_source_function(archive, zeroSource, new ZeroState{entry.size, 0});
        } else if (entry.content.empty()) {
            // libzip takes no ownership of an empty buffer: give it none.
            source = zip_source_buffer(archive, nullptr, 0, 0);
        } else {
            // The buffer must outlive zip_close: copy it into memory owned by libzip.
            void* copy = std::malloc(entry.content.size() + 1);
            std::memcpy(copy, entry.content.data(), entry.content.size());
            source = zip_source_buffer(archive, copy, entry.content.size(), 1);
        }
        check(source != nullptr, archive, entry.name);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0)
            zip_source_free(source);
        check(index >= 0, archive, entry.name);
        if (entry.kind == Kind::Symlink) {
            const zip_uint32_t mode = 0120777u << 16;
            check(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                                   ZIP_OPSYS_UNIX, mode) == 0,
                  archive, entry.name);
        }
    }
    check(zip_close(archive) == 0, archive, "close " + path.string());
}

std::string ZipBuilder::bytes() const {
    const auto path = std::filesystem::temp_directory_path() /
                      ("halvane-zip-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) +
                       ".zip");
    writeTo(path);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    std::filesystem::remove(path);
    return out.str();
}

} // namespace halvane::test
