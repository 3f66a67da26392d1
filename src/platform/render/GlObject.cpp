/*
 * Makes and frees OpenGL names by switching on the stored kind. An id of 0 stands for "owns
 * nothing": reset() returns early on it and writes it back after deleting, so a second call does
 * nothing. Move assignment leaves 0 in the source, which keeps two objects from deleting the same
 * name.
 */
#include "platform/render/GlObject.h"

#include <utility>

namespace platform::render {

GlObject GlObject::create(GlKind kind) {
    GLuint id = 0;
    switch (kind) {
        case GlKind::Buffer:
            glGenBuffers(1, &id);
            break;
        case GlKind::VertexArray:
            glGenVertexArrays(1, &id);
            break;
        case GlKind::Texture:
            glGenTextures(1, &id);
            break;
        case GlKind::Framebuffer:
            glGenFramebuffers(1, &id);
            break;
        case GlKind::Renderbuffer:
            glGenRenderbuffers(1, &id);
            break;
        case GlKind::Program:
            id = glCreateProgram();
            break;
        // id stays 0 here, so the returned object is empty and converts to false.
        case GlKind::Shader:
            break;
    }
    return GlObject(kind, id);
}

GlObject& GlObject::operator=(GlObject&& other) noexcept {
    if (this != &other) {
        // Deletes the old name while kind_ still matches it, so this must come before kind_ is
        // overwritten.
        reset();
        kind_ = other.kind_;
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void GlObject::reset() {
    if (id_ == 0) return;
    switch (kind_) {
        case GlKind::Buffer:
            glDeleteBuffers(1, &id_);
            break;
        case GlKind::VertexArray:
            glDeleteVertexArrays(1, &id_);
            break;
        case GlKind::Texture:
            glDeleteTextures(1, &id_);
            break;
        case GlKind::Framebuffer:
            glDeleteFramebuffers(1, &id_);
            break;
        case GlKind::Renderbuffer:
            glDeleteRenderbuffers(1, &id_);
            break;
        case GlKind::Shader:
            glDeleteShader(id_);
            break;
        case GlKind::Program:
            glDeleteProgram(id_);
            break;
    }
    id_ = 0;
}

}  // namespace platform::render
