/*
 * Flattens a frame's draw data into bytes, appending the display's geometry first and then each
 * list's vertices, indices and command fields in a fixed order, so that two frames can be compared
 * as plain vectors.
 */
#include "app/DrawDataKey.h"

#include <imgui.h>

namespace app {

bool appendDrawDataKey(const ImDrawData& data, std::vector<unsigned char>& out) {
    appendToKey(out, &data.DisplayPos, 1);
    appendToKey(out, &data.DisplaySize, 1);
    appendToKey(out, &data.FramebufferScale, 1);
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        appendToKey(out, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size));
        appendToKey(out, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size));
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // What was appended before the callback stays in out, so after false the caller has to
            // discard it.
            if (cmd.UserCallback != nullptr) return false;
            // Field by field: the struct's padding means nothing.
            appendToKey(out, &cmd.ClipRect, 1);
            appendToKey(out, &cmd.TextureId, 1);
            appendToKey(out, &cmd.VtxOffset, 1);
            appendToKey(out, &cmd.IdxOffset, 1);
            appendToKey(out, &cmd.ElemCount, 1);
        }
    }
    return true;
}

}  // namespace app
