// halvane-make-previews: draws the preview pictures of the animation catalogue (an animated and
// a static GIF for every enabled animation, and per language for the language-specific ones)
// and the splash animation. The pictures are abstract patterns on the LED cross, drawn with the
// core's cross canvas; which animations exist is read from the settings file, so the previews
// always follow the shipped catalogue.

#include "GifWriter.h"

#include "core/animations/AnimationCatalogue.h"
#include "core/app/Languages.h"
#include "core/app/Settings.h"
#include "core/render/FiveBySeven.h"
#include "core/render/LedCanvas.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace halvane;
using render::Bitmap;
using render::CrossPicture;
using render::kCrossSize;

namespace {

constexpr int kFrames = 12;
constexpr int kDelayCs = 10;    // 100 ms per frame
constexpr int kStaticFrame = 3; // the picture of a static row
constexpr double kPi = 3.14159265358979323846;

const std::vector<render::Rgb> kPalette = {render::kBlack, {0, 255, 0}, {255, 255, 255}};

// A pattern says whether LED (column, row) is lit at frame t; the variant changes its width,
// direction or speed so that the animations of one pattern still differ.
using Pattern = std::function<bool(int column, int row, int t, int variant)>;

double dx(int column) {
    return column - 23.5;
}
double dy(int row) {
    return row - 23.5;
}
int positiveMod(int a, int m) {
    return ((a % m) + m) % m;
}
double fraction(double v) {
    return v - std::floor(v);
}

std::uint32_t mix(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

bool onOutline(int column, int row) {
    if (!render::isInsideCross(column, row))
        return false;
    for (auto [ox, oy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        if (!render::isInsideCross(column + ox, row + oy))
            return true;
    return false;
}

const std::array<Pattern, 10> kPatterns = {
    // rings leaving the centre
    [](int c, int r, int t, int v) {
        const double d = std::hypot(dx(c), dy(r));
        const int width = 2 + v % 3;
        const int step = (v % 2 == 0) ? t : -t;
        return positiveMod(static_cast<int>(d / width) - step, 3) == 0;
    },
    // a sweep turning round the centre
    [](int c, int r, int t, int v) {
        const int arms = 1 + v % 3;
        const double turn = std::atan2(dy(r), dx(c)) / (2 * kPi) * arms;
        const double phase = (v % 2 == 0 ? 1.0 : -1.0) * t / kFrames;
        return fraction(turn - phase) < 0.35;
    },
    // drops falling down the arms
    [](int c, int r, int t, int v) {
        const std::uint32_t h = mix(static_cast<std::uint32_t>(c * 131 + v));
        if (h % 2 != 0)
            return false;
        const int length = 4 + v % 3;
        return positiveMod(r - 4 * t - static_cast<int>(h % 48), 48) < length;
    },
    // blocks blinking in a chequerboard
    [](int c, int r, int t, int v) {
        const int block = 2 + v;
        return ((c / block + r / block + (t / 2)) % 2) == 0;
    },
    // a marquee round the outline of the cross, its inside lit every other beat
    [](int c, int r, int t, int v) {
        if (onOutline(c, r))
            return positiveMod(c + r + (v % 2 == 0 ? 2 * t : -2 * t), 6) < 3;
        return v >= 2 && (t / 3) % 2 == 0 && onOutline(c + (c < 24 ? -2 : 2), r);
    },
    // a spiral winding inwards
    [](int c, int r, int t, int v) {
        const double turn = std::atan2(dy(r), dx(c)) / (2 * kPi);
        const double d = std::hypot(dx(c), dy(r)) / (8.0 + 2 * v);
        return fraction(turn + d - static_cast<double>(t) / kFrames) < 0.3;
    },
    // scan lines crossing the sign
    [](int c, int r, int t, int v) {
        const int pos = positiveMod(4 * t + v * 5, kCrossSize);
        const int thick = 2 + v % 2;
        const bool across = r >= pos && r < pos + thick;
        const bool down = c >= pos && c < pos + thick;
        return v % 3 == 1 ? across : (v % 3 == 2 ? down : (across || down));
    },
    // a cross that beats like a heart
    [](int c, int r, int t, int v) {
        const int beat = (t % 6 < 3) ? t % 6 : 6 - t % 6;
        const double size = 3 + 2 * beat + v;
        const double ax = std::abs(dx(c)), ay = std::abs(dy(r));
        const bool inside = std::min(ax, ay) < size && std::max(ax, ay) < 3 * size;
        return v % 2 == 0
                   ? inside
                   : inside && !(std::min(ax, ay) < size - 2 && std::max(ax, ay) < 3 * size - 2);
    },
    // diagonal stripes moving along
    [](int c, int r, int t, int v) {
        const int diagonal = v % 2 == 0 ? c + r : c - r + 48;
        const int width = 3 + v / 2;
        return positiveMod(diagonal + 2 * t, 2 * width) < width;
    },
    // diamonds closing on the centre
    [](int c, int r, int t, int v) {
        const double d = std::abs(dx(c)) + std::abs(dy(r));
        const int width = 2 + v % 3;
        return positiveMod(static_cast<int>(d / width) + t, 4) < (v >= 3 ? 2 : 1);
    },
};

Bitmap drawFrame(const std::function<bool(int, int)>& lit) {
    CrossPicture cross;
    for (int r = 0; r < kCrossSize; ++r)
        for (int c = 0; c < kCrossSize; ++c)
            if (render::isInsideCross(c, r))
                cross.setLed(c, r, lit(c, r));
    return cross.toImage();
}

// The abstract animation of animation number n.
std::vector<Bitmap> abstractFrames(int number) {
    const Pattern& pattern = kPatterns[static_cast<std::size_t>((number - 1) % 10)];
    const int variant = ((number - 1) / 10) % 5;
    std::vector<Bitmap> frames;
    for (int t = 0; t < kFrames; ++t)
        frames.push_back(drawFrame([&](int c, int r) { return pattern(c, r, t, variant); }));
    return frames;
}

// Words of the language-specific animations, one column per row of the language table (French,
// English, Dutch, Italian). Two lines of at most eight characters each, drawn with the
// five-by-seven glyphs.
struct Words {
    const char* text[4];
};
const Words kWords[] = {
    {{"PHARMA\nCIE", "PHARMACY", "APO\nTHEEK", "FARMACIA"}},
    {{"OUVERT", "OPEN", "OPEN", "APERTO"}},
    {{"BONJOUR", "HELLO", "GOEDEDAG", "BUON\nGIORNO"}},
    {{"DE\nGARDE", "ON\nDUTY", "WACHT\nDIENST", "DI\nTURNO"}},
    {{"BIEN\nVENUE", "WELCOME", "WELKOM", "BENVE\nNUTI"}},
    {{"SANTE", "HEALTH", "GEZOND\nHEID", "SALUTE"}},
    {{"CONSEILS", "ADVICE", "ADVIES", "CONSIGLI"}},
    {{"SOLAIRES", "SUN\nCARE", "ZON\nZORG", "SOLARI"}},
    {{"BEBE", "BABY", "BABY", "BAMBINI"}},
    {{"VACCINS", "VACCINES", "VACCINS", "VACCINI"}},
    {{"MERCI", "THANK\nYOU", "DANK U", "GRAZIE"}},
    {{"FERME", "CLOSED", "GESLOTEN", "CHIUSO"}},
    {{"NATUREL", "NATURAL", "NATUUR", "NATURALE"}},
    {{"BEAUTE", "BEAUTY", "SCHOON\nHEID", "BELLEZZA"}},
    {{"BONNE\nJOURNEE", "GOOD\nDAY", "FIJNE\nDAG", "BUONA\nGIORNATA"}},
};

// The bar shows the word, wiping in column by column and then blinking once; the arms above
// and below keep the animation's own pattern.
std::vector<Bitmap> wordFrames(int number, int wordIndex, std::size_t language) {
    const Words& words = kWords[static_cast<std::size_t>(wordIndex) % std::size(kWords)];
    const Bitmap text = render::PainText2Bmp(render::splitFiveBySevenText(words.text[language]),
                                             render::ModelVariant::LD0);
    const Pattern& pattern = kPatterns[static_cast<std::size_t>((number - 1) % 10)];
    const int variant = ((number - 1) / 10) % 5;
    std::vector<Bitmap> frames;
    for (int t = 0; t < kFrames; ++t) {
        const int shown = std::min(kCrossSize, 8 * (t + 1));
        const bool blinkOff = t == kFrames - 3;
        frames.push_back(drawFrame([&](int c, int r) {
            if (r >= 16 && r < 32)
                return !blinkOff && c < shown && text.isLit(c, r - 16);
            return pattern(c, r, t, variant);
        }));
    }
    return frames;
}

// The splash: rings from the centre with the program's name in the bar.
std::vector<Bitmap> splashFrames() {
    const Bitmap text =
        render::PainText2Bmp(render::splitFiveBySevenText("HALVANE"), render::ModelVariant::LD0);
    std::vector<Bitmap> frames;
    for (int t = 0; t < 2 * kFrames; ++t) {
        frames.push_back(drawFrame([&](int c, int r) {
            if (r >= 16 && r < 32 && t >= kFrames)
                return text.isLit(c, r - 16);
            return kPatterns[0](c, r, t, 0);
        }));
    }
    return frames;
}

struct Output {
    fs::path root;
    int files = 0;
    std::uintmax_t bytes = 0;

    bool write(const fs::path& relative, const std::vector<Bitmap>& frames) {
        const fs::path file = root / relative;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            std::cerr << "halvane-make-previews: cannot create " << file.parent_path().string()
                      << ": " << ec.message() << "\n";
            return false;
        }
        if (auto error = tools::writeGif(file, frames, kPalette, kDelayCs)) {
            std::cerr << "halvane-make-previews: " << *error << "\n";
            return false;
        }
        ++files;
        bytes += fs::file_size(file, ec);
        return true;
    }

    // The animated preview and its static picture.
    bool writePair(const fs::path& animated, const fs::path& still,
                   const std::vector<Bitmap>& frames) {
        return write(animated, frames) &&
               write(still, {frames[static_cast<std::size_t>(kStaticFrame)]});
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: halvane-make-previews SETTINGS_FOLDER OUTPUT_FOLDER\n"
                     "Draws video/N.gif, video/Ani_Static/N.gif, the language folders under\n"
                     "video/SAnimination/ and splash.gif for the catalogue of SETTINGS_FOLDER/"
                     "tiaoping.ini.\n";
        return 2;
    }
    const fs::path settingsFolder = argv[1];
    if (!fs::is_regular_file(settingsFolder / halvane::app::Settings::kFileName)) {
        std::cerr << "halvane-make-previews: no " << halvane::app::Settings::kFileName << " in "
                  << settingsFolder.string() << "\n";
        return 1;
    }
    const halvane::app::Settings settings(settingsFolder);
    halvane::animations::AnimationCatalogue catalogue =
        halvane::animations::initialCatalogue(settings.section("Animination"));
    catalogue.languageAnimations = settings.getString("GBAnimination", "LanguageAni");
    if (catalogue.numbers.empty()) {
        std::cerr << "halvane-make-previews: the settings file enables no animation\n";
        return 1;
    }

    const auto languages = halvane::app::languages();
    for (std::size_t language = std::size(Words{}.text); language < languages.size(); ++language)
        if (!languages[language].animationPreviews.empty()) {
            std::cerr << "halvane-make-previews: no words for the previews of "
                      << languages[language].name << "\n";
            return 1;
        }
    Output out{argv[2]};
    int wordIndex = 0;
    for (int number : catalogue.numbers) {
        const std::string name = std::to_string(number) + ".gif";
        if (!catalogue.isLanguageSpecific(number)) {
            const fs::path video = "video";
            if (!out.writePair(video / name, video / "Ani_Static" / name, abstractFrames(number)))
                return 1;
            continue;
        }
        for (std::size_t language = 0; language < languages.size(); ++language) {
            const halvane::app::Language& row = languages[language];
            if (row.animationPreviews.empty())
                continue;
            if (!out.writePair(fs::path(row.animationPreviews) / name,
                               fs::path(row.staticAnimationPreviews) / name,
                               wordFrames(number, wordIndex, language)))
                return 1;
        }
        ++wordIndex;
    }
    if (!out.write("splash.gif", splashFrames()))
        return 1;
    std::cout << "halvane-make-previews: " << out.files << " pictures, " << out.bytes << " bytes\n";
    return 0;
}
