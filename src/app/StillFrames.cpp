#include "app/StillFrames.h"

#include <imgui.h>

#include <cstring>
namespace app {
namespace {

template <class T>
void append(std::vector<unsigned char>& out, const T* data, std::size_t count) {
    // resize and memcpy rather than insert: GCC 12 at -O3 warns falsely about the latter.
    const std::size_t at = out.size();
    out.resize(at + count * sizeof(T));
    if (count > 0) std::memcpy(out.data() + at, data, count * sizeof(T));
}

}  // namespace

bool StillFrames::mustDraw(const ImDrawData& ui, glm::ivec2 drawableSize, bool worldShown) {
    if (worldShown) {
        shown_.clear();
        return true;
    }
    next_.clear();
    append(next_, &drawableSize, 1);
    append(next_, &ui.DisplaySize, 1);
    append(next_, &ui.FramebufferScale, 1);
    for (int i = 0; i < ui.CmdListsCount; ++i) {
        const ImDrawList& list = *ui.CmdLists[i];
        append(next_, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size));
        append(next_, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size));
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // A callback may draw anything: such a frame is never taken for still.
            if (cmd.UserCallback != nullptr) {
                shown_.clear();
                return true;
            }
            // Field by field: the struct's padding means nothing.
            append(next_, &cmd.ClipRect, 1);
            append(next_, &cmd.TextureId, 1);
            append(next_, &cmd.VtxOffset, 1);
            append(next_, &cmd.IdxOffset, 1);
            append(next_, &cmd.ElemCount, 1);
        }
    }
    if (!shown_.empty() && next_ == shown_) return false;
    shown_.swap(next_);
    return true;
}

}  // namespace app
