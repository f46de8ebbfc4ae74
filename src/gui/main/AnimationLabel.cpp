/*
 * Builds the main window's animation labels from the catalogue: a catalogue name when there is
 * one, otherwise a numbered label in the current language, and an empty text when neither exists.
 */
#include "gui/main/AnimationLabel.h"

#include "gui/sendflow/FlowTexts.h"

namespace halvane::gui {

QString animationLabel(const animations::AnimationCatalogue& catalogue, int position,
                       const i18n::MessageTexts& texts) {
    const std::string name = catalogue.nameAt(position);
    if (!name.empty())
        return QString::fromStdString(name);
    const auto number = catalogue.numberAt(position);
    return number ? flowText(texts, "AnimationNumber", "Animation %1").arg(*number) : QString();
}

QStringList animationLabels(const animations::AnimationCatalogue& catalogue,
                            const i18n::MessageTexts& texts) {
    QStringList labels;
    // Positions run from 1 up to size inclusive, so a catalogue of 3 gives the labels of positions
    // 1, 2 and 3 in that order.
    for (int position = 1; position <= catalogue.size(); ++position)
        labels << animationLabel(catalogue, position, texts);
    return labels;
}

} // namespace halvane::gui
