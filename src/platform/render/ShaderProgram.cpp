/*
 * Builds a GL program from two source strings. The constructor splices the prelude into each
 * source, compiles both stages and links them into program_. A failure at either step reads the
 * driver's log and throws, so a constructor that returns has linked. All of it talks to GL
 * directly and needs a current context.
 */
#include "platform/render/ShaderProgram.h"

#include <fmt/format.h>

#include <stdexcept>
#include <vector>

namespace platform::render {

namespace {

std::string withPrelude(std::string_view source, std::string_view prelude) {
    // The #version line must stay first.
    const std::size_t eol = source.find('\n');
    // With no newline there is no place after the first line to insert at, so the source is
    // returned without the prelude.
    if (eol == std::string_view::npos) return std::string(source);
    // With "#version 330 core" as the first line, eol is 17 and the first 18 characters, newline
    // included, are kept ahead of the prelude.
    std::string out(source.substr(0, eol + 1));
    out += prelude;
    // Keeps a prelude that ends without a newline, such as a lone #define, from running into the
    // next source line.
    out += '\n';
    out += source.substr(eol + 1);
    return out;
}

GlObject compile(std::string_view name, GLenum stage, const std::string& source) {
    GlObject shader = GlObject::adopt(GlKind::Shader, glCreateShader(stage));
    const char* text = source.c_str();
    glShaderSource(shader.id(), 1, &text, nullptr);
    glCompileShader(shader.id());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader.id(), GL_INFO_LOG_LENGTH, &length);
        // The driver may report a length of 0 when it has no log; one zeroed char still makes
        // log.data() a valid empty string.
        std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader.id(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        throw std::runtime_error(fmt::format("shader '{}' ({}) does not compile: {}", name,
                                             stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                                             log.data()));
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, std::string_view vertexSource,
                             std::string_view fragmentSource, std::string_view prelude)
    : program_(GlObject::create(GlKind::Program)) {
    const GlObject vs = compile(name, GL_VERTEX_SHADER, withPrelude(vertexSource, prelude));
    const GlObject fs = compile(name, GL_FRAGMENT_SHADER, withPrelude(fragmentSource, prelude));
    glAttachShader(program_.id(), vs.id());
    glAttachShader(program_.id(), fs.id());
    glLinkProgram(program_.id());
    // GL keeps a deleted shader alive while it is attached to a program. The linked program no
    // longer needs the stages, so both are detached whether or not linking worked.
    glDetachShader(program_.id(), vs.id());
    glDetachShader(program_.id(), fs.id());
    GLint ok = GL_FALSE;
    glGetProgramiv(program_.id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program_.id(), GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program_.id(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        throw std::runtime_error(fmt::format("shader '{}' does not link: {}", name, log.data()));
    }
}

}  // namespace platform::render
