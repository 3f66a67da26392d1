// A filled shape, optionally with an icon, a gradient, an outline or a texture
// ("sprite"); its fill amount cuts it horizontally, vertically or radially.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Sprite.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace platform::ui {

enum class Shape { Rect, Rounded, Circle, None };
enum class FillMethod { None, Horizontal, Vertical, Radial };

struct ImageDef {
    Color color = palette::white;
    Shape shape = Shape::Rounded;
    float radius = 14.0f;                   // reference units, for Rounded
    std::optional<Color> gradientBottom{};  // vertical gradient (Rect look only)
    Color outline = palette::transparent;
    float outlineWidth = 0.0f;
    Icon icon = Icon::None;
    Color iconColor = palette::white;
    float iconSize = 0.6f;  // share of the smaller side
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
    std::uintptr_t texture = 0;  // a GL texture; drawn over the shape, tinted by color
    bool raycastTarget = true;
    std::shared_ptr<const Sprite> sprite{};  // drawn over the shape, fitted, tinted by color
};

class Image : public Graphic {
public:
    explicit Image(ImageDef def = {}) : def_(def) { raycastTarget = def.raycastTarget; }

    Color color() const { return def_.color; }
    void setColor(Color c) { def_.color = c; }
    float fillAmount() const { return def_.fillAmount; }
    // Clamped to 0..1.
    void setFillAmount(float amount);
    Icon icon() const { return def_.icon; }
    void setIcon(Icon icon) { def_.icon = icon; }
    void setIconColor(Color c) { def_.iconColor = c; }
    void setTexture(std::uintptr_t texture) { def_.texture = texture; }
    std::uintptr_t texture() const { return def_.texture; }
    void setSprite(std::shared_ptr<const Sprite> sprite) { def_.sprite = std::move(sprite); }
    const std::shared_ptr<const Sprite>& sprite() const { return def_.sprite; }
    const ImageDef& def() const { return def_; }
    ImageDef& def() { return def_; }

    void draw(Painter& painter, const DrawContext& context) override;

private:
    ImageDef def_;
};

}  // namespace platform::ui
