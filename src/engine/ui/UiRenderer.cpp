#include "engine/ui/UiRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuInternal.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/ShaderInternal.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {

const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Colour;
uniform vec2 u_Screen;
uniform mat4 u_WorldToClip;
uniform bool u_World;
uniform vec2 u_UvScale;
uniform vec3 u_Eye;
uniform float u_Lift;
out vec2 v_Uv;
out vec4 v_Colour;
void main() {
    v_Uv = a_Uv * u_UvScale;
    v_Colour = a_Colour;
    // In the scene, a corner comes a little towards the eye along its own line of sight: it stays on the same pixel,
    // only nearer in depth.
    vec3 lifted = a_Position + (u_Eye - a_Position) * u_Lift;
    gl_Position = u_World ? u_WorldToClip * vec4(lifted, 1.0) : vec4(a_Position.xy / u_Screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Letters in the scene lie a few millimetres in front of the board they are written on (a stop's flag, a shelter's
// fascia). A kilometre from the town's middle, the depth of a point worked out in single precision from its world
// position is good to some 7 mm at 25 m and 2 cm at 60 m, so board and letters cut through each other and leave
// letters broken or gone, differently at every stop. The letters are drawn as if this fraction of their distance
// nearer, a little more than that error: 1 cm at 25 m, 2.4 cm at 60 m, while the name on the back of a 6 cm flag
// stays behind it.
constexpr float kLiftTowardsEye = 4e-4f;

// From the anisotropic filtering extension, which the core headers leave out.
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxTextureMaxAnisotropy = 0x84FF;

}  // namespace

/// A bitmap's texture, kept with the bitmap. Made in a context since closed, it is made anew and its name is not
/// freed, as it belonged to the context that is gone.
struct BitmapGpu {
    uint32_t context = LiveContext();
    GLuint id = 0;
    uint32_t version = 0;
    int rows = 0;  ///< of the bitmap, from the bottom, that the texture holds

    BitmapGpu() = default;
    BitmapGpu(const BitmapGpu&) = delete;
    BitmapGpu& operator=(const BitmapGpu&) = delete;
    ~BitmapGpu() {
        if (id != 0 && context == LiveContext()) {
            glDeleteTextures(1, &id);
        }
    }
};

struct UiRenderer::Gpu {
    GLuint program = 0;
    GLint screenUniform = -1;
    GLint worldUniform = -1;
    GLint worldToClipUniform = -1;
    GLint uvScaleUniform = -1;
    GLint eyeUniform = -1;
    GLint liftUniform = -1;
    OverlayMesh mesh;
    int drawCalls = 0;
    int triangles = 0;
    bool failed = false;
    std::optional<float> slantFiltering;

    ~Gpu() {
        if (program != 0) {
            glDeleteProgram(program);
            mesh.Destroy();
        }
    }

    bool Ready() {
        if (program != 0 || failed) {
            return !failed;
        }
        program = LinkProgram(kVertex, kOverlayFragment, "interface");
        if (program == 0) {
            failed = true;
            return false;
        }
        screenUniform = glGetUniformLocation(program, "u_Screen");
        worldUniform = glGetUniformLocation(program, "u_World");
        worldToClipUniform = glGetUniformLocation(program, "u_WorldToClip");
        uvScaleUniform = glGetUniformLocation(program, "u_UvScale");
        eyeUniform = glGetUniformLocation(program, "u_Eye");
        liftUniform = glGetUniformLocation(program, "u_Lift");
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "u_Texture"), 0);
        mesh.Create({3, sizeof(UiVertex), offsetof(UiVertex, position), offsetof(UiVertex, uv), offsetof(UiVertex, colour)});
        return true;
    }

    void Bind(Bitmap& bitmap) {
        if (bitmap.gpu && bitmap.gpu->context != LiveContext()) {
            bitmap.gpu.reset();
        }
        if (!bitmap.gpu) {
            Create(bitmap);
        } else if (RowsFor(bitmap) > bitmap.gpu->rows) {
            Grow(bitmap);
        } else {
            glBindTexture(GL_TEXTURE_2D, bitmap.gpu->id);
        }
        if (bitmap.gpu->version != bitmap.Version()) {
            UploadChanges(bitmap);
        }
        if (bitmap.DrawnOnly() && !bitmap.PixelsLetGo()) {
            bitmap.LetPixelsGo();
        }
    }

    /// The rows of `bitmap` its texture holds: those in use and up to an eighth of its height more, so that the
    /// screens' atlas page, half full in a drive, holds half a page of the driver's memory (8 MB of 16.8).
    static int RowsFor(const Bitmap& bitmap) {
        const int step = std::max(bitmap.Height() / 8, 1);
        return std::min(bitmap.Height(), (bitmap.RowsUsed() / step + 1) * step);
    }

    /// A new texture for `bitmap`, bound, with no pixels yet.
    GLuint NewTexture(const Bitmap& bitmap, int rows) {
        const GLuint id = CreateOverlayTexture();
        if (const int levels = bitmap.MipLevels(); levels > 1) {
            // Letters in the scene are seen far smaller than drawn and at a slant: from their smaller copies, and
            // along the slant where the device can, so that they blur together instead of breaking up.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
            if (const float slant = SlantFiltering(); slant > 1.0f) {
                glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropy, slant);
            }
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.Width(), rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        return id;
    }

    void Create(Bitmap& bitmap) {
        bitmap.gpu = std::make_shared<BitmapGpu>();
        const int rows = RowsFor(bitmap);
        bitmap.gpu->id = NewTexture(bitmap, rows);
        bitmap.gpu->rows = rows;
        if (bitmap.PixelsLetGo()) {
            Log::Error("An interface picture of {} x {} px is wanted on the GPU again, but its pixels were let go after they were uploaded",
                       bitmap.Width(), bitmap.Height());
            return;
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bitmap.Width(), rows, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.Pixels().data());
        bitmap.ClearChangedRows();
        bitmap.gpu->version = bitmap.Version();
        if (bitmap.MipLevels() > 1) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    }

    /// A texture tall enough for the rows now in use, holding what the last one did: the pixels, while the bitmap
    /// has them; once they are gone, the last texture's rows copied on the GPU, the new rows clear, and the patches
    /// still to come (`UploadChanges`) over them.
    void Grow(Bitmap& bitmap) {
        if (!bitmap.PixelsLetGo()) {
            Create(bitmap);
            return;
        }
        BitmapGpu& held = *bitmap.gpu;
        const int rows = RowsFor(bitmap);
        const GLuint grown = NewTexture(bitmap, rows);
        GLint reading = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, held.id, 0);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, bitmap.Width(), held.rows);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
        glDeleteFramebuffers(1, &framebuffer);
        // Cleared a few rows at a time, not in one buffer the size of the new rows.
        constexpr int kRowsAtOnce = 32;
        const std::vector<uint8_t> clear(static_cast<size_t>(bitmap.Width()) * kRowsAtOnce * 4, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int row = held.rows; row < rows; row += kRowsAtOnce) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, bitmap.Width(), std::min(kRowsAtOnce, rows - row), GL_RGBA, GL_UNSIGNED_BYTE,
                            clear.data());
        }
        glDeleteTextures(1, &held.id);
        held.id = grown;
        held.rows = rows;
        held.version = 0;  // for the patches and the smaller copies
    }

    /// Uploads the rows changed since the last upload, or the patches blitted since the pixels went.
    static void UploadChanges(Bitmap& bitmap) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (!bitmap.PixelsLetGo()) {
            const auto [from, to] = bitmap.ChangedRows();
            if (to > from) {
                const size_t row = static_cast<size_t>(bitmap.Width()) * 4;
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, from, bitmap.Width(), to - from, GL_RGBA, GL_UNSIGNED_BYTE,
                                bitmap.Pixels().data() + row * static_cast<size_t>(from));
            }
        }
        for (const Bitmap::Patch& patch : bitmap.TakePatches()) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, patch.x, patch.y, patch.width, patch.height, GL_RGBA, GL_UNSIGNED_BYTE, patch.pixels.data());
        }
        bitmap.ClearChangedRows();
        if (bitmap.MipLevels() > 1) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        bitmap.gpu->version = bitmap.Version();
    }

    /// How many samples along a slant the device takes (anisotropic filtering), at most 4; 1 where it has none.
    float SlantFiltering() {
        if (slantFiltering) {
            return *slantFiltering;
        }
        slantFiltering = 1.0f;
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (name != nullptr && std::string_view(name) == "GL_EXT_texture_filter_anisotropic") {
                GLfloat most = 1.0f;
                glGetFloatv(kMaxTextureMaxAnisotropy, &most);
                slantFiltering = std::clamp(most, 1.0f, 4.0f);
            }
        }
        return *slantFiltering;
    }

    void Upload(const DrawList& list) {
        glBindVertexArray(mesh.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)), list.vertices.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)), list.indices.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(0);
    }

    void DrawBatches(const std::vector<DrawBatch>& batches) {
        glBindVertexArray(mesh.vertexArray);
        glActiveTexture(GL_TEXTURE0);
        for (const DrawBatch& batch : batches) {
            if (batch.indexCount == 0 || !batch.texture) {
                continue;
            }
            Bind(*batch.texture);
            // Sprites place themselves on the whole bitmap; its texture may hold only its lower rows.
            glUniform2f(uvScaleUniform, 1.0f, static_cast<float>(batch.texture->Height()) / static_cast<float>(batch.texture->gpu->rows));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(batch.firstIndex) * sizeof(uint32_t)));
            ++drawCalls;
            triangles += static_cast<int>(batch.indexCount / 3);
        }
        glBindVertexArray(0);
    }
};

UiRenderer::UiRenderer(World& world, Renderer& renderer) : world(&world), renderer(&renderer), gpu(std::make_unique<Gpu>()) {
    renderer.overlay.Add(*this, [this] { Draw(); });
    Camera::AfterAnyRender().Add(*this, [this](Camera& camera) { DrawWorld(camera); });
    UiSystem::Of(world).SetDrawnElsewhere(true);
}

UiRenderer::~UiRenderer() {
    renderer->overlay.RemoveAll(*this);
    Camera::AfterAnyRender().RemoveAll(*this);
    if (auto* system = UiSystem::Find(*world)) {
        system->SetDrawnElsewhere(false);
    }
}

int UiRenderer::LastDrawCalls() const { return gpu->drawCalls; }
int UiRenderer::LastTriangles() const { return gpu->triangles; }

int UiRenderer::RowsOnGpu(const Bitmap& bitmap) { return bitmap.gpu && bitmap.gpu->context == LiveContext() ? bitmap.gpu->rows : 0; }

const DrawList& UiRenderer::ListOfThisFrame() {
    UiSystem& system = UiSystem::Of(*world);
    if (builtFrame == Time::Frame()) {
        return system.LastDrawList();
    }
    builtFrame = Time::Frame();
    gpu->drawCalls = 0;
    gpu->triangles = 0;
    if (system.ScreenSize() != renderer->ScreenSize()) {
        system.SetScreenSize(renderer->ScreenSize());
        system.LayoutAll();
    }
    const DrawList& list = system.BuildDrawList();
    if (gpu->Ready()) {
        gpu->Upload(list);
    }
    return list;
}

void UiRenderer::DrawWorld(const Camera& camera) {
    // Names and markers in the scene are read in the main view: a mirror's small, turned picture would only draw
    // (and count) them once more.
    if (&camera.GetWorld() != world || Camera::Main().Get() != &camera) {
        return;
    }
    const DrawList& list = ListOfThisFrame();
    if (list.worldBatches.empty() || !gpu->Ready()) {
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gpu->program);
    glUniform1i(gpu->worldUniform, 1);
    glm::mat4 worldToClip = camera.WorldToClip();
    glUniformMatrix4fv(gpu->worldToClipUniform, 1, GL_FALSE, &worldToClip[0][0]);
    const glm::vec3 eye = camera.GetTransform().Position();
    glUniform3f(gpu->eyeUniform, eye.x, eye.y, eye.z);
    glUniform1f(gpu->liftUniform, kLiftTowardsEye);
    gpu->DrawBatches(list.worldBatches);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void UiRenderer::Draw() {
    const DrawList& list = ListOfThisFrame();
    if (list.screenBatches.empty() || !gpu->Ready()) {
        return;
    }
    glm::ivec2 size = list.screenSize;
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gpu->program);
    glUniform1i(gpu->worldUniform, 0);
    glUniform2f(gpu->screenUniform, float(size.x), float(size.y));
    gpu->DrawBatches(list.screenBatches);
    glDisable(GL_BLEND);
}

}  // namespace Engine
