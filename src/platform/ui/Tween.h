// The tweening library, for every eased animation of the UI (pop-ins, pulses,
// count-ups). Its headers use the fixed-width integer types without including
// <cstdint>, so they are reached through this header.
#pragma once

#include <cstdint>

#include <tweeny/tweeny.h>
