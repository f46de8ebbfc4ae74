#pragma once
// The name of an animation in the main window's lists.

#include "core/animations/AnimationCatalogue.h"
#include "core/i18n/MessageTexts.h"

#include <QStringList>

namespace halvane::gui {

// Its catalogue name, or "Animation" and the sign's number (in the current language) when the
// language file names none.
QString animationLabel(const animations::AnimationCatalogue& catalogue, int position,
                       const i18n::MessageTexts& texts);
// Every animation of the catalogue, in catalogue order.
QStringList animationLabels(const animations::AnimationCatalogue& catalogue,
                            const i18n::MessageTexts& texts);

} // namespace halvane::gui
