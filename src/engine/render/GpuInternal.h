#pragma once

// The engine's GPU copies of meshes and textures. Only the .cpp files of the engine's drawers include this.

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>

namespace Engine {

/// The device whose context is live, or 0. A GPU copy made in another context (one since closed) is made anew,
/// and its names are not freed, since they belonged to a context that is gone. A renderer made again on the same
/// device keeps the copies.
[[nodiscard]] uint32_t LiveContext();

struct GpuMesh {
    uint32_t context = LiveContext();
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    size_t indexCount = 0;  ///< as uploaded; none for a mesh whose indices were bad
    uint32_t version = 0;
    ~GpuMesh();
};

struct GpuTexture {
    uint32_t context = LiveContext();
    GLuint texture = 0;
    GLuint framebuffer = 0;  ///< render targets only
    GLuint depthBuffer = 0;  ///< render targets only
    int width = 0;
    int height = 0;
    uint32_t version = 0;
    ~GpuTexture();
};

/// Shader sources, OpenGL ES 3.00.
namespace Shaders {
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kFullScreenVertex;
extern const char* const kSkyFragment;
extern const char* const kGradeFragment;
extern const char* const kUpscaleFragment;
extern const char* const kCopyFragment;
extern const char* const kPostPrelude;
}  // namespace Shaders

}  // namespace Engine
