// How the bus maker fits the destination displays at the front, the side and the tail.

#include "buses/BusMaker.h"

namespace Bake::Buses {

void BusMaker::RearDisplay() {
    float paneTop = RearPaneTop();
    if (d.TwoDecks()) {
        // Inside the top of the upper deck's rear window, as large as a single decker's behind its glass: the chase
        // camera stands level with the upper deck, where the number in the shallow lower pane read as a fleck.
        const float h = 0.34f, w = std::min(0.72f, 2.0f * FullPaneHalf() - 0.2f);
        auto at = On(2, false, 0.0f, d.upperWindowTop - BandInset() - 0.05f - h / 2);
        Node& node = bus.root.Child("DestinationDisplayRear", at.position - at.normal * kBehindRearGlass);
        DisplayFace(node, Frame(glm::vec3(0), at.normal), {w, h}, true, false, 0.06f);
        return;
    }
    if (d.tail.display == Tail::Display::Glass) {
        // Behind the top of the glass, as wide as the pane allows, the number lit through it.
        float h = 0.36f, w = std::min(0.72f, 2.0f * (RearPaneHalf() - RearPillar()) - 0.16f);
        float x = RearPillar() > 0.0f ? (RearPillar() + RearPaneHalf()) / 2 : 0.0f;  // a split pane's kerb side
        auto at = On(2, false, -x, paneTop - 0.04f - h / 2);
        Node& node = bus.root.Child("DestinationDisplayRear", at.position - at.normal * kBehindRearGlass);
        DisplayFace(node, Frame(glm::vec3(0), at.normal), {w, h}, true, false, 0.06f);
        return;
    }
    // Between the window's seal and the high brake lamp, with the housing's rim round it: the maker's rim, dark in the
    // trim or bright metal, tells the tails apart from the chase camera at no cost; a flush box has none.
    const glm::vec2 size = RearHousingSize();
    const float w = size.x, h = size.y, rim = kHousingRim, low = paneTop + 0.04f;
    auto at = On(2, false, 0.0f, low + rim + h / 2);
    float out = 0.006f;
    if (d.tail.display != Tail::Display::Flush) {
        const glm::vec3 colour = d.tail.display == Tail::Display::Bright ? kBrightRim : d.trim * 1.3f;
        body["Trim"].Append(Plate({w + 2.0f * rim, h + 2.0f * rim}, 0.03f, 0.05f).Colour(Rgba(colour)),
                            Frame(at.position - at.normal * 0.005f, at.normal));
        out = 0.03f;
    }
    Node& node = bus.root.Child("DestinationDisplayRear", at.position + at.normal * out);
    DisplayFace(node, Frame(glm::vec3(0), at.normal), {w, h}, true, false, 0.04f);
}

void BusMaker::DisplayFace(Node& node, const glm::mat4& facing, glm::vec2 size, bool number, bool text, float inset) {
    // Dark glass over unlit LEDs, in the body's trim: the panels cost no draw, and the node keeps only the boxes.
    Mesh quad = FacingQuad(size.x, size.y, {0.012f, 0.012f, 0.013f, 1.0f});
    details["Trim"].Append(quad, Translate(node.translation) * facing);
    const float margin = size.y * inset;
    // The number needs room for three digits; the stop's name takes the rest.
    const float numberWidth = text ? std::min(size.x * 0.32f, size.y * 1.35f) : size.x - 2 * margin;
    const glm::quat rotation = RotationOf(facing);
    auto box = [&](const char* role, float left, float width) {
        // Far enough in front of the panel that the letters never sink into it, even in a coarse depth buffer
        // from the chase camera's distance.
        Node& anchor = node.Child(node.name + role, glm::vec3(facing * glm::vec4(left + width / 2, 0.0f, 0.02f, 1.0f)));
        anchor.rotation = rotation;
        anchor.scale = {width, size.y - 2 * margin, 1.0f};
    };
    // The frame's -x is the viewer's left: the kerb side on the front and on the right flank.
    float left = -size.x / 2 + margin;
    if (number) {
        box("Number", left, numberWidth);
        left += numberWidth + margin;
    }
    if (text)
        box("Text", left, size.x / 2 - margin - left);
}

void BusMaker::FrontDisplay() {
    using Face = FaceDescription;
    float y = (d.windowTop + DisplayTop()) / 2;
    auto at = On(2, true, 0.0f, y);
    // A dome over the front stretches the band that holds the display, and the display with it.
    const float band = On(2, true, 0.0f, DisplayTop()).position.y - On(2, true, 0.0f, d.windowTop).position.y;
    float h = band * 0.8f, w = (half - d.planRadius) * 2 * 0.82f;
    float out = 0.004f;
    if (d.face.display == Face::Display::Hood) {
        // A shallow hood stands out over the windscreen and shades the display in it.
        float hoodH = band + 0.1f;
        Mesh hood = Box({w + 0.22f, hoodH, 0.16f}).Colour(Rgba(d.trim));
        body["Trim"].Append(hood, Frame(at.position + at.normal * 0.03f, at.normal));
        out = 0.115f;
        h = hoodH * 0.72f;
    }
    // The game lights the displays amber unless this empty node asks for white LEDs.
    if (d.face.leds == Face::Leds::White)
        bus.root.Child("DisplayLedsWhite");
    Node& node = bus.root.Child("DestinationDisplayFront", at.position + at.normal * out);
    glm::mat4 facing = Frame(glm::vec3(0), at.normal);
    if (d.face.display == Face::Display::Split) {
        // The route number in a box of its own on the kerb side, the destination beside it.
        float box = 0.46f, gap = 0.05f;
        DisplayFace(node, facing * Translate({-(w - box) / 2, 0, 0}), {box, h}, true, false);
        DisplayFace(node, facing * Translate({(box + gap) / 2, 0, 0}), {w - box - gap, h}, false, true);
        body["Trim"].Append(Box({gap * 0.6f, h, 0.01f}).Colour({0.2f, 0.2f, 0.22f, 1}),
                            Frame(at.position + at.normal * 0.006f, at.normal) * Translate({-(w - box) / 2 + box / 2 + gap / 2, 0, 0}));
        return;
    }
    DisplayFace(node, facing, {w, h}, true, true);
}

}  // namespace Bake::Buses
