#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/DrawList.h"

namespace Engine {

class Canvas;
class Graphic;
class Object;
class World;

/// Lets a component on a hit graphic's object refuse hits at some points (a ring, a pie sector).
class IHitTestFilter {
public:
    virtual ~IHitTestFilter() = default;
    /// `local` is in the element's own units, relative to its pivot.
    [[nodiscard]] virtual bool IsHitValid(glm::vec2 screen, glm::vec2 local) const = 0;
};

/// The interface of one world: its canvases, their layout once a frame (layout phase) and their drawing after the
/// 3D (render phase), and hit tests. It lives on an object of the persistent scene, made with the first canvas.
class UiSystem : public Component {
public:
    struct Hit {
        Ref<Graphic> graphic;
        Ref<Object> object;
    };

    /// The system of `world`, made on first use.
    [[nodiscard]] static UiSystem& Of(World& world);
    [[nodiscard]] static UiSystem* Find(World& world);

    /// px of the screen or window; 1920 x 1080 until the host says otherwise.
    void SetScreenSize(glm::ivec2 size);
    [[nodiscard]] glm::ivec2 ScreenSize() const { return screenSize; }

    /// Enabled canvases, lowest sorting order first.
    [[nodiscard]] std::vector<Ref<Canvas>> Canvases() const;
    void LayoutAll();
    void LayoutCanvas(Canvas& canvas);

    /// Builds the frame's triangles from the present layout.
    const DrawList& BuildDrawList();
    /// The frame's triangles: those the interface renderer built while it drew, or, with none drawing, built now
    /// from the present layout once a frame, on first asking (a game without a renderer never draws its interface).
    [[nodiscard]] const DrawList& LastDrawList();
    /// Set while an interface renderer builds the list itself.
    void SetDrawnElsewhere(bool value) { drawnElsewhere = value; }

    /// Graphics under a screen point that take hits, topmost first: those of screen canvases, then those of world
    /// canvases where the main camera's ray through the point crosses them (what stands in front of them in the
    /// scene does not hide them).
    [[nodiscard]] std::vector<Hit> Raycast(glm::vec2 screen) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class Canvas;
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

    std::vector<Ref<Canvas>> canvases;
    glm::ivec2 screenSize{1920, 1080};
    DrawList drawList;
    bool drawnElsewhere = false;
    int64_t builtFrame = -1;
    int layoutSystem = 0;
    uint64_t nextEnableOrder = 1;
};

}  // namespace Engine
