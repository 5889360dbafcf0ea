#include "engine/ui/ShaderInternal.h"

#include "engine/core/Log.h"

namespace Engine {
namespace {

GLuint Compile(GLenum kind, const char* source, std::string_view what) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error("the {} shader did not compile: {}", what, log);
    }
    return shader;
}

}  // namespace

GLuint LinkProgram(const char* vertex, const char* fragment, std::string_view what) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, what);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, what);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        Log::Error("the {} shader did not link; it will not show", what);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace Engine
