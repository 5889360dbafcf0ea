#pragma once

// The renderer's GPU copies of meshes and textures. Only the render folder's .cpp files include this.

#include <GLES3/gl3.h>

#include <cstdint>

namespace Engine {

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    uint32_t version = 0;
    ~GpuMesh();
};

struct GpuTexture {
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
extern const char* const kCopyFragment;
extern const char* const kPostPrelude;
}  // namespace Shaders

}  // namespace Engine
