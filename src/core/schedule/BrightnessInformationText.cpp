/*
 * Holds the brightness information text as five fixed lines per page and joins one page's lines
 * into a single string for display.
 */
#include "core/schedule/BrightnessInformationText.h"

#include <array>
#include <string_view>

namespace halvane::schedule {

namespace {

using PageLines = std::array<std::string_view, 5>;

// Pages are indexed as page() reports them: French, English, Italian, Dutch. Each page has exactly
// five lines, which say the same things in the same order.
constexpr std::array<PageLines, kBrightnessInformationPages> kPages = {{
    {"Si votre croix est trop lumineuse et qu’elle est gênante pour votre voisinage.",
     "Nous pouvons effectuer un calibrage de la luminosité.",
     "Vous conserverez les 4 options ci-dessus.",
     "Cette opération est totalement gratuite et ne prendra que 5 minutes.",
     "Pour un calibrage de la luminosité de votre croix contacter Orvenna."},
    {"If your cross is too bright and annoying for your neighborhood.",
     "We can calibrate the brightness.", "You will retain the 4 options above.",
     "This operation is totally free and will only take 5 minutes.",
     "For a calibration of the brightness of your cross contact Orvenna."},
    {"Se la tua croce è troppo luminosa e fastidiosa per il tuo vicinato.",
     "Possiamo calibrare la luminosità.", "Manterrai le 4 opzioni sopra.",
     "Questa operazione è completamente gratuita e richiede solo 5 minuti.",
     "Per una calibrazione della luminosità del tuo contatto incrociato Orvenna."},
    {"Als je kruis te helder en vervelend is voor je buurt.", "We kunnen de helderheid kalibreren.",
     "U behoudt de 4 bovenstaande opties.",
     "Deze bewerking is volledig gratis en duurt slechts 5 minuten.",
     "Voor een kalibratie van de helderheid van uw cross-contact Orvenna."},
}};

} // namespace

std::string brightnessInformationText(int page) {
    // An index outside the table gives an empty string rather than throwing.
    if (page < 0 || page >= kBrightnessInformationPages)
        return {};
    const PageLines& lines = kPages[page];
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += i >= 2 ? "\n\n" : "\n";
        text += lines[i];
    }
    return text;
}

} // namespace halvane::schedule
