/*
 * Turns the scene's active canvases into one flat list of nodes, parents before children, and uses
 * that list for hit testing, pointer routing and painting. A frame's pass ages the toasts, lays
 * out if painting is on or a pointer is active, routes pointers against the fresh nodes and then
 * updates the focus. Painting walks the list forwards and hit testing walks it backwards, so what
 * is drawn last is hit first. Nodes hold raw object pointers, so the list is dropped in a frame
 * without layout and when the scene unloads; captures hold weak references instead.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/UiRect.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform::ui {
namespace {

// Takes the first live, enabled component that is also a PointerTarget. `owner` may be null and is
// written only on success, so callers must initialise it.
PointerTarget* pointerTargetOf(const GameObject& object, Component** owner) {
    for (const auto& c : object.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* t = dynamic_cast<PointerTarget*>(c.get())) {
            if (owner) *owner = c.get();
            return t;
        }
    }
    return nullptr;
}

// A PointerTarget catches the pointer even if nothing is drawn for it; a Graphic does so only with
// raycastTarget set. An object with neither lets the pointer through to whatever lies below.
bool catchesPointer(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget) return true;
        if (dynamic_cast<PointerTarget*>(c.get())) return true;
    }
    return false;
}

template <class Fn>
void guardedCall(Component& c, const char* what, Fn&& fn) {
    guarded([&] { return fmt::format("{} {} on '{}'", c.typeName(), what, c.gameObject().name()); },
            std::forward<Fn>(fn));
}

}  // namespace

bool UiSystem::interactableInHierarchy(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* group = o->get<CanvasGroup>(); group && group->enabled() && !group->interactable)
            return false;
    return true;
}

void UiSystem::layout(Scene& scene, glm::vec2 windowSize) {
    windowSize_ = windowSize;
    // The reference screen fitted into the window: a window narrower than it shrinks the
    // UI rather than pushing the corners' controls off its sides and over each other.
    scale_ = std::min(windowSize.x / kReferenceWidth, windowSize.y / kReferenceHeight);
    // Both containers are rebuilt together: nodeOf_ stores indices into nodes_, so neither may
    // outlive the other's contents.
    nodes_.clear();
    nodeOf_.clear();
    std::vector<std::pair<int, GameObject*>> canvases;
    for (const auto& o : scene.objects()) {
        if (!o->alive() || !o->activeInHierarchy()) continue;
        auto* canvas = o->get<Canvas>();
        if (!canvas) continue;
        // A canvas inside another canvas is part of that one's tree.
        bool nested = false;
        for (GameObject* p = o->parent(); p; p = p->parent())
            if (p->get<Canvas>()) nested = true;
        if (!nested) canvases.emplace_back(canvas->sortOrder, o.get());
    }
    // Lower sort orders come first and are therefore painted underneath. The stable sort keeps
    // canvases with equal order in scene order, so overlapping ones don't swap.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const Rect screen{{0.0f, 0.0f}, windowSize};
    for (auto& [order, canvas] : canvases)
        visit(*canvas, screen, glm::vec2(scale_), 1.0f, true, true);
}

void UiSystem::visit(GameObject& object, const Rect& parentRect, glm::vec2 parentScale, float alpha,
                     bool interactable, bool blocks) {
    // An inactive object gets no node and neither does its subtree. One without a UiRect still
    // gets a node: it takes over the parent's rectangle, while its local scale still reaches its
    // children.
    if (!object.activeInHierarchy()) return;
    const glm::vec3 local = object.transform().localScale();
    const glm::vec2 scale = parentScale * glm::vec2(local.x, local.y);
    Rect rect = parentRect;
    if (auto* ui = object.get<UiRect>()) {
        const UiRectDef& d = ui->def;
        if (d.stretch) {
            // Margins are in reference units, hence the parent's scale. The local scale is applied
            // afterwards about the pivot of the inset rectangle, so that point stays put while the
            // object grows or shrinks.
            const Rect base{parentRect.min + glm::vec2(d.margins.x, d.margins.y) * parentScale,
                            parentRect.max - glm::vec2(d.margins.z, d.margins.w) * parentScale};
            const glm::vec2 pivotPoint = base.min + d.pivot * base.size();
            const glm::vec2 size = base.size() * glm::vec2(local.x, local.y);
            rect = Rect{pivotPoint - d.pivot * size, pivotPoint - d.pivot * size + size};
        } else {
            // The offset uses the parent's scale and only the size uses the object's own, so
            // scaling never moves the pivot. With a 1280×720 parent at scale 1, anchor and pivot
            // (0,1), position (40,-40) and size 150×150, the pivot lands at (40,680) and the
            // rectangle spans (40,530) to (190,680).
            const glm::vec2 anchor = parentRect.min + d.anchor * parentRect.size();
            const glm::vec2 pivotPoint = anchor + d.position * parentScale;
            const glm::vec2 size = d.size * scale;
            rect = Rect{pivotPoint - d.pivot * size, pivotPoint - d.pivot * size + size};
        }
        ui->screenRect_ = rect;
        ui->screenScale_ = scale;
    }
    if (auto* group = object.get<CanvasGroup>(); group && group->enabled()) {
        alpha *= group->alpha;
        interactable = interactable && group->interactable;
        blocks = blocks && group->blocksRaycasts;
    }
    Color tint(1.0f);
    if (auto* button = object.get<Button>()) {
        if (!button->interactable() || !interactable)
            tint = Color(0.62f, 0.62f, 0.66f, 0.8f);
        else if (button->held())
            tint = Color(0.82f, 0.82f, 0.82f, 1.0f);
    }
    // The index is taken before the push, so it is the slot the new node is about to fill.
    nodeOf_[&object] = nodes_.size();
    nodes_.push_back(Node{&object, rect, scale, alpha, interactable, blocks, tint});
    for (std::size_t i = 0; i < object.childCount(); ++i)
        visit(object.child(i), rect, scale, alpha, interactable, blocks);
}

Component* UiSystem::widgetAt(glm::vec2 position) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        // Failing here moves on to the node below, which is how a group with blocksRaycasts off or
        // zero alpha lets a press through.
        if (!n.blocks || n.alpha <= 0.0f || !n.rect.contains(position)) continue;
        if (!n.object->alive() || !catchesPointer(*n.object)) continue;
        // The topmost thing under the pointer decides: a widget in it or above
        // it takes the press; otherwise the press is blocked here.
        for (GameObject* o = n.object; o; o = o->parent()) {
            Component* owner = nullptr;
            PointerTarget* target = pointerTargetOf(*o, &owner);
            if (!target) continue;
            // An ancestor above the root canvas was never visited and has no node, so a target
            // found there counts as closed and the press is blocked.
            auto node = nodeOf_.find(o);
            const bool open = node != nodeOf_.end() && nodes_[node->second].interactable;
            return open && target->acceptsPointer() ? owner : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

void UiSystem::routePointers(Engine& engine) {
    for (const Pointer& p : engine.input().pointers()) {
        if (p.pressed) {
            if (Component* target = widgetAt(p.position)) {
                captures_[p.id] = Capture{target->weak_from_this()};
                guardedCall(*target, "press", [&] {
                    dynamic_cast<PointerTarget*>(target)->onPointerDown(p.id, p.position);
                });
            }
        }
        // A press captured just above is found here too, so a pointer that goes down and up within
        // one frame still gets its release. Drags skip the press frame, and a target that has died
        // loses its capture without a release call.
        auto it = captures_.find(p.id);
        if (it == captures_.end()) continue;
        auto target = it->second.target.lock();
        if (!target || !target->alive()) {
            captures_.erase(it);
            continue;
        }
        auto* pt = dynamic_cast<PointerTarget*>(target.get());
        if (p.down && !p.pressed)
            guardedCall(*target, "drag", [&] { pt->onPointerDrag(p.id, p.position); });
        if (p.released) {
            // The hit test tells the widget whether the pointer came up over it or had slid off.
            // The capture is erased before the handler runs, so the iterator isn't needed after
            // foreign code has run.
            const bool inside = widgetAt(p.position) == target.get();
            captures_.erase(it);
            guardedCall(*target, "release", [&] { pt->onPointerUp(p.id, p.position, inside); });
        }
    }
}

void UiSystem::onUi(Engine& engine) {
    toasts_.tick(engine.time().unscaledDeltaTime);
    const bool pointerActive = !engine.input().pointers().empty() || !captures_.empty();
    const bool laidOut = painting_ || pointerActive;
    if (laidOut) layout(engine.scene(), engine.input().windowSize());
    if (pointerActive) routePointers(engine);
    // After the pointers, so a press with the mouse hides the focus in the same frame.
    focus_.update(engine, *this, laidOut);
    if (!laidOut) {
        // Nothing may keep pointers into objects that the frame end can destroy. Clearing
        // an empty map still wipes every bucket a menu's layout left it.
        nodes_.clear();
        if (!nodeOf_.empty()) nodeOf_.clear();
    }
}

void UiSystem::onSceneUnloading(Engine&, Scene&) {
    focus_.forgetScene();
    captures_.clear();
    nodes_.clear();
    nodeOf_.clear();
}

void UiSystem::paint(Painter& painter) const {
    for (const Node& n : nodes_) {
        // State is checked again because an object may have died or been deactivated since the
        // layout. The focus and toasts come after the loop, so they lie over every canvas.
        if (!n.object->alive() || !n.object->activeInHierarchy() || n.alpha <= 0.0f) continue;
        for (const auto& c : n.object->components()) {
            if (!c->alive() || !c->enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c.get())) {
                DrawContext ctx{n.rect, n.scale, n.alpha, n.tint};
                g->draw(painter, ctx);
            }
        }
    }
    focus_.paint(painter, *this);
    toasts_.paint(painter, windowSize_.x, windowSize_.y, scale_);
}

}  // namespace platform::ui
