#pragma once
// In-memory form of a Paradox 7 table (.DB) with its BLOB companion (.MB): the field list and
// the records as typed values. The engine writes non-indexed tables with alpha, long integer,
// logical and graphic BLOB fields, text in Windows-1252; it reads those and skips the values of
// the other Paradox field types.
//
// Values on disk cannot tell an empty alpha field from NULL (both are all zero bytes): an
// empty string is written as NULL and a NULL alpha field reads back as an empty string. Empty
// BLOBs are written as NULL too and read back as NULL (std::monostate). The "required" flag
// refuses only an explicit NULL (std::monostate), never an empty string or BLOB, which the
// caller has set on purpose.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace halvane::program::paradox {

enum class FieldType : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    ShortInteger = 0x03,
    LongInteger = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Binary = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoIncrement = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

struct Field {
    std::string name; // UTF-8; stored in Windows-1252, at most 25 characters
    FieldType type = FieldType::Alpha;
    int size = 0;          // bytes in the record: alpha 1..255, long integer 4, logical 1,
                           // BLOB types leader + 10 (10 = no leader)
    bool required = false; // an explicit NULL in this field is refused by the writer

    static Field alpha(std::string name, int characters, bool required = false) {
        return {std::move(name), FieldType::Alpha, characters, required};
    }
    static Field longInteger(std::string name, bool required = false) {
        return {std::move(name), FieldType::LongInteger, 4, required};
    }
    static Field logical(std::string name, bool required = false) {
        return {std::move(name), FieldType::Logical, 1, required};
    }
    static Field graphic(std::string name, bool required = false, int leader = 0) {
        return {std::move(name), FieldType::Graphic, leader + 10, required};
    }
};

using Blob = std::vector<std::uint8_t>;

// monostate = NULL. Alpha -> std::string (UTF-8), long/short integer -> std::int32_t,
// logical -> bool, BLOB types -> Blob. Fields of other types read as NULL.
using Value = std::variant<std::monostate, std::string, std::int32_t, bool, Blob>;

using Record = std::vector<Value>; // one value per field, in field order

struct Table {
    std::vector<Field> fields;
    std::vector<Record> records; // in table order

    // Position of the field with this name (compared without regard to ASCII case), or -1.
    int fieldIndex(std::string_view name) const;
};

} // namespace halvane::program::paradox
