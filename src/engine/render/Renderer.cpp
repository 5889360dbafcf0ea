#include "engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuInternal.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MergeByMaterial.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostVolume.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderLists.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace Engine {

GpuMesh::~GpuMesh() {
    if (context != LiveContext()) {
        return;
    }
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
}

GpuTexture::~GpuTexture() {
    if (context != LiveContext()) {
        return;
    }
    glDeleteTextures(1, &texture);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &depthBuffer);
}

namespace {

constexpr int kFloatsPerVertex = 13;  // position 3, normal 3, colour 4, uv 2, lamp group 1
/// The unit on which the surfaces read the shadow map's depths, through a sampler of their own: above those that the
/// materials and the post passes use.
constexpr GLuint kShadowDepthUnit = 4;

/// What each drawn copy of a mesh carries besides the mesh: its pose, and where its texture coordinates are moved.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 uvOffset{0.0f};  // xy
};

/// Points the instance attributes at the instance buffer's copies, from the `first` copy on.
void SetInstanceLayout(size_t first) {
    const size_t base = first * sizeof(InstanceData);
    for (int column = 0; column < 4; ++column) {
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + static_cast<size_t>(column) * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(9, 2, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + sizeof(glm::mat4)));
}

/// Points the bound vertex array at the bound vertex buffer's interleaved layout, and at the instance buffer's copies.
void SetVertexLayout(GLuint instanceBuffer) {
    GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (int attribute : {4, 5, 6, 7, 9}) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribDivisor(attribute, 1);
    }
    SetInstanceLayout(0);
}

/// Hashes names as views, so that looking one up allocates nothing.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct Program {
    GLuint id = 0;
    uint64_t stamp = 0;            // the camera pass whose values it holds
    bool posedByUniforms = false;  // draws one copy, posed by `u_Model` and `u_UvOffset` rather than the instance attributes
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations;

    GLint Location(std::string_view name) {
        auto found = locations.find(name);
        if (found != locations.end()) {
            return found->second;
        }
        std::string key(name);
        GLint location = glGetUniformLocation(id, key.c_str());
        locations.emplace(std::move(key), location);
        return location;
    }
    void Set(std::string_view name, float v) { glUniform1f(Location(name), v); }
    void Set(std::string_view name, int v) { glUniform1i(Location(name), v); }
    void Set(std::string_view name, const glm::vec2& v) { glUniform2fv(Location(name), 1, glm::value_ptr(v)); }
    void Set(std::string_view name, const glm::vec3& v) { glUniform3fv(Location(name), 1, glm::value_ptr(v)); }
    void Set(std::string_view name, const glm::vec4& v) { glUniform4fv(Location(name), 1, glm::value_ptr(v)); }
    void Set(std::string_view name, const glm::mat4& v) { glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(v)); }
};

GLuint CompileStage(GLenum type, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log(4096, '\0');
        GLsizei length = 0;
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), &length, log.data());
        log.resize(static_cast<size_t>(length));
        Log::Error("The shader {} does not compile: {}", name, log);
    }
    return shader;
}

/// The source with `defines` after its version line, for a variant of a shader.
std::string WithDefines(std::string_view source, std::string_view defines) {
    size_t line = source.find('\n');
    line = line == std::string_view::npos ? source.size() : line + 1;
    return std::string(source.substr(0, line)) + std::string(defines) + std::string(source.substr(line));
}

Program Link(const std::string& vertex, const std::string& fragment, const std::string& name) {
    Program program;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, name);
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, name);
    program.id = glCreateProgram();
    glAttachShader(program.id, vs);
    glAttachShader(program.id, fs);
    glLinkProgram(program.id);
    // Detached, the stages' compiled forms are freed now; attached, the driver keeps them as long as the program.
    glDetachShader(program.id, vs);
    glDetachShader(program.id, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log(4096, '\0');
        GLsizei length = 0;
        glGetProgramInfoLog(program.id, static_cast<GLsizei>(log.size()), &length, log.data());
        log.resize(static_cast<size_t>(length));
        Log::Error("The shader {} does not link: {}", name, log);
    }
    return program;
}

/// `program`, linked when first wanted.
Program& LinkedOnce(Program& program, const char* vertex, const char* fragment, const char* name) {
    if (program.id == 0) {
        program = Link(vertex, fragment, name);
    }
    return program;
}

/// A framebuffer with a colour texture and a depth texture or buffer.
struct Target {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;  // texture when `depthTexture`, else a renderbuffer
    glm::ivec2 size{0};
    bool depthTexture = false;

    void Release() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &colour);
        if (depthTexture) {
            glDeleteTextures(1, &depth);
        } else {
            glDeleteRenderbuffers(1, &depth);
        }
        *this = Target{};
    }

    void Ensure(glm::ivec2 wanted, bool withDepthTexture, bool withDepth = true) {
        wanted = glm::max(wanted, glm::ivec2(1));
        if (framebuffer != 0 && size == wanted) {
            return;
        }
        Release();
        size = wanted;
        depthTexture = withDepthTexture;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        if (withDepthTexture) {
            glGenTextures(1, &depth);
            glBindTexture(GL_TEXTURE_2D, depth);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, size.x, size.y, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        } else if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("A {} x {} render buffer is not complete", size.x, size.y);
        }
    }
};

/// One thing to draw: a sub-mesh with its material and values, at a pose.
struct DrawItem {
    Mesh* mesh;
    uint32_t firstIndex;  // of the mesh's indices drawn: a sub-mesh, runs of its blocks, or ranges that follow each other
    uint32_t indexCount;
    Material* material;
    const MaterialValues* values;
    const MaterialValues* slotValues;  // of the renderer's one material slot, over `values`
    glm::mat4 matrix;
    glm::vec2 uvOffset;
    float distance;   // m to the centre, for sorting the blended ones back to front
    float nearest;    // m to the nearest point of the bounds, for drawing the opaque ones front to back
    bool mirrored;    // a negative scale turns the winding round on screen
    int group = -1;   // into `FrameStats::byGroup`, while counting by group
    Bounds bounds;    // world: of what is drawn, for telling whether blended ones overlap on screen
    int merged = -1;  // into the frame's merged meshes, for one that stands for several small items

    [[nodiscard]] bool SameBatch(const DrawItem& other) const {
        return mesh == other.mesh && firstIndex == other.firstIndex && indexCount == other.indexCount && material == other.material &&
               values == other.values && slotValues == other.slotValues && mirrored == other.mirrored;
    }
};

/// A stretch of a sub-mesh's indices to draw, and the box round the part of it that is in view.
struct IndexRun {
    uint32_t firstIndex;
    uint32_t indexCount;
    Bounds bounds;        // world
    bool sealed = false;  // a block that must not be drawn lies between it and the next run
};

/// A hidden stretch of a mesh's blocks shorter than this many triangles is drawn with the blocks on either side of
/// it: a draw call costs the software renderer about as much as a hundred triangles, and the frame's calls are few.
constexpr uint32_t kHiddenWorthACall = 400;
/// The most draws a sub-mesh cut in blocks takes in one pass.
constexpr size_t kMostRunsOfBlocks = 3;
/// Meshes of at most this many vertices that would each take a call of their own are moved into the world and drawn
/// together (a figure's parts, a distant car's, and in the shadows every such caster): moving a few hundred vertices
/// costs the processor far less than a call costs the software renderer.
constexpr size_t kMergedVertices = 800;
/// The most vertices that one merged draw holds.
constexpr size_t kMostMergedVertices = 60000;

/// The blocks that `visible` passes, at `matrix`, as index runs into `runs`: joined across the hidden stretches that
/// are not worth a call of their own, and then across the shortest ones until at most `kMostRunsOfBlocks` are left.
/// A block that `allowed` fails is never drawn, not even inside a joined run: it is another level's square.
template <class Visible, class Allowed>
void BlockRuns(std::span<const Mesh::Block> blocks, const glm::mat4& matrix, Visible&& visible, Allowed&& allowed,
               std::vector<IndexRun>& runs) {
    runs.clear();
    uint32_t hidden = 0;  // indices since the end of the last run
    bool barred = false;  // whether a block that must not be drawn lies since the end of the last run
    for (const Mesh::Block& block : blocks) {
        const Bounds box = block.bounds.Transformed(matrix);
        if (!allowed(box)) {
            barred = !runs.empty();
            continue;
        }
        if (!visible(box)) {
            hidden += runs.empty() ? 0 : block.indexCount;
            continue;
        }
        if (!runs.empty() && !barred && hidden / 3 < kHiddenWorthACall) {
            runs.back().indexCount += hidden + block.indexCount;
            runs.back().bounds.Encapsulate(box);
        } else {
            if (!runs.empty())
                runs.back().sealed = barred;
            runs.push_back({block.firstIndex, block.indexCount, box});
        }
        hidden = 0;
        barred = false;
    }
    while (runs.size() > kMostRunsOfBlocks) {
        size_t join = runs.size();
        uint32_t least = UINT32_MAX;
        for (size_t i = 0; i + 1 < runs.size(); ++i) {
            const uint32_t gap = runs[i + 1].firstIndex - (runs[i].firstIndex + runs[i].indexCount);
            if (!runs[i].sealed && gap < least) {
                least = gap;
                join = i;
            }
        }
        if (join == runs.size())
            break;  // every gap holds another level's square
        runs[join].indexCount = runs[join + 1].firstIndex + runs[join + 1].indexCount - runs[join].firstIndex;
        runs[join].bounds.Encapsulate(runs[join + 1].bounds);
        runs[join].sealed = runs[join + 1].sealed;
        runs.erase(runs.begin() + static_cast<ptrdiff_t>(join) + 1);
    }
}

/// Items that draw as one batch, from `start` to before `end`, and the distance of the nearest.
struct DrawRun {
    size_t start;
    size_t end;
    float nearest;  // m
};

/// What a shadow may fall on: the camera's view as far as shadows reach, and the way the sun's light runs.
struct ShadowReceivers {
    Frustum view;
    glm::vec3 towardsSun{0.0f, 1.0f, 0.0f};
    float longest = 200.0f;  ///< m, the longest shadow that counts

    /// Whether the box, swept away from the sun down to the ground a little below it, meets the view. The sweep is
    /// taken in pieces no longer than the box is wide: one box round all of it would take in a square of the town
    /// round a long shadow that the sun casts across the town's axes.
    [[nodiscard]] bool ShadowFallsIn(const Bounds& box) const {
        constexpr float kBelow = 3.0f;  // m: shadows fall onto ground a little below the caster's foot too
        constexpr int kMostPieces = 8;
        const float drop = box.max.y - box.min.y + kBelow;
        const float length = std::min(drop / std::max(towardsSun.y, 0.02f), longest);
        const glm::vec3 size = box.max - box.min;
        const float piece = std::max(std::max(size.x, size.z), 4.0f);
        const int pieces = std::clamp(static_cast<int>(std::ceil(length / piece)), 1, kMostPieces);
        for (int i = 0; i < pieces; ++i) {
            Bounds swept{box.min - towardsSun * (length * static_cast<float>(i) / static_cast<float>(pieces)),
                         box.max - towardsSun * (length * static_cast<float>(i) / static_cast<float>(pieces))};
            const glm::vec3 step = towardsSun * (length / static_cast<float>(pieces));
            swept.Encapsulate(Bounds{swept.min - step, swept.max - step});
            if (view.Intersects(swept)) {
                return true;
            }
        }
        return false;
    }

    static ShadowReceivers For(const Camera& camera, const glm::vec3& towardsSun, float reach) {
        ShadowReceivers receivers;
        receivers.view = camera.ViewFrustum();
        const Transform& t = camera.GetTransform();
        // The far plane moves in to where the shadows end.
        glm::vec3 forward = t.Forward();
        receivers.view.planes[5] = glm::vec4(-forward, glm::dot(forward, t.Position()) + reach);
        receivers.towardsSun = towardsSun;
        return receivers;
    }
};

/// What each variant of the surface shader can do; a material's variant has only the features it uses.
enum SurfaceFeature : uint32_t {
    kShadingBits = 3u,  // 0 lit, 1 unlit, 2 transparent, 3 glass
    kTextured = 1u << 2,
    kPaintMask = 1u << 3,
    kOnePaint = 1u << 4,
    kNearFade = 1u << 5,
    kCutout = 1u << 6,
    kLamps = 1u << 7,
    kClearCoat = 1u << 8,
    kGloss = 1u << 9,
    kShadows = 1u << 10,
    kSoftShadows = 1u << 11,
    kPointLights = 1u << 12,  // lamps in reach of the camera: street lamps, headlights
    kRipple = 1u << 13,       // water whose small waves move
    kPlain = 1u << 14,        // the quality's plain lighting: no lacquer or sheen, a cheap highlight
    kSingle = 1u << 15,       // one copy: its pose from uniforms, not from the instance attributes
    kWindows = 1u << 16,      // a picture whose see-through texels are windows that light after dark
    kAdditive = 1u << 17,     // adds its light to what lies behind it
    kWindowDepth = 1u << 18,  // and whose windows sit back in reveals that the eye sees into close by
    kThrown = 1u << 19,       // adds its light as the surface it lies on takes light, by that surface's own colour
    kSetBack = 1u << 20,      // set back along the line of sight, under what lies on it
};

std::string SurfaceDefines(uint32_t features) {
    auto on = [features](uint32_t bit) { return (features & bit) != 0 ? 1 : 0; };
    return fmt::format(
        "#define SHADING {}\n#define HAS_TEX {}\n#define PAINT {}\n#define FADE {}\n#define CUTOUT {}\n#define LAMPS {}\n#define COAT {}\n"
        "#define GLOSS {}\n#define SHADOWS {}\n#define SOFT_SHADOWS {}\n#define POINT_LIGHTS {}\n#define RIPPLE {}\n#define PLAIN {}\n"
        "#define SINGLE {}\n#define WINDOWS {}\n#define ADDITIVE {}\n#define THROWN {}\n#define SETBACK {}\n",
        features & kShadingBits, on(kTextured), on(kPaintMask) ? 1 : (on(kOnePaint) ? 2 : 0), on(kNearFade), on(kCutout), on(kLamps),
        on(kClearCoat), on(kGloss), on(kShadows), on(kSoftShadows), on(kPointLights), on(kRipple), on(kPlain), on(kSingle),
        on(kWindows) ? 1 + on(kWindowDepth) : 0, on(kAdditive), on(kThrown), on(kSetBack));
}

/// The variant that draws a material with `features`: the features that its shading leaves out are dropped, so
/// that materials that differ only in them share one program (each costs the driver about 2 MB).
uint32_t SharedFeatures(uint32_t features) {
    const uint32_t shading = features & kShadingBits;
    if (shading == 1) {
        // Unlit: no sun, shadow, lamp, ripple or highlight reaches it.
        features &= ~(kShadows | kSoftShadows | kPointLights | kRipple | kPlain | kClearCoat | kGloss);
    } else if (shading == 3) {
        features &= ~(kClearCoat | kGloss);  // glass mirrors the sky its own way
    }
    return features;
}

/// The variants that draw what a variant with `features` draws, to the same picture and at little cost, so that
/// where one of them is made already the pair need not be (each holds the driver's 2 MB): the instanced one for a
/// lone copy (five more attributes for each vertex), and for an untextured surface the textured one, which samples
/// the white picture (a look-up for each pixel). The near fade's textured variant shapes tree crowns from their
/// picture, so it stands in for no untextured one.
std::array<uint32_t, 3> StandIns(uint32_t features) {
    const uint32_t instanced = features & ~kSingle;
    const bool plain = (features & (kTextured | kNearFade)) == 0;
    return {instanced, plain ? features | kTextured : instanced, plain ? instanced | kTextured : instanced};
}

/// Whether `features` (as `SharedFeatures` leaves them) would differ with `feature`: unlit variants have no lamps'
/// loop and no shadow look-up, for one.
bool Takes(uint32_t features, uint32_t feature) { return SharedFeatures(features | feature) != SharedFeatures(features & ~feature); }

/// The values that every surface program of one camera pass shares; a variant takes them when first bound in it.
struct CameraUniforms {
    uint64_t stamp = 0;
    glm::mat4 viewProj{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec4 keepInView{0.0f};  ///< xyz, and w 1 when the camera has such a point
    glm::vec4 fog{0.0f};
    glm::vec4 fogFar{1.0f, 1e9f, 2e9f, 0.0f};  ///< the haze's ceiling, and m from where it becomes whole to where it is
    bool shadows = false;
    /// The picture's alpha keeps how much light each opaque surface gives back, for the light thrown on it: in the
    /// screen's 3D buffer, whose alpha nobody shows. A render target's alpha stays the surfaces' own.
    bool keepsReflectance = false;
    int lightCount = 0;
    std::array<glm::vec4, Light::kMaxLights> lightPosition{};
    std::array<glm::vec4, Light::kMaxLights> lightDirection{};
    std::array<glm::vec4, Light::kMaxLights> lightColour{};
};

/// How much of the haze's colour the sky takes at the horizon itself.
constexpr float kHorizonHaze = 0.85f;

struct SceneLight {
    glm::vec3 towardsSun{0.0f, 1.0f, 0.0f};
    glm::vec3 sunColour{1.0f};
    glm::vec3 sky{0.5f};               ///< the sky as a mirror shows it, over the horizon
    glm::vec3 horizon{0.7f};           ///< the horizon as the sky draws it, in its haze
    glm::vec3 ground{0.3f};            ///< and the ground under it
    glm::vec3 ambientSky{0.26f};       ///< the shade's light from the sky
    glm::vec3 ambientOverhead{0.26f};  ///< on a face turned straight up
    glm::vec3 ambientGround{0.16f};    ///< and from below
    glm::vec3 fogColour{0.8f};
    glm::vec4 fog{150.0f, 900.0f, 1.0f, 0.02f};
    float fogCeiling = 1.0f;
    float nightGlow = 0.0f;
    float exposure = 1.0f;  ///< over the day's
    std::optional<HeightFogSettings> heightFog;
    std::optional<StylizedFogSettings> stylizedFog;
};

}  // namespace

struct Renderer::Impl {
    RenderDevice* device = nullptr;
    glm::ivec2 screen{1280, 720};
    /// The surface shader's variants by the features they have (`SurfaceFeature`), made when first used.
    std::unordered_map<uint32_t, Program> surfaces;
    /// The hour of the scene the main camera looks at is after dark (its night glow above 0): every lit pass then
    /// takes the variants with the lamps' loop, as nearly every one has lamps in reach, so that no pass makes the
    /// same variant without it. By day only the passes with lamps in reach (headlamps, a showroom's lights) do.
    bool afterDark = false;
    bool shadowedFrame = false;  ///< the last frame had the sun's shadow map (`SetShadowed`)
    /// The shadow features of every variant the frame binds, by whether it has the sun's shadow map and how soft: a
    /// pass that draws without shadows (a bus's mirror, which switches them off while it draws) takes the same
    /// variants with its look-up switched off (`CameraUniforms::shadows`), rather than a second set of some twenty
    /// that hold the driver's 1 to 2 MB each.
    uint32_t shadowFeatures = 0;
    CameraUniforms cameraUniforms;
    /// The shadow pass's program, for instanced batches and for batches of one copy.
    Program shadowCaster;
    Program shadowCasterSingle;
    Program sky;
    /// The final pass, one program for each way of smoothing edges: none, fast, subpixel, fast with the last frame;
    /// each made when first used, as a quality uses one.
    std::array<Program, 4> grades;
    Program upscale;  // made when first used
    Program copy;     // made when first used: Low, and the upscaler's path, copy the picture
    std::unordered_map<std::string, Program> postPrograms;
    GLuint emptyArray = 0;
    GLuint instanceBuffer = 0;
    GLuint streamArray = 0;
    GLuint streamVertices = 0;
    GLuint streamIndices = 0;
    GLuint whiteTexture = 0;
    Target scene;
    Target output;
    Target window;          // the window's own buffer (framebuffer 0), never made or released
    bool toWindow = false;  // this frame's final pass draws straight into the window
    Target graded;          // the final pass's picture at the 3D buffer's size, while an upscaler brings it up
    Target history;         // the last frame, for temporal smoothing
    std::vector<Target> temps;
    glm::ivec2 tempsFor{0};
    GLuint shadowMap = 0;
    GLuint shadowFramebuffer = 0;
    int shadowResolution = 0;
    glm::mat4 shadowMatrix{1.0f};
    glm::vec4 shadowParams{0.0f};
    /// How long shadows fade along their length: the map's depth in m, the m from the caster at which the fade
    /// starts and where it is complete, and how much of the shadow it takes away then (0 with a high sun).
    glm::vec4 shadowTail{0.0f};
    /// Reads the shadow map's depths as they are, beside the comparing look-ups: how far the caster is.
    GLuint shadowDepthSampler = 0;
    float shadowNormalBias = 0.0f;
    bool shadowOn = false;
    SceneLight light;
    PostBlend post;  // the post chain's values this frame, with the volumes laid over the renderer's own
    std::shared_ptr<Material> skyMaterial;
    glm::mat3 skyRotation{1.0f};
    Material defaultSky{Shading::Sky, "Sky"};
    Material lineMaterial{Shading::Unlit, "Line"};
    Material particleMaterial{Shading::Transparent, "Particle"};
    FrameStats stats;
    bool reportedGlError = false;
    std::vector<DrawItem> items;
    std::vector<IndexRun> blockRuns;  // scratch for one sub-mesh's blocks in view
    std::vector<DrawItem> ordered;
    std::vector<DrawRun> runs;
    std::vector<InstanceData> instances;
    std::unordered_map<const LodGroup*, int> lodChoice;
    /// The meshes that this pass's merged items draw, kept from frame to frame so that their buffers are reused, and
    /// how many the pass has used.
    struct MergedMesh {
        Mesh mesh;
        std::vector<std::pair<int, int>> groups;  // the group and the triangles of each item in it, while counting
    };
    std::vector<std::unique_ptr<MergedMesh>> merged;
    size_t mergedUsed = 0;
    const Camera* leadCamera = nullptr;  // the main camera of this frame, whose distance levels are kept
    bool countByGroup = false;
    bool mergeSmallItems = true;
    std::unordered_map<const Object*, int> groupOfRoot;  // this frame's, while counting by group
    glm::mat4 lastInvViewProj{1.0f};
    glm::vec3 lastCameraPosition{0.0f};
    glm::vec4 lastFogFar{1.0f, 1e9f, 2e9f, 0.0f};  ///< the last camera's haze ceiling and far stretch
    bool hazeInPost = false;                       // a distance haze of the post chain draws this frame, in place of the cameras' own fog

    Impl();
    ~Impl();
    void UploadMesh(Mesh& mesh);
    GLuint TextureOf(Texture& texture);
    void EnsureRenderTarget(Texture& texture);
    void ReadScene(World& world);
    [[nodiscard]] int ProgramCount() const;
    Program& GradeProgram(int smoothing);
    /// Drops the variants that the hour no longer takes when it turns from day to dark or back: after dark those
    /// without the lamps' loop, by day those with it (made again should a pass have lamps in reach).
    void SetAfterDark(bool dark);
    /// Drops the variants with the sun's shadow look-up when a frame has no shadow map (the sun gone down), or those
    /// without it when one has, as a drive into the dusk would otherwise keep both sets.
    void SetShadowed(bool shadowed);
    /// Drops the variants that take `feature` and have it otherwise than `kept`.
    void DropVariants(uint32_t feature, bool kept);
    [[nodiscard]] std::vector<Ref<Camera>> EnabledCameras();
    [[nodiscard]] Ref<Camera> ShadowCamera(const std::vector<Ref<Camera>>& cameras);
    void DrawCameras(const std::vector<Ref<Camera>>& cameras, glm::ivec2 sceneSize);
    void RenderShadows(const Camera& camera);
    void RenderCamera(Camera& camera);
    /// Everything in `frustum` that `camera` draws, at the levels it chooses; with `receivers`, only the casters
    /// whose shadows fall into the camera's view.
    void Collect(const Camera& camera, const Frustum& frustum, bool shadowPass, const ShadowReceivers* receivers = nullptr);
    /// The level `camera` draws `group` at, or that of its renderers of `part` (one that turns apart from the root).
    int ChooseLevel(LodGroup& group, const Camera& camera, bool shadowPass, LodGroup* part = nullptr);
    /// Marks the crowd's members that the camera sees at a finer level than their crowd level beyond the nearest
    /// `detailed` of them, to be drawn at their crowd level this frame, and those that its `Camera::hides` hides.
    void HoldCrowd(const Camera& camera, int detailed);
    /// The group of `renderer`'s top object in `FrameStats::byGroup`, added at its first draw.
    int GroupOf(const MeshRenderer& renderer);
    void DrawBatches(std::span<const DrawItem> list, bool shadowPass);
    /// Draws the small items of the sorted list that would take calls of their own (`kMergedVertices`) as one item
    /// for each material and values, or in the shadow pass, where the material does not matter, as one in all.
    void MergeSmallBatches(bool shadowPass);
    /// Adds one instanced draw of `triangles` for each item to the items' groups.
    void CountByGroup(std::span<const DrawItem> batch, int triangles, bool shadowPass);
    /// Puts the sorted opaque items' batches in the order of their nearest member, nearest first: what is hidden
    /// behind a nearer surface then fails the depth test before it is shaded.
    void OrderFrontToBack();
    /// Puts the blended items, sorted back to front, together with the later copies of their batch that no blended
    /// item between them overlaps on screen: the order of surfaces that do not overlap shows nowhere, and copies drawn
    /// together cost one call. Without it the lamps' pools, a car's beams and the navigation arrows each took a call.
    void GroupBlended(std::vector<DrawItem>& blended, const glm::mat4& viewProj);
    /// Binds the material's variant of the surface shader, for a batch of one copy when `single`, and returns it: a
    /// lone copy may be given the instanced variant (`Program::posedByUniforms` says which).
    Program& BindMaterial(const Material& material, const MaterialValues* values, const MaterialValues* slotValues, bool single = false);
    /// The variant of the surface shader with these features, bound, with the camera pass's values: or one made
    /// already that stands in for it (`StandIns`). Making a variant lets those it stands in for go.
    Program& SurfaceProgram(uint32_t features);
    void DrawSky(const Camera& camera);
    void SetLights(const Camera& camera, const Frustum& frustum);
    void DrawLines(const Camera& camera);
    void DrawParticles(const Camera& camera);
    void DrawStream(const std::vector<float>& vertices, const std::vector<uint32_t>& indices, const Material& material);
    /// The frame's 3D picture: the scene read, the sun's shadows, every camera and the post chain.
    void DrawScene(Renderer& renderer, World& world, const std::vector<Ref<Camera>>& cameras, glm::ivec2 sceneSize);
    void PostProcess(Renderer& renderer);
    /// Whether a pass of the chain draws this frame: its switch, the quality's post effects and the scene's fog.
    [[nodiscard]] bool Runs(const PostEffect& effect) const;
    /// The scene's fog settings, over the values the pass was made with.
    void SetSceneFog(const PostEffect& effect, Program& program);
    std::pair<GLuint, glm::ivec2> RunEffect(const PostEffect& effect, GLuint source, glm::ivec2 sourceSize, GLuint base);
    void Grade(Renderer& renderer, GLuint source, glm::ivec2 sourceSize, const Target& into);
    void FullScreen() {
        glBindVertexArray(emptyArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        stats.triangles += 1;
    }
};

Renderer::Impl::Impl() {
    shadowCaster = Link(WithDefines(Shaders::kShadowVertex, "#define SINGLE 0\n"), Shaders::kShadowFragment, "shadow");
    shadowCasterSingle = Link(WithDefines(Shaders::kShadowVertex, "#define SINGLE 1\n"), Shaders::kShadowFragment, "shadow");
    shadowCasterSingle.posedByUniforms = true;
    sky = Link(Shaders::kFullScreenVertex, Shaders::kSkyFragment, "sky");
    glGenVertexArrays(1, &emptyArray);
    glGenBuffers(1, &instanceBuffer);

    auto makeTexture = [](int size, auto pixel) {
        std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                glm::vec4 c = pixel(x, y);
                for (int k = 0; k < 4; ++k) {
                    pixels[(static_cast<size_t>(y) * size + x) * 4 + k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f);
                }
            }
        }
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return id;
    };
    whiteTexture = makeTexture(1, [](int, int) { return glm::vec4(1.0f); });
    Image dot;
    dot.width = 32;
    dot.height = 32;
    dot.pixels.resize(size_t{32} * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) / 16.0f - 1.0f);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            dot.SetPixel(x, y, {1.0f, 1.0f, 1.0f, a * a});
        }
    }
    particleMaterial.SetTexture("_MainTex", Texture::FromImage(std::move(dot), "particle"));

    glGenVertexArrays(1, &streamArray);
    glGenBuffers(1, &streamVertices);
    glGenBuffers(1, &streamIndices);
    glBindVertexArray(streamArray);
    glBindBuffer(GL_ARRAY_BUFFER, streamVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndices);
    SetVertexLayout(instanceBuffer);
    glBindVertexArray(0);

    defaultSky.SetFloat("_ZenithBlendPower", 2.2f);
    defaultSky.SetFloat("_NadirBlendPower", 1.5f);
    defaultSky.SetFloat("_DistanceFadePower", 14.0f);
    defaultSky.SetFloat("_Scaling", 0.9f);
    defaultSky.SetFloat("_Scaling2", 2.3f);
    defaultSky.SetFloat("_CloudCover", 0.6f);
    defaultSky.SetColour("_ColorCloud", {1.0f, 1.0f, 1.0f, 0.9f});
    particleMaterial.castShadows = false;
    lineMaterial.castShadows = false;
}

Renderer::Impl::~Impl() {
    for (Program* program : {&shadowCaster, &shadowCasterSingle, &sky, &upscale, &copy}) {
        glDeleteProgram(program->id);
    }
    for (auto& [features, program] : surfaces) {
        glDeleteProgram(program.id);
    }
    for (Program& program : grades) {
        glDeleteProgram(program.id);
    }
    for (auto& [source, program] : postPrograms) {
        glDeleteProgram(program.id);
    }
    glDeleteVertexArrays(1, &emptyArray);
    glDeleteVertexArrays(1, &streamArray);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &streamVertices);
    glDeleteBuffers(1, &streamIndices);
    glDeleteTextures(1, &whiteTexture);
    glDeleteTextures(1, &shadowMap);
    glDeleteFramebuffers(1, &shadowFramebuffer);
    glDeleteSamplers(1, &shadowDepthSampler);
    scene.Release();
    output.Release();
    graded.Release();
    history.Release();
    for (auto& temp : temps) {
        temp.Release();
    }
}

void Renderer::Impl::UploadMesh(Mesh& mesh) {
    if (mesh.gpu && mesh.gpu->context != LiveContext()) {
        mesh.gpu.reset();
    }
    if (mesh.gpu && mesh.gpu->version == mesh.Version()) {
        return;
    }
    if (mesh.DataLetGo()) {
        // Wanted again on a new device: nothing is left to upload.
        Log::Error("Mesh {} is wanted on the GPU again, but its data was let go after it was uploaded; it is not drawn", mesh.name);
        mesh.indices.clear();
        mesh.MarkChanged();
    }
    if (!mesh.gpu) {
        mesh.gpu = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &mesh.gpu->vertexArray);
        glGenBuffers(1, &mesh.gpu->vertexBuffer);
        glGenBuffers(1, &mesh.gpu->indexBuffer);
    }
    mesh.gpu->version = mesh.Version();
    if (mesh.normals.size() != mesh.positions.size()) {
        mesh.RecalculateNormals();
        mesh.gpu->version = mesh.Version();
    }
    size_t n = mesh.positions.size();
    std::vector<float> data(n * kFloatsPerVertex);
    for (size_t i = 0; i < n; ++i) {
        float* v = &data[i * kFloatsPerVertex];
        const glm::vec3& p = mesh.positions[i];
        const glm::vec3& nn = mesh.normals[i];
        glm::vec4 c = i < mesh.colours.size() ? mesh.colours[i] : glm::vec4(1.0f);
        glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        float lamp = i < mesh.lamps.size() ? mesh.lamps[i] : 0.0f;
        float values[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, uv.x, uv.y, lamp};
        std::copy(std::begin(values), std::end(values), v);
    }
    glBindVertexArray(mesh.gpu->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.gpu->vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.gpu->indexBuffer);
    // Indices out of range would read past the buffer: draw nothing for such a mesh.
    bool valid = std::ranges::all_of(mesh.indices, [n](uint32_t index) { return index < n; });
    if (!valid) {
        Log::Error("Mesh {} has indices past its {} vertices; it is not drawn", mesh.name, n);
    }
    static const std::vector<uint32_t> none;
    const auto& indices = valid ? mesh.indices : none;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    mesh.gpu->indexCount = indices.size();
    SetVertexLayout(instanceBuffer);
    glBindVertexArray(0);
    // Never merged with others, so nothing reads it back: the driver holds its own copy.
    if (mesh.gpuOnly && n > kMergedVertices) {
        mesh.LetDataGo();
    }
}

GLuint Renderer::Impl::TextureOf(Texture& texture) {
    if (texture.IsRenderTarget()) {
        EnsureRenderTarget(texture);
        return texture.gpu->texture;
    }
    if (texture.gpu && texture.gpu->context != LiveContext()) {
        texture.gpu.reset();
    }
    if (texture.gpu && texture.gpu->version == texture.Version()) {
        return texture.gpu->texture;
    }
    if (texture.image.Empty() || texture.image.pixels.size() != static_cast<size_t>(texture.image.width) * texture.image.height * 4) {
        if (texture.ForgetLetGoPixels()) {
            Log::Error("Texture {} is wanted on the GPU again, but its pixels were let go after they were uploaded", texture.name);
        }
        return whiteTexture;
    }
    if (!texture.gpu) {
        texture.gpu = std::make_unique<GpuTexture>();
        glGenTextures(1, &texture.gpu->texture);
    }
    texture.gpu->version = texture.Version();
    glBindTexture(GL_TEXTURE_2D, texture.gpu->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, texture.image.width, texture.image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.image.pixels.data());
    GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (texture.smooth) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    texture.LetPixelsGo();
    return texture.gpu->texture;
}

void Renderer::Impl::EnsureRenderTarget(Texture& texture) {
    if (texture.gpu && texture.gpu->version == texture.Version() && texture.gpu->context == LiveContext()) {
        return;
    }
    texture.gpu = std::make_unique<GpuTexture>();
    GpuTexture& gpu = *texture.gpu;
    gpu.version = texture.Version();
    gpu.width = texture.Width();
    gpu.height = texture.Height();
    glGenFramebuffers(1, &gpu.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    glGenTextures(1, &gpu.texture);
    glBindTexture(GL_TEXTURE_2D, gpu.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gpu.width, gpu.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.texture, 0);
    glGenRenderbuffers(1, &gpu.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, gpu.depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, gpu.width, gpu.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu.depthBuffer);
    // A new target starts black rather than with whatever the driver left in it.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::Impl::ReadScene(World& world) {
    // The light and air of what the main camera looks at; a scene kept loaded beside it (a depot preserved for a
    // quick return) does not lend the map its haze.
    const SceneRenderSettings* settings = nullptr;
    if (auto main = Camera::Main()) {
        const Scene& looked = main->Owner().GetScene();
        if (looked.IsActivated() && looked.renderSettings.hasSettings) {
            settings = &looked.renderSettings;
        }
    }
    for (const auto& scene : world.Scenes()) {
        if (settings != nullptr) {
            break;
        }
        if (scene && scene->IsActivated() && scene->renderSettings.hasSettings) {
            settings = &scene->renderSettings;
            break;
        }
    }
    static const SceneRenderSettings defaults;
    const SceneRenderSettings& s = settings ? *settings : defaults;
    glm::vec3 towards = -Maths::Normalise(s.sunDirection);
    light.towardsSun = glm::length(towards) > 0.0f ? towards : glm::vec3(0.0f, 1.0f, 0.0f);
    light.sunColour = s.sunColour * std::max(s.sunIntensity, 0.0f);
    light.sky = s.skyColour * 0.5f;
    // Lacquer and glass mirror the horizon that the sky shows, deep in its haze: the sky's own horizon colour,
    // unhazed, is a dusk's bright salmon that no part of the picture shows, and would turn a white roof pink.
    light.horizon = glm::mix(s.horizonColour, s.fogColour, kHorizonHaze);
    light.ground = s.groundColour * 0.45f;
    light.ambientSky = s.skyColour;
    light.ambientOverhead = s.overheadColour.value_or(s.skyColour);
    light.ambientGround = s.groundColour;
    light.fogColour = s.fogColour;
    light.fog = {s.fogStart, std::max(s.fogEnd, s.fogStart + 1.0f), 1.0f, 0.015f};
    light.fogCeiling = std::clamp(s.fogCeiling, 0.0f, 1.0f);
    light.nightGlow = std::clamp(s.nightGlow, 0.0f, 1.0f);
    SetAfterDark(light.nightGlow > 0.0f);
    light.exposure = std::max(s.exposure, 0.0f);
    light.heightFog = s.heightFog;
    light.stylizedFog = s.stylizedFog;

    auto skybox = world.FindComponent<Skybox>();
    skyMaterial = skybox && skybox->material ? skybox->material : nullptr;
    skyRotation = skybox ? glm::mat3_cast(glm::inverse(skybox->GetTransform().Rotation())) : glm::mat3(1.0f);
    if (!skyMaterial) {
        defaultSky.SetColour("_ColorZenith", glm::vec4(s.skyColour * s.skyColour * 0.8f, 1.0f));
        defaultSky.SetColour("_ColorHorizon", glm::vec4(s.horizonColour, 1.0f));
        defaultSky.SetColour("_ColorNadir", glm::vec4(s.groundColour, 1.0f));
        defaultSky.SetColour("_SunMoonColor", glm::vec4(s.sunColour * s.sunIntensity, 1.0f));
        defaultSky.SetColour("_SunMoonColor2", glm::vec4(s.sunColour * 0.5f, 1.0f));
        defaultSky.SetFloat("_StarVisibility", s.nightGlow);
        defaultSky.SetColour("_ColorCloud",
                             glm::vec4(glm::mix(glm::vec3(1.0f), s.horizonColour, 0.25f) * (1.0f - 0.8f * s.nightGlow), 0.9f));
    }
}

int Renderer::Impl::ChooseLevel(LodGroup& group, const Camera& camera, bool shadowPass, LodGroup* part) {
    const float bias = Quality::Current().lodBias * camera.lodBias;
    if (!group.ByDistance()) {
        return group.LevelFor(camera.ScreenHeightOf(group.WorldBounds()), bias);
    }
    // A part that turns apart from the root keeps its own choice, as it goes by its own distance.
    int& chosen = part != nullptr ? part->chosenLevel : group.chosenLevel;
    int level = group.PartLevelSeenFrom(camera.GetTransform().Position(), bias, chosen, part);
    if (camera.plainEnclosed && group.enclosure && &*group.enclosure != &group && level >= 0) {
        level = std::max(level, std::min(group.enclosedLevel, static_cast<int>(group.levels.size()) - 1));
    }
    if (group.crowdHeld && level >= 0) {
        level = std::max(level, std::min(group.crowdLevel, static_cast<int>(group.levels.size()) - 1));
    }
    if (&camera == leadCamera) {
        chosen = level;  // the main camera's choice is the one that must not flicker
    }
    if (shadowPass && group.shadowLevel >= 0) {
        // What the main camera no longer draws casts no shadow either.
        const int seen = chosen;
        if (seen >= 0 && seen < static_cast<int>(group.levels.size()) && group.levels[static_cast<size_t>(seen)].renderers.empty()) {
            return -1;
        }
        return std::min(group.shadowLevel, static_cast<int>(group.levels.size()) - 1);
    }
    if (shadowPass && group.enclosure == group) {
        // The sun sees a model from outside, whatever the camera inside it sees of it.
        return std::max(level, std::min(group.enclosedLevel, static_cast<int>(group.levels.size()) - 1));
    }
    return level;
}

void Renderer::Impl::HoldCrowd(const Camera& camera, int detailed) {
    struct Member {
        LodGroup* group;
        float distance;  ///< m
    };
    std::vector<Member> fine;
    std::unordered_set<const LodGroup*> seen;
    const glm::vec3 eye = camera.GetTransform().Position();
    const float bias = Quality::Current().lodBias * camera.lodBias;
    const Frustum frustum = camera.ViewFrustum();
    for (const auto& ref : RenderLists::Get().meshes) {
        if (!ref || !ref->lodGroup || ref->lodGroup->crowdLevel < 0 || !seen.insert(&*ref->lodGroup).second) {
            continue;
        }
        LodGroup& group = *ref->lodGroup;
        const bool wasFine = !group.crowdHeld && group.chosenLevel >= 0 && group.chosenLevel < group.crowdLevel;
        group.crowdHeld = false;
        group.hidden = false;
        if (group.enclosure) {
            continue;
        }
        const int level = group.LevelSeenFrom(eye, bias, group.chosenLevel);
        if (level < 0 || level >= static_cast<int>(group.levels.size()) || group.levels[static_cast<size_t>(level)].renderers.empty()) {
            continue;
        }
        const Bounds bounds = group.WorldBounds();
        if (!frustum.Intersects(bounds)) {
            continue;
        }
        // One behind the houses is not drawn, and leaves its place among the nearest to one that shows.
        if (camera.hides && camera.hides(eye, bounds)) {
            group.hidden = true;
            continue;
        }
        if (detailed <= 0 || level >= group.crowdLevel) {
            continue;
        }
        // One drawn finely in the frame before keeps a head start, so that two at about one distance do not take
        // turns at it from frame to frame.
        const float distance = glm::length(glm::clamp(eye, bounds.min, bounds.max) - eye) * (wasFine ? 0.85f : 1.0f);
        fine.push_back({&group, distance});
    }
    if (fine.size() <= static_cast<size_t>(detailed)) {
        return;
    }
    std::ranges::nth_element(fine, fine.begin() + detailed, {}, &Member::distance);
    for (auto member = fine.begin() + detailed; member != fine.end(); ++member) {
        member->group->crowdHeld = true;
    }
}

int Renderer::Impl::GroupOf(const MeshRenderer& renderer) {
    const Object* root = &renderer.Owner();
    for (Ref<Object> up = root->Parent(); up; up = up->Parent()) {
        root = &*up;
    }
    auto [found, added] = groupOfRoot.try_emplace(root, static_cast<int>(stats.byGroup.size()));
    if (added) {
        stats.byGroup.push_back({root->GetScene().Name(), root->Name()});
    }
    return found->second;
}

void Renderer::Impl::Collect(const Camera& camera, const Frustum& frustum, bool shadowPass, const ShadowReceivers* receivers) {
    items.clear();
    lodChoice.clear();
    const QualityLevel& quality = Quality::Current();
    glm::vec3 eye = camera.GetTransform().Position();
    // A perspective camera's reach is a distance from its eye; an orthographic one (a map looking down on a plan)
    // sees as far across as its picture is wide, and its far plane alone bounds its depth.
    const bool byDistance = camera.projection == Camera::Projection::Perspective;
    float reach = (camera.drawReach > 0.0f ? std::min(camera.drawReach, camera.farClip) : camera.farClip) * quality.drawDistance;
    for (const auto& ref : RenderLists::Get().meshes) {
        if (!ref) {
            continue;
        }
        MeshRenderer& renderer = *ref;
        if (!renderer.mesh || renderer.mesh->IndexCount() == 0 || (shadowPass ? !renderer.castShadows : renderer.shadowsOnly)) {
            continue;
        }
        if ((camera.cullingMask & (1u << (renderer.Owner().Layer() & 31))) == 0) {
            continue;
        }
        if (camera.drawOnlyBelow && !shadowPass && &renderer.Owner() != &*camera.drawOnlyBelow &&
            !renderer.Owner().IsDescendantOf(*camera.drawOnlyBelow)) {
            continue;
        }
        if (renderer.lodGroup) {
            LodGroup* group = &*renderer.lodGroup;
            LodGroup* part = renderer.lodPart ? &*renderer.lodPart : nullptr;
            auto found = lodChoice.find(part != nullptr ? part : group);
            if (found == lodChoice.end()) {
                found = lodChoice.emplace(part != nullptr ? part : group, ChooseLevel(*group, camera, shadowPass, part)).first;
            }
            if (found->second < renderer.lodLevel || found->second > renderer.lodLastLevel) {
                continue;
            }
            if (!shadowPass && group->hidden && &camera == leadCamera) {
                continue;
            }
        }
        Bounds bounds = renderer.WorldBounds();
        if (!frustum.Intersects(bounds)) {
            continue;
        }
        auto shadowFallsInView = [&](const Bounds& box) { return !receivers || receivers->ShadowFallsIn(box); };
        auto nearestOf = [&](const Bounds& box) { return glm::length(glm::clamp(eye, box.min, box.max) - eye); };
        if (!shadowFallsInView(bounds)) {
            continue;  // its shadow falls nowhere the camera looks
        }
        const float distance = nearestOf(bounds);
        const bool reachCuts = !shadowPass && byDistance && !renderer.toFarPlane;
        const float casts = shadowPass ? renderer.shadowReach : std::numeric_limits<float>::infinity();
        if ((reachCuts && distance > reach) || distance > casts) {
            continue;
        }
        if (!shadowPass) {
            ++stats.visibleRenderers;
        }
        const glm::mat4& matrix = renderer.GetTransform().LocalToWorld();
        bool mirrored = glm::determinant(glm::mat3(matrix)) < 0.0f;
        const size_t first = items.size();
        auto add = [&](Material* material, uint32_t firstIndex, uint32_t indexCount, const Bounds& box, float nearest, size_t sub) {
            if (shadowPass && first != items.size() && items.back().firstIndex + items.back().indexCount == firstIndex) {
                // A caster's material does not matter: ranges that follow each other in the mesh are drawn as one.
                items.back().indexCount += indexCount;
                return;
            }
            items.push_back({renderer.mesh.get(), firstIndex, indexCount, material, renderer.values.get(), renderer.SlotValuesAt(sub),
                             matrix, renderer.uvOffset, glm::length(box.Centre() - eye), nearest, mirrored,
                             countByGroup ? GroupOf(renderer) : -1, box});
        };
        for (size_t sub = 0; sub < renderer.mesh->SubMeshCount(); ++sub) {
            auto material = renderer.MaterialAt(sub);
            if (!material || material->shading == Shading::Sky) {
                continue;
            }
            // A blended surface faded out all the way, as the lamps' pools of light by day, costs nothing.
            if (material->IsBlended() && material->GetColour("_Color", glm::vec4(1.0f)).a <= 0.0f) {
                continue;
            }
            if (shadowPass && (!material->castShadows || material->IsBlended())) {
                continue;
            }
            // A camera draws a material's near or distant level by how far it is: a mesh cut in blocks, block by
            // block. Without a limit, also what the camera stands inside, 0 m away.
            const float within = shadowPass ? 0.0f : material->GetFloat("_DrawWithin");
            const float beyond = shadowPass ? 0.0f : material->GetFloat("_DrawBeyond");
            const bool square = material->GetFloat("_DrawSquare") > 0.5f;
            auto limitOf = [&](const Bounds& box) {
                if (!square)
                    return nearestOf(box);
                const glm::vec3 off = glm::abs(glm::clamp(eye, box.min, box.max) - eye);
                return std::max(off.x, off.z);
            };
            const Mesh::SubMesh range = renderer.mesh->SubMeshAt(sub);
            if (range.blockCount == 0) {
                const float limit = limitOf(bounds);
                if ((within <= 0.0f || limit <= within) && (beyond <= 0.0f || limit > beyond)) {
                    add(material.get(), range.firstIndex, range.indexCount, bounds, distance, sub);
                }
                continue;
            }
            // A large mesh cut in blocks: only the blocks in view, and in reach, or whose shadows fall into it.
            BlockRuns(
                renderer.mesh->BlocksOf(range), matrix,
                [&](const Bounds& box) {
                    const float away = nearestOf(box);
                    return frustum.Intersects(box) && shadowFallsInView(box) && (!reachCuts || away <= reach) && away <= casts;
                },
                [&](const Bounds& box) {
                    if (within <= 0.0f && beyond <= 0.0f)
                        return true;
                    const float away = limitOf(box);
                    return (within <= 0.0f || away <= within) && (beyond <= 0.0f || away > beyond);
                },
                blockRuns);
            for (const IndexRun& run : blockRuns) {
                add(material.get(), run.firstIndex, run.indexCount, run.bounds, nearestOf(run.bounds), sub);
            }
        }
    }
}

Program& Renderer::Impl::BindMaterial(const Material& material, const MaterialValues* values, const MaterialValues* slotValues,
                                      bool single) {
    // The slot's own values come first, then the renderer's, then the material's.
    const std::array<const MaterialValues*, 3> layers{slotValues, values, &material.values};
    auto colour = [&](std::string_view name, glm::vec4 fallback) {
        for (const MaterialValues* layer : layers) {
            if (const auto* v = layer ? layer->FindColour(name) : nullptr) {
                return *v;
            }
        }
        return fallback;
    };
    auto number = [&](std::string_view name, float fallback) {
        for (const MaterialValues* layer : layers) {
            if (const auto* v = layer ? layer->FindFloat(name) : nullptr) {
                return *v;
            }
        }
        return fallback;
    };
    auto picture = [&](std::string_view name) -> const std::shared_ptr<Texture>* {
        for (const MaterialValues* layer : layers) {
            const auto* v = layer ? layer->FindTexture(name) : nullptr;
            if (v && *v) {
                return v;
            }
        }
        return nullptr;
    };
    const std::shared_ptr<Texture>* texture = picture("_MainTex");
    int shading = 0;
    switch (material.shading) {
        case Shading::Lit:
            shading = 0;
            break;
        case Shading::Unlit:
            shading = 1;
            break;
        case Shading::Transparent:
            shading = 2;
            break;
        case Shading::Glass:
            shading = 3;
            break;
        case Shading::Sky:
            shading = 1;
            break;
    }
    float smoothness = number("_Smoothness", 0.2f);
    const std::shared_ptr<Texture>* mask = picture("_PaintMask");
    bool paint = mask != nullptr;
    bool onePaint =
        !paint && std::ranges::any_of(layers, [](const MaterialValues* layer) { return layer && layer->FindColour("_PrimaryColor"); });
    size_t groups = std::min(material.lampSwitches.size(), static_cast<size_t>(Material::kMaxLampGroups));
    uint32_t features = static_cast<uint32_t>(shading);
    features |= texture && *texture ? kTextured : 0u;
    features |= paint ? kPaintMask : (onePaint ? kOnePaint : 0u);
    features |= number("_FadeDistanceClose", 0.0f) > 0.0f ? kNearFade : 0u;
    features |= number("_Cutoff", 0.0f) > 0.0f || number("_DitherFade", 1.0f) < 1.0f ? kCutout : 0u;
    features |= groups > 1 ? kLamps : 0u;
    features |= number("_ClearCoat", 0.0f) > 0.0f ? kClearCoat : 0u;
    features |= smoothness > 0.3f ? kGloss : 0u;
    features |= shadowFeatures;
    // A pass with no lamp in reach after dark runs the loop no times, to the same picture.
    features |= cameraUniforms.lightCount > 0 || afterDark ? kPointLights : 0u;
    features |= number("_Ripple", 0.0f) > 0.0f ? kRipple : 0u;
    if (Quality::Current().plainLighting) {
        // Lacquer and sheen mirror the sky through powers and a sky look-up in every pixel they cover, the bus
        // and the cars nearly all of the picture's middle.
        features = (features & ~(kClearCoat | kGloss)) | kPlain;
    }
    features |= single ? kSingle : 0u;
    const glm::vec3 windowGlow(colour("_WindowGlow", glm::vec4(0.0f)));
    features |= texture && *texture && windowGlow != glm::vec3(0.0f) ? kWindows : 0u;
    const float windowDepth = number("_WindowDepth", 0.0f);
    features |= (features & kWindows) != 0 && windowDepth > 0.0f ? kWindowDepth : 0u;
    features |= material.additive && material.IsBlended() ? kAdditive : 0u;
    features |= material.additive && material.thrown && material.IsBlended() ? kThrown : 0u;
    const float setBack = number("_SetBack", 0.0f);
    features |= setBack > 0.0f ? kSetBack : 0u;
    Program& surface = SurfaceProgram(features);
    surface.Set("u_Shading", shading);
    surface.Set("u_Color", colour("_Color", glm::vec4(1.0f)));
    surface.Set("u_EmissionColor", colour("_EmissionColor", glm::vec4(0.0f)));
    if (material.emissionSwitch.empty()) {
        surface.Set("u_Emission", number("_Emission", 0.0f));
        surface.Set("u_NightGlow", light.nightGlow);
    } else {
        surface.Set("u_Emission", number(material.emissionSwitch, 0.0f) > 0.5f ? 1.0f : 0.0f);
        surface.Set("u_NightGlow", 0.0f);
    }
    // Each lamp group glows as brightly as its switch says, 0 to 1; a material without groups leaves them all dark.
    float lampOn[Material::kMaxLampGroups]{};
    for (size_t group = 1; group < groups; ++group) {
        const std::string& name = material.lampSwitches[group];
        lampOn[group] = name.empty() ? 0.0f : std::clamp(number(name, 0.0f), 0.0f, 1.0f);
    }
    glUniform1fv(surface.Location("u_LampOn"), Material::kMaxLampGroups, lampOn);
    surface.Set("u_HasLamps", groups > 1 ? 1.0f : 0.0f);
    surface.Set("u_Smoothness", smoothness);
    surface.Set("u_Cutoff", number("_Cutoff", 0.0f));
    surface.Set("u_DitherFade", number("_DitherFade", 1.0f));
    surface.Set("u_Reflection", number("_Reflection", 0.6f));
    surface.Set("u_ClearCoat", number("_ClearCoat", 0.0f));
    surface.Set("u_NightLight", glm::vec3(colour("_NightTint", glm::vec4(1.0f))) * (number("_NightLight", 0.0f) * light.nightGlow));
    // Daylight: as the night comes, the surface's own night light takes over.
    surface.Set("u_WindowLight", number("_WindowLight", 0.0f) * (1.0f - light.nightGlow));
    surface.Set("u_Ripple", number("_Ripple", 0.0f));
    if ((features & kWindows) != 0) {
        surface.Set("u_WindowGlow", windowGlow);
    }
    if ((features & kWindowDepth) != 0) {
        surface.Set("u_WindowDepth", windowDepth);
    }
    if ((features & kSetBack) != 0) {
        surface.Set("u_SetBack", setBack);
    }
    float seconds = static_cast<float>(std::fmod(Time::RealTime(), 3600.0));
    surface.Set("u_Scroll",
                glm::vec4(number("_ScrollTiling", 1.0f), number("_ScrollSpeed", 0.0f), seconds, number("_FadeDistanceClose", 0.0f)));
    surface.Set("u_HasPaint", paint ? 1.0f : (onePaint ? 2.0f : 0.0f));
    if (onePaint) {
        surface.Set("u_PrimaryColor", colour("_PrimaryColor", glm::vec4(1.0f)));
    }
    if (paint) {
        surface.Set("u_PrimaryColor", colour("_PrimaryColor", glm::vec4(1.0f)));
        surface.Set("u_SecondaryColor", colour("_SecondaryColor", glm::vec4(1.0f)));
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, TextureOf(**mask));
    }
    glActiveTexture(GL_TEXTURE0);
    if (texture && *texture) {
        glBindTexture(GL_TEXTURE_2D, TextureOf(**texture));
        surface.Set("u_HasTex", 1.0f);
        surface.Set("u_TexFlip", (*texture)->IsRenderTarget() ? 1.0f : 0.0f);
    } else {
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        surface.Set("u_HasTex", 0.0f);
        surface.Set("u_TexFlip", 0.0f);
    }
    if (material.doubleSided || material.IsBlended()) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    if (material.IsBlended()) {
        glEnable(GL_BLEND);
        if ((features & kThrown) != 0) {
            // What it lies on takes its light by the share that surface gives back, which the picture's alpha holds.
            glBlendFuncSeparate(GL_DST_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else if ((features & kAdditive) != 0) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else if (cameraUniforms.keepsReflectance) {
            // A see-through surface leaves the alpha to what it lies over: a beam on the road beyond a pane lights
            // the road as it would without it.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    return surface;
}

void Renderer::Impl::CountByGroup(std::span<const DrawItem> batch, int triangles, bool shadowPass) {
    if (batch.size() == 1 && batch.front().merged >= 0) {
        const auto& groups = merged[static_cast<size_t>(batch.front().merged)]->groups;
        for (size_t i = 0; i < groups.size(); ++i) {
            GroupCost& cost = stats.byGroup[static_cast<size_t>(groups[i].first)];
            const int calls = i == 0 ? 1 : 0;
            cost.triangles += groups[i].second;
            cost.drawCalls += calls;
            if (shadowPass) {
                cost.shadowTriangles += groups[i].second;
                cost.shadowDrawCalls += calls;
            }
        }
        return;
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        if (batch[i].group < 0) {
            continue;
        }
        GroupCost& cost = stats.byGroup[static_cast<size_t>(batch[i].group)];
        int calls = i == 0 ? 1 : 0;
        cost.triangles += triangles;
        cost.drawCalls += calls;
        if (shadowPass) {
            cost.shadowTriangles += triangles;
            cost.shadowDrawCalls += calls;
        }
    }
}

void Renderer::Impl::MergeSmallBatches(bool shadowPass) {
    mergedUsed = 0;  // the last pass's merged items are drawn by now
    if (!mergeSmallItems) {
        return;
    }
    auto small = [&](const DrawItem& item) {
        // A mesh with lamp groups keeps its own pose: its vertices' lamp numbers may say where they lie in it.
        UploadMesh(*item.mesh);
        return item.merged < 0 && item.mesh->VertexCount() <= kMergedVertices && (shadowPass || item.mesh->lamps.empty()) &&
               static_cast<size_t>(item.firstIndex) + item.indexCount <= item.mesh->gpu->indexCount;
    };
    auto sameKey = [&](const DrawItem& a, const DrawItem& b) {
        return shadowPass || (a.material == b.material && a.values == b.values && a.slotValues == b.slotValues);
    };
    ordered.clear();
    for (size_t start = 0; start < items.size();) {
        size_t end = start + 1;
        while (end < items.size() && sameKey(items[end], items[start])) {
            ++end;
        }
        // Merging pays when the small items would take two calls or more.
        size_t calls = 0;
        const DrawItem* last = nullptr;
        for (size_t i = start; i < end; ++i) {
            if (small(items[i])) {
                calls += last == nullptr || !items[i].SameBatch(*last) ? 1 : 0;
                last = &items[i];
            }
        }
        for (size_t i = start; i < end; ++i) {
            if (calls < 2 || !small(items[i])) {
                ordered.push_back(items[i]);
            }
        }
        MergedMesh* into = nullptr;
        for (size_t i = start; i < end && calls >= 2; ++i) {
            const DrawItem& item = items[i];
            if (!small(item)) {
                continue;
            }
            if (into == nullptr || into->mesh.positions.size() + item.mesh->positions.size() > kMostMergedVertices) {
                if (mergedUsed == merged.size()) {
                    merged.push_back(std::make_unique<MergedMesh>());
                    merged.back()->mesh.name = "merged small items";
                }
                into = merged[mergedUsed].get();
                into->mesh.positions.clear();
                into->mesh.normals.clear();
                into->mesh.colours.clear();
                into->mesh.uvs.clear();
                into->mesh.lamps.clear();
                into->mesh.indices.clear();
                into->groups.clear();
                DrawItem stand = item;
                stand.mesh = &into->mesh;
                stand.firstIndex = 0;
                stand.matrix = glm::mat4(1.0f);
                stand.uvOffset = glm::vec2(0.0f);
                stand.mirrored = false;
                stand.merged = static_cast<int>(mergedUsed++);
                ordered.push_back(stand);
            }
            DrawItem& stand = ordered.back();
            AppendMoved(into->mesh, *item.mesh, item.firstIndex, item.indexCount, item.matrix, item.uvOffset);
            stand.indexCount = static_cast<uint32_t>(into->mesh.indices.size());
            stand.nearest = std::min(stand.nearest, item.nearest);
            stand.distance = std::min(stand.distance, item.distance);
            stand.bounds.Encapsulate(item.bounds);
            if (countByGroup && item.group >= 0) {
                into->groups.emplace_back(item.group, static_cast<int>(item.indexCount / 3));
            }
        }
        start = end;
    }
    for (size_t i = 0; i < mergedUsed; ++i) {
        merged[i]->mesh.MarkChanged();
    }
    items.swap(ordered);
}

void Renderer::Impl::OrderFrontToBack() {
    runs.clear();
    for (size_t start = 0; start < items.size();) {
        DrawRun run{start, start + 1, items[start].nearest};
        while (run.end < items.size() && items[run.end].SameBatch(items[start])) {
            run.nearest = std::min(run.nearest, items[run.end].nearest);
            ++run.end;
        }
        runs.push_back(run);
        start = run.end;
    }
    std::ranges::stable_sort(runs, [](const DrawRun& a, const DrawRun& b) { return a.nearest < b.nearest; });
    ordered.clear();
    for (const DrawRun& run : runs) {
        ordered.insert(ordered.end(), items.begin() + static_cast<ptrdiff_t>(run.start), items.begin() + static_cast<ptrdiff_t>(run.end));
    }
    items.swap(ordered);
}

namespace {

/// Where a box shows on screen, in the clip space's x and y from -1 to 1; the whole screen when part of it lies
/// behind the eye.
struct ScreenRect {
    glm::vec2 min{1e30f};
    glm::vec2 max{-1e30f};

    static ScreenRect Of(const Bounds& box, const glm::mat4& viewProj) {
        ScreenRect rect;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 at((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                               (corner & 4) ? box.max.z : box.min.z);
            const glm::vec4 clip = viewProj * glm::vec4(at, 1.0f);
            if (clip.w <= 1e-4f) {
                return {glm::vec2(-1.0f), glm::vec2(1.0f)};
            }
            const glm::vec2 point = glm::vec2(clip) / clip.w;
            rect.min = glm::min(rect.min, point);
            rect.max = glm::max(rect.max, point);
        }
        return rect;
    }
    void Encapsulate(const ScreenRect& other) {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }
    [[nodiscard]] bool Overlaps(const ScreenRect& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y;
    }
};

}  // namespace

void Renderer::Impl::GroupBlended(std::vector<DrawItem>& blended, const glm::mat4& viewProj) {
    std::vector<ScreenRect> rects;
    rects.reserve(blended.size());
    for (const DrawItem& item : blended) {
        rects.push_back(ScreenRect::Of(item.bounds, viewProj));
    }
    std::vector<bool> taken(blended.size(), false);
    ordered.clear();
    for (size_t first = 0; first < blended.size(); ++first) {
        if (taken[first]) {
            continue;
        }
        ordered.push_back(blended[first]);
        ScreenRect between;  // of the items left in their place, which a copy drawn now moves before
        for (size_t later = first + 1; later < blended.size(); ++later) {
            if (taken[later]) {
                continue;
            }
            if (blended[later].SameBatch(blended[first]) && !between.Overlaps(rects[later])) {
                ordered.push_back(blended[later]);
                taken[later] = true;
            } else {
                between.Encapsulate(rects[later]);
            }
        }
    }
    blended.swap(ordered);
}

Program& Renderer::Impl::GradeProgram(int smoothing) {
    Program& grade = grades[static_cast<size_t>(smoothing)];
    if (grade.id == 0) {
        std::string defines =
            fmt::format("#define SMOOTH {}\n#define TEMPORAL {}\n", smoothing == 3 ? 1 : smoothing, smoothing == 3 ? 1 : 0);
        grade = Link(Shaders::kFullScreenVertex, WithDefines(Shaders::kGradeFragment, defines), "grade");
    }
    return grade;
}

int Renderer::Impl::ProgramCount() const {
    int count = static_cast<int>(surfaces.size() + postPrograms.size());
    for (const Program* program : {&shadowCaster, &shadowCasterSingle, &sky, &upscale, &copy}) {
        count += program->id != 0 ? 1 : 0;
    }
    return count + static_cast<int>(std::ranges::count_if(grades, [](const Program& grade) { return grade.id != 0; }));
}

void Renderer::Impl::SetAfterDark(bool dark) {
    if (dark == afterDark) {
        return;
    }
    afterDark = dark;
    // Each variant holds 1 to 2 MB of the driver's: a day's drive and an evening's would otherwise keep both sets.
    DropVariants(kPointLights, dark);
}

void Renderer::Impl::SetShadowed(bool shadowed) {
    if (shadowed == shadowedFrame) {
        return;
    }
    shadowedFrame = shadowed;
    DropVariants(kShadows, shadowed);
}

void Renderer::Impl::DropVariants(uint32_t feature, bool kept) {
    std::erase_if(surfaces, [feature, kept](const auto& entry) {
        const auto& [features, program] = entry;
        if (!Takes(features, feature) || ((features & feature) != 0) == kept) {
            return false;
        }
        glDeleteProgram(program.id);
        return true;
    });
}

Program& Renderer::Impl::SurfaceProgram(uint32_t features) {
    features = SharedFeatures(features);
    auto found = surfaces.find(features);
    if (found == surfaces.end()) {
        const std::array<uint32_t, 3> standIns = StandIns(features);
        found = std::ranges::find_first_of(surfaces, standIns, {}, [](const auto& entry) { return entry.first; });
    }
    if (found == surfaces.end()) {
        const std::string defines = SurfaceDefines(features);
        found = surfaces
                    .emplace(features, Link(WithDefines(Shaders::kSurfaceVertex, defines), WithDefines(Shaders::kSurfaceFragment, defines),
                                            fmt::format("surface {:#x}", features)))
                    .first;
        found->second.posedByUniforms = (features & kSingle) != 0;
        // The variants it stands in for go.
        std::erase_if(surfaces, [features](const auto& entry) {
            const auto& [others, program] = entry;
            const std::array<uint32_t, 3> standIns = StandIns(others);
            if (others == features || std::ranges::find(standIns, features) == standIns.end()) {
                return false;
            }
            glDeleteProgram(program.id);
            return true;
        });
        found = surfaces.find(features);
    }
    Program& program = found->second;
    glUseProgram(program.id);
    if (program.stamp == cameraUniforms.stamp) {
        return program;
    }
    program.stamp = cameraUniforms.stamp;
    const CameraUniforms& c = cameraUniforms;
    program.Set("u_ViewProj", c.viewProj);
    program.Set("u_ShadowMatrix", shadowMatrix);
    program.Set("u_ShadowNormalBias", shadowNormalBias);
    program.Set("u_CameraPos", c.cameraPosition);
    program.Set("u_KeepInView", c.keepInView);
    program.Set("u_SunDir", light.towardsSun);
    program.Set("u_SunColour", light.sunColour);
    program.Set("u_SkyColour", light.sky);
    program.Set("u_HorizonColour", light.horizon);
    program.Set("u_GroundColour", light.ground);
    program.Set("u_AmbientSky", light.ambientSky);
    program.Set("u_AmbientOverhead", light.ambientOverhead);
    program.Set("u_AmbientGround", light.ambientGround);
    program.Set("u_FogColour", light.fogColour);
    program.Set("u_Exposure", light.exposure);
    program.Set("u_Fog", c.fog);
    program.Set("u_FogFar", c.fogFar);
    program.Set("u_ShadowOn", c.shadows ? 1.0f : 0.0f);
    program.Set("u_KeepsReflectance", c.keepsReflectance ? 1.0f : 0.0f);
    program.Set("u_ShadowParams", shadowParams);
    program.Set("u_ShadowTail", shadowTail);
    program.Set("u_MainTex", 0);
    program.Set("u_ShadowMap", 1);
    program.Set("u_ShadowDepth", static_cast<int>(kShadowDepthUnit));
    program.Set("u_PaintMask", 2);
    program.Set("u_LightCount", c.lightCount);
    glUniform4fv(program.Location("u_LightPosition"), Light::kMaxLights, glm::value_ptr(c.lightPosition[0]));
    glUniform4fv(program.Location("u_LightDirection"), Light::kMaxLights, glm::value_ptr(c.lightDirection[0]));
    glUniform4fv(program.Location("u_LightColour"), Light::kMaxLights, glm::value_ptr(c.lightColour[0]));
    return program;
}

void Renderer::Impl::DrawBatches(std::span<const DrawItem> list, bool shadowPass) {
    if (list.empty()) {
        return;
    }
    // Every pose of the pass goes up in one buffer; each batch then points its instance attributes at its own
    // part. Refilling the buffer for every batch would make the driver wait for the draws before it.
    instances.clear();
    for (const auto& item : list) {
        instances.push_back({item.matrix, glm::vec4(item.uvOffset, 0.0f, 0.0f)});
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), instances.data(), GL_STREAM_DRAW);
    size_t start = 0;
    const Material* bound = nullptr;
    const MaterialValues* boundValues = nullptr;
    const MaterialValues* boundSlotValues = nullptr;
    Program* program = shadowPass ? &shadowCaster : nullptr;
    bool boundSingle = false;
    while (start < list.size()) {
        size_t end = start + 1;
        while (end < list.size() && list[end].SameBatch(list[start])) {
            ++end;
        }
        const DrawItem& first = list[start];
        UploadMesh(*first.mesh);
        const Mesh::SubMesh sub{first.firstIndex, first.indexCount};
        if (sub.indexCount > 0 && static_cast<size_t>(sub.firstIndex) + sub.indexCount <= first.mesh->gpu->indexCount) {
            const bool single = end - start == 1;
            if (shadowPass && single != boundSingle) {
                program = single ? &shadowCasterSingle : &shadowCaster;
                glUseProgram(program->id);
            } else if (!shadowPass && (first.material != bound || first.values != boundValues || first.slotValues != boundSlotValues ||
                                       single != boundSingle)) {
                program = &BindMaterial(*first.material, first.values, first.slotValues, single);
                bound = first.material;
                boundValues = first.values;
                boundSlotValues = first.slotValues;
            }
            boundSingle = single;
            if (program->posedByUniforms) {
                program->Set("u_Model", first.matrix);
                if (!shadowPass) {
                    program->Set("u_UvOffset", first.uvOffset);
                }
            }
            glFrontFace(first.mirrored ? GL_CCW : GL_CW);
            glBindVertexArray(first.mesh->gpu->vertexArray);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            SetInstanceLayout(start);
            auto count = static_cast<GLsizei>(end - start);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(sub.firstIndex) * sizeof(uint32_t)), count);
            ++stats.drawCalls;
            int triangles = static_cast<int>(sub.indexCount / 3) * count;
            if (shadowPass) {
                ++stats.shadowDrawCalls;
                stats.shadowTriangles += triangles;
            }
            stats.triangles += triangles;
            if (countByGroup) {
                CountByGroup(list.subspan(start, end - start), static_cast<int>(sub.indexCount / 3), shadowPass);
            }
        }
        start = end;
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

void Renderer::Impl::RenderShadows(const Camera& camera) {
    const QualityLevel& quality = Quality::Current();
    shadowOn = false;
    if (Quality::Shadows() == ShadowQuality::Disable || glm::length(light.sunColour) < 0.01f || light.towardsSun.y <= 0.02f) {
        return;
    }
    int resolution = std::clamp(quality.shadowResolution, 256, 8192);
    if (resolution != shadowResolution) {
        glDeleteTextures(1, &shadowMap);
        glDeleteFramebuffers(1, &shadowFramebuffer);
        shadowResolution = resolution;
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, resolution, resolution, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (shadowDepthSampler == 0) {
            glGenSamplers(1, &shadowDepthSampler);
            glSamplerParameteri(shadowDepthSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glSamplerParameteri(shadowDepthSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glSamplerParameteri(shadowDepthSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(shadowDepthSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(shadowDepthSampler, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        }
    }

    float reach = std::min(quality.shadowDistance, camera.farClip);
    SunShadowFit fit = SunShadowFit::For(camera, light.towardsSun, reach, resolution);
    glm::mat4 lightViewProj = fit.worldToClip;
    float texel = fit.texel;
    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    shadowMatrix = bias * lightViewProj;
    float fadeEnd = reach;
    shadowParams = {1.0f / static_cast<float>(resolution), 0.0008f, fadeEnd * 0.8f, fadeEnd};
    shadowTail = {fit.depth, SunShadowFit::kTailFrom, SunShadowFit::kTailTo, SunShadowFit::LongShadowFade(light.towardsSun.y)};
    shadowNormalBias = texel * 1.5f;

    // Casters inside the light's box, seen with the camera's layers, whose shadows fall into the camera's view.
    ShadowReceivers receivers = ShadowReceivers::For(camera, light.towardsSun, reach);
    receivers.longest = 2.0f * fit.radius;
    Collect(camera, Frustum::FromMatrix(lightViewProj), true, &receivers);
    std::ranges::sort(items, [](const DrawItem& a, const DrawItem& b) {
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        if (a.firstIndex != b.firstIndex)
            return a.firstIndex < b.firstIndex;
        return a.indexCount != b.indexCount ? a.indexCount < b.indexCount : a.mirrored < b.mirrored;
    });
    for (auto& item : items) {
        item.material = nullptr;  // a caster's material does not matter: batch by mesh alone
        item.values = nullptr;
        item.slotValues = nullptr;
    }
    MergeSmallBatches(true);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, resolution, resolution);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowCasterSingle.id);
    shadowCasterSingle.Set("u_ViewProj", lightViewProj);
    glUseProgram(shadowCaster.id);
    shadowCaster.Set("u_ViewProj", lightViewProj);
    DrawBatches(items, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowOn = true;
}

void Renderer::Impl::SetLights(const Camera& camera, const Frustum& frustum) {
    CameraUniforms& c = cameraUniforms;
    c.lightPosition = {};
    c.lightDirection = {};
    c.lightColour = {};
    int count = 0;
    for (const auto& [lamp, share] : Light::Lighting(camera, frustum)) {
        const Transform& t = lamp->GetTransform();
        float half = glm::radians(std::clamp(lamp->spotAngle, 1.0f, 179.0f)) * 0.5f;
        bool spot = lamp->type == Light::Type::Spot;
        const auto slot = static_cast<size_t>(count++);
        c.lightPosition[slot] = glm::vec4(t.Position(), lamp->range);
        c.lightDirection[slot] = glm::vec4(t.Forward(), spot ? std::cos(half) : -2.0f);
        c.lightColour[slot] = glm::vec4(lamp->colour * lamp->intensity * share, spot ? std::cos(half * 0.5f) : 1.0f);
    }
    c.lightCount = count;
}

void Renderer::Impl::DrawSky(const Camera& camera) {
    const Material& material = skyMaterial ? *skyMaterial : defaultSky;
    glUseProgram(sky.id);
    glm::mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    sky.Set("u_InvViewProj", glm::inverse(viewProj));
    sky.Set("u_SunDir", light.towardsSun);
    sky.Set("u_FogColour", light.fogColour);
    sky.Set("u_HorizonHaze", kHorizonHaze);
    sky.Set("u_Time", static_cast<float>(std::fmod(Time::RealTime(), 10000.0)));
    glUniformMatrix3fv(sky.Location("u_SkyRotation"), 1, GL_FALSE, glm::value_ptr(skyRotation));
    for (const char* name : {"_ColorZenith", "_ColorHorizon", "_ColorNadir", "_ColorCloud", "_SunMoonColor", "_SunMoonColor2"}) {
        sky.Set(name, material.GetColour(name, defaultSky.GetColour(name)));
    }
    for (const char* name :
         {"_ZenithBlendPower", "_NadirBlendPower", "_DistanceFadePower", "_Scaling", "_Scaling2", "_StarVisibility", "_CloudCover"}) {
        sky.Set(name, material.GetFloat(name, defaultSky.GetFloat(name)));
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    FullScreen();
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::DrawStream(const std::vector<float>& vertices, const std::vector<uint32_t>& indices, const Material& material) {
    if (indices.empty()) {
        return;
    }
    BindMaterial(material, nullptr, nullptr);
    glDisable(GL_CULL_FACE);
    const InstanceData identity;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(InstanceData), &identity, GL_STREAM_DRAW);
    glBindVertexArray(streamArray);
    glBindBuffer(GL_ARRAY_BUFFER, streamVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr, 1);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(indices.size() / 3);
}

namespace {

void PushVertex(std::vector<float>& out, const glm::vec3& p, const glm::vec3& n, const glm::vec4& c, const glm::vec2& uv) {
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y, 0.0f});
}

void PushQuad(std::vector<uint32_t>& out, uint32_t base) {
    out.insert(out.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
}

}  // namespace

void Renderer::Impl::DrawLines(const Camera& camera) {
    glm::vec3 eye = camera.GetTransform().Position();
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    for (const auto& ref : RenderLists::Get().lines) {
        if (!ref || ref->points.size() < 2 || (camera.cullingMask & (1u << (ref->Owner().Layer() & 31))) == 0) {
            continue;
        }
        const LineRenderer& line = *ref;
        vertices.clear();
        indices.clear();
        const glm::mat4& toWorld = line.GetTransform().LocalToWorld();
        float along = 0.0f;
        float half = std::max(line.width, 0.0f) * 0.5f;
        for (size_t i = 0; i + 1 < line.points.size(); ++i) {
            glm::vec3 a = line.worldSpace ? line.points[i] : glm::vec3(toWorld * glm::vec4(line.points[i], 1.0f));
            glm::vec3 b = line.worldSpace ? line.points[i + 1] : glm::vec3(toWorld * glm::vec4(line.points[i + 1], 1.0f));
            glm::vec3 d = b - a;
            float length = glm::length(d);
            if (length < 1e-5f) {
                continue;
            }
            glm::vec3 facing = line.flat ? glm::vec3(0.0f, 1.0f, 0.0f) : Maths::Normalise(eye - (a + b) * 0.5f);
            glm::vec3 side = Maths::Normalise(glm::cross(d / length, facing)) * half;
            float u0 = along / std::max(line.width, 1e-3f);
            along += length;
            float u1 = along / std::max(line.width, 1e-3f);
            auto base = static_cast<uint32_t>(vertices.size() / kFloatsPerVertex);
            PushVertex(vertices, a + side, facing, line.colour, {u0, 0.0f});
            PushVertex(vertices, a - side, facing, line.colour, {u0, 1.0f});
            PushVertex(vertices, b + side, facing, line.colour, {u1, 0.0f});
            PushVertex(vertices, b - side, facing, line.colour, {u1, 1.0f});
            PushQuad(indices, base);
        }
        DrawStream(vertices, indices, line.material ? *line.material : lineMaterial);
    }
}

void Renderer::Impl::DrawParticles(const Camera& camera) {
    const Transform& t = camera.GetTransform();
    glm::vec3 right = t.Right();
    glm::vec3 up = t.Up();
    int limit = Quality::Current().particleLimit;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    for (const auto& ref : RenderLists::Get().particles) {
        if (!ref || ref->Particles().empty() || (camera.cullingMask & (1u << (ref->Owner().Layer() & 31))) == 0) {
            continue;
        }
        const ParticleSystem& system = *ref;
        vertices.clear();
        indices.clear();
        int count = 0;
        for (const auto& p : system.Particles()) {
            if (++count > limit) {
                break;
            }
            float k = system.lifetime > 0.0f ? std::clamp(p.age / system.lifetime, 0.0f, 1.0f) : 1.0f;
            float size = glm::mix(system.startSize, system.endSize, k) * 0.5f;
            glm::vec4 colour = glm::mix(system.startColour, system.endColour, k);
            auto base = static_cast<uint32_t>(vertices.size() / kFloatsPerVertex);
            glm::vec3 n = -t.Forward();
            PushVertex(vertices, p.position + (-right + up) * size, n, colour, {0.0f, 0.0f});
            PushVertex(vertices, p.position + (right + up) * size, n, colour, {1.0f, 0.0f});
            PushVertex(vertices, p.position + (-right - up) * size, n, colour, {0.0f, 1.0f});
            PushVertex(vertices, p.position + (right - up) * size, n, colour, {1.0f, 1.0f});
            PushQuad(indices, base);
        }
        const Material& material = system.material ? *system.material : particleMaterial;
        DrawStream(vertices, indices, material);
    }
}

void Renderer::Impl::RenderCamera(Camera& camera) {
    const Transform& t = camera.GetTransform();
    glm::mat4 viewProj = camera.WorldToClip();
    Frustum frustum = Frustum::FromMatrix(viewProj);
    Collect(camera, frustum, false);
    std::vector<DrawItem> blended;
    std::erase_if(items, [&](const DrawItem& item) {
        if (item.material->IsBlended()) {
            blended.push_back(item);
            return true;
        }
        return false;
    });
    std::ranges::sort(items, [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material)
            return a.material < b.material;
        if (a.values != b.values)
            return a.values < b.values;
        if (a.slotValues != b.slotValues)
            return a.slotValues < b.slotValues;
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        if (a.firstIndex != b.firstIndex)
            return a.firstIndex < b.firstIndex;
        if (a.indexCount != b.indexCount)
            return a.indexCount < b.indexCount;
        return a.mirrored < b.mirrored;
    });
    MergeSmallBatches(false);
    OrderFrontToBack();
    std::ranges::stable_sort(blended, [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    GroupBlended(blended, viewProj);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glm::vec4 clearColour = camera.clear == Camera::Clear::Colour ? camera.background : glm::vec4(light.fogColour, 1.0f);
    glClearColor(clearColour.r, clearColour.g, clearColour.b, clearColour.a);
    switch (camera.clear) {
        case Camera::Clear::Sky:
        case Camera::Clear::Colour:
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::Clear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::Clear::Nothing:
            break;
    }

    CameraUniforms& uniforms = cameraUniforms;
    ++uniforms.stamp;
    uniforms.viewProj = viewProj;
    uniforms.cameraPosition = t.Position();
    uniforms.keepInView = camera.keepInView ? glm::vec4(*camera.keepInView, 1.0f) : glm::vec4(0.0f);
    // The post chain's haze lies over the screen's picture alone: a camera drawing into a picture (a mirror) keeps
    // its own fog, or its far street would stand out clear of the haze the windscreen shows.
    uniforms.fog = hazeInPost && !camera.target ? glm::vec4(light.fog.x, light.fog.y, 0.0f, light.fog.w) : light.fog;
    // The haze is whole before a perspective camera's far plane, so the view never ends in a cut through the hills.
    // An orthographic camera (the map looking down on the plan) sees its whole picture at one depth: its haze stays
    // as the scene sets it, or the plan would fade out round its middle.
    uniforms.fogFar = {light.fogCeiling, 1e9f, 2e9f, 0.0f};
    if (camera.projection == Camera::Projection::Perspective) {
        const float farPlane = std::max(camera.farClip, camera.nearClip + 1.0f);
        uniforms.fog.y = std::min(uniforms.fog.y, farPlane * 0.95f);
        uniforms.fog.x = std::min(uniforms.fog.x, uniforms.fog.y - 1.0f);
        uniforms.fogFar.y = farPlane * 0.8f;
        uniforms.fogFar.z = farPlane * 0.95f;
    }
    uniforms.shadows = shadowOn && camera.drawShadows && Quality::Shadows() != ShadowQuality::Disable;
    uniforms.keepsReflectance = !camera.target;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0 + kShadowDepthUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glBindSampler(kShadowDepthUnit, shadowDepthSampler);
    glActiveTexture(GL_TEXTURE0);
    SetLights(camera, frustum);

    DrawBatches(items, false);
    if (camera.clear == Camera::Clear::Sky) {
        DrawSky(camera);
    }
    DrawBatches(blended, false);
    DrawLines(camera);
    DrawParticles(camera);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The post chain rebuilds points from depth as offsets from the camera: its view without the move to the camera.
    glm::mat4 turn = camera.ViewMatrix();
    turn[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    lastInvViewProj = glm::inverse(camera.ProjectionMatrix() * turn);
    lastCameraPosition = t.Position();
    lastFogFar = uniforms.fogFar;
}

std::pair<GLuint, glm::ivec2> Renderer::Impl::RunEffect(const PostEffect& effect, GLuint source, glm::ivec2 sourceSize, GLuint base) {
    auto found = postPrograms.find(effect.fragmentBody);
    if (found == postPrograms.end()) {
        std::string fragment = std::string(Shaders::kPostPrelude) + effect.fragmentBody;
        found = postPrograms.emplace(effect.fragmentBody, Link(Shaders::kFullScreenVertex, fragment, effect.name)).first;
    }
    Program& program = found->second;
    glm::ivec2 size = glm::max(glm::ivec2(glm::vec2(scene.size) * std::clamp(effect.scale, 0.05f, 1.0f)), glm::ivec2(1));
    // A buffer of the pass's size that holds neither its source nor the group's base; each size keeps its own, so
    // nothing is remade.
    auto free = std::ranges::find_if(temps, [&](const Target& t) { return t.size == size && t.colour != source && t.colour != base; });
    if (free == temps.end()) {
        temps.emplace_back();
        free = temps.end() - 1;
        free->Ensure(size, false, false);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, free->framebuffer);
    glViewport(0, 0, size.x, size.y);
    glUseProgram(program.id);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, scene.depth);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, scene.colour);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, base);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    program.Set("_MainTex", 0);
    program.Set("_CameraDepthTexture", 1);
    program.Set("_SceneTex", 2);
    program.Set("_BaseTex", 3);
    program.Set("_MainTex_TexelSize", glm::vec4(1.0f / glm::vec2(sourceSize), glm::vec2(sourceSize)));
    program.Set("_InvViewProj", lastInvViewProj);
    program.Set("_CameraWS", lastCameraPosition);
    program.Set("_NightGlow", light.nightGlow);
    program.Set("_FogColour", light.fogColour);
    program.Set("_FogFar", lastFogFar);
    program.Set("_Time", static_cast<float>(std::fmod(Time::RealTime(), 3600.0)));
    for (const auto& entry : effect.values.Floats()) {
        program.Set(entry.name, entry.value);
    }
    for (const auto& entry : effect.values.Colours()) {
        program.Set(entry.name, entry.value);
    }
    SetSceneFog(effect, program);
    int unit = 4;
    for (const auto& entry : effect.values.Textures()) {
        GLuint texture = entry.value ? TextureOf(*entry.value) : whiteTexture;
        if (unit < 8) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, texture);
            program.Set(entry.name, unit++);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    FullScreen();
    return {free->colour, size};
}

bool Renderer::Impl::Runs(const PostEffect& effect) const {
    if (!effect.enabled || !Quality::Current().postEffects) {
        return false;
    }
    switch (effect.sceneFog) {
        case PostEffect::SceneFog::Height:
            return !light.heightFog || light.heightFog->enabled;
        case PostEffect::SceneFog::Stylized:
            return !light.stylizedFog || light.stylizedFog->enabled;
        case PostEffect::SceneFog::None:
            break;
    }
    switch (effect.volumeEffect) {
        case PostEffect::VolumeEffect::Bloom:
            return !post.bloom || post.bloom->enabled;
        case PostEffect::VolumeEffect::AmbientOcclusion:
            return !post.ambientOcclusion || post.ambientOcclusion->enabled;
        case PostEffect::VolumeEffect::None:
            break;
    }
    return true;
}

void Renderer::Impl::SetSceneFog(const PostEffect& effect, Program& program) {
    if (effect.sceneFog == PostEffect::SceneFog::Height && light.heightFog) {
        const HeightFogSettings& fog = *light.heightFog;
        float above = lastCameraPosition.y - fog.height;
        program.Set("_HeightParams", glm::vec4(fog.height, above, above <= 0.0f ? 1.0f : 0.0f, fog.density * 0.005f));
        program.Set("_FogColor", fog.colour);
        program.Set("_StartDistance", -std::max(fog.startDistance, 0.0f));
    } else if (effect.sceneFog == PostEffect::SceneFog::Stylized && light.stylizedFog) {
        const glm::vec4* made = effect.values.FindColour("_FogParams");
        glm::vec4 params = made ? *made : glm::vec4(0.0f, 0.0f, 300.0f, 0.0f);
        params.x = light.stylizedFog->density;
        program.Set("_FogParams", params);
        program.Set("_Spread", light.stylizedFog->spread);
    }
    const std::optional<EffectStrength>& strength = effect.volumeEffect == PostEffect::VolumeEffect::Bloom ? post.bloom
                                                    : effect.volumeEffect == PostEffect::VolumeEffect::AmbientOcclusion
                                                        ? post.ambientOcclusion
                                                        : std::nullopt;
    if (strength && effect.values.FindFloat("_Intensity") != nullptr) {
        program.Set("_Intensity", strength->intensity);
    }
}

void Renderer::Impl::Grade(Renderer& renderer, GLuint source, glm::ivec2 sourceSize, const Target& into) {
    bool effects = Quality::Current().postEffects;
    AntiAliasing mode = effects ? renderer.antiAliasing : AntiAliasing::None;
    const ColourGrading& g = post.grading;
    bool grading = effects && g.enabled;
    glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer);
    glViewport(0, 0, into.size.x, into.size.y);
    if (!grading && mode == AntiAliasing::None) {
        // Nothing to grade or smooth (Low has no post effects): a plain copy, a quarter cheaper than grading with
        // neutral values, as a software rasteriser runs all of a shader's arithmetic for every pixel.
        if (history.framebuffer != 0) {
            history.Release();
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source);
        Program& plain = LinkedOnce(copy, Shaders::kFullScreenVertex, Shaders::kCopyFragment, "copy");
        glUseProgram(plain.id);
        plain.Set("u_Source", 0);
        FullScreen();
        return;
    }
    Program& grade = GradeProgram(std::clamp(static_cast<int>(mode), 0, 3));
    glUseProgram(grade.id);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, history.colour != 0 ? history.colour : whiteTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    grade.Set("u_Source", 0);
    grade.Set("u_History", 1);
    grade.Set("u_Texel", 1.0f / glm::vec2(sourceSize));
    // The last frame blends in only while it matches the picture's size; the first frame after a change has none.
    bool temporal = mode == AntiAliasing::Temporal && history.size == into.size;
    grade.Set("u_Smooth", glm::vec2(0.0f, temporal ? 0.5f : 0.0f));
    grade.Set("u_Grade", grading ? glm::vec4(g.saturation, g.contrast, g.vignette, g.brightness) : glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
    grade.Set("u_Tint", grading ? g.tint * g.brightness : glm::vec3(1.0f));
    FullScreen();
    if (mode == AntiAliasing::Temporal) {
        history.Ensure(into.size, false, false);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, into.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, history.framebuffer);
        glBlitFramebuffer(0, 0, into.size.x, into.size.y, 0, 0, into.size.x, into.size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // The interface draws into whatever is bound after the post chain: that must be the picture again.
        glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer);
    } else if (history.framebuffer != 0) {
        history.Release();
    }
}

void Renderer::Impl::PostProcess(Renderer& renderer) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    const Target& into = toWindow ? window : output;
    GLuint source = scene.colour;
    glm::ivec2 sourceSize = scene.size;
    if (tempsFor != scene.size) {
        // The screen changed size: the passes' buffers are made anew at the new sizes.
        for (auto& temp : temps) {
            temp.Release();
        }
        temps.clear();
        tempsFor = scene.size;
    }
    GLuint base = scene.colour;
    for (const auto& effect : renderer.postEffects) {
        if (effect && Runs(*effect)) {
            if (effect->startsGroup) {
                base = source;
            }
            std::tie(source, sourceSize) = RunEffect(*effect, source, sourceSize, base);
        }
    }
    int level = std::clamp(renderer.upscaler, 0, static_cast<int>(kUpscalerLevels.size()) - 1);
    bool smoothing = Quality::Current().postEffects && renderer.antiAliasing != AntiAliasing::None;
    if (scene.size == into.size || (level == 0 && !smoothing)) {
        // Grading alone reads one texel a pixel, so it stretches the picture to the screen as it goes: a pass at
        // the 3D buffer's size and a copy would each cost more than that one pass.
        if (graded.framebuffer != 0) {
            graded.Release();
        }
        Grade(renderer, source, sourceSize, into);
        return;
    }
    // Smoothing and grading at the 3D buffer's size, where the edges are, and for its share of the pixels; then
    // stretched to the screen, or with an upscaler brought up along its edges and sharpened.
    graded.Ensure(scene.size, false, false);
    Grade(renderer, source, sourceSize, graded);
    glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer);
    glViewport(0, 0, into.size.x, into.size.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, graded.colour);
    if (level == 0) {
        Program& plain = LinkedOnce(copy, Shaders::kFullScreenVertex, Shaders::kCopyFragment, "copy");
        glUseProgram(plain.id);
        plain.Set("u_Source", 0);
        FullScreen();
        return;
    }
    LinkedOnce(upscale, Shaders::kFullScreenVertex, Shaders::kUpscaleFragment, "upscale");
    glUseProgram(upscale.id);
    upscale.Set("u_Source", 0);
    upscale.Set("u_Texel", 1.0f / glm::vec2(graded.size));
    upscale.Set("u_Sharpness", kUpscalerLevels[static_cast<size_t>(level)].sharpness);
    FullScreen();
}

std::vector<Ref<Camera>> Renderer::Impl::EnabledCameras() {
    std::vector<Ref<Camera>> cameras;
    for (const auto& camera : RenderLists::Get().cameras) {
        if (camera && camera->Draws()) {
            cameras.push_back(camera);
        }
    }
    std::ranges::stable_sort(cameras, [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
    stats.cameras = static_cast<int>(cameras.size());
    return cameras;
}

Ref<Camera> Renderer::Impl::ShadowCamera(const std::vector<Ref<Camera>>& cameras) {
    // The shadow map follows the main camera, or else the first that draws to the screen.
    if (Ref<Camera> main = Camera::Main()) {
        return main;
    }
    for (const auto& camera : cameras) {
        if (!camera->target) {
            return camera;
        }
    }
    return {};
}

void Renderer::Impl::DrawCameras(const std::vector<Ref<Camera>>& cameras, glm::ivec2 sceneSize) {
    glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
    glViewport(0, 0, sceneSize.x, sceneSize.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const auto& ref : cameras) {
        if (!ref) {
            continue;  // a hook may destroy a camera
        }
        Camera& camera = *ref;
        CallLogged("Camera before render", [&] {
            camera.beforeRender.Raise(camera);
            Camera::BeforeAnyRender().Raise(camera);
        });
        if (!ref || !camera.Draws()) {
            continue;
        }
        glm::ivec2 size = sceneSize;
        if (camera.target) {
            EnsureRenderTarget(*camera.target);
            glBindFramebuffer(GL_FRAMEBUFFER, camera.target->gpu->framebuffer);
            size = {camera.target->Width(), camera.target->Height()};
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
        }
        glm::vec4 v = glm::clamp(camera.viewport, glm::vec4(0.0f), glm::vec4(1.0f));
        glm::ivec4 pixels(v.x * size.x, v.y * size.y, std::max(1.0f, v.z * size.x), std::max(1.0f, v.w * size.y));
        glViewport(pixels.x, pixels.y, pixels.z, pixels.w);
        glEnable(GL_SCISSOR_TEST);
        glScissor(pixels.x, pixels.y, pixels.z, pixels.w);
        RenderCamera(camera);
        glDisable(GL_SCISSOR_TEST);
        CallLogged("Camera after render", [&] {
            camera.afterRender.Raise(camera);
            Camera::AfterAnyRender().Raise(camera);
        });
    }
}

void Renderer::Impl::DrawScene(Renderer& renderer, World& world, const std::vector<Ref<Camera>>& cameras, glm::ivec2 sceneSize) {
    Impl& r = *this;
    r.ReadScene(world);
    r.post = PostVolume::BlendAll({renderer.grading, r.light.heightFog, r.light.stylizedFog, std::nullopt, std::nullopt});
    r.light.heightFog = r.post.heightFog;
    r.light.stylizedFog = r.post.stylizedFog;

    r.hazeInPost = std::ranges::any_of(renderer.postEffects, [&r](const std::shared_ptr<PostEffect>& effect) {
        return effect && effect->sceneFog == PostEffect::SceneFog::Stylized && r.Runs(*effect);
    });

    r.shadowOn = false;
    Ref<Camera> shadowCamera = r.ShadowCamera(cameras);
    r.leadCamera = shadowCamera ? &*shadowCamera : nullptr;
    if (shadowCamera) {
        r.HoldCrowd(*shadowCamera, Quality::Current().crowdDetailed);
    }
    if (shadowCamera && shadowCamera->drawShadows) {
        r.RenderShadows(*shadowCamera);
    }
    r.shadowFeatures = r.shadowOn ? kShadows | (Quality::Shadows() == ShadowQuality::All ? kSoftShadows : 0u) : 0u;
    r.SetShadowed(r.shadowOn);
    r.DrawCameras(cameras, sceneSize);

    if (renderer.waitForFinish) {
        glFinish();  // what the cameras cost is not counted against the post chain
    }
    auto postStarted = std::chrono::steady_clock::now();
    r.PostProcess(renderer);
    if (renderer.waitForFinish) {
        glFinish();
        r.stats.postMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - postStarted).count();
    }
}

Renderer::Renderer(World& world, RenderDevice* device) : impl(std::make_unique<Impl>()), world(&world) {
    impl->device = device;
    systemId = world.AddSystem(FramePhase::Render, "renderer", [this] { Render(); });
}

Renderer::~Renderer() { world->RemoveSystem(systemId); }

void Renderer::SetScreenSize(glm::ivec2 size) { impl->screen = glm::max(size, glm::ivec2(1)); }
glm::ivec2 Renderer::ScreenSize() const { return impl->screen; }
const FrameStats& Renderer::LastFrame() const { return impl->stats; }
glm::ivec2 Renderer::SceneSize() const { return impl->scene.size; }

void Renderer::Render() {
    if (!drawing) {
        return;
    }
    auto started = std::chrono::steady_clock::now();
    Impl& r = *impl;
    r.stats = FrameStats{};
    r.countByGroup = countByGroup;
    r.mergeSmallItems = mergeSmallItems;
    r.groupOfRoot.clear();
    if (r.device) {
        r.screen = r.device->DrawableSize();
    }
    Camera::SetScreenSize(r.screen);
    const QualityLevel& quality = Quality::Current();
    std::vector<Ref<Camera>> cameras = r.EnabledCameras();
    int level = std::clamp(upscaler, 0, static_cast<int>(kUpscalerLevels.size()) - 1);
    float share = level > 0 ? kUpscalerLevels[static_cast<size_t>(level)].renderScale : quality.renderScale;
    glm::vec2 scale = glm::clamp(share * dynamicScale, glm::vec2(0.25f), glm::vec2(1.0f));
    if (std::ranges::any_of(cameras, [](const Ref<Camera>& camera) { return camera && camera->fullResolution && !camera->target; })) {
        scale = glm::vec2(1.0f);
    }
    // A chosen resolution is the 3D buffer's size; it never exceeds the screen, over which the interface draws.
    glm::ivec2 base = sceneResolution ? glm::min(glm::max(*sceneResolution, glm::ivec2(1)), r.screen) : r.screen;
    glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::vec2(base) * scale), glm::ivec2(1));
    r.scene.Ensure(sceneSize, true);
    // Shown on a window, the final pass and the interface draw into the window's own buffer, which spares a copy
    // of the whole screen every frame and a screen-sized buffer to copy from.
    r.toWindow = r.device != nullptr && present;
    if (r.toWindow) {
        r.window.size = r.screen;
        if (r.output.framebuffer != 0) {
            r.output.Release();
        }
    } else {
        r.output.Ensure(r.screen, false);
    }
    if (drawScene) {
        r.DrawScene(*this, *world, cameras, sceneSize);
    } else {
        // Only the interface shows: it draws over a screen buffer cleared to black. No camera drew, so the frame's
        // time says nothing of what the scene costs.
        r.stats.cameras = 0;
        const Target& into = r.toWindow ? r.window : r.output;
        glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer);
        glViewport(0, 0, into.size.x, into.size.y);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    CallLogged("Renderer overlay", [&] { overlay.Raise(); });
    if (r.toWindow) {
        // Waits for the picture to be drawn; the swap then waits for the display too.
        glFinish();
        r.stats.drawnMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        r.device->Present();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, r.toWindow ? 0 : r.output.framebuffer);
    if (waitForFinish) {
        glFinish();
    }
    if (GLenum error = glGetError(); error != GL_NO_ERROR && !r.reportedGlError) {
        r.reportedGlError = true;  // once: a fault that repeats every frame would drown the log
        Log::Error("OpenGL reported error 0x{:x} while drawing a frame", error);
    }
    r.stats.programs = r.ProgramCount();
    r.stats.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (waitForFinish || !r.device || !present) {
        r.stats.drawnMs = r.stats.cpuMs;  // nothing waited for the display: all of it was drawing
    }
}

Image Renderer::Capture() const {
    Image image;
    const Target& output = impl->toWindow ? impl->window : impl->output;
    if (output.framebuffer == 0 && !impl->toWindow) {
        return image;  // nothing drawn yet
    }
    image.width = output.size.x;
    image.height = output.size.y;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // OpenGL's rows run from the bottom; an image's from the top.
    size_t row = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height / 2; ++y) {
        std::swap_ranges(image.pixels.begin() + static_cast<ptrdiff_t>(y * row),
                         image.pixels.begin() + static_cast<ptrdiff_t>((y + 1) * row),
                         image.pixels.begin() + static_cast<ptrdiff_t>((image.height - 1 - y) * row));
    }
    return image;
}

}  // namespace Engine
