/*
 * Turns the simulator's collected state into one JSON tree. stateToJson puts the start-display
 * count and the two violation lists at the top, then one object per sign keyed by its address,
 * each built by signToJson. signToJson writes every setting the sign holds, null where it has
 * received none, the raw item lists, the text pictures rebuilt from those same items, and the
 * firmware and animation images summed up by size and SHA-256 rather than their bytes.
 */
#include "sim/StateJson.h"

#include "core/bytes/Sha256.h"
#include "sim/TextPicture.h"

namespace halvane::sim {

namespace {

// An unset optional becomes JSON null, so every key is present in the file whether or not the sign
// ever received that setting.
template <typename T> nlohmann::json orNull(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// The image's bytes are not written: only their count, an uppercase hex SHA-256, the block count
// and whether the upload completed, which is enough to compare against a known image.
nlohmann::json imageToJson(const ReceivedImage& image) {
    nlohmann::json j{{"size", image.bytes.size()},
                     {"sha256", sha256Hex(image.bytes, bytes::HexCase::Upper)},
                     {"blocks", image.blocks},
                     {"complete", image.complete}};
    return j;
}

nlohmann::json picturesToJson(const std::vector<ItemFrame>& items) {
    nlohmann::json list = nlohmann::json::array();
    // Each picture also carries its rows as '#' and '.' text, so a test or a reader can see the
    // letters without decoding the bytes.
    for (const TextPicture& picture : assembleTextPictures(items))
        list.push_back({{"sequence", picture.sequence},
                        {"frames", picture.frames},
                        {"width", picture.width},
                        {"height", picture.height},
                        {"rows", picture.asciiRows()}});
    return list;
}

nlohmann::json itemsToJson(const std::vector<ItemFrame>& items) {
    nlohmann::json list = nlohmann::json::array();
    for (const ItemFrame& item : items)
        list.push_back(itemToJson(item));
    return list;
}

} // namespace

nlohmann::json itemToJson(const ItemFrame& item) {
    return {{"sequence", item.sequence},
            {"date_window", toCompactHex(item.dateWindow)},
            {"non_stop", item.nonStop},
            {"reserved", toCompactHex(item.reserved)},
            {"outside_hours", item.outsideHours},
            {"entry", item.entry},
            {"exit", item.exit},
            {"speed", item.speed},
            {"pause", item.pause},
            {"label", item.label},
            {"kind", item.kind},
            {"part", item.part},
            {"content", toCompactHex(item.content)}};
}

nlohmann::json signToJson(const SignState& sign) {
    nlohmann::json j;
    j["version"] = toCompactHex(Bytes(sign.config().version.begin(), sign.config().version.end()));
    j["clock"] = sign.clock ? nlohmann::json(toCompactHex(*sign.clock)) : nlohmann::json(nullptr);
    // The clock's text is read from its second byte on; the first byte is left out of the text and
    // shown only in the hex form above.
    j["clock_text"] = sign.clock ? nlohmann::json(textOf(ByteView(*sign.clock).subspan(1)))
                                 : nlohmann::json(nullptr);
    j["brightness"] = {{"normal", orNull(sign.brightnessNormal)},
                       {"special", orNull(sign.brightnessSpecial)}};
    j["schedule"] = {{"normal", orNull(sign.scheduleNormal)},
                     {"special", orNull(sign.scheduleSpecial)}};
    j["switch_off"] = orNull(sign.switchOff);
    j["switch_on"] = orNull(sign.switchOn);
    j["master"] = orNull(sign.master);
    j["random_list"] = orNull(sign.randomList);
    j["random_switch"] = orNull(sign.randomSwitch);
    j["outline"] = orNull(sign.outline);
    j["temperature"] = orNull(sign.temperature);
    j["style"] = orNull(sign.style);
    j["rotation"] = orNull(sign.rotation);
    j["service"] = sign.service;
    j["counter"] = sign.counter;
    j["delete_all"] = sign.deleteAllCount;
    j["frames_received"] = sign.framesReceived;
    j["items"] = itemsToJson(sign.items);
    j["special_items"] = itemsToJson(sign.specialItems);
    // The same item lists as "items" and "special_items", seen a second time as pictures: frames
    // that are not bitmaps or are empty add nothing here.
    j["texts"] = picturesToJson(sign.items);
    j["special_texts"] = picturesToJson(sign.specialItems);
    j["firmware"] = sign.firmware ? imageToJson(*sign.firmware) : nlohmann::json(nullptr);
    nlohmann::json animations = nlohmann::json::object();
    for (const auto& [number, image] : sign.animations) {
        nlohmann::json a = imageToJson(image);
        a["declared_size"] = image.declaredSize;
        a["static_frame"] = image.staticFrame;
        a["mirror_id"] = image.mirrorId;
        // JSON object keys are strings, so the animation number is written as its decimal text,
        // for example 12 becomes "12".
        animations[std::to_string(number)] = std::move(a);
    }
    j["animations"] = std::move(animations);
    return j;
}

nlohmann::json stateToJson(int startDisplayCount, const std::vector<SignState>& signs,
                           const std::vector<Violation>& violations,
                           const std::vector<Violation>& notMeasurable) {
    // Both violation lists share this layout of sign, rule, detail and byte offset, so readers
    // handle them alike.
    auto listOf = [](const std::vector<Violation>& entries) {
        nlohmann::json list = nlohmann::json::array();
        for (const Violation& v : entries)
            list.push_back(
                {{"sign", v.sign}, {"rule", v.rule}, {"detail", v.detail}, {"at_byte", v.atByte}});
        return list;
    };
    nlohmann::json j;
    j["startdisplay"] = startDisplayCount;
    j["violations"] = listOf(violations);
    j["not_measurable"] = listOf(notMeasurable);
    j["signs"] = nlohmann::json::object();
    for (const SignState& sign : signs)
        j["signs"][sign.address()] = signToJson(sign);
    return j;
}

} // namespace halvane::sim
