/*
 * Maps each UI texture's id to a GL texture and compares revisions to decide whether its pixels
 * must be uploaded again. Entries hold only weak references, so sweep() can find and drop those
 * whose texture has gone.
 */
#include "app/TextureCache.h"

#include <epoxy/gl.h>

namespace app {

using platform::render::GlKind;
using platform::render::GlObject;

std::uintptr_t TextureCache::resolve(const std::shared_ptr<const platform::ui::Texture>& texture) {
    if (!texture) return 0;
    // A new id gets an empty entry here; its missing GL object makes the test below fail and leads
    // to the first upload.
    Entry& entry = entries_[texture->id()];
    if (entry.gl && entry.revision == texture->revision()) return entry.gl.id();
    if (!entry.gl) entry.gl = GlObject::create(GlKind::Texture);
    entry.texture = texture;
    entry.revision = texture->revision();
    ++uploads_;
    glBindTexture(GL_TEXTURE_2D, entry.gl.id());
    // This is context-wide state that other code may have changed; rows of four-byte texels meet
    // an alignment of 4 at any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (texture->mipmaps()) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return entry.gl.id();
}

void TextureCache::sweep() {
    std::erase_if(entries_, [](const auto& e) { return e.second.texture.expired(); });
}

}  // namespace app
