// Reads the fields of one JSON object of a content file, range-checking every value.
// Each failure throws a ContentError that starts with the reader's context (the file,
// then the object) and names the field. Fields the reader was never asked about are
// refused by finish(), so a misspelt key is an error and not a silent default.
#pragma once

#include "game/content/ContentError.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace game::content {

class JsonFields {
public:
    // context: "level07.json" or "level07.json: objects[12] (barrier)".
    JsonFields(const nlohmann::json& object, std::string context);

    const std::string& context() const { return context_; }
    bool has(std::string_view key) const;

    // Numbers within [lo, hi]; without a default the field is required.
    float number(std::string_view key, float lo, float hi, std::optional<float> fallback = {});
    int integer(std::string_view key, int lo, int hi, std::optional<int> fallback = {});
    bool flag(std::string_view key, bool fallback);
    std::string text(std::string_view key, std::size_t maxLength,
                     std::optional<std::string> fallback = {});
    // One of the allowed words.
    std::string choice(std::string_view key, std::initializer_list<std::string_view> allowed,
                       std::optional<std::string> fallback = {});
    // [x, z], each within ±limit.
    glm::vec2 point(std::string_view key, float limit, std::optional<glm::vec2> fallback = {});
    // N numbers each within (0, max].
    glm::vec2 size2(std::string_view key, float max, std::optional<glm::vec2> fallback = {});
    glm::vec3 size3(std::string_view key, float max, std::optional<glm::vec3> fallback = {});
    // [r, g, b] within 0..1; alpha is 1.
    glm::vec4 color(std::string_view key, std::optional<glm::vec4> fallback = {});
    // An object: its own reader, with the key added to the context.
    JsonFields object(std::string_view key);
    // An array of at most maxCount elements (at least minCount).
    const nlohmann::json& array(std::string_view key, std::size_t minCount, std::size_t maxCount);

    // Refuses every field that no call above asked for.
    void finish() const;

    [[noreturn]] void fail(std::string_view key, std::string_view what) const;
    [[noreturn]] void failObject(std::string_view what) const;

private:
    const nlohmann::json* find(std::string_view key);
    std::vector<float> numbers(std::string_view key, std::size_t count, float lo, float hi,
                               bool positive, std::string_view expected);

    const nlohmann::json& object_;
    std::string context_;
    std::set<std::string, std::less<>> asked_;
};

// Content files nest a few levels; anything deeper is a mistake or an attack.
constexpr int kMaxContentDepth = 16;

// Parses text as JSON; a syntax error, a number too large for a double or nesting
// past kMaxContentDepth becomes a ContentError naming the file and the field.
nlohmann::json parseJson(std::string_view text, const std::string& file);

}  // namespace game::content
