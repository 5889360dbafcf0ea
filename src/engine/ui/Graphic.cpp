#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"

namespace Engine {

// Dereferences without a check, so it relies on Awake having made sure of the RectTransform.
RectTransform& Graphic::Rect() const { return *GetComponent<RectTransform>(); }

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) {
        Owner().AddComponent<RectTransform>();
    }
}

// The present tint is read first, because Tint() depends on the fields overwritten below. A fade
// from 1 to 0 that is interrupted halfway therefore goes on from 0.5 without a jump.
void Graphic::CrossFadeTint(glm::vec4 tint, float seconds) {
    tintFrom = Tint();
    tintTo = tint;
    tintStart = Time::RealTime();
    tintSeconds = std::max(0.0f, seconds);
}

glm::vec4 Graphic::Tint() const {
    // Covers a graphic that never faded and a fade of zero seconds: the target applies at once,
    // and the division below never sees zero.
    if (tintSeconds <= 0.0f) {
        return tintTo;
    }
    float t = std::clamp(float((Time::RealTime() - tintStart) / tintSeconds), 0.0f, 1.0f);
    return tintFrom + (tintTo - tintFrom) * t;
}

// --- UiImage --------------------------------------------------------------------------------------------------

LayoutSizes UiImage::CalculateLayout(int axis, const RectTransform&) {
    const Sprite& shown = ActiveSprite();
    // A plain colour or a sliced panel can take any size, so it asks for none.
    if (!shown.IsValid() || type == Type::Sliced) {
        return {0.0f, 0.0f, 0.0f};
    }
    return {0.0f, shown.NativeSize()[axis], 0.0f};
}

void UiImage::Populate(MeshBuilder& mesh, float) {
    Engine::Rect rect = Rect().LocalRect();
    glm::vec4 tint = DrawColour();
    const Sprite& chosen = ActiveSprite();
    // Declared at this level because `shown` may refer to it until the mesh is written.
    Sprite white;
    if (!chosen.IsValid()) {
        // From the atlas its canvas's letters come from, so that a board and its letters draw in one call.
        white = (mesh.InScene() ? Atlas::ForWorld() : Atlas::Shared()).White();
    }
    const Sprite& shown = chosen.IsValid() ? chosen : white;
    // Shrinks the longer side and keeps the centre: a square sprite in a 200 by 100 rectangle is
    // drawn 100 by 100, with 50 free on either side.
    if (preserveAspect && chosen.IsValid() && type != Type::Sliced && chosen.pixelSize.x > 0 && chosen.pixelSize.y > 0) {
        float aspect = chosen.pixelSize.x / chosen.pixelSize.y;
        glm::vec2 size = rect.Size();
        glm::vec2 fitted = size.x / size.y > aspect ? glm::vec2(size.y * aspect, size.y) : glm::vec2(size.x, size.x / aspect);
        glm::vec2 centre = rect.Centre();
        rect = {centre - fitted * 0.5f, centre + fitted * 0.5f};
    }
    switch (type) {
        case Type::Simple:
            mesh.Quad(rect, shown.uvMin, shown.uvMax, tint, shown.texture);
            break;
        case Type::Sliced:
            PopulateSliced(mesh, shown, rect, tint);
            break;
        case Type::Filled:
            PopulateFilled(mesh, shown, rect, tint);
            break;
    }
}

void UiImage::PopulateSliced(MeshBuilder& mesh, const Sprite& shown, const Engine::Rect& rect, glm::vec4 tint) {
    if (shown.border == glm::vec4(0.0f) || shown.pixelSize.x <= 0 || shown.pixelSize.y <= 0) {
        mesh.Quad(rect, shown.uvMin, shown.uvMax, tint, shown.texture);
        return;
    }
    // Border in units, shrunk where the rectangle is smaller than both borders together: by one factor on both
    // axes, so that round corners stay round (a thin bar keeps round ends, never pointed ones).
    glm::vec4 border = shown.border / shown.pixelsPerUnit * sliceScale;
    // For a bar of 100 by 10 with borders of 16, fitX is 1 and fitY is 10 / 32, so every border
    // becomes 5 and the middle row has no height.
    glm::vec2 size = rect.Size();
    float fitX = border.x + border.z > size.x ? size.x / (border.x + border.z) : 1.0f;
    float fitY = border.y + border.w > size.y ? size.y / (border.y + border.w) : 1.0f;
    float fit = std::min(fitX, fitY);
    float xs[4] = {rect.min.x, rect.min.x + border.x * fit, rect.max.x - border.z * fit, rect.max.x};
    float ys[4] = {rect.min.y, rect.min.y + border.y * fit, rect.max.y - border.w * fit, rect.max.y};
    // Texture cuts use the full border in pixels, not the shrunk one, so a smaller corner still
    // shows its whole picture.
    glm::vec2 uvPerPixel = (shown.uvMax - shown.uvMin) / shown.pixelSize;
    float us[4] = {shown.uvMin.x, shown.uvMin.x + shown.border.x * uvPerPixel.x, shown.uvMax.x - shown.border.z * uvPerPixel.x,
                   shown.uvMax.x};
    float vs[4] = {shown.uvMin.y, shown.uvMin.y + shown.border.y * uvPerPixel.y, shown.uvMax.y - shown.border.w * uvPerPixel.y,
                   shown.uvMax.y};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            mesh.Quad({{xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, tint, shown.texture);
        }
    }
}

void UiImage::PopulateFilled(MeshBuilder& mesh, const Sprite& shown, const Engine::Rect& rect, glm::vec4 tint) {
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return;
    }
    if (fillMethod != FillMethod::Radial) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Engine::Rect part = rect;
        glm::vec2 uvMin = shown.uvMin;
        glm::vec2 uvMax = shown.uvMax;
        // Rectangle and texture are cut by the same share, so the picture is uncovered and not
        // squeezed. At 0.25 a width of 200 shows its first 50 units, or its last 50 with
        // fillFromEnd.
        float length = rect.Size()[axis] * amount;
        float uvLength = (shown.uvMax[axis] - shown.uvMin[axis]) * amount;
        if (fillFromEnd) {
            part.min[axis] = rect.max[axis] - length;
            uvMin[axis] = shown.uvMax[axis] - uvLength;
        } else {
            part.max[axis] = rect.min[axis] + length;
            uvMax[axis] = shown.uvMin[axis] + uvLength;
        }
        mesh.Quad(part, uvMin, uvMax, tint, shown.texture);
        return;
    }
    // A fan from the centre, starting at the top, through the rectangle's edge.
    glm::vec2 centre = rect.Centre();
    glm::vec2 half = rect.Size() * 0.5f;
    auto uvAt = [&](glm::vec2 p) { return shown.uvMin + (shown.uvMax - shown.uvMin) * ((p - rect.min) / rect.Size()); };
    // Angle 0 points up. Dividing by the larger component puts the direction on the edge of a unit
    // square, which `half` then stretches: 45 degrees lands on the top right corner whatever the
    // proportions.
    auto edgeAt = [&](float angle) {
        glm::vec2 d{std::sin(angle), std::cos(angle)};
        float scale = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
        return centre + d * scale * half;
    };
    float sign = fillCounterClockwise ? -1.0f : 1.0f;
    float end = amount * 2.0f * std::numbers::pi_v<float>;
    std::vector<glm::vec2> corners{centre};
    // A full turn takes 32 steps and a quarter 8; very small fills still get two.
    int steps = std::max(2, static_cast<int>(std::ceil(amount * 32.0f)));
    for (int i = 0; i <= steps; ++i) {
        corners.push_back(edgeAt(sign * end * float(i) / float(steps)));
    }
    std::vector<glm::vec2> uvs;
    uvs.reserve(corners.size());
    for (auto c : corners) {
        uvs.push_back(uvAt(c));
    }
    mesh.Polygon(corners, uvs, tint, shown.texture);
}

}  // namespace Engine
