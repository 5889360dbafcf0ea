#include "cars/CarBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "kit/Lod.h"
#include "kit/Shapes.h"

namespace Bake {

namespace {

glm::mat4 Translate(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

/// The same mesh on the other side of the x = 0 plane, still facing outwards.
Mesh Mirrored(Mesh mesh) {
    for (auto& v : mesh.vertices) {
        v.position.x = -v.position.x;
        v.normal.x = -v.normal.x;
    }
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    return mesh;
}

/// The outline seen from the left, from the tail (0) to the nose (length), as fractions: where the bonnet meets
/// the windscreen, where the roof begins and ends, where the rear window meets the boot, and the belt's height.
struct Outline {
    float screenBase, roofFront, roofRear, rearBase, belt, sill;
};

Outline OutlineOf(const CarDescription& d) {
    using S = CarDescription::Shape;
    switch (d.shape) {
        case S::Hatchback:
            return {0.73f, 0.56f, 0.1f, 0.02f, 0.6f, 0.14f};
        case S::Saloon:
            return {0.71f, 0.55f, 0.3f, 0.17f, 0.6f, 0.13f};
        case S::Estate:
            return {0.73f, 0.57f, 0.05f, 0.01f, 0.58f, 0.13f};
        case S::Van:
            return {0.86f, 0.74f, 0.01f, 0.0f, 0.45f, 0.1f};
        case S::Suv:
            return {0.76f, 0.62f, 0.06f, 0.02f, 0.6f, 0.2f};
    }
    return {};
}

class CarMaker {
public:
    explicit CarMaker(const CarDescription& d) : d(d), o(OutlineOf(d)) {
        frontAxle = d.length - d.frontOverhang;
        middle = frontAxle - d.wheelbase / 2;
    }

    Model Make() {
        Materials();
        model.name = d.name;
        model.root.name = d.name;
        Node& body = model.root.Child("Body");
        Shell(body);
        Details(body);
        Windows(model.root.Child("Windows"));
        Wheels();
        FarLevels(model.root);
        // The collider sits on the car object itself: one box round the body.
        float sill = o.sill * d.height * 0.5f;
        model.root.extras["collider"] = {{"centre", {0.0f, (sill + d.height) / 2, Along(d.length / 2)}},
                                         {"size", {d.width, d.height - sill, d.length}}};
        model.root.extras["length"] = d.length;
        model.root.extras["width"] = d.width;
        model.root.extras["wheelbase"] = d.wheelbase;
        return std::move(model);
    }

private:
    /// m: from here a car is drawn simplified, and its shadow always is
    static constexpr float kFarFrom = 25.0f;

    /// Every part simplified to under half, its lamps kept whole so that they still glow from afar.
    static void FarLevels(Node& node) {
        for (auto& child : node.children)
            FarLevels(child);
        if (node.meshes.empty())
            return;
        MeshSet far;
        for (auto& [material, mesh] : node.meshes) {
            mesh.Weld();
            if (material == "Lamps") {
                far[material] = mesh;
                continue;
            }
            MeshSet simplified = Simplify(MeshSet{{material, mesh}}, 0.4f, 0.02f);
            if (!simplified.empty())
                far[material] = std::move(simplified.begin()->second);
        }
        node.lods.push_back({kFarFrom, std::move(far)});
        node.extras["coarseShadows"] = true;
    }

    /// The car's z of a point `x` m from the tail.
    [[nodiscard]] float Along(float x) const { return x - middle; }
    /// From the outline's plane (x from the tail, y up, z across to the right) to the car's axes.
    [[nodiscard]] glm::mat4 Side() const {
        glm::mat4 m(0.0f);
        m[0] = {0, 0, 1, 0};   // along
        m[1] = {0, 1, 0, 0};   // up
        m[2] = {-1, 0, 0, 0};  // across, to the right
        m[3] = {0, 0, -middle, 1};
        return m;
    }

    void Materials() {
        auto make = [](glm::vec4 base, float metallic, float roughness) {
            Material material;
            material.baseColour = base;
            material.metallic = metallic;
            material.roughness = roughness;
            return material;
        };
        model.materials["Paint"] = make(glm::vec4(1.0f), 0.2f, 0.3f);
        model.materials["Paint"].extras = {{"primaryColor", {d.paint.r, d.paint.g, d.paint.b}}};
        model.materials["Trim"] = make(glm::vec4(1.0f), 0.0f, 0.55f);
        // Opaque and glossy: a dark car window shows little of the inside, and blending costs more.
        model.materials["Windows"] = make({0.025f, 0.035f, 0.045f, 1.0f}, 0.0f, 0.05f);
        model.materials["Lamps"] = make(glm::vec4(1.0f), 0.0f, 0.15f);
        model.materials["Lamps"].extras = {
            {"shader", "Kelvor/BusLightsControlled"},
            {"lampAttribute", "_LAMP"},
            {"lamps", {{"Position", 1}, {"LowBeam", 2}, {"IndicatorLeft", 4}, {"IndicatorRight", 5}, {"Brake", 6}, {"Reverse", 7}}}};
        model.materials["Wheel"] = make(glm::vec4(1.0f), 0.2f, 0.6f);
        // Only its glow, blended over the road as far as the vertex alpha says.
        model.materials["HeadlightBeam"] = make({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 1.0f);
        model.materials["HeadlightBeam"].emissive = {0.95f, 0.9f, 0.75f};
        model.materials["HeadlightBeam"].blend = true;
        model.materials["HeadlightBeam"].extras = {{"glowAlways", true}, {"castShadows", false}};
    }

    [[nodiscard]] std::vector<glm::vec2> BodyOutline() const {
        float L = d.length, H = d.height, sill = o.sill * H, belt = o.belt * H;
        float nose = std::min(belt - 0.05f, belt * 0.86f);
        std::vector<glm::vec2> outline = {{0.03f * L, sill}};
        // The wheel arches, notched into the bottom edge over each wheel.
        float arch = d.wheelRadius + 0.05f, from = std::asin(std::clamp((sill - d.wheelRadius) / arch, -1.0f, 1.0f));
        for (float axle : {frontAxle - d.wheelbase, frontAxle})
            for (int i = 0; i <= 8; ++i) {
                float a = glm::pi<float>() - from - (glm::pi<float>() - 2 * from) * static_cast<float>(i) / 8.0f;
                outline.push_back({axle + arch * std::cos(a), d.wheelRadius + arch * std::sin(a)});
            }
        std::vector<glm::vec2> rest = {{0.97f * L, sill},
                                       {L, sill + (nose - sill) * 0.5f},
                                       {0.985f * L, nose},
                                       {o.screenBase * L, belt},
                                       {o.roofFront * L, H},
                                       {o.roofRear * L + 0.06f, H},
                                       {o.rearBase * L, belt + 0.02f},
                                       {0.0f, belt - 0.06f},
                                       {0.0f, sill + 0.12f}};
        outline.insert(outline.end(), rest.begin(), rest.end());
        return outline;
    }

    void Shell(Node& body) {
        Mesh half = Extrude(BodyOutline(), d.width / 2, 0.07f, false);
        half.Colour({d.paint, 1.0f});
        half.Transform(Side());
        body.meshes["Paint"].Append(half);
        body.meshes["Paint"].Append(Mirrored(half));
    }

    void Windows(Node& node) {
        float L = d.length, H = d.height, belt = o.belt * H + 0.03f, top = H - 0.06f;
        // Front and rear edges lie just outside the body's windscreen and rear window, so that those show as glass.
        auto onEdge = [&](glm::vec2 a, glm::vec2 b, float y, float out) {
            float t = (y - a.y) / (b.y - a.y);
            glm::vec2 p = a + (b - a) * t;
            glm::vec2 edge = glm::normalize(b - a);
            return p + glm::vec2(edge.y, -edge.x) * out;
        };
        auto outline = BodyOutline();
        size_t n = outline.size();  // the last ten points run from the front bottom round the roof to the tail
        glm::vec2 screen0 = outline[n - 6], screen1 = outline[n - 5], rear0 = outline[n - 4], rear1 = outline[n - 3];
        std::vector<glm::vec2> glass = {onEdge(rear1, rear0, belt, -0.012f), onEdge(screen0, screen1, belt, 0.012f),
                                        onEdge(screen0, screen1, top, 0.012f), onEdge(rear1, rear0, top, -0.012f)};
        if (d.shape == CarDescription::Shape::Van) {
            // A panel van: glass in the cab only, the load space behind it blind.
            float back = (o.roofFront - 0.2f) * L;
            glass[0] = {back, belt};
            glass[3] = {back, top};
        }
        Mesh half = Extrude(glass, d.width / 2 + 0.004f, 0.0f, false);
        half.Transform(Side());
        node.meshes["Windows"].Append(half);
        node.meshes["Windows"].Append(Mirrored(half));
        // The pillars between the side windows, in paint.
        float b = (o.screenBase + o.roofRear) / 2 * L;
        if (d.shape == CarDescription::Shape::Van)
            b = (o.roofFront - 0.08f) * L;
        for (float side : {1.0f, -1.0f})
            node.meshes["Windows"].Append(Box({0.012f, top - belt, 0.08f}).Colour({0.4f, 0.4f, 0.4f, 1}),
                                          Translate({side * (d.width / 2 + 0.01f), (top + belt) / 2, Along(b)}));
    }

    void Details(Node& body) {
        float sill = o.sill * d.height, w = d.width;
        glm::vec4 dark{0.04f, 0.04f, 0.045f, 1};
        // Bumpers, and the sills between the wheels.
        for (float x : {0.0f, d.length}) {
            float z = Along(x) + (x > 0 ? -0.095f : 0.08f);  // within the length, the plate in front
            body.meshes["Trim"].Append(RoundedBox({w + 0.02f, 0.2f, 0.16f}, 0.05f, 1).Colour(dark), Translate({0, sill + 0.06f, z}));
        }
        for (float side : {1.0f, -1.0f}) {
            body.meshes["Trim"].Append(Box({0.03f, 0.1f, d.wheelbase - 2.2f * d.wheelRadius}).Colour(dark),
                                       Translate({side * (w / 2 - 0.005f), sill + 0.04f, 0.0f}));
            // Door mirrors.
            float mirrorAt = o.screenBase * d.length - 0.15f;
            body.meshes["Paint"].Append(RoundedBox({0.16f, 0.1f, 0.08f}, 0.03f, 1).Colour({d.paint, 1}),
                                        Translate({side * (w / 2 + 0.07f), o.belt * d.height + 0.06f, Along(mirrorAt)}));
        }
        // Lamps: headlamps and indicators at the nose, tail and brake lamps at the back.
        float nose = std::min(o.belt * d.height - 0.05f, o.belt * d.height * 0.86f);
        auto lamp = [&](glm::vec3 at, glm::vec2 size, LampKind kind, glm::vec3 lens) {
            Mesh mesh = Box({size.x, size.y, 0.05f});
            mesh.Colour({lens, 1}).Lamp(kind);
            body.meshes["Lamps"].Append(mesh, Translate(at));
        };
        for (float side : {1.0f, -1.0f}) {
            float front = Along(d.length) - 0.01f, back = Along(0.0f) + 0.022f;
            lamp({side * (w / 2 - 0.26f), sill + (nose - sill) * 0.66f, front - 0.015f}, {0.34f, 0.11f}, LampKind::LowBeam,
                 glm::vec3(0.9f));
            // A dark housing round the headlamp, so that it reads on a white car too.
            body.meshes["Trim"].Append(Box({0.38f, 0.15f, 0.05f}).Colour(dark),
                                       Translate({side * (w / 2 - 0.26f), sill + (nose - sill) * 0.66f, front - 0.022f}));
            lamp({side * (w / 2 - 0.06f), sill + (nose - sill) * 0.64f, front - 0.03f}, {0.07f, 0.07f},
                 side > 0 ? LampKind::IndicatorLeft : LampKind::IndicatorRight, {1.0f, 0.45f, 0.02f});
            float tail = o.belt * d.height - 0.12f;
            lamp({side * (w / 2 - 0.16f), tail, back}, {0.26f, 0.13f}, LampKind::Brake, {0.6f, 0.02f, 0.02f});
            lamp({side * (w / 2 - 0.16f), tail - 0.1f, back}, {0.12f, 0.05f}, LampKind::Reverse, glm::vec3(0.8f));
        }
        body.meshes["Trim"].Append(Box({0.5f, 0.11f, 0.02f}).Colour({0.9f, 0.9f, 0.85f, 1}),
                                   Translate({0, sill + 0.1f, Along(d.length) - 0.01f}));  // number plate
        HeadlightBeam(w);
    }

    /// The light the headlamps throw on the road ahead, a node of its own that the game shows after dark: a fan
    /// widening from the nose, brightest a few metres out and fading to nothing some fifteen metres ahead.
    void HeadlightBeam(float width) {
        Mesh beam;
        const glm::vec3 up(0, 1, 0);
        const float nose = Along(d.length) + 0.1f;
        struct Row {
            float ahead, half, alpha;
        };
        const Row rows[] = {{0.0f, width * 0.4f, 0.2f}, {4.0f, 1.6f, 0.55f}, {9.0f, 2.8f, 0.3f}, {15.0f, 3.8f, 0.0f}};
        std::vector<uint32_t> left, right;
        for (const Row& row : rows) {
            left.push_back(beam.AddVertex({{-row.half, 0.04f, nose + row.ahead}, up, {1, 1, 1, row.alpha}}));
            right.push_back(beam.AddVertex({{row.half, 0.04f, nose + row.ahead}, up, {1, 1, 1, row.alpha}}));
        }
        for (size_t i = 0; i + 1 < left.size(); ++i) {
            beam.AddTriangle(left[i], left[i + 1], right[i + 1]);
            beam.AddTriangle(left[i], right[i + 1], right[i]);
        }
        Node& node = model.root.Child("HeadlightBeam", glm::vec3(0.0f));
        node.meshes["HeadlightBeam"] = std::move(beam);
        node.extras["castShadows"] = false;
    }

    void Wheels() {
        float r = d.wheelRadius, tyre = 0.2f;
        struct Wheel {
            const char* name;
            float side;
            bool front;
        };
        for (Wheel wheel : {Wheel{"WheelFrontLeft", 1, true}, Wheel{"WheelFrontRight", -1, true}, Wheel{"WheelRearLeft", 1, false},
                            Wheel{"WheelRearRight", -1, false}}) {
            float axle = wheel.front ? frontAxle : frontAxle - d.wheelbase;
            Node& node = model.root.Child(wheel.name, {wheel.side * (d.width / 2 - tyre / 2 - 0.03f), r, Along(axle)});
            // Round the x axis: a tyre and its rim, the rim on the outer face.
            glm::mat4 axis = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
            node.meshes["Wheel"].Append(Cylinder(r, tyre, 14).Colour({0.05f, 0.05f, 0.055f, 1}), axis * Translate({0, -tyre / 2, 0}));
            node.meshes["Wheel"].Append(Cylinder(0.62f * r, 0.02f, 12).Colour({0.62f, 0.64f, 0.66f, 1}),
                                        Translate({wheel.side * tyre / 2, 0, 0}) * axis * Translate({0, -0.01f, 0}));
            node.extras["radius"] = r;
            node.extras["steers"] = wheel.front;
        }
    }

    const CarDescription& d;
    Outline o;
    float frontAxle = 0, middle = 0;
    Model model;
};

}  // namespace

Model BuildCar(const CarDescription& description) { return CarMaker(description).Make(); }

std::vector<std::string> RequiredCarNodes() {
    return {"Body", "Windows", "WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"};
}

}  // namespace Bake
