#pragma once

// The state of one world's debug panels. Only the interface folder's .cpp files include this.

#include <imgui.h>

#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/ui/ImmediateGui.h"

namespace Engine {

struct ImmediateGui::Context {
    /// A row or column being drawn.
    struct Box {
        bool horizontal = false;
        ImGuiID id = 0;
        int items = 0;
        float start = 0.0f;     ///< px of width available where it began
        float minWidth = 0.0f;  ///< px
        int flexCount = 0;
        float flexUsed = 0.0f;  ///< px given to its flexible spaces this frame
    };
    /// What a row measured in its last frame, for sharing out its flexible space.
    struct RowMeasure {
        float fixedWidth = 0.0f;
        int flexCount = 0;
    };

    Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context();

    void BeginFrame();
    void EndFrame();
    /// Places the next item in the innermost box and gives it an identifier of its own.
    void BeforeItem();
    void AfterItem();
    void BeginBox(bool horizontal, const Gui::Layout& layout);
    void EndBox(bool horizontal);
    /// The width of a flexible space in the innermost row, from what the row measured last frame.
    [[nodiscard]] float FlexibleWidth();

    ImGuiContext* imgui = nullptr;
    ImFont* regular = nullptr;
    ImFont* boldItalic = nullptr;
    std::vector<unsigned char> fontPixels;  ///< RGBA
    int fontWidth = 0;
    int fontHeight = 0;
    std::vector<Box> boxes;
    std::unordered_map<ImGuiID, RowMeasure> rows, lastRows;
    int nextId = 0;
    bool changed = false;
    bool enabled = true;
    glm::vec4 colour{1.0f};
    std::vector<std::string> typed;  ///< text typed since the last frame
    bool listening = false;
};

}  // namespace Engine
