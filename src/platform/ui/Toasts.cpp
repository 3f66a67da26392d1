/*
 * Queues messages and shows the front one until its time is up. tick() ages only that front toast,
 * so those behind it wait at age 0, and paint() derives the fade from the same age.
 */
#include "platform/ui/Toasts.h"

#include "platform/core/Log.h"
#include "platform/ui/Painter.h"

#include <algorithm>

namespace platform::ui {

void Toasts::show(std::string text, float seconds) {
    // Logged before the text is moved into the queue.
    log::info("Toast: {}", text);
    queue_.push_back(Toast{std::move(text), seconds});
}

void Toasts::tick(float realDelta) {
    if (queue_.empty()) return;
    queue_.front().age += realDelta;
    // Time left over is not passed on to the next toast.
    if (queue_.front().age >= queue_.front().seconds) queue_.pop_front();
}

std::string Toasts::current() const {
    return queue_.empty() ? std::string() : queue_.front().text;
}

void Toasts::paint(Painter& p, float width, float height, float scale) const {
    if (queue_.empty()) return;
    const Toast& t = queue_.front();
    constexpr float fade = 0.2f;
    // Fades in and out over 0.2 s: a 2 s toast has alpha 0.5 at age 0.1 and again at 1.9. One
    // shorter than 0.4 s never gets fully opaque.
    const float alpha = std::clamp(std::min(t.age, t.seconds - t.age) / fade, 0.0f, 1.0f);
    const float size = 26.0f * scale;
    const glm::vec2 extent = p.measureText(t.text, size, FontStyle::Bold);
    const glm::vec2 pad(28.0f * scale, 14.0f * scale);
    const glm::vec2 center(width * 0.5f, height - 110.0f * scale);
    const Rect box = Rect::fromCenter(center, extent + pad * 2.0f);
    p.fillRect(box, Color(0.06f, 0.08f, 0.16f, 0.88f * alpha), box.height() * 0.5f);
    p.text(center - extent * 0.5f, t.text, size, Color(1, 1, 1, alpha), FontStyle::Bold);
}

}  // namespace platform::ui
