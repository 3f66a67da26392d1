// Owner of one OpenGL object name; deletes it with the matching call. Needs the GL
// context that made it to be current when it is destroyed.
#pragma once

#include <epoxy/gl.h>

namespace platform::render {

enum class GlKind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Shader, Program };

class GlObject {
public:
    GlObject() = default;
    // Generates a new name of that kind (not for Shader, which needs a stage: adopt it).
    static GlObject create(GlKind kind);
    static GlObject adopt(GlKind kind, GLuint id) { return GlObject(kind, id); }

    GlObject(GlObject&& other) noexcept : kind_(other.kind_), id_(other.id_) { other.id_ = 0; }
    GlObject& operator=(GlObject&& other) noexcept;
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    ~GlObject() { reset(); }

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset();

private:
    GlObject(GlKind kind, GLuint id) : kind_(kind), id_(id) {}

    GlKind kind_ = GlKind::Buffer;
    GLuint id_ = 0;
};

}  // namespace platform::render
