#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {

class InputSystem;
class Renderer;
class World;

/// The immediate-mode interface for debug panels: panels are code that redraws them every frame, inside
/// `onGui`, with the calls of `Gui`. One for each world, made on first use; it costs nothing while nobody draws.
/// It reads the mouse and keyboard of the current input system, and `ImmediateGuiRenderer` draws it over the frame.
class ImmediateGui : public Component {
public:
    ImmediateGui();
    ~ImmediateGui() override;

    [[nodiscard]] static ImmediateGui& Of(World& world);
    [[nodiscard]] static ImmediateGui* Find(World& world);

    /// Raised once a frame, in the late update, while the panels may draw.
    Event<> onGui;

    /// The screen in px; follows the renderer when one draws the panels.
    void SetScreenSize(glm::ivec2 size) { screenSize = size; }
    [[nodiscard]] glm::ivec2 ScreenSize() const { return screenSize; }
    /// Runs one frame of the panels now, as every frame does after the late update. `deltaTime` in s of real time.
    void RunFrame(float deltaTime);
    /// Whether the last frame drew anything.
    [[nodiscard]] bool HasDrawn() const { return drawn; }

    struct Context;
    [[nodiscard]] Context& Internal() const { return *context; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void FeedInput();

    std::unique_ptr<Context> context;
    int systemId = -1;
    glm::ivec2 screenSize{1280, 720};
    bool drawn = false;
};

/// Draws the panels of a world's `ImmediateGui` over the renderer's picture, after the interface.
class ImmediateGuiRenderer : public Trackable {
public:
    ImmediateGuiRenderer(World& world, Renderer& renderer);
    ImmediateGuiRenderer(const ImmediateGuiRenderer&) = delete;
    ImmediateGuiRenderer& operator=(const ImmediateGuiRenderer&) = delete;
    ~ImmediateGuiRenderer() override;

    [[nodiscard]] int LastDrawCalls() const { return drawCalls; }

    struct Gpu;

private:
    void Draw();

    World* world;
    Renderer* renderer;
    std::unique_ptr<Gpu> gpu;
    int drawCalls = 0;
};

/// The calls a panel draws with, valid inside `ImmediateGui::onGui`. Rows and columns nest; every control goes
/// into the innermost one. Controls that the player changes set the changed flag.
namespace Gui {

/// How a label is drawn.
enum class Style { Label, BoldItalic };

/// Sizes of one control or box in px; 0 leaves it at its own size.
struct Layout {
    float width = 0.0f;
    float height = 0.0f;
    bool expandWidth = false;
    bool expandHeight = false;
};

void BeginHorizontal(const Layout& layout = {});
void EndHorizontal();
void BeginVertical(const Layout& layout = {});
void EndVertical();
void Space(float pixels);
/// Takes what its row has left over, shared with the other flexible spaces of the row.
void FlexibleSpace();

void Label(std::string_view text, Style style = Style::Label, const Layout& layout = {});
/// A line across the box (`vertical` false) or down it.
void Separator(bool vertical);
/// Returns the text as edited; `readOnly` shows it in the label style and takes no edits.
[[nodiscard]] std::string TextField(std::string_view text, bool readOnly = false, const Layout& layout = {});
[[nodiscard]] bool Toggle(bool value, std::string_view label, const Layout& layout = {});
/// A row of buttons of which one is selected; returns the selected index.
[[nodiscard]] int Toolbar(int selected, std::span<const std::string> texts);
/// A grid of buttons of which one may be selected; returns the selected index, -1 for none.
[[nodiscard]] int SelectionGrid(int selected, std::span<const std::string> texts, int columns);

[[nodiscard]] bool Changed();
void SetChanged(bool value);
[[nodiscard]] bool Enabled();
void SetEnabled(bool value);
/// Multiplies the colour of what is drawn next.
[[nodiscard]] glm::vec4 Colour();
void SetColour(glm::vec4 value);

}  // namespace Gui

}  // namespace Engine
