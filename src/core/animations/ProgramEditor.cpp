/*
 * Edits one of the two display programs held in the shared workspace, keeping a current row index,
 * its kind and a text style that the property setters act on. New rows come from RowFactory as a
 * pending row, which commit() adds to the committed rows, while selectRow(), moveCurrentRow() and
 * deleteCurrentRow() drop any pending row first. panel() derives which controls are offered and
 * enabled for the current row, and every setter checks the same panel before writing, so the shown
 * panel and the accepted edits follow one set of rules. Text changes go through
 * renderCurrentText(), which shortens the text until the renderer accepts it.
 */
#include "core/animations/ProgramEditor.h"

#include "core/animations/AnimationMessages.h"
#include "core/animations/AnimationWorkspace.h"
#include "core/animations/RowFactory.h"
#include "core/app/TextEncoding.h"
#include "core/program/Captions.h"
#include "core/program/RowKinds.h"
#include "core/program/SpeedTable.h"
#include "core/render/Utf8Text.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace halvane::animations {

namespace {

constexpr int kTextEffectEntries = 4;
constexpr int kFiveBySevenEffectEntries = 2;
constexpr int kSpecialClearedDateWindows = 7;

// Entry mode codes 1 and 2 are the text modes treated as static: speed is disabled for them and no
// re-render follows choosing them.
bool isStaticTextMode(std::uint8_t mode) {
    return mode == 1 || mode == 2;
}

// UTF-8 continuation bytes have the bit pattern 10xxxxxx; every other byte starts a character.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// For "aé" (bytes 61 C3 A9) end starts at 2, steps back over A9 to 1, and erase(1) leaves "a".
void dropLastCharacter(std::string& text) {
    if (text.empty())
        return;
    std::size_t end = text.size() - 1;
    // Step back over UTF-8 continuation bytes so a whole character goes.
    while (end > 0 && isContinuationByte(text[end]))
        --end;
    text.erase(end);
}

// Byte length of the first `characters` characters of UTF-8 text (all of it when shorter).
std::size_t bytesOfFirstCharacters(std::string_view text, std::size_t characters) {
    // For "aéb" and 2 characters: 'a' makes seen 1, C3 makes seen 2, A9 is skipped, and 'b' finds
    // seen == 2, so 3 is returned.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(text[i]))
            continue;
        if (seen == characters)
            return i;
        ++seen;
    }
    return text.size();
}

// Counts lead bytes only; setText calls it only on text that textRefusal has already accepted as
// valid UTF-8.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        count += isContinuationByte(c) ? 0 : 1;
    return count;
}

// A tab gives "U+0009"; 'é' gives "\"é\" (U+00E9)".
std::string describeCharacter(std::uint32_t codePoint) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codePoint));
    // Control characters and the replacement mark are named by their number only.
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0) || codePoint == 0xFFFD)
        return hex;
    std::string shown;
    app::appendUtf8(shown, codePoint);
    return "\"" + shown + "\" (" + hex + ")";
}

// The message is copied out before the error is moved into the entry, so both fields carry the
// same text.
TextEntry textEntry(TextEntryStatus status, Error problem) {
    std::string message = problem.message;
    return {status, std::move(message), std::move(problem)};
}

} // namespace

// The first character that is not in Windows-1252, or is NUL, names the refusal; text that is not
// valid UTF-8 is refused before any decoding.
std::optional<Error> textRefusal(std::string_view text) {
    if (!app::isValidUtf8(text))
        return keyedError(ErrorKind::RefusedInput, {}, messages::kTextNotUtf8);
    for (const char32_t c : render::decodeUtf8(text)) {
        // NUL is a Windows-1252 byte, but it ends the text stored in the field.
        if (c != 0 && app::isWindows1252Character(c))
            continue;
        return keyedError(ErrorKind::RefusedInput, {}, messages::kTextCharacterRefused,
                          {describeCharacter(c)});
    }
    return std::nullopt;
}

bool isFiveBySevenCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
}

// Keeps only ASCII letters, digits and spaces, up to kFiveBySevenLineLength of them: "Ab-c é9"
// becomes "Abc 9". Characters after the limit are still read and dropped.
std::string filterFiveBySevenLine(std::string_view typed) {
    std::string kept;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(typed[i]);
        if (c >= 0x80) {
            // A multi-byte character is one key press: drop all of its bytes.
            while (i + 1 < typed.size() &&
                   (static_cast<unsigned char>(typed[i + 1]) & 0xC0) == 0x80)
                ++i;
            continue;
        }
        if (isFiveBySevenCharacter(static_cast<char>(c)) &&
            static_cast<int>(kept.size()) < kFiveBySevenLineLength)
            kept.push_back(static_cast<char>(c));
    }
    return kept;
}

ProgramEditor::ProgramEditor(AnimationWorkspace& context, program::TextRowRenderer& renderer)
    : context_(context), renderer_(renderer) {}

void ProgramEditor::setSignTypeId(int signTypeId) {
    context_.deviceSelection.signTypeId = signTypeId;
}

int ProgramEditor::signTypeId() const {
    return context_.deviceSelection.signTypeId;
}

// Only index 0 or 1 is accepted. Switching to the other program clears the row selection, since an
// index into one program means nothing in the other.
void ProgramEditor::selectProgram(int programIndex) {
    if (programIndex != program::kNormalProgram && programIndex != program::kSpecialProgram)
        throw std::invalid_argument("program must be 0 (normal) or 1 (special)");
    if (context_.ActiveProgram != programIndex)
        currentRow_ = -1;
    context_.ActiveProgram = programIndex;
}

int ProgramEditor::activeProgram() const {
    return context_.ActiveProgram;
}

// Throws while no program is selected; callers that must not throw test ActiveProgram first.
program::DisplayProgram& ProgramEditor::program() {
    if (context_.ActiveProgram < 0)
        throw std::logic_error("no program is being edited");
    return context_.displayProgram(context_.ActiveProgram);
}

const program::DisplayProgram& ProgramEditor::program() const {
    return const_cast<ProgramEditor*>(this)->program();
}

bool ProgramEditor::programHasRows(int programIndex) const {
    return !context_.displayProgram(programIndex).empty();
}

// GBHDarray holds the sign type a row was created for. A program whose first row was made for
// another sign type is cleared without asking.
bool ProgramEditor::mustClearWithoutAsking(int programIndex) const {
    const program::DisplayProgram& p = context_.displayProgram(programIndex);
    return !p.empty() && p.rows[0].GBHDarray != signTypeId();
}

// Besides the rows, this resets the date windows in the given range and RandomAnswer. The
// selection is dropped only when the cleared program is the one being edited.
void ProgramEditor::clearProgram(int programIndex, int dateWindowRows) {
    context_.displayProgram(programIndex).clearItems();
    context_.theDateAndTime.clearWindows(0, dateWindowRows);
    context_.RandomAnswer = 0;
    if (programIndex == context_.ActiveProgram)
        currentRow_ = -1;
}

// A started program always gets a pending text row, which becomes the current row.
void ProgramEditor::startProgram(int programIndex, bool clear) {
    selectProgram(programIndex);
    if (clear)
        clearProgram(programIndex);
    createRow(program::TLedProgram::mbtext);
}

// Date, time and temperature rows take their number of effect entries from the "mode"/"count"
// setting, with negative values read as 0. Animation rows offer no effect list.
int ProgramEditor::effectEntriesFor(program::TLedProgram kind) const {
    switch (kind) {
    case program::TLedProgram::mbtext:
        return kTextEffectEntries;
    case program::TLedProgram::mbtext2:
        return kFiveBySevenEffectEntries;
    case program::TLedProgram::mbdate:
    case program::TLedProgram::mbtime:
    case program::TLedProgram::mbtemp:
        return std::max(0, context_.settings.getInt("mode", "count"));
    case program::TLedProgram::mbAnimination:
        return 0;
    }
    return 0;
}

int ProgramEditor::animationLimit() const {
    return program().isSpecial() ? context_.settings.getInt("system", "SpeAniTotal")
                                 : context_.settings.getInt("system", "AniTotal");
}

// Animation rows are delegated with catalogue entry 0. Other kinds fail when five-by-seven is not
// offered. A factory error is rethrown, and a refusal with no row returns false. Clock-frame rows
// start at the medium size and inverse; all other rows start non-inverse.
bool ProgramEditor::createRow(program::TLedProgram kind) {
    if (context_.ActiveProgram < 0)
        return false;
    if (kind == program::TLedProgram::mbAnimination)
        return createAnimationRow(0);
    const program::RowKind& rowKind = program::rowKindOf(kind);
    if (rowKind.fiveBySeven && !fiveBySevenOffered())
        return false;

    RowFactory factory(context_, signTypeId());
    const NewRowRequest request{rowKind.chooserPosition, 0, {}};
    const auto added =
        program().isSpecial() ? factory.addlistview3(request) : factory.AddListview1(request);
    if (!added)
        throw ErrorException(added.error());
    const std::optional<int> created = *added;
    if (!created)
        return false;
    currentRow_ = *created;
    currentKind_ = kind;
    style_ = {};
    program::DisplayItem& item = current();
    // Rows the sign draws start at the medium size, shown inverse.
    if (rowKind.clockFrame) {
        const program::ClockSizeValues medium = clockSizeValues(program::ClockSize::Medium);
        item.setSizeClass(medium.sizeClass);
        item.showlab_1 = medium.sizeCode;
        item.fontsize = medium.fontsize;
    }
    item.setInverse(rowKind.clockFrame.has_value());
    return true;
}

// Refused once the committed animations reach the per-program limit from the settings. The row is
// otherwise made like createRow's, with the given catalogue entry.
bool ProgramEditor::createAnimationRow(int catalogueIndex) {
    if (context_.ActiveProgram < 0)
        return false;
    if (program().committedAnimationCount() >= animationLimit())
        return false;
    RowFactory factory(context_, signTypeId());
    const NewRowRequest request{
        program::rowKindOf(program::TLedProgram::mbAnimination).chooserPosition,
        catalogueIndex,
        {}};
    const auto added =
        program().isSpecial() ? factory.addlistview3(request) : factory.AddListview1(request);
    if (!added)
        throw ErrorException(added.error());
    const std::optional<int> created = *added;
    if (!created)
        return false;
    currentRow_ = *created;
    currentKind_ = program::TLedProgram::mbAnimination;
    style_ = {};
    current().setInverse(false);
    return true;
}

bool ProgramEditor::hasPending() const {
    return context_.ActiveProgram >= 0 && program().hasPending();
}

// Refused when the committed rows already fill maxRows. On success the new last row becomes
// current: with 3 committed rows, a commit leaves 4 and currentRow_ is 3.
bool ProgramEditor::commit() {
    if (context_.ActiveProgram < 0)
        return false;
    program::DisplayProgram& p = program();
    if (p.committedCount() >= p.maxRows())
        return false;
    if (!p.commitPending())
        return false;
    currentRow_ = p.committedCount() - 1;
    return true;
}

// Only committed rows can be selected, and any pending row is discarded. The kind comes back from
// the row's nameint code, falling back to animation for an unknown code. The style is read back
// from the row's bold, italic and underline fields.
bool ProgramEditor::selectRow(int index) {
    if (context_.ActiveProgram < 0)
        return false;
    program::DisplayProgram& p = program();
    if (index < 0 || index >= p.committedCount())
        return false;
    p.dropPending();
    currentRow_ = index;
    const program::DisplayItem& item = row(index);
    currentKind_ =
        program::ledProgramOfCode(item.nameint).value_or(program::TLedProgram::mbAnimination);
    style_ = {item.bold(), item.fontItalic == 1, item.fontunderline == 1};
    return true;
}

program::DisplayItem& ProgramEditor::row(int index) {
    return program().rows.at(static_cast<std::size_t>(index));
}

// The bound is workingCount, so a pending row created by createRow counts as the current row.
bool ProgramEditor::hasCurrent() const {
    return context_.ActiveProgram >= 0 && currentRow_ >= 0 &&
           currentRow_ < program().workingCount();
}

program::DisplayItem& ProgramEditor::current() {
    if (!hasCurrent())
        throw std::logic_error("no row is selected");
    return row(currentRow_);
}

const program::DisplayItem& ProgramEditor::currentItem() const {
    return const_cast<ProgramEditor*>(this)->current();
}

// Without a current row a default panel is returned. effectPosition is -1 when the kind has no
// effect entries. For time and temperature rows the large size disables both effect and pause. For
// text rows a font size of 16 disables the effect.
PropertyPanel ProgramEditor::panel() const {
    PropertyPanel panel;
    if (!hasCurrent())
        return panel;
    const program::DisplayItem& item = currentItem();
    panel.kind = currentKind_;
    panel.speedPosition = program::Speedchange(0, item.inspeed);
    panel.pausePosition = program::Speedchange(1, item.stoptime);
    panel.isStatic = item.isStatic();
    panel.cross = item.crossOption();
    panel.inverse = item.inverse();
    panel.text = item.datastring;
    panel.effectEntries = effectEntriesFor(currentKind_);
    panel.effectPosition =
        panel.effectEntries > 0 ? program::entryListPositionForCode(item.inmodeint) : -1;
    const bool large = item.clockSize() == program::ClockSize::Large;
    switch (currentKind_) {
    case program::TLedProgram::mbAnimination:
        panel.staticOffered = true;
        panel.speedEnabled = !panel.isStatic;
        panel.pauseEnabled = true;
        break;
    case program::TLedProgram::mbdate:
        panel.staticOffered = panel.crossOffered = panel.inverseOffered = true;
        panel.sizeButtons = true;
        panel.clockSize = program::clockSizeOfCode(item.showlab_1);
        panel.effectEnabled = false;
        panel.speedEnabled = !panel.isStatic;
        panel.pauseEnabled = panel.isStatic;
        break;
    case program::TLedProgram::mbtime:
    case program::TLedProgram::mbtemp:
        panel.crossOffered = panel.inverseOffered = true;
        panel.sizeButtons = true;
        panel.clockSize = program::clockSizeOfCode(item.showlab_1);
        panel.effectEnabled = !large;
        panel.pauseEnabled = !large;
        panel.speedEnabled = item.inmodeint != 1;
        break;
    case program::TLedProgram::mbtext:
        panel.crossOffered = panel.inverseOffered = true;
        panel.textSizeList = true;
        panel.textSizeEntry = program::textSizeEntryOfCode(item.showlab_1);
        panel.styleButtons = true;
        panel.effectEnabled = item.fontsize != 16;
        panel.speedEnabled = !isStaticTextMode(item.inmodeint);
        panel.pauseEnabled = true;
        break;
    case program::TLedProgram::mbtext2:
        panel.crossOffered = panel.inverseOffered = true;
        panel.lineEditors = true;
        panel.effectEnabled = true;
        panel.speedEnabled = item.inmodeint != 1;
        panel.pauseEnabled = true;
        break;
    }
    return panel;
}

// The position must lie inside the kind's entry list and the effect must be enabled. Entry and
// exit modes get the same code. A text row is re-rendered only when the new mode is not one of the
// static text modes.
bool ProgramEditor::setEntryEffect(int listPosition) {
    if (!hasCurrent())
        return false;
    const PropertyPanel p = panel();
    if (!p.effectEnabled || listPosition < 0 || listPosition >= p.effectEntries)
        return false;
    program::DisplayItem& item = current();
    item.inmodeint = item.outmodeint = program::entryModeCodeForPosition(listPosition);
    if (currentKind_ == program::TLedProgram::mbtext && !isStaticTextMode(item.inmodeint))
        renderCurrentText();
    return true;
}

// The slider position is checked before it is mapped, and the setter is refused whenever the panel
// disables speed. setPausePosition below follows the same pattern for the pause time.
bool ProgramEditor::setSpeedPosition(int position) {
    if (!hasCurrent() || !program::isSliderPosition(position) || !panel().speedEnabled)
        return false;
    current().inspeed = program::inspeedForSlider(position);
    return true;
}

bool ProgramEditor::setPausePosition(int position) {
    if (!hasCurrent() || !program::isSliderPosition(position) || !panel().pauseEnabled)
        return false;
    current().stoptime = program::stoptimeForSlider(position);
    return true;
}

// For date rows, static sets entry mode 1 and non-static sets mode 3. A large date drops to
// medium, through the same size rules setClockSize applies.
bool ProgramEditor::setStatic(bool on) {
    if (!hasCurrent() || !panel().staticOffered)
        return false;
    program::DisplayItem& item = current();
    item.Check_BB = on ? 1 : 0;
    if (currentKind_ == program::TLedProgram::mbdate) {
        item.inmodeint = on ? 1 : 3;
        if (item.clockSize() == program::ClockSize::Large)
            setClockSize(program::ClockSize::Medium);
    }
    return true;
}

bool ProgramEditor::setCross(bool on) {
    if (!hasCurrent() || !panel().crossOffered)
        return false;
    program::DisplayItem& item = current();
    item.setCrossOption(on);
    return true;
}

bool ProgramEditor::setInverse(bool on) {
    if (!hasCurrent() || !panel().inverseOffered)
        return false;
    program::DisplayItem& item = current();
    item.setInverse(on);
    return true;
}

// Size class, size code and font size are set together from one table entry, so they stay
// consistent.
bool ProgramEditor::setClockSize(program::ClockSize size) {
    if (!hasCurrent() || !panel().sizeButtons)
        return false;
    program::DisplayItem& item = current();
    const program::ClockSizeValues v = clockSizeValues(size);
    item.setSizeClass(v.sizeClass);
    item.showlab_1 = v.sizeCode;
    item.fontsize = v.fontsize;
    return true;
}

// Entry -1 is accepted besides 0 to kTextSizeEntries-1. The row is re-rendered because its size
// changes what fits.
bool ProgramEditor::setTextSizeEntry(int entry) {
    if (!hasCurrent() || !panel().textSizeList || entry < -1 || entry >= program::kTextSizeEntries)
        return false;
    program::DisplayItem& item = current();
    const program::TextSizeValues v = program::textSizeValues(entry);
    item.showlab_1 = v.sizeCode;
    item.fontsize = v.fontsize;
    renderCurrentText();
    return true;
}

bool ProgramEditor::setStyle(const program::TextEditorStyle& style) {
    if (!hasCurrent() || !panel().styleButtons)
        return false;
    style_ = style;
    renderCurrentText();
    return true;
}

// Checks run in order: not a text row, then refused characters, then length. Text over
// kTextFieldLength characters is cut at a character boundary to that many characters. It is still
// stored, but the entry reports both counts.
TextEntry ProgramEditor::setText(std::string text) {
    if (!hasCurrent() || currentKind_ != program::TLedProgram::mbtext)
        return textEntry(TextEntryStatus::NotOffered,
                         keyedError(ErrorKind::RefusedInput, {}, messages::kTextRowNotSelected));
    if (std::optional<Error> refusal = textRefusal(text))
        return textEntry(TextEntryStatus::Refused, std::move(*refusal));
    TextEntry entry{TextEntryStatus::Kept, {}, {}};
    if (const std::size_t characters = characterCount(text); characters > kTextFieldLength) {
        text.resize(bytesOfFirstCharacters(text, kTextFieldLength));
        entry =
            textEntry(TextEntryStatus::CutToField,
                      keyedError(ErrorKind::RefusedInput, {}, messages::kTextCutToField,
                                 {std::to_string(characters), std::to_string(kTextFieldLength)}));
    }
    current().datastring = std::move(text);
    renderCurrentText();
    return entry;
}

// Stores both filtered lines joined by CR LF, so the row's text always holds exactly two lines.
bool ProgramEditor::setFiveBySevenLines(std::string_view line1, std::string_view line2) {
    if (!hasCurrent() || currentKind_ != program::TLedProgram::mbtext2)
        return false;
    current().datastring = filterFiveBySevenLine(line1) + "\r\n" + filterFiveBySevenLine(line2);
    renderCurrentText();
    return true;
}

// Only rows with a text code are rendered. The outline size sets bold in style_ itself, so it also
// stays set for later renders.
void ProgramEditor::renderCurrentText() {
    program::DisplayItem& item = current();
    if (!program::isTextCode(item.nameint))
        return;
    // The outline size draws with a bold font.
    if (item.hasOutlineSize())
        style_.bold = true;
    // Each pass either stops or makes the text strictly shorter: the fitting text is used only
    // when it is a shorter prefix, and otherwise one character goes. The loop therefore ends, at
    // the latest when the text is empty.
    for (;;) {
        const program::TextRenderOutcome outcome = renderer_.renderTextRow(item, style_);
        if (outcome.status != program::TextRenderStatus::MustShorten || item.datastring.empty())
            return;
        // The renderer measured every prefix in one pass and names the longest that fits, so
        // the text goes there at once and the next pass renders it. Without such a prefix the
        // text loses one character per pass until it fits.
        const std::optional<std::string>& fitting = outcome.fittingText;
        if (fitting && fitting->size() < item.datastring.size() &&
            item.datastring.starts_with(*fitting))
            item.datastring = *fitting;
        else
            dropLastCharacter(item.datastring);
    }
}

void ProgramEditor::setCaptionAt(int index, std::string caption) {
    program().item(index).caption = std::move(caption);
}

// Moves the current committed row one place up (-1) or down (+1) after dropping any pending row.
// Its content, date window and checked flag swap with the neighbour's, and the current row follows
// it.
bool ProgramEditor::moveCurrentRow(int direction) {
    if (context_.ActiveProgram < 0 || (direction != -1 && direction != 1))
        return false;
    program::DisplayProgram& p = program();
    p.dropPending();
    const int from = currentRow_;
    const int to = from + direction;
    if (from < 0 || from >= p.committedCount() || to < 0 || to >= p.committedCount())
        return false;

    swapAllButFamily(row(from), row(to));
    context_.theDateAndTime.swapEntries(from, to);
    program::ProgramListItem& a = p.item(from);
    program::ProgramListItem& b = p.item(to);
    std::swap(a.checked, b.checked);
    // Position numbers stay in place; labels and date prefixes travel with their rows, as the
    // date windows do.
    const program::CaptionParts partsA = program::splitCaption(a.caption);
    const program::CaptionParts partsB = program::splitCaption(b.caption);
    a.caption = partsB.prefix + partsA.number + partsB.rest;
    b.caption = partsA.prefix + partsB.number + partsA.rest;
    currentRow_ = to;
    return true;
}

// Later rows are each copied one slot back along with their date windows and renumbered. Deleting
// the last of 3 rows gives count 2 and a current row of 1, and selectRow restores that row's kind
// and style.
bool ProgramEditor::deleteCurrentRow() {
    if (context_.ActiveProgram < 0)
        return false;
    program::DisplayProgram& p = program();
    if (p.committedCount() == 0)
        return false;
    p.dropPending();
    const int i = currentRow_;
    if (i < 0 || i >= p.committedCount())
        return false;
    p.removeCommitted(i);
    const int count = p.committedCount();
    for (int j = i; j < count; ++j) {
        copyAllButFamily(row(j + 1), row(j));
        context_.theDateAndTime.copyEntry(j + 1, j);
        setCaptionAt(j, program::renumberCaption(p.item(j).caption, j + 1));
    }
    currentRow_ = count == 0 ? -1 : std::min(i, count - 1);
    if (currentRow_ >= 0)
        selectRow(currentRow_);
    return true;
}

// The special program clears 7 date windows and the normal program all row slots. A pending
// animation row with catalogue entry 0 then follows.
void ProgramEditor::deleteAll() {
    if (context_.ActiveProgram < 0)
        return;
    clearProgram(context_.ActiveProgram,
                 program().isSpecial() ? kSpecialClearedDateWindows : program::kProgramRowSlots);
    createRow(program::TLedProgram::mbAnimination);
}

// Rows of the special program are always set to checked, and the call returns false. For the
// normal program the flag toggles and warningPending_ is returned.
bool ProgramEditor::toggleOpeningHoursFlag(int index) {
    if (context_.ActiveProgram < 0)
        return false;
    program::DisplayProgram& p = program();
    if (index < 0 || index >= p.committedCount())
        return false;
    if (p.isSpecial()) {
        p.item(index).checked = true;
        return false;
    }
    p.item(index).checked = !p.item(index).checked;
    return warningPending_;
}

// Works only on the normal program's committed rows, whichever program is active. The target gets
// the source's date window and the date prefix of its caption.
bool ProgramEditor::copyDateWindow(int source, int target) {
    program::DisplayProgram& normal = context_.normalProgram;
    if (source == target || source < 0 || target < 0 || source >= normal.committedCount() ||
        target >= normal.committedCount())
        return false;
    context_.theDateAndTime.copyEntry(source, target);
    const std::string prefix = program::splitCaption(normal.item(source).caption).prefix;
    normal.item(target).caption = program::withDatePrefix(normal.item(target).caption, prefix);
    return true;
}

} // namespace halvane::animations
