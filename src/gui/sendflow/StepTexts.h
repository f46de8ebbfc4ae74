#pragma once
// How a sign's step reads in the windows: its name and its line, in the current language.

#include "core/i18n/MessageTexts.h"

#include <QString>

namespace halvane::gui {

// A step's name as the user reads it, in the current language ("clock" -> "heure" in French);
// a step without a text of its own reads as its name with spaces ("random-x" -> "random x").
QString stepCaption(const i18n::MessageTexts& texts, const QString& step);
// One line of a sign's step in the language: "LD010-0001 – heure : OK" (StepLine), the step
// named by stepCaption.
QString stepLine(const i18n::MessageTexts& texts, const QString& sign, const QString& step,
                 const QString& text);

} // namespace halvane::gui
