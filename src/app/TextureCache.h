// The GL side of the UI's textures: one GL texture per ui::Texture, uploaded when it is
// first drawn and again after its pixels changed, deleted once the texture is gone.
// Lives inside the window's GL context (the window system owns it).
#pragma once

#include "platform/render/GlObject.h"
#include "platform/ui/Texture.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace app {

class TextureCache {
public:
    // The GL name holding the texture's current pixels.
    std::uintptr_t resolve(const std::shared_ptr<const platform::ui::Texture>& texture);
    // Deletes the GL textures of textures that are gone. Once a frame.
    void sweep();
    // How many times pixels went to the GL: new pixels under an old GL name change the
    // picture though the draw list stays the same.
    std::uint64_t uploads() const { return uploads_; }

private:
    struct Entry {
        std::weak_ptr<const platform::ui::Texture> texture;
        platform::render::GlObject gl;
        std::uint64_t revision = 0;
    };
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t uploads_ = 0;
};

}  // namespace app
