// One row of the game's key table: every preference key is declared once, with
// the kind its value has and what it means. The game owns the table; the store
// itself does not need it (scripts and tools use it to give values their kind).
#pragma once

#include "platform/store/Kind.h"

#include <string_view>

namespace platform::store {

struct KeyDef {
    std::string_view name;
    Kind kind = Kind::Int;
    std::string_view meaning;
};

}  // namespace platform::store
