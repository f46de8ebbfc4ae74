/*
 * Builds and queries the catalogue of sign animations. initialCatalogue fills it at start-up from
 * the code table of section Animination, with placeholder names. GetAnimationList later replaces
 * it from the AnimationList keys chosen by sign class, and names each entry from the language
 * file. Positions used by numberAt, nameAt and positionOf are 1-based. The random and
 * language-specific tests search the group texts for the zero-padded number, and
 * animationPreviewPath relies on the language test to choose a folder.
 */
#include "core/animations/AnimationCatalogue.h"

#include "core/animations/AnimationLanguageTexts.h"
#include "core/animations/AnimationMessages.h"
#include "core/app/Languages.h"
#include "core/app/Settings.h"

#include <charconv>
#include <stdexcept>

namespace halvane::animations {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Splits on commas and blanks outside double quotes. Quotes are dropped but mark a piece as
// present, so `""` gives an empty piece while a run of separators gives none. Example: `1, "2
// 3",4` yields "1", "2 3" and "4".
std::vector<std::string> splitListPieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::string current;
    bool quoted = false;
    bool any = false;
    auto flush = [&] {
        if (any)
            pieces.push_back(current);
        current.clear();
        any = false;
    };
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ',' || isBlank(c))) {
            flush();
        } else {
            current.push_back(c);
            any = true;
        }
    }
    flush();
    return pieces;
}

// Wraps a parse failure in a Damaged error naming the settings file and key, with the parser's
// error attached as its cause.
Result<std::vector<int>> parseListKey(const app::Settings& settings, std::string_view key) {
    auto numbers = parseAnimationNumberList(settings.getString("AnimationList", key));
    if (!numbers)
        return keyedError(ErrorKind::Damaged, settings.path().string(),
                          messages::kAnimationListDamaged,
                          {std::string(key), numbers.error().message})
            .because(1, numbers.error());
    return numbers;
}

} // namespace

std::optional<int> AnimationCatalogue::numberAt(int position) const {
    if (position < 1 || position > size())
        return std::nullopt;
    return numbers[static_cast<std::size_t>(position - 1)];
}

std::string AnimationCatalogue::nameAt(int position) const {
    // Bounded by names rather than numbers, so positions past the last name answer empty even when
    // they hold a number.
    if (position < 1 || position > static_cast<int>(names.size()))
        return {};
    return names[static_cast<std::size_t>(position - 1)];
}

// Linear scan; with a repeated number the first position wins.
std::optional<int> AnimationCatalogue::positionOf(int number) const {
    for (int i = 0; i < size(); ++i)
        if (numbers[static_cast<std::size_t>(i)] == number)
            return i + 1;
    return std::nullopt;
}

// Pads the magnitude and then puts the sign in front: (5, 3) gives "005", (-7, 3) gives "-007",
// and (123, 2) stays "123" because digits is a minimum.
std::string zeroPadded(int number, int digits) {
    const bool negative = number < 0;
    std::string text = std::to_string(negative ? -static_cast<long long>(number) : number);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return negative ? "-" + text : text;
}

bool AnimationCatalogue::isRandom(int number) const {
    // A plain substring search: 12 matches wherever "012" occurs in the group text, also inside a
    // longer run of digits.
    return randomGroup.find(zeroPadded(number, 3)) != std::string::npos;
}

bool AnimationCatalogue::isRandomTwoDigit(int number) const {
    return randomGroup.find(zeroPadded(number, 2)) != std::string::npos;
}

bool AnimationCatalogue::isLanguageSpecific(int number) const {
    return languageAnimations.find(zeroPadded(number, 3)) != std::string::npos;
}

Result<std::vector<int>> parseAnimationNumberList(std::string_view text) {
    std::vector<int> numbers;
    for (const std::string& piece : splitListPieces(text)) {
        if (piece.empty())
            continue;
        int value = 0;
        const char* begin = piece.data();
        const char* end = piece.data() + piece.size();
        // from_chars takes a minus but not a plus, so a leading plus is stepped over. A lone "+"
        // then leaves nothing to parse and fails.
        if (*begin == '+')
            ++begin;
        const auto [ptr, ec] = std::from_chars(begin, end, value);
        if (ec != std::errc() || ptr != end)
            return keyedError(ErrorKind::Damaged, {}, messages::kAnimationNumberInvalid, {piece});
        numbers.push_back(value);
    }
    return numbers;
}

std::vector<int> animationCodeTable(const app::IniEntries& animinationSection) {
    std::vector<int> table;
    // Starts at 1 to skip the total line. The first nine key characters are ignored and the rest
    // must parse whole, so "Animation12" gives 12 while "Animation12b" is skipped.
    for (std::size_t i = 1; i < animinationSection.size(); ++i) {
        const auto& [key, value] = animinationSection[i];
        if (value.empty() || value.back() != '1' || key.size() <= 9)
            continue;
        int number = 0;
        const std::string_view digits = std::string_view(key).substr(9);
        const auto [ptr, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (ec != std::errc() || ptr != digits.data() + digits.size())
            continue;
        table.push_back(number);
    }
    return table;
}

AnimationCatalogue initialCatalogue(const app::IniEntries& animinationSection) {
    AnimationCatalogue catalogue;
    catalogue.numbers = animationCodeTable(animinationSection);
    if (catalogue.size() > kMaxCatalogueEntries)
        catalogue.numbers.resize(kMaxCatalogueEntries);
    // Placeholder names by position ("Animination 1", "Animination 2", ...) until GetAnimationList
    // reads real ones.
    for (int i = 1; i <= catalogue.size(); ++i)
        catalogue.names.push_back("Animination " + std::to_string(i));
    return catalogue;
}

Result<void> GetAnimationList(AnimationCatalogue& catalogue, const app::Settings& settings,
                              const std::filesystem::path& programFolder, int lgb_hdid,
                              bool lFPIsExist) {
    // Built aside and moved into `catalogue` only at the end, so a failing list leaves the
    // caller's catalogue untouched.
    AnimationCatalogue rebuilt;
    std::vector<int> mainList;
    std::vector<int> extraList;
    const auto readList = [&settings](std::string_view key,
                                      std::vector<int>& list) -> Result<void> {
        auto numbers = parseListKey(settings, key);
        if (!numbers)
            return numbers.error();
        list = std::move(numbers).value();
        return {};
    };
    Result<void> read;
    // Sign class above 1 reads LDList and SpecilList with RandomList. Otherwise, with a class-0
    // sign, only GBList is read, with the GB and FP random groups. Otherwise GBList and SpecilList
    // are read with RandomList_GB. The second list is read only after the first succeeds.
    if (lgb_hdid > 1) {
        if ((read = readList("LDList", mainList)))
            read = readList("SpecilList", extraList);
        rebuilt.randomGroup = settings.getString("AnimationList", "RandomList");
    } else if (lFPIsExist) {
        read = readList("GBList", mainList);
        rebuilt.randomGroup = settings.getString("AnimationList", "RandomList_GB");
        rebuilt.randomGroupFP = settings.getString("AnimationList", "RandomList_FP");
    } else {
        if ((read = readList("GBList", mainList)))
            read = readList("SpecilList", extraList);
        rebuilt.randomGroup = settings.getString("AnimationList", "RandomList_GB");
    }
    if (!read)
        return read;
    // The special list goes first: extra {7} and main {1, 2} give {7, 1, 2}, so the 200 cap trims
    // from the main list's end.
    rebuilt.numbers = extraList;
    rebuilt.numbers.insert(rebuilt.numbers.end(), mainList.begin(), mainList.end());
    if (rebuilt.size() > kMaxCatalogueEntries)
        rebuilt.numbers.resize(kMaxCatalogueEntries);
    rebuilt.languageAnimations = settings.getString("GBAnimination", "LanguageAni");

    const std::string language = settings.language();
    const AnimationLanguageTexts texts(programFolder, language);
    // Languages flagged animationNamesByNumber look names up by number minus one, others by
    // position index. For number 12 at position 1, that is ComboBox2Items.11 or ComboBox2Items.0.
    const bool byNumber = app::languageOrOther(language).animationNamesByNumber;
    for (int i = 0; i < rebuilt.size(); ++i) {
        const int k = byNumber ? rebuilt.numbers[static_cast<std::size_t>(i)] - 1 : i;
        rebuilt.names.push_back(texts.animationName(k));
    }
    catalogue = std::move(rebuilt);
    return {};
}

std::optional<std::filesystem::path> animationPreviewPath(const AnimationCatalogue& catalogue,
                                                          int position, bool isStatic,
                                                          std::string_view language,
                                                          std::string_view extension) {
    const std::optional<int> number = catalogue.numberAt(position);
    if (!number)
        return std::nullopt;
    const std::string file = std::to_string(*number) + "." + std::string(extension);
    if (!catalogue.isLanguageSpecific(*number)) {
        const std::filesystem::path video = "video";
        return isStatic ? video / "Ani_Static" / file : video / file;
    }
    const app::Language& shown = app::languageOrOther(language);
    const std::string_view folder =
        isStatic ? shown.staticAnimationPreviews : shown.animationPreviews;
    // A language with no folder for this preview variant has no preview for language-specific
    // animations.
    if (folder.empty())
        return std::nullopt;
    return std::filesystem::path(folder) / file;
}

} // namespace halvane::animations
