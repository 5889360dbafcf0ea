// The bus maker's materials, and the pictures that belong to them: the mirrors' tone and the plastics' grain.

#include "buses/BusMaker.h"

#include <fmt/format.h>

namespace Bake::Buses {

/// The colour of the dials' glow that lights the cab after dark, linear RGB: a warm amber.
constexpr std::array<float, 3> kCabNightTint = {1.0f, 0.72f, 0.45f};

Image BusMaker::MirrorView() {
    constexpr int w = 16, h = 32;
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float fx = (static_cast<float>(x) + 0.5f) / w, fy = (static_cast<float>(y) + 0.5f) / h;
            float tone = 1.0f - 0.25f * fy;
            float rim = std::min({fx, 1.0f - fx, fy, 1.0f - fy});
            tone *= 0.8f + 0.2f * std::clamp(rim * 8.0f, 0.0f, 1.0f);
            image.Set(x, y, glm::vec4(glm::vec3(tone), 1.0f));
        }
    return image;
}

Image BusMaker::Grain() {
    constexpr int n = 128, cells = 16, cell = n / cells;
    // A soft stipple: a tone at each corner of a grid that wraps round the tile, blended smoothly between them, with
    // a faint speck in each pixel. Its swing is small, so that the plastic reads as one even surface with a fine
    // texture; the deep pebbles it once had read as stone from the seat.
    auto corner = [&](int i, int j) { return Bake::Grain((i + cells) % cells, (j + cells) % cells, 11); };
    Image grain(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) / cell, fy = (static_cast<float>(y) + 0.5f) / cell;
            const int i = static_cast<int>(fx), j = static_cast<int>(fy);
            const float u = Smooth(0.0f, 1.0f, fx - static_cast<float>(i)), v = Smooth(0.0f, 1.0f, fy - static_cast<float>(j));
            const float stipple =
                glm::mix(glm::mix(corner(i, j), corner(i + 1, j), u), glm::mix(corner(i, j + 1), corner(i + 1, j + 1), u), v);
            const float tone = 0.84f + 0.07f * (stipple - 0.5f) + 0.03f * (Bake::Grain(x, y, 5) - 0.5f);
            grain.Set(x, y, glm::vec4(glm::vec3(tone), 1.0f));
        }
    return grain;
}

void BusMaker::GrainUv(Mesh& mesh) {
    for (auto& v : mesh.vertices) {
        const glm::vec3 n = glm::abs(v.normal), p = v.position / kGrainTile;
        v.uv = n.y >= n.x && n.y >= n.z ? glm::vec2(p.x, p.z) : n.x >= n.z ? glm::vec2(p.z, p.y) : glm::vec2(p.x, p.y);
    }
}

void BusMaker::Materials() {
    auto& m = bus.materials;
    m["Paint"] = MakeMaterial(glm::vec4(1.0f), 0.15f, 0.32f);
    m["Paint"].clearCoat = 0.5f;
    m["Paint"].texture = d.name + "Livery.png";
    m["Paint"].extras = {{"paintMask", d.name + "PaintMask.png"},
                         {"primaryColor", {d.primary.r, d.primary.g, d.primary.b}},
                         {"secondaryColor", {d.secondary.r, d.secondary.g, d.secondary.b}}};
    m["Trim"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.45f);
    // Black plastic and rubber with a soft sheen: a stronger coat mirrored the sky as much as the glass beside
    // it at a glancing angle, and the pillars melted into the window band.
    m["Trim"].clearCoat = 0.12f;
    // The window band and pillars are seen from inside too.
    m["Trim"].doubleSided = true;
    for (const char* glass : {"Glass", "WindscreenGlass"}) {
        bool front = std::string_view(glass) == "WindscreenGlass";
        // The saloon's glass is a light tint that mirrors little head on, so that by day the lit saloon and the
        // passengers aboard read through the rear and side windows from the chase camera.
        m[glass] = MakeMaterial(front ? glm::vec4(0.05f, 0.07f, 0.08f, 0.8f) : glm::vec4(0.06f, 0.075f, 0.085f, 0.5f), 0.0f, 0.04f);
        m[glass].blend = true;
        m[glass].extras = {{"reflection", front ? 0.9 : 0.5}};
        m[glass].doubleSided = true;
    }
    m["Lamps"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.15f);
    m["Lamps"].extras = {{"shader", "Kelvor/BusLightsControlled"},
                         {"lampAttribute", "_LAMP"},
                         {"lamps",
                          {{"Position", 1},
                           {"LowBeam", 2},
                           {"HighBeam", 3},
                           {"IndicatorLeft", 4},
                           {"IndicatorRight", 5},
                           {"Brake", 6},
                           {"Reverse", 7},
                           {"Interior", 8}}}};
    // Lamps sit flush in the skin, whose shadow covers theirs.
    m["Lamps"].extras["castShadows"] = false;
    m["Interior"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.8f);
    // The saloon under its ceiling lamps shows through the windows after dark. Its seats and poles stand under the
    // roof, in the body's own shadow; by day the glass all round lets in enough of the sky that from the chase
    // camera the rows of seats read through the rear window.
    m["Interior"].extras = {{"nightLight", 0.85}, {"windowLight", 0.75}, {"castShadows", false}};
    m["Wheel"] = MakeMaterial(glm::vec4(1.0f), 0.1f, 0.55f);
    // The cab's mouldings are smooth plastic with a soft sheen and a fine texture. A glossy finish caught the
    // light through the windscreen and read as one flat grey sheet from the seat; a fully matt one read as stone.
    m["Dashboard"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.55f);
    m["Dashboard"].clearCoat = 0.06f;
    m["Dashboard"].texture = d.name + "Grain.png";
    // The cab under the roof gets the daylight through the windscreen and the door, and after dark only the warm
    // glow of its dials, so that the wheel, the console and the dash still read apart from the driver's seat while
    // the dials and the road ahead are the brightest things in view. At nearly half its own colour the cab had
    // stood lit as by day at dusk, round a dark road.
    m["Dashboard"].extras = {{"lampAttribute", "_LAMP"},
                             {"lamps", {{"IndicatorLeft", 4}, {"IndicatorRight", 5}}},
                             {"nightLight", 0.2},
                             {"nightTint", kCabNightTint},
                             {"windowLight", 1.0}};
    for (size_t i = 0; i < d.doors.size(); ++i)
        m["Dashboard"].extras["lamps"][fmt::format("Door{}", i)] = 10 + static_cast<int>(i);
    // The steering wheel's rim and spokes: the same fine texture, worn to a smooth grip with a sheen where the hands
    // go, so that its roundness shows.
    m["Grip"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.36f);
    m["Grip"].clearCoat = 0.1f;
    m["Grip"].texture = d.name + "Grain.png";
    m["Grip"].extras = {{"windowLight", 1.0}, {"nightLight", 0.15}, {"nightTint", kCabNightTint}};
    atlasFile = d.name + "Atlas.png";
    // Dials and badges: pictures from the atlas, cut out where it is clear.
    m["Decals"] = MakeMaterial(glm::vec4(1.0f), 0.3f, 0.3f);
    m["Decals"].texture = atlasFile;
    m["Decals"].alphaCutoff = 0.5f;
    // The dials and panels of the dashboard, backlit after dark.
    m["Instruments"] = m["Decals"];
    m["Instruments"].extras = {{"nightLight", 1.0}, {"windowLight", 0.6}};
    // The company's name and logo on the flanks, lettered on the paint; the game gives it its picture.
    m["Livery"] = MakeMaterial(glm::vec4(1.0f), 0.1f, 0.35f);
    m["Livery"].texture = d.name + "LiveryDecal.png";
    m["Livery"].blend = true;  // blended, so that small letters far off thin out instead of breaking up
    // The dark under the bus where it meets the road: sky light does not reach there.
    m["ContactShadow"] = MakeMaterial({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 1.0f);
    m["ContactShadow"].blend = true;
    m["HeadlightBeam"] = HeadlightBeamMaterial();
    m["HeadlightBeam"].emissive = {1.0f, 0.7f, 0.36f};  // the lane in the lamps' warm light
    // A mirror shows the street behind as bright as it is there, whatever light falls on the glass: lit like a
    // panel, it stood dark in the bus's own shade beside the windscreen.
    m["Mirror"] = MakeMaterial({0.8f, 0.85f, 0.9f, 1.0f}, 1.0f, 0.05f);
    m["Mirror"].unlit = true;
    m["Mirror"].extras = {{"flippedU", true}, {"textureSize", {256, 512}}};
    // A mirror while the settings give it no camera: silvered glass, lit as everything round it is, mirroring
    // the sky's colour and showing no picture of its own.
    m["MirrorFallback"] = MakeMaterial({0.5f, 0.54f, 0.58f, 1.0f}, 0.0f, 0.1f);
    m["MirrorFallback"].clearCoat = 1.0f;
    m["MirrorFallback"].texture = d.name + "MirrorView.png";
    m["MirrorFallback"].extras = {{"windowLight", 0.6}};
}

}  // namespace Bake::Buses
