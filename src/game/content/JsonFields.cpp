/*
 * Reads typed values out of one JSON object and turns the first thing wrong with it into a
 * ContentError that begins with the object's context. The getters note each key they are asked
 * for, and finish() compares those notes with the keys really present, so it must come after the
 * last read. parseJson() supplies the tree that such readers work on.
 */
#include "game/content/JsonFields.h"

#include "platform/core/JsonReader.h"

#include <fmt/format.h>

#include <cmath>

namespace game::content {

namespace {

// Both ends are included. The test is made on the double, before any narrowing, so 1e300 fails the
// range here instead of becoming an infinite float.
bool finiteIn(const nlohmann::json& v, double lo, double hi) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && d >= lo && d <= hi;
}

}  // namespace

JsonFields::JsonFields(const nlohmann::json& object, std::string context)
    : object_(object), context_(std::move(context)) {
    // Checked at once because a lookup in an array or a number finds nothing, and every field
    // would then be reported as missing.
    if (!object_.is_object()) failObject("expected a JSON object");
}

// Does not note the key: one that is only probed here still counts as unknown in finish().
bool JsonFields::has(std::string_view key) const {
    return object_.find(key) != object_.end();
}

const nlohmann::json* JsonFields::find(std::string_view key) {
    // Noted even when the key is absent. An explicit null is a present value, so it fails the
    // getter's type check and does not bring in the fallback.
    asked_.emplace(key);
    const auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

// Always throws, which is why the getters can use their pointer after calling it for a missing
// key.
void JsonFields::fail(std::string_view key, std::string_view what) const {
    throw ContentError(fmt::format("{}: \"{}\": {}", context_, key, what));
}

void JsonFields::failObject(std::string_view what) const {
    throw ContentError(fmt::format("{}: {}", context_, what));
}

float JsonFields::number(std::string_view key, float lo, float hi, std::optional<float> fallback) {
    const nlohmann::json* v = find(key);
    if (!v) {
        // The fallback is returned as given, without the range check.
        if (fallback) return *fallback;
        fail(key, "missing");
    }
    if (!finiteIn(*v, lo, hi))
        fail(key, fmt::format("expected a number from {:g} to {:g}", lo, hi));
    return v->get<float>();
}

// The value must be written as an integer: 3.0 is stored as a floating-point number and is
// refused. The range is checked before the cast, so 3000000000 throws instead of wrapping round in
// an int.
int JsonFields::integer(std::string_view key, int lo, int hi, std::optional<int> fallback) {
    const nlohmann::json* v = find(key);
    if (!v) {
        if (fallback) return *fallback;
        fail(key, "missing");
    }
    if (!v->is_number_integer() || !finiteIn(*v, lo, hi))
        fail(key, fmt::format("expected a whole number from {} to {}", lo, hi));
    return static_cast<int>(v->get<long long>());
}

// Has no missing case, since the fallback is compulsory. Numbers such as 0 and 1 are not taken for
// booleans.
bool JsonFields::flag(std::string_view key, bool fallback) {
    const nlohmann::json* v = find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(key, "expected true or false");
    return v->get<bool>();
}

std::string JsonFields::text(std::string_view key, std::size_t maxLength,
                             std::optional<std::string> fallback) {
    const nlohmann::json* v = find(key);
    if (!v) {
        if (fallback) return *fallback;
        fail(key, "missing");
    }
    if (!v->is_string()) fail(key, "expected a text");
    const std::string& s = v->get_ref<const std::string&>();
    // A text of exactly maxLength passes, and so does an empty one.
    if (s.size() > maxLength) fail(key, fmt::format("longer than {} characters", maxLength));
    return s;
}

std::string JsonFields::choice(std::string_view key,
                               std::initializer_list<std::string_view> allowed,
                               std::optional<std::string> fallback) {
    const nlohmann::json* v = find(key);
    if (!v) {
        if (fallback) return *fallback;
        fail(key, "missing");
    }
    // The match is exact, including case. A value that is not a string drops through to the same
    // message as an unlisted one, for example: expected one of "a", "b".
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        for (std::string_view a : allowed)
            if (s == a) return s;
    }
    std::string list;
    for (std::string_view a : allowed)
        list += fmt::format("{}\"{}\"", list.empty() ? "" : ", ", a);
    fail(key, "expected one of " + list);
}

// The array must hold exactly count elements. A wrong length, a wrong type and a value out of
// range all give the caller's one message, so expected has to describe the whole rule.
std::vector<float> JsonFields::numbers(std::string_view key, std::size_t count, float lo, float hi,
                                       bool positive, std::string_view expected) {
    const nlohmann::json* v = find(key);
    if (!v) fail(key, "missing");
    bool ok = v->is_array() && v->size() == count;
    std::vector<float> out;
    if (ok) {
        for (const auto& e : *v) {
            // The range includes lo, so positive adds the strict test: with lo = 0 a size of 0
            // passes finiteIn and is refused here. The order matters too, because get<double>() is
            // reached only for a number.
            if (!finiteIn(e, lo, hi) || (positive && e.get<double>() <= 0.0)) {
                ok = false;
                break;
            }
            out.push_back(e.get<float>());
        }
    }
    if (!ok) fail(key, expected);
    return out;
}

glm::vec2 JsonFields::point(std::string_view key, float limit, std::optional<glm::vec2> fallback) {
    if (fallback && !has(key)) {
        // has() leaves no note and numbers() is skipped on this path, so the key is noted by hand,
        // as find() would do. The fallback covers absence only; a malformed value still throws.
        asked_.emplace(key);
        return *fallback;
    }
    const auto n = numbers(key, 2, -limit, limit, false,
                           fmt::format("expected 2 numbers [x, z] within ±{:g}", limit));
    return {n[0], n[1]};
}

glm::vec2 JsonFields::size2(std::string_view key, float max, std::optional<glm::vec2> fallback) {
    if (fallback && !has(key)) {
        asked_.emplace(key);
        return *fallback;
    }
    const auto n = numbers(key, 2, 0.0f, max, true,
                           fmt::format("expected 2 positive numbers up to {:g}", max));
    return {n[0], n[1]};
}

glm::vec3 JsonFields::size3(std::string_view key, float max, std::optional<glm::vec3> fallback) {
    if (fallback && !has(key)) {
        asked_.emplace(key);
        return *fallback;
    }
    const auto n = numbers(key, 3, 0.0f, max, true, "expected 3 positive numbers");
    return {n[0], n[1], n[2]};
}

// Takes three components and sets alpha to 1, so an array of four is refused by the count.
glm::vec4 JsonFields::color(std::string_view key, std::optional<glm::vec4> fallback) {
    if (fallback && !has(key)) {
        asked_.emplace(key);
        return *fallback;
    }
    const auto n = numbers(key, 3, 0.0f, 1.0f, false, "expected 3 numbers [r, g, b] from 0 to 1");
    return {n[0], n[1], n[2], 1.0f};
}

JsonFields JsonFields::object(std::string_view key) {
    const nlohmann::json* v = find(key);
    if (!v) fail(key, "missing");
    if (!v->is_object()) fail(key, "expected a JSON object");
    // The context grows with each level, so an error inside "size" of level07.json starts with
    // level07.json: "size". The nested reader keeps its own notes and needs its own finish(); the
    // parent's checks only the parent's keys.
    return JsonFields(*v, fmt::format("{}: \"{}\"", context_, key));
}

// Both counts are inclusive, and the elements themselves are left for the caller to check. The
// result refers into the JSON tree and is not a copy.
const nlohmann::json& JsonFields::array(std::string_view key, std::size_t minCount,
                                        std::size_t maxCount) {
    const nlohmann::json* v = find(key);
    if (!v) fail(key, "missing");
    if (!v->is_array()) fail(key, "expected an array");
    if (v->size() < minCount || v->size() > maxCount)
        fail(key,
             fmt::format("expected {} to {} elements, found {}", minCount, maxCount, v->size()));
    return *v;
}

// Catches misspelt optional fields: "colour" written for "color" would otherwise just leave the
// fallback in use.
void JsonFields::finish() const {
    for (const auto& [key, value] : object_.items())
        if (!asked_.contains(key)) fail(key, "unknown field");
}

nlohmann::json parseJson(std::string_view text, const std::string& file) {
    platform::JsonReader reader(kMaxContentDepth);
    std::optional<nlohmann::json> root = reader.read(text);
    if (!root) throw ContentError(fmt::format("{}: {}", file, reader.error().describe()));
    // Moved explicitly, because returning *root alone would copy the whole tree out of the
    // optional.
    return std::move(*root);
}

}  // namespace game::content
