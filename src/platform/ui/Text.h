// A text label, DejaVu Sans, sized in reference units.
#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace platform::ui {

enum class Align { Left, Center, Right };
// Places the block of lines as a whole, while Align places each line by its own width.
enum class VAlign { Top, Middle, Bottom };

struct TextDef {
    std::string text{};
    float size = 28.0f;
    Color color = palette::white;
    Align align = Align::Center;
    VAlign valign = VAlign::Middle;
    FontStyle style = FontStyle::Bold;
    bool shadow = true;
    // When off, lines break only at '\n' and may run past the rect.
    bool wrap = false;  // break lines at the rect's width
    bool raycastTarget = true;
};

class Text : public Graphic {
public:
    // Reads the flag from def_ because def has been moved from. It is copied only here, so a later
    // change through def() does not reach the component's own flag.
    explicit Text(TextDef def = {}) : def_(std::move(def)) { raycastTarget = def_.raycastTarget; }

    const std::string& text() const { return def_.text; }
    void setText(std::string text) { def_.text = std::move(text); }
    Color color() const { return def_.color; }
    void setColor(Color c) { def_.color = c; }
    const TextDef& def() const { return def_; }
    // Edits show at the next draw, which reads the definition afresh.
    TextDef& def() { return def_; }

    void draw(Painter& painter, const DrawContext& context) override;

private:
    TextDef def_;
};

}  // namespace platform::ui
