// A linked GLSL program. The sources are embedded in the binary, so a compile or link
// failure is a bug: it throws std::runtime_error with the driver's log.
#pragma once

#include "platform/render/GlObject.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace platform::render {

class ShaderProgram {
public:
    // `prelude` (defines, shared functions) goes right after the #version line of both stages.
    ShaderProgram(std::string_view name, std::string_view vertexSource,
                  std::string_view fragmentSource, std::string_view prelude = {});

    void use() const { glUseProgram(program_.id()); }
    GLuint id() const { return program_.id(); }
    // -1 when the uniform does not exist or was optimised away (setting -1 is a no-op).
    GLint uniform(const char* name) const { return glGetUniformLocation(program_.id(), name); }

private:
    GlObject program_;
};

}  // namespace platform::render
