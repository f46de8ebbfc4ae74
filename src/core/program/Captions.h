#pragma once
// Row captions: an optional date prefix, the 1-based position number, then ":" and the label
// ("14/3 To 2/4  12:Texte.11"). Renumbering and moving work on these parts so that neither the
// prefix nor the label is ever cut.

#include <string>
#include <string_view>

namespace halvane::program {

struct CaptionParts {
    std::string prefix; // everything before the position number
    std::string number; // the decimal digits just before the first ":"
    std::string rest;   // from the first ":" on (empty when there is no ":")
};

CaptionParts splitCaption(std::string_view caption);

// "n:label" for a new row.
std::string newRowCaption(int position, std::string_view label);
// The same caption with a new position number; prefix and label kept.
std::string renumberCaption(std::string_view caption, int position);
// The label after the first ":" (the whole caption when there is none).
std::string captionLabel(std::string_view caption);
// The caption with its date prefix replaced (an empty prefix removes it).
std::string withDatePrefix(std::string_view caption, std::string_view prefix);
// The caption keeping its own position number and taking the other caption's label.
std::string withLabelOf(std::string_view own, std::string_view other);

} // namespace halvane::program