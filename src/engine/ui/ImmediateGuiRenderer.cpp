/*
 * Draws the geometry that ImGui produced for a world's debug panels over the picture with OpenGL
 * ES 3. Construction hooks `Draw` into the renderer's overlay event and destruction unhooks it, so
 * the renderer has to outlive this object. A draw passes the screen size on for the next layout,
 * then replays ImGui's draw lists with one shader, one font texture and one mesh whose buffers are
 * refilled list by list. The GPU objects are made by the first draw that has panels to show.
 */
#include <GLES3/gl3.h>

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/ImmediateGuiInternal.h"
#include "engine/ui/ShaderInternal.h"

namespace Engine {
namespace {

// Positions arrive in px from the top left with y down, so y is flipped on the way to clip space:
// on a 1280 by 720 screen (0, 0) becomes (-1, 1) and (1280, 720) becomes (1, -1).
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Colour;
uniform vec2 u_Screen;
out vec2 v_Uv;
out vec4 v_Colour;
void main() {
    v_Uv = a_Uv;
    v_Colour = a_Colour;
    gl_Position = vec4(a_Position.x / u_Screen.x * 2.0 - 1.0, 1.0 - a_Position.y / u_Screen.y * 2.0, 0.0, 1.0);
}
)";

}  // namespace

struct ImmediateGuiRenderer::Gpu {
    GLuint program = 0;
    GLint screenUniform = -1;
    OverlayMesh mesh;
    GLuint font = 0;
    bool failed = false;

    // A non-zero program stands for the whole set, because `Ready` makes the mesh and the texture
    // only after the link succeeded.
    ~Gpu() {
        if (program != 0) {
            glDeleteProgram(program);
            mesh.Destroy();
            glDeleteTextures(1, &font);
        }
    }

    // Creates the GPU objects on the first call and tells whether they can be used. A failed link
    // is remembered, so later frames don't try it again.
    bool Ready(const ImmediateGui::Context& context) {
        if (program != 0 || failed) {
            return !failed;
        }
        program = LinkProgram(kVertex, kOverlayFragment, "debug panels'");
        if (program == 0) {
            failed = true;
            return false;
        }
        screenUniform = glGetUniformLocation(program, "u_Screen");
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "u_Texture"), 0);
        mesh.Create({2, sizeof(ImDrawVert), offsetof(ImDrawVert, pos), offsetof(ImDrawVert, uv), offsetof(ImDrawVert, col)});
        font = CreateOverlayTexture();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // This fills whichever texture is bound now, so it relies on `CreateOverlayTexture`
        // leaving the new one bound.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, context.fontWidth, context.fontHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     context.fontPixels.data());
        return true;
    }
};

ImmediateGuiRenderer::ImmediateGuiRenderer(World& world, Renderer& renderer)
    : world(&world), renderer(&renderer), gpu(std::make_unique<Gpu>()) {
    renderer.overlay.Add(*this, [this] { Draw(); });
}

ImmediateGuiRenderer::~ImmediateGuiRenderer() { renderer->overlay.RemoveAll(*this); }

void ImmediateGuiRenderer::Draw() {
    drawCalls = 0;
    ImmediateGui* gui = ImmediateGui::Find(*world);
    if (gui == nullptr) {
        return;
    }
    // The panels lay themselves out for the screen the next frame draws on.
    gui->SetScreenSize(renderer->ScreenSize());
    ImmediateGui::Context& context = gui->Internal();
    // `GetDrawData` reads the current ImGui context, so this panel set's own context has to be
    // selected first.
    ImGui::SetCurrentContext(context.imgui);
    const ImDrawData* data = ImGui::GetDrawData();
    // `Ready` is tested last, so nothing is created on the GPU until there is something to draw.
    if (!gui->HasDrawn() || data == nullptr || !data->Valid || !gpu->Ready(context)) {
        return;
    }
    const glm::ivec2 size = renderer->ScreenSize();
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that panels don't thin out the picture's alpha:
    // half-transparent over opaque gives 0.5 + 1 * 0.5 = 1, where the colour factors would give
    // 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gpu->program);
    glUniform2f(gpu->screenUniform, data->DisplaySize.x, data->DisplaySize.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu->font);
    glBindVertexArray(gpu->mesh.vertexArray);
    // The panels are laid out in the size they were given; the picture may be bigger on a dense screen.
    const float scaleX = static_cast<float>(size.x) / data->DisplaySize.x;
    const float scaleY = static_cast<float>(size.y) / data->DisplaySize.y;
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, gpu->mesh.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        // The index buffer binding belongs to the bound vertex array, so the array must be bound
        // before this loop.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->mesh.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& command : list->CmdBuffer) {
            if (command.UserCallback != nullptr || command.ElemCount == 0) {
                continue;
            }
            // With a layout of 1280 by 720 on a 2560 by 1440 picture both scales are 2: a clip
            // from y 100 to 200 becomes a scissor starting at 1440 - 400 = 1040 with a height of
            // 200. Empty or inverted clips are skipped, as `glScissor` rejects negative sizes.
            const ImVec4 clip = command.ClipRect;
            if (clip.z <= clip.x || clip.w <= clip.y) {
                continue;
            }
            // ImGui's clip rectangle has y down; the scissor's runs up from the bottom.
            glScissor(static_cast<GLint>(clip.x * scaleX), static_cast<GLint>(static_cast<float>(size.y) - clip.w * scaleY),
                      static_cast<GLsizei>((clip.z - clip.x) * scaleX), static_cast<GLsizei>((clip.w - clip.y) * scaleY));
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), indexType,
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(command.IdxOffset) * sizeof(ImDrawIdx)), 1);
            ++drawCalls;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace Engine
