#pragma once
// Small helpers over OpenGL 3.3 core (functions through libepoxy): shader programs with cached
// uniform locations. Only the GL backend's files include this.

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/base/Math.h"

namespace engine::render_internal {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links; false (with the driver's log as an error) when it does not build.
    bool Build(const std::string& name, const std::string& vertex, const std::string& fragment);
    void Use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }

    GLint Location(const char* uniform);
    void Set(const char* u, int v) { glUniform1i(Location(u), v); }
    void Set(const char* u, float v) { glUniform1f(Location(u), v); }
    void Set(const char* u, const Vector2& v) { glUniform2f(Location(u), v.x, v.y); }
    void Set(const char* u, const Vector3& v) { glUniform3f(Location(u), v.x, v.y, v.z); }
    void Set(const char* u, const Vector4& v) { glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
    void Set(const char* u, const Color& c) { glUniform4f(Location(u), c.r, c.g, c.b, c.a); }
    void Set(const char* u, const Matrix4x4& m) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, &m[0][0]); }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine::render_internal
