// The root of a UI tree: it covers the window. Canvases draw in order of their
// sort order (then creation); higher ones are on top and catch pointers first.
#pragma once

#include "platform/core/Component.h"

namespace platform::ui {

class Canvas final : public Component {
public:
    explicit Canvas(int sortOrder = 0) : sortOrder(sortOrder) {}
    int sortOrder;
};

}  // namespace platform::ui
