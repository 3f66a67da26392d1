// What decides the pixels of a frame's Dear ImGui draw data, as bytes that are equal for
// two frames that would draw the same: the display's position, size and scale, and per
// draw list its vertices, indices and commands (clip rectangle, texture, range). Frames
// are told apart by comparing keys; the still-frame check and the UI layer both do.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

struct ImDrawData;

namespace app {

// Appends the bytes of `count` values (a window's size, say) to a key.
template <class T>
void appendToKey(std::vector<unsigned char>& out, const T* data, std::size_t count) {
    // resize and memcpy rather than insert: GCC 12 at -O3 warns falsely about the latter.
    const std::size_t at = out.size();
    out.resize(at + count * sizeof(T));
    if (count > 0) std::memcpy(out.data() + at, data, count * sizeof(T));
}

// Appends the key of `data` to `out`. False when a command is a callback, which may draw
// anything: such a frame has no key and is never taken for the same as another.
bool appendDrawDataKey(const ImDrawData& data, std::vector<unsigned char>& out);

}  // namespace app
