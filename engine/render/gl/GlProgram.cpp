/*
 * Compiles and links vertex and fragment sources into a GL program and remembers its uniform
 * locations. Build has to succeed before Location is of use. It may be called again: a failed
 * rebuild leaves the earlier program and its locations in place.
 */
#include "engine/render/internal/GlProgram.h"

#include <vector>

#include "engine/base/Log.h"

namespace engine::render_internal {

namespace {
GLuint Compile(GLenum type, const std::string& src, const std::string& name) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so data() is a valid empty string when the driver gives no
        // log.
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Debug::LogError("GL: shader {0}{1} does not compile: {2}",
                        name, (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)"), log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::Build(const std::string& name, const std::string& vertex, const std::string& fragment) {
    // Both stages compile before either is checked, so one call logs the errors of both.
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name), fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Still attached, the shaders are only marked for deletion here and go when the program is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        Debug::LogError("GL: shader {0} does not link: {1}", name, log.data());
        glDeleteProgram(p);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    // Locations belong to one linked program and may differ in the new one.
    locations_.clear();
    return true;
}

GLint Program::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, uniform);
    // A uniform the program lacks is remembered as -1, which glUniform calls ignore.
    locations_.emplace(uniform, loc);
    return loc;
}

}  // namespace engine::render_internal
