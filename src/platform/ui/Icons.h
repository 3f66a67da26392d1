// Icons drawn with primitives, so they stay crisp at every window size.
#pragma once

#include "platform/ui/Painter.h"

#include <optional>
#include <string_view>

namespace platform::ui {

enum class Icon {
    None,
    Play,
    Pause,
    Home,
    Restart,
    Settings,
    Coin,
    Lock,
    Check,
    Star,
    Back,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    Close,
    Camera,
    Car,
    Video,
    Trophy,
    Music,
    Sound,
    Hand,
    SteeringWheel,
    Gas,
    Brake,
    Exit,
    Info,
    Shield,
    Grid,
    Heart,
    Gift,
    Warning,
    Flag,
    Parking,
    Tilt,
    Gauge
};

// Draws icon centred at center, fitting a square of side size.
void drawIcon(Painter& painter, Icon icon, glm::vec2 center, float size, Color color);

}  // namespace platform::ui
