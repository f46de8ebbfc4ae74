/*
 * Splits a row caption into the text before its position number, the digits just before the first
 * colon, and the rest from that colon on. Captions are rebuilt from those parts, so renumbering,
 * replacing the date prefix or taking another row's label changes one part only.
 */
#include "core/program/Captions.h"

namespace halvane::program {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

CaptionParts splitCaption(std::string_view caption) {
    const std::size_t colon = caption.find(':');
    if (colon == std::string_view::npos)
        return {std::string(caption), {}, {}};
    // Example: "14/3 To 2/4  12:Texte.11" gives prefix "14/3 To 2/4  ", number "12" and rest
    // ":Texte.11"; with no digits before the colon, number is empty.
    std::size_t digitsStart = colon;
    while (digitsStart > 0 && isDigit(caption[digitsStart - 1]))
        --digitsStart;
    return {std::string(caption.substr(0, digitsStart)),
            std::string(caption.substr(digitsStart, colon - digitsStart)),
            std::string(caption.substr(colon))};
}

std::string newRowCaption(int position, std::string_view label) {
    return std::to_string(position) + ":" + std::string(label);
}

// With no colon the whole caption is the prefix, so "abc" renumbered to 5 becomes "abc5".
std::string renumberCaption(std::string_view caption, int position) {
    const CaptionParts parts = splitCaption(caption);
    return parts.prefix + std::to_string(position) + parts.rest;
}

std::string captionLabel(std::string_view caption) {
    const std::size_t colon = caption.find(':');
    // Unlike the rest part, the label leaves out the colon.
    return std::string(colon == std::string_view::npos ? caption : caption.substr(colon + 1));
}

std::string withDatePrefix(std::string_view caption, std::string_view prefix) {
    const CaptionParts parts = splitCaption(caption);
    return std::string(prefix) + parts.number + parts.rest;
}

std::string withLabelOf(std::string_view own, std::string_view other) {
    const CaptionParts mine = splitCaption(own);
    const CaptionParts theirs = splitCaption(other);
    return mine.prefix + mine.number + theirs.rest;
}

} // namespace halvane::program
