/*
 * Turns the city's JSON into street models made of flat quads and triangles, textured from an
 * atlas that is painted here in code. ReadCityDescription reads the styles before the streets,
 * because each building is checked against them. BuildStreet gives one street to a StreetBuilder,
 * which paints the tiles, sets the buildings side by side along x, bakes the occlusion and only
 * then moves the meshes into the model. Geometry names its tiles, so a tile has to be in the atlas
 * before a quad uses it. Wall and roof tiles are pale, so one tile serves buildings of different
 * colours through the vertex colour.
 */
#include "city/Buildings.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "kit/BakeError.h"
#include "kit/Occlusion.h"
#include "kit/Source.h"

namespace Bake {

namespace {

// The size of every tile but the awning's and the signs'. Brickwork repeats every 8 pixels both
// ways, and 64 and 72 are multiples of 8, so its joints line up where two wall tiles meet.
constexpr int kTileWidth = 64;
constexpr int kTileHeight = 72;

/// The wall under everything else: render with a little grain, or bricks. Drawn light; the vertex colour tints it.
Image Wall(bool brick, int seed) {
    Image tile(kTileWidth, kTileHeight, glm::vec4(1.0f));
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x) {
            float g = 0.93f + 0.07f * Grain(x, y, seed);
            if (brick) {
                // Courses are 4 pixels high and bricks 8 long, mortar included, and odd courses
                // shift by half a brick: the upright joints fall at x 7, 15 and so on in course 0,
                // and at 3, 11 and so on in course 1.
                int row = y / 4, shift = (row % 2) * 4;
                bool mortar = y % 4 == 3 || (x + shift) % 8 == 7;
                // The grain is looked up by brick and not by pixel, so a whole brick gets one
                // shade.
                float b = 0.72f + 0.14f * Grain((x + shift) / 8, row, seed + 7);
                g = mortar ? 1.0f : b;
            }
            tile.Set(x, y, glm::vec4(glm::vec3(g), 1.0f));
        }
    return tile;
}

// Takes two corners, the second left out of the pane, where FillRect takes a corner and a size.
// The square root brings the dark on early: a quarter of the way down, the colour is already half
// way to the room's.
void Glass(Image& tile, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
        float t = static_cast<float>(y - y0) / static_cast<float>(std::max(1, y1 - y0));
        // Sky reflected at the top, the dark room below.
        glm::vec3 c = glm::mix(glm::vec3(0.32f, 0.38f, 0.46f), glm::vec3(0.05f, 0.06f, 0.08f), std::sqrt(t));
        for (int x = x0; x < x1; ++x)
            tile.Set(x, y, glm::vec4(c, 1.0f));
    }
    // A diagonal glint.
    for (int k = 0; k < (x1 - x0) / 3; ++k)
        tile.Blend(x0 + 2 + k, y0 + 2 + k, glm::vec4(0.8f, 0.85f, 0.9f, 0.35f));
}

Image WindowTile(const BuildingStyle& style, int seed) {
    Image tile = Wall(style.brick, seed);
    const glm::vec4 frame(0.97f, 0.97f, 0.95f, 1.0f);
    // Tested before brick, so a glazed brick style keeps its brick wall but gets no arch.
    if (style.bigWindows) {
        tile.FillRect(4, 6, kTileWidth - 8, kTileHeight - 10, frame);
        Glass(tile, 6, 8, kTileWidth - 6, kTileHeight - 6);
        tile.FillRect(kTileWidth / 2 - 1, 8, 2, kTileHeight - 14, frame);
        return tile;
    }
    int x0 = 18, x1 = kTileWidth - 18, y0 = 14, y1 = kTileHeight - 16;
    if (style.brick) {
        // An arched head in lighter brick.
        float cx = (x0 + x1) / 2.0f, r = (x1 - x0) / 2.0f + 3;
        // With x from 18 to 46 and y0 at 14, r is 17 and both circles centre on (32, 28). The
        // second, of radius 14, is as wide as the window and leaves a 3 pixel rim of the first.
        // The glass starts at y 28, where the arch meets the upright sides, and covers the
        // circle's lower half.
        tile.FillCircle(cx, static_cast<float>(y0) + r - 3, r, glm::vec4(0.95f, 0.93f, 0.9f, 1.0f));
        tile.FillCircle(cx, static_cast<float>(y0) + r - 3, r - 3, glm::vec4(0.1f, 0.1f, 0.12f, 1.0f));
        Glass(tile, x0, y0 + static_cast<int>(r) - 3, x1, y1);
    } else {
        tile.FillRect(x0 - 3, y0 - 3, x1 - x0 + 6, y1 - y0 + 6, frame);
        Glass(tile, x0, y0, x1, y1);
    }
    // The bars go on after the glass, which would otherwise cover them.
    tile.FillRect((x0 + x1) / 2 - 1, y0, 2, y1 - y0, frame);
    tile.FillRect(x0, (y0 + y1) / 2 - 1, x1 - x0, 2, frame);
    tile.FillRect(x0 - 5, y1 + 2, x1 - x0 + 10, 3, glm::vec4(0.85f, 0.85f, 0.82f, 1.0f));  // sill
    return tile;
}

Image DoorTile(const BuildingStyle& style, int seed) {
    Image tile = Wall(style.brick, seed);
    int x0 = 20, x1 = kTileWidth - 20, y0 = 14;
    // Surround, leaf and step all run down to the tile's last row, which lies on the ground: doors
    // are used on the lowest storey only.
    tile.FillRect(x0 - 3, y0 - 3, x1 - x0 + 6, kTileHeight - y0 + 3, glm::vec4(0.95f, 0.95f, 0.93f, 1.0f));
    tile.FillRect(x0, y0, x1 - x0, kTileHeight - y0, glm::vec4(0.22f, 0.2f, 0.2f, 1.0f));
    Glass(tile, x0 + 4, y0 + 4, x1 - 4, y0 + 20);
    tile.FillRect(x1 - 8, y0 + 34, 3, 3, glm::vec4(0.9f, 0.8f, 0.4f, 1.0f));                     // handle
    tile.FillRect(x0 - 6, kTileHeight - 3, x1 - x0 + 12, 3, glm::vec4(0.7f, 0.7f, 0.7f, 1.0f));  // step
    return tile;
}

Image ShopTile() {
    Image tile(kTileWidth, kTileHeight, glm::vec4(0.95f, 0.95f, 0.93f, 1.0f));
    Glass(tile, 4, 6, kTileWidth - 4, kTileHeight - 14);
    // The riser starts at y 58. The goods are 12 or 18 pixels high and start at 46 or 40, so that
    // all of them stand on its top edge.
    tile.FillRect(0, kTileHeight - 14, kTileWidth, 14, glm::vec4(0.55f, 0.55f, 0.55f, 1.0f));  // stall riser
    // Goods behind the glass: a few warm blocks.
    for (int k = 0; k < 4; ++k)
        tile.FillRect(8 + k * 13, kTileHeight - 26 - (k % 2) * 6, 10, 12 + (k % 2) * 6,
                      glm::vec4(0.5f + 0.1f * static_cast<float>(k), 0.35f, 0.2f, 0.8f));
    return tile;
}

Image RoofTile() {
    Image tile(kTileWidth, kTileHeight, glm::vec4(1.0f));
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x) {
            // Roof tiles are 6 pixels high and 10 long, odd rows shifted by half a tile, with a
            // dark line at the foot of each row.
            int row = y / 6, shift = (row % 2) * 5;
            float shade = y % 6 == 5 ? 0.55f : 0.8f + 0.2f * Grain((x + shift) / 10, row, 3);
            tile.Set(x, y, glm::vec4(glm::vec3(shade), 1.0f));
        }
    return tile;
}

Image AwningTile() {
    // Half as high as the other tiles. The vertex colour tints the white and the grey stripes
    // alike, which gives an awning two tones of its one colour.
    Image tile(kTileWidth, kTileHeight / 2, glm::vec4(1.0f));
    for (int x = 0; x < kTileWidth; ++x)
        if ((x / 8) % 2 == 1)
            tile.FillRect(x, 0, 1, kTileHeight / 2, glm::vec4(0.55f, 0.55f, 0.55f, 1.0f));
    return tile;
}

// The index is the building's place in its street, so the board's colours come round again every
// fourth building. The text is centred but starts no nearer the left edge than 2 pixels: one 100
// pixels wide starts at 30.
Image SignTile(const std::string& text, int index) {
    const glm::vec4 colours[] = {{0.05f, 0.2f, 0.12f, 1}, {0.06f, 0.08f, 0.2f, 1}, {0.3f, 0.05f, 0.06f, 1}, {0.12f, 0.1f, 0.08f, 1}};
    Image tile(160, 24, colours[index % 4]);
    int w = Image::TextWidth(text, 2);
    tile.Text(std::max(2, (160 - w) / 2), 5, text, 2, glm::vec4(0.98f, 0.9f, 0.7f, 1.0f));
    return tile;
}

// A missing member means a gable, and "frontGable" is the file's word for Saw. Fail throws on an
// unknown word, so no return follows it.
BuildingStyle::Roof RoofOf(const SourceReader& reader, const std::string& key) {
    std::string roof = reader.Text(key, "gable");
    if (roof == "gable")
        return BuildingStyle::Roof::Gable;
    if (roof == "flat")
        return BuildingStyle::Roof::Flat;
    if (roof == "frontGable")
        return BuildingStyle::Roof::Saw;
    reader.Fail(key, fmt::format("is \"{}\"; a roof is \"gable\", \"frontGable\" or \"flat\"", roof));
}

/// Builds the quads of one street; each quad maps one whole atlas tile.
class StreetBuilder {
public:
    StreetBuilder(const CityDescription& city, const StreetDescription& street) : city(city), street(street) {}

    // Call it once on a builder, as it moves the meshes out. Tiles come first because Quad and
    // Triangle look up their places in the atlas, and occlusion comes after the last building so
    // that neighbours count for each other.
    BakedStreet Build() {
        Tiles();
        // The left edge of the next building: after one with three bays of 2.6 m it is 7.8. Its
        // last value is the length of the street.
        float x = 0.0f;
        for (size_t i = 0; i < street.buildings.size(); ++i)
            x += Building(street.buildings[i], x, static_cast<int>(i));
        Occlusion();
        BakedStreet result;
        result.model.name = street.name;
        result.model.root.name = street.name;
        Node& node = result.model.root.Child("Buildings");
        node.meshes = std::move(meshes);
        node.extras = {{"length", x}};
        auto& m = result.model.materials;
        // The materials and the image must carry the same file name, or the model would not find
        // its atlas.
        std::string file = street.name + "Atlas.png";
        // Walls, roofs and signs share one material and one draw; awnings are seen from below too.
        for (const char* name : {"Facade", "Awning"}) {
            Material material;
            material.roughness = 0.8f;
            material.texture = file;
            material.doubleSided = std::string_view(name) == "Awning";
            m[name] = material;
        }
        result.images.push_back({file, atlas.Compose()});
        return result;
    }

private:
    void Tiles() {
        int seed = 1;
        // A style's three tiles share a seed, so the grain round a window matches the blank
        // wall's. The map is sorted by name, which keeps the seeds the same from bake to bake; a
        // new style shifts the seeds of those sorted after it.
        for (const auto& [name, style] : city.styles) {
            atlas.Add("Window" + name, WindowTile(style, seed));
            atlas.Add("Door" + name, DoorTile(style, seed));
            atlas.Add("Wall" + name, Wall(style.brick, seed));
            ++seed;
        }
        atlas.Add("Shop", ShopTile());
        atlas.Add("Roof", RoofTile());
        atlas.Add("Awning", AwningTile());
        // Building forms the same sign name from the same index, so the two must change together.
        for (size_t i = 0; i < street.buildings.size(); ++i)
            if (!street.buildings[i].shop.empty())
                atlas.Add(fmt::format("Sign{}", i), SignTile(street.buildings[i].shop, static_cast<int>(i)));
    }

    /// A quad with a whole tile on it: a, b, c, d counter-clockwise from the front, starting bottom left.
    void Quad(const std::string& material, const std::string& tile, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
              const glm::vec3& colour, glm::vec2 uvScale = {1.0f, 1.0f}) {
        Mesh& mesh = meshes[material];
        // One flat normal from the two edges that meet at a: for a front, +x crossed with +y gives
        // +z. Quads share no vertices, since each needs its own normal and its own place in the
        // atlas.
        glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
        const glm::vec3* corners[4] = {&a, &b, &c, &d};
        const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // image rows run downwards
        auto base = static_cast<uint32_t>(mesh.vertices.size());
        for (int k = 0; k < 4; ++k) {
            Vertex v;
            v.position = *corners[k];
            v.normal = n;
            v.colour = glm::vec4(colour, 1.0f);
            glm::vec2 uv = uvs[k];
            // Scales the height as counted from the tile's foot: at 0.5 the bottom stays at 1 and
            // the top moves from 0 to 0.5, which shows the lower half. At 1 nothing changes.
            uv.y = 1.0f - (1.0f - uv.y) * uvScale.y;
            v.uv = atlas.Map(tile, uv);
            mesh.vertices.push_back(v);
        }
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    /// Returns the building's width.
    float Building(const BuildingDescription& b, float x0, int index) {
        // Throws for an undefined style; ReadCityDescription has turned those away before.
        const BuildingStyle& style = city.styles.at(b.style);
        const float bw = style.bayWidth, sh = style.storeyHeight;
        const float width = bw * static_cast<float>(b.bays), height = sh * static_cast<float>(b.storeys), depth = b.depth;
        const std::string window = "Window" + b.style, door = "Door" + b.style, wall = "Wall" + b.style;
        // The middle bay, or the one right of the middle for an even count: bay 1 of 3, bay 2 of
        // 4. A shop with a single bay has a door and no shop window.
        int doorBay = b.bays / 2;
        for (int s = 0; s < b.storeys; ++s) {
            float y0 = sh * static_cast<float>(s), y1 = y0 + sh;
            // Each bay gets one quad to the street and one to the yard. The yard's runs from xb to
            // xa so that it faces -z, and it shows a plain window where the front has shop glass.
            for (int k = 0; k < b.bays; ++k) {
                float xa = x0 + bw * static_cast<float>(k), xb = xa + bw;
                std::string tile = window;
                if (s == 0)
                    tile = k == doorBay ? door : (b.shop.empty() ? window : "Shop");
                // The shop tile is painted in its own colours, so white leaves them as they are.
                glm::vec3 tint = tile == "Shop" ? glm::vec3(1.0f) : b.wall;
                Quad("Facade", tile, {xa, y0, 0}, {xb, y0, 0}, {xb, y1, 0}, {xa, y1, 0}, tint);
                // The back, onto the yards.
                Quad("Facade", s == 0 && k == doorBay ? door : window, {xb, y0, -depth}, {xa, y0, -depth}, {xa, y1, -depth},
                     {xb, y1, -depth}, b.wall);
            }
            // Party walls: seen where a neighbour is lower.
            Quad("Facade", wall, {x0, y0, -depth}, {x0, y0, 0}, {x0, y1, 0}, {x0, y1, -depth}, b.wall);
            Quad("Facade", wall, {x0 + width, y0, 0}, {x0 + width, y0, -depth}, {x0 + width, y1, -depth}, {x0 + width, y1, 0}, b.wall);
        }
        if (!b.shop.empty()) {
            // The name over the shop, and a striped awning.
            float y = sh - 0.62f;
            // The board stands 6 cm before the wall and ends 12 cm below the next storey: from
            // 2.38 to 2.88 m up when storeys are 3 m high.
            std::string sign = fmt::format("Sign{}", index);
            Quad("Facade", sign, {x0 + 0.2f, y, 0.06f}, {x0 + width - 0.2f, y, 0.06f}, {x0 + width - 0.2f, y + 0.5f, 0.06f},
                 {x0 + 0.2f, y + 0.5f, 0.06f}, glm::vec3(1.0f));
            // Each bay has its own awning, 5 cm in from either side. The slope falls half a metre
            // on its way out to 1.3 m, and a 25 cm strip hangs from its edge, down to 1.58 m when
            // storeys are 3 m high.
            for (int k = 0; k < b.bays; ++k) {
                float xa = x0 + bw * static_cast<float>(k) + 0.05f, xb = xa + bw - 0.1f;
                Quad("Awning", "Awning", {xa, y - 0.55f, 1.3f}, {xb, y - 0.55f, 1.3f}, {xb, y - 0.05f, 0.05f}, {xa, y - 0.05f, 0.05f},
                     b.awning);
                Quad("Awning", "Awning", {xa, y - 0.8f, 1.3f}, {xb, y - 0.8f, 1.3f}, {xb, y - 0.55f, 1.3f}, {xa, y - 0.55f, 1.3f},
                     b.awning);
            }
        }
        Roof(style, b, x0, width, height, depth);
        return width;
    }

    void Roof(const BuildingStyle& style, const BuildingDescription& b, float x0, float width, float height, float depth) {
        const std::string wall = "Wall" + b.style;
        float x1 = x0 + width;
        if (style.roof == BuildingStyle::Roof::Flat) {
            // A parapet round a dark flat roof.
            const float p = 0.6f;
            Quad("Facade", wall, {x0, height, 0}, {x1, height, 0}, {x1, height + p, 0}, {x0, height + p, 0}, b.wall * 0.92f);
            Quad("Facade", wall, {x1, height, -depth}, {x0, height, -depth}, {x0, height + p, -depth}, {x1, height + p, -depth},
                 b.wall * 0.92f);
            Quad("Facade", wall, {x0, height, -depth}, {x0, height, 0}, {x0, height + p, 0}, {x0, height + p, -depth}, b.wall * 0.92f);
            Quad("Facade", wall, {x1, height, 0}, {x1, height, -depth}, {x1, height + p, -depth}, {x1, height + p, 0}, b.wall * 0.92f);
            Quad("Facade", "Roof", {x0, height + 0.05f, 0}, {x0, height + 0.05f, -depth}, {x1, height + 0.05f, -depth},
                 {x1, height + 0.05f, 0}, glm::vec3(0.25f));
            return;
        }
        // Metres of rise for each metre across, about 0.84 at 40 degrees. The reader keeps the
        // angle between 5 and 60, well away from 90, where the tangent has no bound.
        float pitch = std::tan(glm::radians(style.roofPitch));
        const float overhang = 0.3f;
        if (style.roof == BuildingStyle::Roof::Gable) {
            // Ridge along the street; slopes to the front and the back, gable ends at the sides.
            float ridge = height + depth / 2 * pitch;
            float zm = -depth / 2;
            // Carries the slope on down past the wall, so that it still crosses the wall's top
            // exactly: at 40 degrees the eaves hang 0.3 m out and 0.25 m down.
            float drop = overhang * pitch;
            // A quad shows one whole tile, so a slope is cut at the bays; a single quad would
            // stretch the tile over the full width.
            for (int k = 0; k < b.bays; ++k) {
                float xa = x0 + style.bayWidth * static_cast<float>(k), xb = xa + style.bayWidth;
                Quad("Facade", "Roof", {xa, height - drop, overhang}, {xb, height - drop, overhang}, {xb, ridge, zm}, {xa, ridge, zm},
                     b.roof);
                Quad("Facade", "Roof", {xb, height - drop, -depth - overhang}, {xa, height - drop, -depth - overhang}, {xa, ridge, zm},
                     {xb, ridge, zm}, b.roof);
            }
            Triangle(wall, {x0, height, -depth}, {x0, height, 0}, {x0, ridge, zm}, b.wall);
            Triangle(wall, {x1, height, 0}, {x1, height, -depth}, {x1, ridge, zm}, b.wall);
            return;
        }
        // A gable facing the street, as warehouses have: ridge from front to back.
        float ridge = height + width / 2 * pitch;
        // Here the width sets the rise and not the depth: 7.8 m at 40 degrees puts the ridge about
        // 3.27 m above the walls.
        float xm = x0 + width / 2;
        Quad("Facade", "Roof", {x0, height, overhang}, {x0, height, -depth - overhang}, {xm, ridge, -depth - overhang},
             {xm, ridge, overhang}, b.roof, {1.0f, 1.0f});
        Quad("Facade", "Roof", {x1, height, -depth - overhang}, {x1, height, overhang}, {xm, ridge, overhang},
             {xm, ridge, -depth - overhang}, b.roof);
        // The gables stay in the planes of the front and back walls, while the slopes run on 0.3 m
        // past them.
        Triangle(wall, {x0, height, 0}, {x1, height, 0}, {xm, ridge, 0}, b.wall);
        Triangle(wall, {x1, height, -depth}, {x0, height, -depth}, {xm, ridge, -depth}, b.wall);
    }

    // Lays the tile's foot along the edge from a to b and the middle of its top at c, so c has to
    // be the peak.
    void Triangle(const std::string& tile, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& colour) {
        Mesh& mesh = meshes["Facade"];
        glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        auto base = static_cast<uint32_t>(mesh.vertices.size());
        const glm::vec3* corners[3] = {&a, &b, &c};
        const glm::vec2 uvs[3] = {{0, 1}, {1, 1}, {0.5f, 0}};
        for (int k = 0; k < 3; ++k) {
            Vertex v;
            v.position = *corners[k];
            v.normal = n;
            v.colour = glm::vec4(colour, 1.0f);
            v.uv = atlas.Map(tile, uvs[k]);
            mesh.vertices.push_back(v);
        }
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
    }

    /// Darkening where the walls meet the ground and under the eaves and awnings.
    void Occlusion() {
        // The whole street goes in as one scene, awnings included, so that a taller neighbour or
        // an awning can shade a wall.
        RayScene scene;
        scene.SetGround(0.0f);
        for (const auto& [material, mesh] : meshes)
            scene.Add(mesh);
        scene.Build();
        std::vector<Mesh*> targets;
        // These point at the builder's own meshes, so the baking has to come before Build moves
        // them out.
        for (auto& [material, mesh] : meshes)
            targets.push_back(&mesh);
        OcclusionSettings settings;
        settings.distance = 2.5f;
        settings.strength = 0.7f;
        BakeOcclusion(targets, scene, settings);
    }

    // References and not copies: both descriptions must outlive the builder.
    const CityDescription& city;
    const StreetDescription& street;
    Atlas atlas{512};
    // By material name, "Facade" or "Awning"; a street without shops never makes the second.
    MeshSet meshes;
};

}  // namespace

CityDescription ReadCityDescription(const std::filesystem::path& path) {
    SourceReader source(path);
    CityDescription city;
    SourceReader styles = source.At("styles");
    // Only these four names are looked up, and each may be missing. A style under another name is
    // not read, so a building that asks for it fails below.
    for (const std::string name : {"Gabled", "Terrace", "Warehouse", "Office"}) {
        if (!styles.Has(name))
            continue;
        SourceReader s = styles.At(name);
        BuildingStyle style;
        style.storeyHeight = s.Number("storeyHeight", 2.4f, 5.0f);
        style.bayWidth = s.Number("bayWidth", 1.5f, 6.0f);
        style.roof = RoofOf(s, "roof");
        style.roofPitch = s.Number("roofPitch", 5.0f, 60.0f, style.roofPitch);
        // Only the exact word counts here and for the windows: anything but "brick" gives render,
        // and anything but "glazed" gives sash windows.
        style.brick = s.Text("wall", "render") == "brick";
        style.bigWindows = s.Text("windows", "sash") == "glazed";
        city.styles[name] = style;
    }
    SourceReader streets = source.At("streets");
    for (size_t i = 0; i < streets.Size(); ++i) {
        SourceReader s = streets.At(i);
        StreetDescription street;
        street.name = s.Text("name");
        SourceReader buildings = s.At("buildings");
        for (size_t k = 0; k < buildings.Size(); ++k) {
            SourceReader b = buildings.At(k);
            BuildingDescription building;
            building.style = b.Text("style");
            // Catches an unknown style while the file and member can still be named.
            if (!city.styles.contains(building.style))
                b.Fail("style", fmt::format("is \"{}\", which the styles do not define", building.style));
            building.bays = b.Integer("bays", 1, 12, building.bays);
            building.storeys = b.Integer("storeys", 1, 12, building.storeys);
            building.depth = b.Number("depth", 4.0f, 30.0f, building.depth);
            building.wall = b.Colour("wall");
            // The wall colour is required, but the roof and the awning fall back to the struct's
            // colours.
            building.roof = b.Has("roof") ? b.Colour("roof") : building.roof;
            building.shop = b.Text("shop", "");
            // The sign is 160 pixels wide and SignTile keeps 2 free at the left, so 156 leaves 2
            // at the right. The scale of 2 has to match the one it draws with.
            if (!building.shop.empty() && Image::TextWidth(building.shop, 2) > 156)
                b.Fail("shop", "is too long for the sign");
            building.awning = b.Has("awning") ? b.Colour("awning") : building.awning;
            street.buildings.push_back(building);
        }
        city.streets.push_back(street);
    }
    return city;
}

// The builder lives for this one expression, so the descriptions it refers to need only last
// through the call.
BakedStreet BuildStreet(const CityDescription& city, const StreetDescription& street) { return StreetBuilder(city, street).Build(); }

}  // namespace Bake
