/*
 * Splits a label into lines and paints them one below the other inside the rect. draw() scales the
 * font size to window pixels first, because wrapping, alignment and line height all depend on it.
 * wrapLines() measures with the same painter, size and style that then draw the text, so the
 * widths agree.
 */
#include "platform/ui/Text.h"

#include <vector>

namespace platform::ui {
namespace {

std::vector<std::string> wrapLines(Painter& p, const std::string& text, float size, FontStyle style,
                                   float width) {
    std::vector<std::string> lines;
    std::string current;
    std::size_t i = 0;
    // i may equal the size after a trailing separator; that last pass reads an empty word, so
    // "a\n" gives two lines, "a" and an empty one.
    while (i <= text.size()) {
        const std::size_t end = text.find_first_of(" \n", i);
        const std::string word =
            text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        const std::string candidate = current.empty() ? word : current + " " + word;
        // A word wider than the width still gets a line of its own: words are never split, and the
        // check for an empty current avoids pushing a blank line before it.
        if (!current.empty() && p.measureText(candidate, size, style).x > width) {
            lines.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
        if (end == std::string::npos) break;
        // The word before the break has already been placed, so the finished line can go out now.
        if (text[end] == '\n') {
            lines.push_back(current);
            current.clear();
        }
        i = end + 1;
    }
    lines.push_back(current);
    return lines;
}

}  // namespace

void Text::draw(Painter& painter, const DrawContext& ctx) {
    if (def_.text.empty()) return;
    const float size = def_.size * ctx.uniformScale();
    const Color c(def_.color.r * ctx.tint.r, def_.color.g * ctx.tint.g, def_.color.b * ctx.tint.b,
                  def_.color.a * ctx.tint.a * ctx.alpha);
    std::vector<std::string> lines;
    if (def_.wrap)
        lines = wrapLines(painter, def_.text, size, def_.style, ctx.rect.width());
    else
        lines = wrapLines(painter, def_.text, size, def_.style, 1e9f);  // explicit breaks only

    const float lineHeight = size * 1.2f;
    const float total = lineHeight * static_cast<float>(lines.size());
    float y = ctx.rect.min.y;
    // Places the block as a whole: two lines at size 20 are 48 high, so in a rect from 0 to 100
    // they start at 26, or at 52 for Bottom.
    if (def_.valign == VAlign::Middle) y = ctx.rect.center().y - total * 0.5f;
    if (def_.valign == VAlign::Bottom) y = ctx.rect.max.y - total;
    for (const auto& line : lines) {
        const glm::vec2 extent = painter.measureText(line, size, def_.style);
        float x = ctx.rect.min.x;
        if (def_.align == Align::Center) x = ctx.rect.center().x - extent.x * 0.5f;
        if (def_.align == Align::Right) x = ctx.rect.max.x - extent.x;
        // Centres the measured text within its line's height.
        const float yy = y + (lineHeight - extent.y) * 0.5f;
        // Painted before the text so that the glyphs lie on top; its alpha follows the label's, so
        // both fade together.
        if (def_.shadow)
            painter.text({x + size * 0.05f, yy + size * 0.07f}, line, size,
                         Color(0, 0, 0, 0.35f * c.a), def_.style);
        painter.text({x, yy}, line, size, c, def_.style);
        y += lineHeight;
    }
}

}  // namespace platform::ui
