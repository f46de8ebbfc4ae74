#include "core/program/paradox/ParadoxFiles.h"

#include "core/app/AtomicFile.h"
#include "core/app/TextEncoding.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace halvane::paradox {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> writeTemporary(const fs::path &temp, const std::string &bytes) {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out)
        return "cannot write " + temp.string() + ": " + std::strerror(errno);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out)
        return "cannot write " + temp.string() + ": disk full or device error";
    return std::nullopt;
}

void removeQuietly(const fs::path &p) {
    std::error_code ignored;
    fs::remove(p, ignored);
}

void copyPermissions(const fs::path &from, const fs::path &to) {
    std::error_code ec;
    const auto status = fs::status(from, ec);
    if (!ec && fs::exists(status))
        fs::permissions(to, status.permissions(), ec);
}

std::optional<fs::path> findBlobFile(const fs::path &tablePath) {
    const fs::path expected = blobFilePath(tablePath);
    std::error_code ec;
    if (fs::is_regular_file(expected, ec))
        return expected;
    const fs::path folder = tablePath.has_parent_path() ? tablePath.parent_path() : fs::path(".");
    const std::string wanted = expected.filename().string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsIgnoreCase(it->path().filename().string(), wanted) && it->is_regular_file(ec))
            return it->path();
    }
    return std::nullopt;
}

} // namespace

fs::path blobFilePath(const fs::path &tablePath) {
    fs::path result = tablePath;
    result.replace_extension(tablePath.extension() == ".db" ? ".mb" : ".MB");
    return result;
}

std::optional<std::string> writeTableFiles(const fs::path &tablePath, const Table &table,
                                           int blockKiB) {
    EncodedTable encoded;
    try {
        encoded = encodeTable(table, tablePath.filename().string(), blockKiB);
    } catch (const FormatError &e) {
        return "cannot save " + tablePath.string() + ": " + e.what();
    }
    const fs::path blobPath = blobFilePath(tablePath);
    const fs::path tableTemp = siblingTempPath(tablePath);
    const fs::path blobTemp = siblingTempPath(blobPath);
    auto error = writeTemporary(blobTemp, encoded.mb);
    if (!error)
        error = writeTemporary(tableTemp, encoded.db);
    if (error) {
        removeQuietly(blobTemp);
        removeQuietly(tableTemp);
        return error;
    }
    copyPermissions(blobPath, blobTemp);
    copyPermissions(tablePath, tableTemp);
    // The BLOB file goes first: the old table never points into a half-written BLOB file,
    // and the moment between the two renames is as short as it can be.
    std::error_code ec;
    fs::rename(blobTemp, blobPath, ec);
    if (ec) {
        removeQuietly(blobTemp);
        removeQuietly(tableTemp);
        return "cannot replace " + blobPath.string() + ": " + ec.message();
    }
    fs::rename(tableTemp, tablePath, ec);
    if (ec) {
        removeQuietly(tableTemp);
        return "cannot replace " + tablePath.string() + ": " + ec.message();
    }
    return std::nullopt;
}

TableReadResult readTableFiles(const fs::path &tablePath) {
    TableReadResult result;
    std::error_code ec;
    if (!fs::exists(tablePath, ec)) {
        result.error = tablePath.string() + ": the table file does not exist";
        return result;
    }
    const auto db = readWholeFile(tablePath);
    if (!db) {
        result.error = tablePath.string() + ": the table file cannot be read";
        return result;
    }
    const auto blobPath = findBlobFile(tablePath);
    std::optional<std::string> mb;
    if (blobPath) {
        mb = readWholeFile(*blobPath);
        if (!mb) {
            result.error = blobPath->string() + ": the BLOB file cannot be read";
            return result;
        }
    }
    try {
        result.table = decodeTable(*db, mb ? std::optional<std::string_view>(*mb) : std::nullopt);
    } catch (const FormatError &e) {
        const fs::path file = e.part() == FilePart::Table ? tablePath
                              : blobPath                  ? *blobPath
                                                          : blobFilePath(tablePath);
        result.error = file.string() + ": " + e.what();
    }
    return result;
}

} // namespace halvane::paradox
