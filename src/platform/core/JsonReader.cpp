/*
 * Parses JSON text through nlohmann's SAX events into a json value and stops at the first error.
 * Builder places each value in the innermost open container; open_ holds those containers and
 * path_ the position inside each, and both grow and shrink together. JsonReader::read() clears
 * error_, runs a fresh Builder and returns its root, or an empty optional with error_ filled in.
 */
#include "platform/core/JsonReader.h"

#include <fmt/format.h>

#include <vector>

namespace platform {

namespace {

using nlohmann::json;

// Builds the document as nlohmann's own reader does, and keeps the path to the value
// being read for the error messages.
class Builder : public nlohmann::json_sax<json> {
public:
    Builder(int maxDepth, JsonError& error) : maxDepth_(maxDepth), error_(error) {}

    json take() { return std::move(root_); }

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& key) override {
        // operator[] creates the member, or finds it when the key is a duplicate, so the last
        // value wins. The pointer is used by the value that follows; nested keys may overwrite it,
        // since the next key sets it anew.
        member_ = &(*open_.back())[key];
        path_.back() = Step{key, 0, false};
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) override {
        error_.byte = position;
        error_.where = where();
        // 406 is nlohmann's out_of_range error for a number that overflows, such as 1e999.
        if (e.id == 406) {
            error_.what = fmt::format("number {} is too large", cut(token));
        } else {
            // "[json.exception.parse_error.101] parse error at line 1, column 4: syntax
            // error while parsing value - ...": the position is given apart.
            std::string_view text = e.what();
            if (const auto end = text.find("] "); end != std::string_view::npos) {
                text.remove_prefix(end + 2);
            }
            if (text.starts_with("parse error")) {
                if (const auto colon = text.find(": "); colon != std::string_view::npos) {
                    text.remove_prefix(colon + 2);
                }
            }
            error_.what = fmt::format("not valid JSON: {}", cut(text, 300));
        }
        return false;
    }

private:
    struct Step {
        std::string key;
        std::size_t index = 0;
        bool inArray = false;
    };

    // Input quoted in a message: short, and plain ASCII whatever the bytes were.
    static std::string cut(std::string_view text, std::size_t shown = 40) {
        std::string out;
        // The limit counts input bytes, and an escaped byte takes four characters: a two-byte "é"
        // comes out as \xc3\xa9. Unsigned matters, as a negative char would not format as two hex
        // digits.
        for (unsigned char c : text.substr(0, shown)) {
            if (c < 0x20 || c >= 0x7f) {
                out += fmt::format("\\x{:02x}", c);
            } else {
                out += static_cast<char>(c);
            }
        }
        if (text.size() > shown) out += "...";
        return out;
    }

    // Deep paths show their first and last steps.
    std::string where() const {
        constexpr std::size_t kHead = 4, kTail = 2;
        std::string out;
        for (std::size_t i = 0; i < path_.size(); ++i) {
            // Seven steps are printed in full, since shortening would hide just one. With eight,
            // steps 4 and 5 (from zero) become "..." and 0-3, 6 and 7 stay.
            if (path_.size() > kHead + kTail + 1 && i >= kHead && i < path_.size() - kTail) {
                if (i == kHead) out += "...";
                continue;
            }
            const Step& s = path_[i];
            if (s.inArray) {
                // Indexes attach without a dot, giving paths like items[2].name. An object whose
                // first key is not read yet has an empty step and adds nothing.
                out += fmt::format("[{}]", s.index);
            } else if (!s.key.empty()) {
                out += (out.empty() ? "" : ".") + cut(s.key);
            }
        }
        return out;
    }

    // Where the next value goes: the root, the end of the open array, or the member
    // named by the last key.
    json* place(json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        // The pointers in open_ stay valid because an array receives no elements while a container
        // inside it is open, so it cannot reallocate under them.
        if (open_.back()->is_array()) {
            open_.back()->push_back(std::move(value));
            return &open_.back()->back();
        }
        *member_ = std::move(value);
        return member_;
    }

    bool add(json&& value) {
        place(std::move(value));
        advance();
        return true;
    }

    bool open(json&& container) {
        // Checked before the container is placed: with a limit of 2, "[[" passes and a third "["
        // fails. Returning false makes the parser stop; no byte position is set on this route.
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            error_.where = where();
            error_.what = fmt::format("nested deeper than {} levels", maxDepth_);
            return false;
        }
        const bool array = container.is_array();
        open_.push_back(place(std::move(container)));
        path_.push_back(Step{{}, 0, array});
        return true;
    }

    bool close() {
        open_.pop_back();
        path_.pop_back();
        // Runs after the pop, because the closed container is itself an element of its parent. In
        // [[1],x] the outer index goes from 0 to 1, so the error at x is reported at [1].
        advance();
        return true;
    }

    // After a whole value inside an array, the next one has the next index.
    void advance() {
        if (!path_.empty() && path_.back().inArray) ++path_.back().index;
    }

    int maxDepth_;
    JsonError& error_;
    json root_;
    std::vector<json*> open_;
    json* member_ = nullptr;
    std::vector<Step> path_;
};

}  // namespace

std::string JsonError::describe() const {
    std::string out = where.empty() ? what : fmt::format("{}: {}", where, what);
    // Byte 0 stands for no known position and is left out.
    if (byte > 0) out += fmt::format(" (byte {})", byte);
    return out;
}

std::optional<nlohmann::json> JsonReader::read(std::string_view text) {
    error_ = {};
    Builder builder(maxDepth_, error_);
    if (!json::sax_parse(text, &builder)) {
        // Covers a parse that stopped without a message, so a failed read always has a text to
        // show.
        if (error_.what.empty()) error_.what = "not valid JSON";
        return std::nullopt;
    }
    return builder.take();
}

}  // namespace platform
