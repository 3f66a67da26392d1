#pragma once

namespace platform {

class Component;
class GameObject;

// What a trigger or collision hook learns about the other side of a contact.
// Valid for the duration of the hook call only.
struct Contact {
    GameObject& other;
    // The other side's collider component (it can be switched off by the hook).
    Component* otherCollider = nullptr;
};

}  // namespace platform
