/*
 * Reads the garage's vehicle list from JSON text and checks it, throwing ContentError instead of
 * returning a partial list. Each entry is checked field by field first; the rules that span
 * entries, on the first style and rising prices, run once the list is complete.
 */
#include "game/content/VehicleFile.h"

#include "game/content/JsonFields.h"
#include "game/content/LevelFile.h"

#include <fmt/format.h>

namespace game::content {

std::vector<VehicleDef> VehicleFile::parse(std::string_view text, const std::string& fileName) {
    // Checked before parsing, so oversized text never reaches the JSON parser.
    if (text.size() > LevelFile::kMaxBytes)
        throw ContentError(fmt::format("{}: larger than {} bytes", fileName, LevelFile::kMaxBytes));
    const nlohmann::json root = parseJson(text, fileName);
    JsonFields top(root, fileName);
    // The same number as minimum and maximum asks for exactly kCount entries.
    const auto& list = top.array("vehicles", kCount, kCount);
    top.finish();
    std::vector<VehicleDef> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Prefix for this entry's errors; the index counts from zero.
        const std::string at = fmt::format("{}: vehicles[{}]", fileName, i);
        if (!list[i].is_object()) throw ContentError(at + ": expected a JSON object");
        JsonFields f(list[i], at);
        VehicleDef v;
        v.name = f.text("name", 24);
        if (v.name.empty()) f.fail("name", "empty");
        const auto& s = LevelFile::kCarStyles;
        v.style = f.choice("style", {s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]});
        v.paint = f.color("paint");
        v.length = f.number("length", 3.0f, 7.0f);
        v.width = f.number("width", 1.4f, 2.3f);
        v.height = f.number("height", 1.0f, 3.2f);
        // With the 1200 kg reference in VehicleBuilder::carDef(), this range gives spring and
        // brake factors from 0.5 to 5.
        v.mass = f.number("mass", 600.0f, 6000.0f);
        v.torque = f.number("torque", 300.0f, 6000.0f);
        v.topSpeed = f.number("topSpeed", 10.0f, 60.0f);
        v.price = f.integer("price", 0, 1000000);
        f.finish();
        out.push_back(std::move(v));
    }
    if (out[0].style != "hatchback")
        throw ContentError(
            fmt::format("{}: vehicles[0]: \"style\": the first vehicle is the "
                        "hatchback every player owns",
                        fileName));
    // The garage goes up in class: each vehicle costs more than the one before it.
    for (std::size_t i = 1; i < out.size(); ++i)
        if (out[i].price <= out[i - 1].price)
            throw ContentError(fmt::format(
                "{}: vehicles[{}]: \"price\": {} is not above the {} of the vehicle before it",
                fileName, i, out[i].price, out[i - 1].price));
    // Reached only with strictly rising prices: 500 then 501 passes, 500 then 500 throws.
    return out;
}

}  // namespace game::content
