#pragma once

// Shader programs of the interface's renderers. Only the interface folder's .cpp files include this.

#include <GLES3/gl3.h>

#include <cstddef>
#include <string_view>

namespace Engine {

/// The fragment stage both interface renderers share: the texture's texel times the vertex's colour.
extern const char* const kOverlayFragment;

/// Compiles and links a program of the two sources; 0, with what went wrong logged naming `what`, when it fails.
[[nodiscard]] GLuint LinkProgram(const char* vertex, const char* fragment, std::string_view what);

/// Where an interface vertex keeps its parts: a position of `positionSize` floats, a pair of texture coordinates and
/// a colour of four bytes read as 0 to 1, at the given offsets in a vertex of `stride` bytes.
struct OverlayVertexLayout {
    GLint positionSize = 2;
    GLsizei stride = 0;
    std::size_t position = 0;
    std::size_t uv = 0;
    std::size_t colour = 0;
};

/// The vertex array and the two streamed buffers an interface renderer draws its lists from.
struct OverlayMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;

    void Create(const OverlayVertexLayout& layout);
    void Destroy();
};

/// A texture of the interface: sampled linearly and clamped at its edges. Left bound.
[[nodiscard]] GLuint CreateOverlayTexture();

}  // namespace Engine
