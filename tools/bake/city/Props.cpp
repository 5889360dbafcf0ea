/*
 * Models a town's street props out of simple shapes and returns each as a one-node model, along
 * with the one picture they all sample. Each prop method gathers its parts in a MeshSet keyed by
 * material name and hands it to Add, which sets UVs, bakes occlusion, attaches materials and
 * appends the model to the shared result. The keys "Signs" and "Glass" steer Add, so a renamed key
 * changes how its part is treated. The pictures are drawn first, as UVs are looked up by entry
 * name, and the atlas is composed last.
 */
#include "city/Props.h"

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "kit/Occlusion.h"
#include "kit/Shapes.h"

namespace Bake {

namespace {

// Materials refer to the picture by this name alone; the pixels travel separately in the result's
// atlas.
constexpr const char* kAtlas = "PropsAtlas.png";

glm::mat4 At(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

/// A quad in the xy plane facing +z, its UVs over a whole atlas entry.
Mesh Panel(float w, float h, const Atlas& atlas, const std::string& entry) {
    Mesh quad;
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const auto& c : corners) {
        Vertex v;
        v.position = {c.x * w, c.y * h, 0.0f};
        v.normal = {0, 0, 1};
        // The v coordinate runs against y: the top left corner (-0.5, 0.5) takes (0, 0) of the
        // entry and the bottom right (0.5, -0.5) takes (1, 1), so a picture drawn from its top row
        // down stands upright.
        v.uv = atlas.Map(entry, {c.x + 0.5f, 0.5f - c.y});
        quad.AddVertex(v);
    }
    // Both triangles run counter-clockwise seen from +z, in agreement with the normal.
    quad.indices = {0, 1, 2, 0, 2, 3};
    return quad;
}

// Good for a single Build, which moves the result out and leaves the builder without its props.
class PropBuilder {
public:
    BakedProps Build() {
        Pictures();
        Bench();
        Bin();
        Bollard();
        StreetLamp();
        Tree();
        Hedge();
        Shelter();
        SpeedSign(30);
        SpeedSign(50);
        result.atlas = atlas.Compose();
        return std::move(result);
    }

private:
    void Pictures() {
        for (int limit : {30, 50}) {
            // The ground is transparent, so that the alpha cutoff of "Signs" trims the square
            // panel to the disc.
            Image sign(64, 64, glm::vec4(0.0f));
            sign.FillCircle(32, 32, 31, {0.75f, 0.03f, 0.03f, 1});
            // Radius 24 inside 31 leaves a red ring 7 pixels wide.
            sign.FillCircle(32, 32, 24, {0.95f, 0.95f, 0.93f, 1});
            std::string text = std::to_string(limit);
            sign.Text(32 - Image::TextWidth(text, 3) / 2, 22, text, 3, {0.05f, 0.05f, 0.05f, 1});
            atlas.Add("Limit" + text, sign);
        }
        Image plate(128, 32, {0.06f, 0.09f, 0.2f, 1});
        plate.Text(64 - Image::TextWidth("BUS STOP", 2) / 2, 9, "BUS STOP", 2, {0.97f, 0.97f, 0.95f, 1});
        atlas.Add("StopName", plate);
        Image timetable(32, 48, {0.92f, 0.92f, 0.88f, 1});
        // Lines of uneven length stand in for print: the widths go 14, 21, 18 and so on, 23 at
        // most, so from x = 4 they end by 27 of the 32 pixels.
        for (int row = 0; row < 9; ++row)
            timetable.FillRect(4, 6 + row * 4, 14 + (row * 7) % 10, 2, {0.3f, 0.3f, 0.32f, 1});
        timetable.FillRect(0, 0, 32, 4, {0.1f, 0.45f, 0.8f, 1});
        atlas.Add("Timetable", timetable);
        // Plain parts sample this entry, so their vertex colours show unchanged; sampling its
        // centre keeps clear of neighbouring pictures.
        Image white(4, 4, glm::vec4(1.0f));
        atlas.Add("White", white);
    }

    /// Finishes one prop: occlusion against itself and the ground, then a model of one node.
    void Add(const std::string& name, MeshSet meshes, nlohmann::ordered_json extras = nlohmann::ordered_json::object()) {
        RayScene scene;
        scene.SetGround(0.0f);
        std::vector<Mesh*> targets;
        for (auto& [material, mesh] : meshes) {
            mesh.Weld();
            // Every vertex samples the white entry unless it already maps a picture.
            if (material != "Signs")
                for (auto& v : mesh.vertices)
                    v.uv = atlas.Map("White", {0.5f, 0.5f});
            // Glass blocks no rays, so a pane does not darken what stands behind it, yet it is
            // still a target and receives occlusion itself.
            if (material != "Glass")
                scene.Add(mesh);
            // These pointers reach into `meshes`, which must therefore stay put until the
            // occlusion is baked; it is moved into the node only after that.
            targets.push_back(&mesh);
        }
        scene.Build();
        OcclusionSettings settings;
        settings.distance = 0.6f;
        BakeOcclusion(targets, scene, settings);
        BakedProp prop;
        prop.model.name = name;
        prop.model.root.name = name;
        Node& node = prop.model.root.Child(name + "Mesh");
        node.meshes = std::move(meshes);
        prop.model.root.extras = std::move(extras);
        auto material = [](float roughness) {
            Material m;
            m.roughness = roughness;
            m.texture = kAtlas;
            return m;
        };
        // Every prop gets all four materials, whether or not it has a mesh for each.
        prop.model.materials["Props"] = material(0.7f);
        prop.model.materials["Signs"] = material(0.4f);
        prop.model.materials["Signs"].alphaCutoff = 0.5f;
        prop.model.materials["Glass"] = material(0.05f);
        prop.model.materials["Glass"].baseColour = {0.6f, 0.7f, 0.75f, 0.25f};
        prop.model.materials["Glass"].blend = true;
        prop.model.materials["Glass"].doubleSided = true;
        prop.model.materials["StreetLight"] = material(0.2f);
        prop.model.materials["StreetLight"].emissive = {1.0f, 0.78f, 0.45f};
        // The lens glows while the street lamps' switch is on, as the game's loader reads it.
        prop.model.materials["StreetLight"].extras = {{"emissionSwitch", "_EmissionToggle"}};
        result.props.push_back(std::move(prop));
    }

    void Bench() {
        MeshSet m;
        const glm::vec4 wood(0.45f, 0.26f, 0.13f, 1), iron(0.05f, 0.06f, 0.06f, 1);
        // Slats 0.11 deep at a pitch of 0.13 leave gaps of 0.02; their centres lie at z = -0.18,
        // -0.05 and 0.08.
        for (int k = 0; k < 3; ++k)
            m["Props"].Append(Box({1.8f, 0.035f, 0.11f}).Colour(wood), At({0, 0.45f, -0.05f + 0.13f * static_cast<float>(k - 1)}));
        // Each board is tilted about its own middle first and moved second, so its top leans back,
        // away from the sitter.
        for (int k = 0; k < 2; ++k)
            m["Props"].Append(Box({1.8f, 0.1f, 0.03f}).Colour(wood),
                              glm::translate(glm::mat4(1.0f), {0, 0.62f + 0.13f * static_cast<float>(k), -0.24f}) *
                                  glm::rotate(glm::mat4(1.0f), glm::radians(-12.0f), glm::vec3(1, 0, 0)));
        for (float x : {-0.75f, 0.75f}) {
            m["Props"].Append(Box({0.05f, 0.45f, 0.4f}).Colour(iron), At({x, 0.225f, -0.05f}));
            m["Props"].Append(Box({0.05f, 0.4f, 0.05f}).Colour(iron), At({x, 0.65f, -0.25f}));
        }
        Add("Bench", std::move(m));
    }

    void Bin() {
        MeshSet m;
        // Profile points are radius and height, from the foot up; starting and ending at radius 0
        // closes the body below and above.
        const std::vector<glm::vec2> body = {{0.0f, 0.25f}, {0.19f, 0.25f}, {0.2f, 0.9f}, {0.21f, 0.92f}, {0.0f, 0.96f}};
        m["Props"].Append(Revolve(body, 12).Colour({0.06f, 0.22f, 0.14f, 1}));
        m["Props"].Append(Cylinder(0.03f, 0.3f, 6, false).Colour({0.1f, 0.1f, 0.1f, 1}));
        Add("Bin", std::move(m), {{"mass", 15}});
    }

    void Bollard() {
        MeshSet m;
        const std::vector<glm::vec2> body = {{0.0f, 0.0f}, {0.08f, 0.0f}, {0.07f, 0.85f}, {0.05f, 0.92f}, {0.0f, 0.94f}};
        Mesh bollard = Revolve(body, 10).Colour({0.12f, 0.12f, 0.13f, 1});
        for (auto& v : bollard.vertices)
            if (v.position.y > 0.7f && v.position.y < 0.78f)
                v.colour = {0.9f, 0.9f, 0.9f, 1};  // reflective band
        m["Props"].Append(bollard);
        Add("Bollard", std::move(m), {{"mass", 25}});
    }

    void StreetLamp() {
        MeshSet m;
        const glm::vec4 paint(0.08f, 0.12f, 0.14f, 1);
        const std::vector<glm::vec2> pole = {{0.0f, 0.0f}, {0.11f, 0.0f}, {0.1f, 0.5f}, {0.07f, 0.6f}, {0.05f, 5.6f}, {0.0f, 5.62f}};
        m["Props"].Append(Revolve(pole, 8).Colour(paint));
        std::vector<glm::vec3> arm;
        // A quarter sine wave lifts the arm steeply at the pole and levels it at the tip: it
        // starts at height 5.4, passes 5.72 halfway and ends at 5.85, inside the head.
        for (int k = 0; k <= 6; ++k) {
            float t = static_cast<float>(k) / 6.0f;
            arm.push_back({0.0f, 5.4f + std::sin(t * glm::pi<float>() * 0.5f) * 0.45f, t * 1.3f});
        }
        m["Props"].Append(Tube(arm, 0.04f, 6, false).Colour(paint));
        m["Props"].Append(RoundedBox({0.3f, 0.12f, 0.55f}, 0.05f, 1).Colour(paint), At({0, 5.85f, 1.45f}));
        // The lens spans 5.775 to 5.795 while the head's underside is at 5.79, so it shows 0.015
        // below it. The light's position in the extras lies lower still, clear of both.
        m["StreetLight"].Append(Box({0.24f, 0.02f, 0.46f}).Colour({1, 0.95f, 0.8f, 1}), At({0, 5.785f, 1.45f}));
        Add("StreetLamp", std::move(m), {{"light", {0.0f, 5.7f, 1.45f}}});
    }

    void Tree() {
        MeshSet m;
        const std::vector<glm::vec2> trunk = {{0.0f, 0.0f}, {0.2f, 0.0f}, {0.14f, 0.3f}, {0.11f, 2.6f}, {0.0f, 2.7f}};
        m["Props"].Append(Revolve(trunk, 7).Colour({0.28f, 0.2f, 0.14f, 1}));
        // The crown: a few lumpy balls of leaves in slightly different greens.
        const glm::vec4 blobs[] = {
            {0.0f, 3.6f, 0.0f, 1.5f}, {0.8f, 3.2f, 0.3f, 1.0f}, {-0.7f, 3.3f, -0.4f, 1.1f}, {0.1f, 4.4f, -0.2f, 1.0f}};
        int seed = 0;
        // The first three numbers of a blob are its centre, the fourth its radius.
        for (const auto& blob : blobs) {
            std::vector<glm::vec2> ball;
            for (int k = 0; k <= 6; ++k) {
                // The angle climbs from -90 to 90 degrees, tracing half a circle from the bottom
                // pole to the top; k = 3 gives the widest ring. Heights are squashed to 0.85, so
                // the ball of radius 1.5 reaches 1.275 up and down.
                float a = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(k) / 6.0f;
                ball.push_back({std::cos(a) * blob.w, std::sin(a) * blob.w * 0.85f});
            }
            Mesh crown = Revolve(ball, 9);
            for (auto& v : crown.vertices) {
                // Lumps: push each corner in or out by a repeatable amount.
                float bump =
                    0.88f +
                    0.24f *
                        std::fmod(std::abs(std::sin(v.position.x * 12.9898f + v.position.y * 78.233f + v.position.z * 37.719f)) * 43758.5f,
                                  1.0f);
                // The factor lies between 0.88 and 1.12. It is applied while the ball is still
                // centred on the origin; after the move to its place it would shift the whole ball
                // too.
                v.position *= bump;
            }
            // Red grows with each ball, from 0.14 to 0.23, while green alternates between 0.32 and
            // 0.36.
            glm::vec4 leaf(0.14f + 0.03f * static_cast<float>(seed), 0.32f + 0.04f * static_cast<float>(seed % 2), 0.1f, 1);
            crown.Colour(leaf);
            m["Props"].Append(crown, At(glm::vec3(blob)));
            ++seed;
        }
        Add("Tree", std::move(m));
    }

    void Hedge() {
        MeshSet m;
        Mesh hedge = RoundedBox({2.0f, 1.0f, 0.7f}, 0.25f, 2).Colour({0.13f, 0.3f, 0.1f, 1});
        // A ripple along the normals, at most 0.03 either way, breaks up the flat faces.
        for (auto& v : hedge.vertices)
            v.position += v.normal * (0.03f * std::sin(v.position.x * 9.0f + v.position.y * 7.0f));
        m["Props"].Append(hedge, At({0, 0.5f, 0}));
        Add("Hedge", std::move(m));
    }

    void Shelter() {
        MeshSet m;
        const glm::vec4 frame(0.18f, 0.2f, 0.22f, 1);
        // Posts, a canopy, glass at the back and one side, a bench and the stop's name over the front.
        for (float x : {-1.55f, 1.55f})
            for (float z : {-0.7f, 0.6f})
                m["Props"].Append(Box({0.06f, 2.4f, 0.06f}).Colour(frame), At({x, 1.2f, z}));
        m["Props"].Append(RoundedBox({3.4f, 0.1f, 1.7f}, 0.04f, 1).Colour(frame), At({0, 2.45f, -0.05f}));
        // The panes get no colour here; their tint and transparency come from the "Glass"
        // material.
        m["Glass"].Append(Box({3.0f, 2.0f, 0.02f}), At({0, 1.25f, -0.7f}));
        m["Glass"].Append(Box({0.02f, 2.0f, 1.2f}), At({1.55f, 1.25f, -0.05f}));
        m["Props"].Append(Box({2.2f, 0.05f, 0.35f}).Colour({0.5f, 0.5f, 0.52f, 1}), At({-0.2f, 0.46f, -0.5f}));
        m["Props"].Append(Box({0.06f, 0.44f, 0.3f}).Colour(frame), At({-1.1f, 0.22f, -0.5f}));
        m["Props"].Append(Box({0.06f, 0.44f, 0.3f}).Colour(frame), At({0.7f, 0.22f, -0.5f}));
        // The plate hangs 0.01 before the front posts, whose faces are at z = 0.63. Its 4 to 1
        // shape matches the 128 by 32 picture, so the letters are not stretched.
        m["Signs"].Append(Panel(1.6f, 0.4f, atlas, "StopName"), At({0, 2.2f, 0.64f}));
        // Just inside the back pane, whose inner face is at z = -0.69; 0.5 by 0.75 keeps the
        // picture's 2 to 3 shape.
        m["Signs"].Append(Panel(0.5f, 0.75f, atlas, "Timetable"), At({1.2f, 1.4f, -0.68f}));
        // The extras repeat the plate's size and give a centre 0.005 in front of it, so they must
        // change along with the panel.
        Add("Shelter", std::move(m), {{"namePlate", {{"centre", {0.0f, 2.2f, 0.645f}}, {"size", {1.6f, 0.4f}}}}});
    }

    // The limit must be one that Pictures draws, since the panel looks its entry up by number.
    void SpeedSign(int limit) {
        MeshSet m;
        m["Props"].Append(Cylinder(0.035f, 2.2f, 8).Colour({0.6f, 0.62f, 0.64f, 1}));
        // A cylinder stands along y, so a quarter turn about x points its axis at +z; the disc
        // then fills z = -0.01 to 0.01, and the panel at 0.015 clears its face.
        m["Props"].Append(
            Cylinder(0.3f, 0.02f, 16).Colour({0.55f, 0.55f, 0.55f, 1}),
            glm::translate(glm::mat4(1.0f), {0, 2.2f, -0.01f}) * glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0)));
        m["Signs"].Append(Panel(0.6f, 0.6f, atlas, "Limit" + std::to_string(limit)), At({0, 2.2f, 0.015f}));
        Add("SpeedSign" + std::to_string(limit), std::move(m), {{"limit", limit}});
    }

    Atlas atlas{256};
    BakedProps result;
};

}  // namespace

BakedProps BuildProps() { return PropBuilder().Build(); }

}  // namespace Bake
