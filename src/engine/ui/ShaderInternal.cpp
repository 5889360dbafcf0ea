/*
 * Builds the OpenGL ES objects an interface renderer draws with: a linked program, a vertex array
 * with its two buffers, and a texture. All of it needs a current GL context. Shader failures are
 * logged rather than thrown, and reach the caller as program 0.
 */
#include "engine/ui/ShaderInternal.h"

#include "engine/core/Log.h"

namespace Engine {
namespace {

// Returns the shader even when it did not compile; linking with it then fails, so LinkProgram
// needs only one check. The log is cut at 1023 characters.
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

// The version line must come first, so nothing may stand before it in the literal. A vertex stage
// must write v_Uv and v_Colour under these names.
const char* const kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec2 v_Uv;
in vec4 v_Colour;
uniform sampler2D u_Texture;
out vec4 o_Colour;
void main() {
    o_Colour = texture(u_Texture, v_Uv) * v_Colour;
}
)";

GLuint LinkProgram(const char* vertex, const char* fragment, std::string_view what) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, what);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, what);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Detached, the stages' compiled forms are freed now; attached, the driver keeps them as long as the program.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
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

void OverlayMesh::Create(const OverlayVertexLayout& layout) {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // The vertex array records this binding, so binding the array later brings the indices along.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableVertexAttribArray(0);
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER, so that binding must come
    // first. Vertex stages must take position, uv and colour at locations 0, 1 and 2.
    glVertexAttribPointer(0, layout.positionSize, GL_FLOAT, GL_FALSE, layout.stride, reinterpret_cast<void*>(layout.position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, layout.stride, reinterpret_cast<void*>(layout.uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, layout.stride, reinterpret_cast<void*>(layout.colour));
    glBindVertexArray(0);
}

void OverlayMesh::Destroy() {
    if (vertexArray != 0) {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
        glDeleteVertexArrays(1, &vertexArray);
        // Zeroed names turn a second Destroy into nothing.
        vertexArray = vertexBuffer = indexBuffer = 0;
    }
}

GLuint CreateOverlayTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The default minifying filter expects mip levels; without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace Engine
