/*
 * Turns a step name reported by a job into readable text. Known steps take their translated name,
 * with an English fallback, through flowText. Unknown steps show their own name with hyphens as
 * spaces. stepLine joins the sign, that name and a result through the StepLine format.
 */
#include "gui/sendflow/StepTexts.h"

#include "gui/sendflow/FlowTexts.h"

namespace halvane::gui {

QString stepCaption(const i18n::MessageTexts& texts, const QString& step) {
    struct StepText {
        const char* step;
        const char* key;
        const char* english;
    };
    static const StepText kSteps[] = {
        {"port", "StepNamePort", "port search"},
        {"detect", "StepNameDetect", "search for the cross"},
        {"master", "StepNameMaster", "master cross"},
        {"clock", "StepNameClock", "clock"},
        {"brightness", "StepNameBrightness", "brightness"},
        {"schedule", "StepNameSchedule", "opening hours"},
        {"switch-off", "StepNameSwitchOff", "switch-off time"},
        {"switch-on", "StepNameSwitchOn", "switch-on time"},
        {"random-list", "StepNameRandomList", "random list"},
        {"random-switch", "StepNameRandomSwitch", "random play"},
        {"upload", "StepNameUpload", "program"},
        {"startdisplay", "StepNameStartDisplay", "start of the display"},
    };
    // An exact, case-sensitive match against each known step in turn.
    for (const StepText& known : kSteps)
        if (step == QLatin1String(known.step))
            return flowText(texts, known.key, known.english);
    // For example, "temperature-correction", which the port dialog reports but the table lacks,
    // reads "temperature correction".
    QString s = step;
    s.replace(QLatin1Char('-'), QLatin1Char(' '));
    return s;
}

QString stepLine(const i18n::MessageTexts& texts, const QString& sign, const QString& step,
                 const QString& text) {
    // The three-argument arg() fills %1, %2 and %3 in one pass, so a % inside the sign or the text
    // is not substituted again.
    return flowText(texts, "StepLine", "%1 – %2: %3").arg(sign, stepCaption(texts, step), text);
}

} // namespace halvane::gui
