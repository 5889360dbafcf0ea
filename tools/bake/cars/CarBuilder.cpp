#include "cars/CarBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "kit/Lod.h"
#include "kit/Shapes.h"
#include "kit/Source.h"

namespace Bake {

namespace {

glm::mat4 Translate(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

/// The outline seen from the left, from the tail (0) to the nose (length), as fractions: where the bonnet meets
/// the windscreen, where the roof begins and ends, where the rear window meets the boot, the belt's height, the
/// sill's, and how far the glasshouse leans in over the body (m of width for each m of height).
struct Outline {
    float screenBase, roofFront, roofRear, rearBase, belt, sill, tumblehome;
};

Outline OutlineOf(const CarDescription& d) {
    using S = CarDescription::Shape;
    switch (d.shape) {
        case S::Hatchback:
            return {0.73f, 0.55f, 0.1f, 0.03f, 0.6f, 0.14f, 0.24f};
        case S::Saloon:
            return {0.71f, 0.54f, 0.3f, 0.18f, 0.6f, 0.13f, 0.26f};
        case S::Estate:
            return {0.73f, 0.57f, 0.05f, 0.02f, 0.58f, 0.13f, 0.22f};
        case S::Van:
            return {0.86f, 0.75f, 0.01f, 0.0f, 0.47f, 0.1f, 0.06f};
        case S::Suv:
            return {0.76f, 0.62f, 0.06f, 0.03f, 0.6f, 0.2f, 0.16f};
    }
    return {};
}

/// The body is lofted through cross-sections from tail to nose. Each runs round from the middle underneath, up the
/// right side, over the roof and down the left: the points of one half, from the middle underneath up to the
/// middle of the roof.
enum RingPoint : int { Keel, Floor, Sill, Shoulder, GlassFoot, GlassHead, RoofEdge, Crown, kHalfPoints };
constexpr int kRingSize = 2 * (kHalfPoints - 1);

/// What a face of the skin is drawn as.
enum class Skin { Paint, Glass, Dark };

class CarMaker {
public:
    explicit CarMaker(const CarDescription& d) : d(d), o(OutlineOf(d)) {
        frontAxle = d.length - d.frontOverhang;
        middle = frontAxle - d.wheelbase / 2;
        belt = o.belt * d.height;
        sill = o.sill * d.height;
        nose = std::min(belt - 0.05f, belt * 0.86f);
        // The roof's crown and the rails of estates and tall cars stand within the height, which the collider holds.
        roof = d.height - (Rails() ? 0.05f : kRoofCrown);
        const float b = (o.screenBase + o.roofRear) / 2 * d.length;
        pillar = Van() ? (o.roofFront - 0.06f) * d.length : b;
    }

    Model Make() {
        Materials();
        model.name = d.name;
        model.root.name = d.name;
        model.root.Child("Body");
        model.root.Child("Windows");
        // Found again once both stand: adding a child may move its elder siblings.
        Node& body = *model.root.Find("Body");
        Node& windows = *model.root.Find("Windows");
        Lofted(body, windows);
        Cabin(windows);
        // What is too small to read from afar goes with the cabin, in the windows' node, which drops it there.
        Mesh& fine = windows.meshes["Trim"];
        Details(body, fine);
        Arches(fine);
        Lamps(body, fine);
        HeadlightBeam(d.width);
        Wheels();
        FarLevels(model.root);
        ShadowHull();
        Node& drawn = *model.root.Find("Body");
        drawn.lods.front().second["Wheel"] = farWheels;
        if (drawn.lods.size() > 1)
            drawn.lods[1].second["Wheel"] = std::move(distantWheels);
        model.root.extras["length"] = d.length;
        model.root.extras["width"] = d.width;
        model.root.extras["wheelbase"] = d.wheelbase;
        return std::move(model);
    }

private:
    /// m: from here a car is drawn simplified
    static constexpr float kFarFrom = 25.0f;
    /// m: from here a car is a few dozen pixels long, drawn plainer again, and its shadow always is: a street of
    /// parked cars and the traffic down the road cost a few hundred triangles each.
    static constexpr float kDistantFrom = 50.0f;
    static constexpr float kDistantError = 0.08f;  ///< m a surface of the distant level may stray
    /// m: the radius in plan of the nose's corners and the tail's
    static constexpr float kNoseRound = 0.34f;
    static constexpr float kTailRound = 0.26f;
    /// m the rear bumper stands out of the tail
    static constexpr float kRearBumperProud = 0.003f;
    /// m the roof rises in its middle over its edges
    static constexpr float kRoofCrown = 0.012f;

    Mesh farWheels;      ///< the four wheels' far level, in the car's frame, which the body's far level draws
    Mesh distantWheels;  ///< and their distant level, which the body's distant level draws

    [[nodiscard]] bool Van() const { return d.shape == CarDescription::Shape::Van; }
    [[nodiscard]] bool Rails() const { return d.shape == CarDescription::Shape::Estate || d.shape == CarDescription::Shape::Suv; }

    /// Every part simplified to under half, its lamps kept whole so that they still glow from afar. The glass turns
    /// opaque there, and the cabin behind it goes.
    static void FarLevels(Node& node) {
        for (auto& child : node.children)
            FarLevels(child);
        if (node.meshes.empty() || !node.lods.empty())  // empty, or with its own far level
            return;
        MeshSet far;
        for (auto& [material, mesh] : node.meshes) {
            mesh.Weld();
            if (material == "Lamps") {
                far[material] = mesh;
                continue;
            }
            if (node.name == "Windows" && material != "Glass")
                continue;
            MeshSet simplified = Simplify(MeshSet{{material, mesh}}, 0.4f, 0.02f);
            if (!simplified.empty())
                far[material == "Glass" ? "Windows" : material] = std::move(simplified.begin()->second);
        }
        MeshSet distant;
        for (const auto& [material, mesh] : far) {
            // The lamps, what shows of a car after dark, keep their shapes more closely.
            const bool lamps = material == "Lamps";
            // The dark trim (bumpers, sills, mirrors, the plate) shows as the body's edges and may stray further.
            const float error = lamps ? 0.03f : material == "Trim" ? 2.5f * kDistantError : kDistantError;
            MeshSet simplified = Simplify(MeshSet{{material, mesh}}, lamps ? 0.5f : 0.25f, error);
            if (!simplified.empty())
                distant[material] = std::move(simplified.begin()->second);
        }
        node.lods.push_back({kFarFrom, std::move(far)});
        if (!distant.empty())
            node.lods.push_back({kDistantFrom, std::move(distant)});
        node.extras["coarseShadows"] = true;
    }

    /// The car's z of a point `x` m from the tail.
    [[nodiscard]] float Along(float x) const { return x - middle; }

    void Materials() {
        // The paint's own colour is the material's; the vertices carry only its light and shade, so that the game can
        // give each car of a kind a paint of its own.
        model.materials["Paint"] = MakeMaterial({d.paint, 1.0f}, 0.2f, 0.3f);
        model.materials["Paint"].clearCoat = 0.6f;
        model.materials["Trim"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.55f);
        // Close by the glass is tinted and see-through, showing the seats and the far windows; from afar, where the
        // inside is too small to read, the windows are opaque and glossy, and draw with the other cars'.
        model.materials["Glass"] = MakeMaterial({0.04f, 0.052f, 0.06f, 0.62f}, 0.0f, 0.05f);
        model.materials["Glass"].blend = true;
        model.materials["Glass"].doubleSided = true;
        model.materials["Glass"].extras = {{"reflection", 0.55}};
        model.materials["Windows"] = MakeMaterial({0.025f, 0.035f, 0.045f, 1.0f}, 0.0f, 0.05f);
        model.materials["Lamps"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.15f);
        model.materials["Lamps"].extras = {
            {"shader", "Kelvor/BusLightsControlled"},
            {"lampAttribute", "_LAMP"},
            {"lamps", {{"Position", 1}, {"LowBeam", 2}, {"IndicatorLeft", 4}, {"IndicatorRight", 5}, {"Brake", 6}, {"Reverse", 7}}}};
        model.materials["Wheel"] = MakeMaterial(glm::vec4(1.0f), 0.2f, 0.6f);
        // A wheel's shadow falls inside the body's own, near and far.
        model.materials["Wheel"].extras["castShadows"] = false;
        model.materials["HeadlightBeam"] = HeadlightBeamMaterial();
    }

    /// m above the ground of the body's upper edge, `x` m from the tail: the tail, the boot or the hatch, the rear
    /// window, the roof, the windscreen, the bonnet and the nose.
    [[nodiscard]] float Top(float x) const {
        const float L = d.length;
        const float tail = Van() ? roof - 0.04f : belt - 0.04f;
        const glm::vec2 points[] = {{0.0f, tail},
                                    {0.02f * L, tail + 0.03f},
                                    {o.rearBase * L, Van() ? roof - 0.02f : belt + 0.03f},
                                    {o.roofRear * L + 0.06f, roof - 0.02f},
                                    {(o.roofRear + o.roofFront) * 0.5f * L, roof},
                                    {o.roofFront * L, roof - 0.02f},
                                    {o.screenBase * L, belt + 0.01f},
                                    {0.96f * L, nose},
                                    {L, nose - 0.07f}};
        for (size_t i = 1; i < std::size(points); ++i)
            if (x <= points[i].x || i + 1 == std::size(points)) {
                const float t = std::clamp((x - points[i - 1].x) / std::max(points[i].x - points[i - 1].x, 1e-4f), 0.0f, 1.0f);
                return glm::mix(points[i - 1].y, points[i].y, t);
            }
        return belt;
    }

    /// m above the ground of the body's lower edge: the sill, the arches over the wheels, the bumpers' lips.
    [[nodiscard]] float Bottom(float x) const {
        float y = sill;
        const float arch = d.wheelRadius + 0.07f;
        for (float axle : {frontAxle - d.wheelbase, frontAxle}) {
            const float off = std::abs(x - axle);
            if (off < arch)
                y = std::max(y, d.wheelRadius + std::sqrt(arch * arch - off * off) * 0.98f);
        }
        const float end = std::min(x, d.length - x);
        if (end < 0.12f)
            y += (0.12f - end) * 0.5f;
        return y;
    }

    /// m: half the body's width, rounded in plan at both ends.
    [[nodiscard]] float HalfWidth(float x) const {
        const float round = x > d.length * 0.5f ? kNoseRound : kTailRound;
        const float end = std::min(x, d.length - x);
        const float half = d.width * 0.5f;
        if (end >= round)
            return half;
        const float k = round - end;
        return half - round + std::sqrt(round * round - k * k);
    }

    /// One half of a cross-section, as (across, up).
    [[nodiscard]] std::array<glm::vec2, kHalfPoints> Section(float x) const {
        const float w = HalfWidth(x), bottom = Bottom(x), top = Top(x);
        const float shoulder = std::min(belt, top - 0.03f);
        std::array<glm::vec2, kHalfPoints> p{};
        p[Keel] = {0.0f, bottom};
        p[Floor] = {w - 0.07f, bottom};
        p[Sill] = {w, bottom + 0.07f};
        p[Shoulder] = {w - 0.008f, shoulder};
        // Where the glasshouse stands, it leans in from the belt to the roof; over the bonnet and the boot the last
        // points lie across the top, gently crowned.
        const float glass = std::clamp((top - belt) / 0.14f, 0.0f, 1.0f);
        const float lean = o.tumblehome * std::max(top - belt, 0.0f);
        const glm::vec2 house[] = {
            {w - 0.045f, belt + 0.015f}, {w - 0.05f - lean, top - 0.07f}, {w - 0.12f - lean, top}, {0.0f, top + kRoofCrown}};
        const glm::vec2 deck[] = {{w - 0.07f, top - 0.004f}, {w * 0.66f, top + 0.006f}, {w * 0.33f, top + 0.012f}, {0.0f, top + 0.015f}};
        for (int k = 0; k < 4; ++k)
            p[GlassFoot + k] = glm::mix(deck[k], house[k], glass);
        return p;
    }

    /// The stations of the loft, m from the tail: close together at the rounded ends and round the arches, and on
    /// every edge where the skin changes from paint to glass.
    [[nodiscard]] std::vector<float> Stations() const {
        const float L = d.length;
        std::vector<float> x;
        for (float end : {0.0f, 0.03f, 0.1f, 0.2f, 0.34f})
            x.insert(x.end(), {end, L - end});
        const float arch = d.wheelRadius + 0.07f;
        for (float axle : {frontAxle - d.wheelbase, frontAxle})
            for (int k = -2; k <= 2; ++k)
                x.push_back(axle + arch * static_cast<float>(k) / 2.0f * 0.99f);
        for (float f : {o.rearBase, o.roofRear, o.roofFront, o.screenBase})
            x.push_back(f * L + (f == o.roofRear ? 0.06f : 0.0f));
        x.push_back((o.roofFront + o.screenBase) * 0.5f * L);
        x.push_back((o.rearBase + o.roofRear) * 0.5f * L + 0.03f);
        x.push_back(pillar - 0.05f);
        x.push_back(pillar + 0.05f);
        if (Van())
            x.push_back((o.roofFront - 0.2f) * L);
        x.push_back((o.roofRear + o.roofFront) * 0.5f * L);
        std::ranges::sort(x);
        std::vector<float> kept;
        for (float each : x)
            if (each >= 0.0f && each <= L && (kept.empty() || each - kept.back() > 0.01f))
                kept.push_back(each);
        if (kept.back() < L)
            kept.back() = L;
        return kept;
    }

    /// How the face between stations `x0` and `x1` that starts at ring point `k` (of a half) is drawn.
    [[nodiscard]] Skin SkinOf(float x0, float x1, int k) const {
        const float L = d.length, x = (x0 + x1) * 0.5f;
        if (k == Keel)
            return Skin::Dark;
        const bool house = Top(x) > belt + 0.12f;
        const bool screen = x > o.roofFront * L && x < o.screenBase * L;
        const bool rearScreen = x > o.rearBase * L && x < o.roofRear * L + 0.06f;
        if (k == RoofEdge || k == RoofEdge + 1) {  // over the top: the windscreen and the rear window
            if (screen)
                return Skin::Glass;
            if (rearScreen && !Van())
                return Skin::Glass;
            return Skin::Paint;
        }
        if (k == GlassFoot && house) {  // the side windows, between their pillars
            if (std::abs(x - pillar) < 0.05f)
                return Skin::Paint;
            if (Van() && x < (o.roofFront - 0.2f) * L)
                return Skin::Paint;
            const bool glassSpan = x > o.rearBase * L + 0.1f && x < o.screenBase * L - 0.08f;
            return glassSpan ? Skin::Glass : Skin::Paint;
        }
        return Skin::Paint;
    }

    /// m from the tail: where the cabin behind the glass begins and ends. A van's behind its cab is closed.
    [[nodiscard]] float CabinRear() const {
        using S = CarDescription::Shape;
        const float L = d.length;
        switch (d.shape) {
            case S::Saloon:
                return o.roofRear * L - 0.02f;
            case S::Van:
                return (o.roofFront - 0.2f) * L + 0.02f;
            default:
                return o.rearBase * L + 0.18f;
        }
    }
    [[nodiscard]] float CabinFront() const { return o.screenBase * d.length - 0.04f; }

    /// What one sees through the glass, in the windows' node so that it goes with the see-through glass from afar:
    /// the dark lining of the doors and the floor, the seats with their headrests, the dashboard and the wheel.
    void Cabin(Node& windows) {
        Mesh& inside = windows.meshes["Trim"];
        const float rear = CabinRear(), front = CabinFront();
        const float half = d.width * 0.5f - 0.08f;
        const float floor = sill + 0.06f;
        // The lining faces in: seen from outside through one window, the far door and the floor.
        Mesh lining = Box({2 * half, belt + 0.01f - floor, front - rear});
        lining.Flip();
        inside.Append(lining.Colour({0.07f, 0.068f, 0.066f, 1}), Translate({0, (belt + 0.01f + floor) / 2, Along((front + rear) / 2)}));
        // Seats: charcoal, sand or a warm brown, after the car's make.
        const glm::vec4 seats[] = {{0.07f, 0.07f, 0.075f, 1}, {0.36f, 0.31f, 0.25f, 1}, {0.2f, 0.12f, 0.08f, 1}};
        const glm::vec4 seat = seats[Fingerprint(d.name) % std::size(seats)];
        const float cushion = floor + 0.26f;
        auto back = [&](float across, float width, float at) {
            inside.Append(Box({width, 0.1f, 0.42f}).Colour(Shade(seat, 0.85f)), Translate({across, cushion, Along(at + 0.2f)}));
            const glm::mat4 lean =
                Translate({across, cushion + 0.05f, Along(at)}) * glm::rotate(glm::mat4(1.0f), glm::radians(-12.0f), {1, 0, 0});
            inside.Append(Box({width, 0.52f, 0.1f}).Colour(seat), lean * Translate({0, 0.26f, 0}));
        };
        auto headrest = [&](float across, float at) {
            const glm::mat4 lean =
                Translate({across, cushion + 0.05f, Along(at)}) * glm::rotate(glm::mat4(1.0f), glm::radians(-12.0f), {1, 0, 0});
            inside.Append(Box({0.24f, 0.15f, 0.08f}).Colour(Shade(seat, 0.9f)), lean * Translate({0, 0.64f, 0}));
        };
        const float frontSeat = std::clamp(pillar - 0.1f, rear + 0.2f, front - 0.9f);
        for (float side : {1.0f, -1.0f}) {
            back(side * half * 0.5f, half * 0.78f, frontSeat);
            headrest(side * half * 0.5f, frontSeat);
        }
        const float rearSeat = frontSeat - 0.85f;
        if (!Van() && rearSeat > rear + 0.12f) {
            back(0.0f, 2 * half - 0.1f, rearSeat);
            for (float side : {1.0f, -1.0f})
                headrest(side * half * 0.55f, rearSeat);
        }
        // The dashboard under the windscreen, and the wheel before the seat on the left.
        const glm::vec4 dash{0.045f, 0.045f, 0.05f, 1};
        inside.Append(Box({2 * half, 0.16f, 0.36f}).Colour(dash), Translate({0, belt - 0.02f, Along(front - 0.18f)}));
        const std::vector<glm::vec2> ring = {{0.17f, -0.012f}, {0.17f, 0.012f}, {0.13f, 0.012f}, {0.13f, -0.012f}, {0.17f, -0.012f}};
        inside.Append(Revolve(ring, 8).Colour({0.03f, 0.03f, 0.03f, 1}), Translate({half * 0.5f, belt + 0.1f, Along(front - 0.42f)}) *
                                                                             glm::rotate(glm::mat4(1.0f), glm::radians(-60.0f), {1, 0, 0}));
    }

    /// Dark liners in the wheel arches, so that each arch reads as a hollow round its wheel.
    void Arches(Mesh& trim) {
        const float arch = d.wheelRadius + 0.055f;
        constexpr int kSteps = 8;
        for (float axle : {frontAxle - d.wheelbase, frontAxle})
            for (float side : {1.0f, -1.0f}) {
                const float outer = side * (d.width * 0.5f - 0.015f), inner = side * (d.width * 0.5f - 0.32f);
                std::vector<uint32_t> out, in;
                for (int k = 0; k <= kSteps; ++k) {
                    // From behind the wheel over its top to ahead of it, just inside the arch's edge.
                    const float a = glm::radians(-15.0f + 210.0f * static_cast<float>(k) / kSteps);
                    const glm::vec3 p(0.0f, d.wheelRadius + arch * std::sin(a), Along(axle) - arch * std::cos(a));
                    const glm::vec3 towards = glm::normalize(glm::vec3(0.0f, d.wheelRadius, Along(axle)) - p);
                    out.push_back(trim.AddVertex({{outer, p.y, p.z}, towards, {0.025f, 0.025f, 0.028f, 1}}));
                    in.push_back(trim.AddVertex({{inner, p.y, p.z}, towards, {0.025f, 0.025f, 0.028f, 1}}));
                }
                for (int k = 0; k < kSteps; ++k) {
                    const uint32_t q[4] = {out[k], out[k + 1], in[k + 1], in[k]};
                    const glm::vec3 mid = (trim.vertices[out[k]].position + trim.vertices[in[k + 1]].position) * 0.5f;
                    Facing(trim, q, glm::vec3(0.0f, d.wheelRadius, Along(axle)) - glm::vec3(0.0f, mid.y, mid.z));
                }
            }
    }

    void Lofted(Node& body, Node& windows) {
        const std::vector<float> xs = Stations();
        // The whole ring of each station: the right half as made, then the left half mirrored, back down.
        std::vector<std::array<glm::vec3, kRingSize>> rings;
        for (float x : xs) {
            const auto half = Section(x);
            std::array<glm::vec3, kRingSize> ring{};
            for (int k = 0; k < kHalfPoints; ++k)
                ring[static_cast<size_t>(k)] = {-half[static_cast<size_t>(k)].x, half[static_cast<size_t>(k)].y, Along(x)};
            for (int k = 1; k < kHalfPoints - 1; ++k)
                ring[static_cast<size_t>(kRingSize - k)] = {half[static_cast<size_t>(k)].x, half[static_cast<size_t>(k)].y, Along(x)};
            rings.push_back(ring);
        }
        const size_t n = rings.size();
        auto at = [&](size_t i, int k) { return rings[i][static_cast<size_t>((k + kRingSize) % kRingSize)]; };
        // Smooth normals from the neighbours along the loft and round the ring.
        auto normal = [&](size_t i, int k) {
            const glm::vec3 along = at(std::min(i + 1, n - 1), k) - at(i > 0 ? i - 1 : 0, k);
            const glm::vec3 round = at(i, k + 1) - at(i, k - 1);
            glm::vec3 nrm = glm::cross(round, along);
            const glm::vec3 p = at(i, k);
            const glm::vec3 out = p - glm::vec3(0.0f, (Bottom(xs[i]) + Top(xs[i])) * 0.5f, p.z);
            if (glm::dot(nrm, out) < 0.0f)
                nrm = -nrm;
            const float length = glm::length(nrm);
            return length > 1e-6f ? nrm / length : glm::vec3(0.0f, 1.0f, 0.0f);
        };
        // Light and shade the vertices carry: darker low down, where the street's shadow lies.
        auto shade = [&](const glm::vec3& p) {
            const float t = std::clamp((p.y - sill) / std::max(d.height - sill, 0.1f), 0.0f, 1.0f);
            return glm::vec4(glm::vec3(0.72f + 0.28f * std::sqrt(t)), 1.0f);
        };
        Mesh& paint = body.meshes["Paint"];
        Mesh& dark = body.meshes["Trim"];
        Mesh& glass = windows.meshes["Glass"];
        for (size_t i = 0; i + 1 < n; ++i)
            for (int k = 0; k < kRingSize; ++k) {
                const int half = k < kHalfPoints - 1 ? k : kRingSize - 1 - k;  // the same face on either side
                const Skin skin = SkinOf(xs[i], xs[i + 1], half);
                Mesh& into = skin == Skin::Glass ? glass : skin == Skin::Dark ? dark : paint;
                const glm::vec4 tone = skin == Skin::Dark ? glm::vec4(0.03f, 0.03f, 0.035f, 1.0f) : glm::vec4(1.0f);
                const std::pair<size_t, int> corners[4] = {{i, k}, {i, k + 1}, {i + 1, k + 1}, {i + 1, k}};
                uint32_t index[4];
                for (int c = 0; c < 4; ++c) {
                    const auto [ci, ck] = corners[c];
                    const glm::vec3 p = at(ci, ck);
                    index[c] = into.AddVertex({p, normal(ci, ck), skin == Skin::Paint ? shade(p) : tone});
                }
                Facing(into, index, (normal(i, k) + normal(i + 1, k + 1)));
            }
        // The two ends, closed by fans from their middles.
        for (size_t i : {size_t{0}, n - 1}) {
            const float y = (Bottom(xs[i]) + Top(xs[i])) * 0.5f;
            const glm::vec3 centre(0.0f, y, Along(xs[i]));
            const glm::vec3 facing(0.0f, 0.0f, i == 0 ? -1.0f : 1.0f);
            const uint32_t hub = paint.AddVertex({centre, facing, shade(centre)});
            for (int k = 0; k < kRingSize; ++k) {
                const uint32_t a = paint.AddVertex({at(i, k), facing, shade(at(i, k))});
                const uint32_t b = paint.AddVertex({at(i, k + 1), facing, shade(at(i, k + 1))});
                uint32_t tri[3] = {hub, a, b};
                const glm::vec3 pa = centre, pb = at(i, k), pc = at(i, k + 1);
                if (glm::dot(glm::cross(pb - pa, pc - pa), facing) < 0.0f)
                    std::swap(tri[1], tri[2]);
                paint.AddTriangle(tri[0], tri[1], tri[2]);
            }
        }
    }

    /// What casts the car's shadow near and far, in place of its levels: the body's outline through the stations
    /// where its profile bends, round its sills, belt and roof edges, some 90 triangles where the plainest level has
    /// nearly 400 (its lamps and trim are lost in its shadow). Only the shadow pass draws it.
    void ShadowHull() {
        const float L = d.length;
        const std::vector<float> xs{0.0f,
                                    o.rearBase * L,
                                    o.roofRear * L + 0.06f,
                                    (o.roofRear + o.roofFront) * 0.5f * L,
                                    o.roofFront * L,
                                    o.screenBase * L,
                                    0.96f * L,
                                    L};
        constexpr std::array<int, 3> kOutline{Sill, GlassFoot, RoofEdge};
        constexpr size_t kRound = 2 * kOutline.size();
        std::vector<std::vector<glm::vec3>> rings;
        for (float x : xs) {
            const auto half = Section(x);
            std::vector<glm::vec3> ring(kRound);
            for (size_t k = 0; k < kOutline.size(); ++k) {
                const glm::vec2 p = half[static_cast<size_t>(kOutline[k])];
                ring[k] = {-p.x, p.y, Along(x)};
                ring[kRound - 1 - k] = {p.x, p.y, Along(x)};
            }
            rings.push_back(std::move(ring));
        }
        Mesh hull = Hull(rings);
        Node& node = model.root.Child("Shadow");
        node.extras["shadowsOnly"] = true;
        node.meshes["Trim"] = std::move(hull);
        for (const char* drawn : {"Body", "Windows"})
            model.root.Find(drawn)->extras["castShadows"] = false;
    }

    /// Adds a quad, turned to face along `facing`.
    static void Facing(Mesh& mesh, const uint32_t (&q)[4], glm::vec3 facing) {
        const glm::vec3 a = mesh.vertices[q[0]].position, b = mesh.vertices[q[1]].position, c = mesh.vertices[q[2]].position;
        const bool turned = glm::dot(glm::cross(b - a, c - a), facing) < 0.0f;
        if (turned) {
            mesh.AddTriangle(q[0], q[2], q[1]);
            mesh.AddTriangle(q[0], q[3], q[2]);
        } else {
            mesh.AddTriangle(q[0], q[1], q[2]);
            mesh.AddTriangle(q[0], q[2], q[3]);
        }
    }

    /// The bumpers, grille, mirrors, handles, rails and plates; their finer parts into `fine`.
    void Details(Node& body, Mesh& fine) {
        const float w = d.width, L = d.length;
        const glm::vec4 dark{0.04f, 0.04f, 0.045f, 1}, chrome{0.55f, 0.57f, 0.6f, 1};
        // Bumpers: a dark lip low across each end, set into the rounded corners; the rear one stands 3 mm proud of
        // the tail, as far as the tail lamps of the cars before these did, so that the body's bounds, which make the
        // traffic's collider, stay what they were.
        for (bool front : {false, true}) {
            const float z = EndAt(w * 0.3f, front) + (front ? -0.06f : 0.057f);
            body.meshes["Trim"].Append(Box({w * 0.8f, 0.12f, 0.12f}).Colour(dark), Translate({0, sill + 0.04f, z}));
        }
        // The grille between the headlamps, its slats standing out of the dark behind them, and the air intake under
        // it; a van's grille is deeper, under its upright nose.
        const float front = Along(L), back = Along(0.0f);
        const float lampY = nose - 0.17f;
        const float grille = Van() ? 0.17f : 0.12f;
        const glm::vec4 slat{0.2f, 0.21f, 0.22f, 1};
        body.meshes["Trim"].Append(Box({w * 0.36f, grille, 0.06f}).Colour(dark), Translate({0, lampY - 0.01f, front - 0.036f}));
        for (int k = 0; k < 3; ++k)
            fine.Append(Box({w * 0.34f, 0.014f, 0.012f}).Colour(slat),
                        Translate({0, lampY - 0.01f + grille * (static_cast<float>(k) - 1.0f) * 0.3f, front - 0.008f}));
        fine.Append(Box({w * 0.37f, 0.012f, 0.014f}).Colour(chrome), Translate({0, lampY - 0.01f + grille / 2, front - 0.0075f}));
        body.meshes["Trim"].Append(Box({w * 0.5f, 0.08f, 0.06f}).Colour(dark), Translate({0, sill + 0.15f, front - 0.031f}));
        for (float side : {1.0f, -1.0f}) {
            // Door mirrors on short arms, in the paint, their glass facing back.
            const float mirrorAt = o.screenBase * L - 0.15f;
            body.meshes["Paint"].Append(Box({0.16f, 0.1f, 0.08f}).Colour(glm::vec4(0.95f)),
                                        Translate({side * (w / 2 + 0.07f), belt + 0.06f, Along(mirrorAt)}));
            body.meshes["Trim"].Append(Box({0.1f, 0.03f, 0.03f}).Colour(dark),
                                       Translate({side * (w / 2 + 0.0f), belt + 0.04f, Along(mirrorAt)}));
            // Door handles, a pale glint on each door.
            const float handle = pillar + 0.55f;
            fine.Append(Box({0.02f, 0.03f, 0.14f}).Colour(chrome),
                        Translate({side * (HalfWidth(handle) + 0.006f), belt - 0.08f, Along(handle)}));
            if (Rails())
                body.meshes["Trim"].Append(Box({0.04f, 0.045f, (o.roofFront - o.roofRear) * L - 0.2f}).Colour(dark),
                                           Translate({side * (w / 2 - 0.16f - o.tumblehome * (roof - belt)), d.height - 0.0225f,
                                                      Along((o.roofFront + o.roofRear) * 0.5f * L)}));
        }
        if (Van()) {
            // A van's panels: the sliding door's seams, a rubbing strip along each side, the split of the rear doors.
            const float door = (o.roofFront - 0.2f) * L;
            for (float side : {1.0f, -1.0f}) {
                for (float seam : {door - 0.02f, door - 1.1f})
                    fine.Append(Box({0.006f, belt - sill - 0.12f, 0.014f}).Colour(dark),
                                Translate({side * (HalfWidth(seam) - 0.002f), (belt + sill) / 2 + 0.02f, Along(seam)}));
                fine.Append(Box({0.02f, 0.07f, frontAxle - d.wheelbase - 0.5f - 0.2f}).Colour(dark),
                            Translate({side * (w / 2 - 0.004f), sill + 0.32f, Along((frontAxle - d.wheelbase - 0.5f + 0.2f) / 2)}));
            }
            fine.Append(Box({0.014f, roof - sill - 0.2f, 0.006f}).Colour(dark), Translate({0, (roof + sill) / 2, back + 0.001f}));
            for (float side : {1.0f, -1.0f})
                fine.Append(Box({0.12f, 0.025f, 0.01f}).Colour(chrome), Translate({side * 0.1f, belt - 0.1f, back + 0.003f}));
        }
        // Number plates: pale, with a dark line of letters that reads as such from a car's length.
        const glm::vec4 plate{0.9f, 0.9f, 0.85f, 1}, letters{0.06f, 0.06f, 0.07f, 1};
        // Each stands within the end it is on, so that the car's bounds stay those of its body.
        const glm::vec3 plates[] = {{0, sill + 0.16f, front}, {0, (Top(0.0f) + sill) * 0.5f, back}};
        for (const glm::vec3& edge : plates) {
            const float out = edge.z > 0 ? 1.0f : -1.0f;
            body.meshes["Trim"].Append(Box({0.5f, 0.11f, 0.02f}).Colour(plate), Translate(edge - glm::vec3(0, 0, out * 0.012f)));
            fine.Append(Box({0.38f, 0.05f, 0.004f}).Colour(letters), Translate(edge - glm::vec3(0, 0, out * 0.002f)));
        }
    }

    /// The car's z of the nose's (or the tail's) surface `across` m to one side of the middle, in plan.
    [[nodiscard]] float EndAt(float across, bool front) const {
        const float round = front ? kNoseRound : kTailRound, flat = d.width * 0.5f - round;
        const float off = std::max(std::abs(across) - flat, 0.0f);
        const float recess = round - std::sqrt(std::max(round * round - off * off, 0.0f));
        return front ? Along(d.length) - recess : Along(0.0f) + recess;
    }

    /// A band laid across one end, following the end's curve in plan and standing `proud` m out of it, so that a
    /// lamp wide enough to reach round a corner wraps round it: its face, top, bottom and sides, `depth` m deep, in
    /// `columns` steps across. Nothing passes the car's ends, which make its bounds: where the end is flat a band
    /// keeps a millimetre behind it and is hidden there.
    [[nodiscard]] Mesh EndBand(float across, float width, float y, float height, float depth, bool front, float proud, int columns) const {
        const float out = front ? 1.0f : -1.0f;
        std::vector<glm::vec3> face, back;
        for (int k = 0; k <= columns; ++k) {
            const float x = across - width / 2 + width * static_cast<float>(k) / static_cast<float>(columns);
            const float z = front ? std::min(EndAt(x, front) + proud, Along(d.length) - 0.001f)
                                  : std::max(EndAt(x, front) - proud, Along(0.0f) - kRearBumperProud + 0.001f);
            face.push_back({x, y, z});
            back.push_back({x, y, z - out * depth});
        }
        Mesh band;
        const glm::vec3 up(0, height / 2, 0);
        auto quad = [&](const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, const glm::vec3& facing) {
            const uint32_t q[4] = {band.AddVertex({p0, facing, glm::vec4(1)}), band.AddVertex({p1, facing, glm::vec4(1)}),
                                   band.AddVertex({p2, facing, glm::vec4(1)}), band.AddVertex({p3, facing, glm::vec4(1)})};
            Facing(band, q, facing);
        };
        for (int k = 0; k < columns; ++k) {
            const glm::vec3 along = face[k + 1] - face[k];
            const glm::vec3 normal = glm::normalize(glm::vec3(-along.z, 0.0f, along.x) * out);
            quad(face[k] - up, face[k + 1] - up, face[k + 1] + up, face[k] + up, normal);
            quad(face[k] + up, face[k + 1] + up, back[k + 1] + up, back[k] + up, {0, 1, 0});
            quad(face[k] - up, back[k] - up, back[k + 1] - up, face[k + 1] - up, {0, -1, 0});
        }
        quad(face.front() - up, face.front() + up, back.front() + up, back.front() - up, glm::normalize(face.front() - face[1]));
        quad(face.back() - up, back.back() - up, back.back() + up, face.back() + up, glm::normalize(face.back() - face[face.size() - 2]));
        return band;
    }

    void Lamps(Node& body, Mesh& fine) {
        const float w = d.width;
        auto lamp = [&](float across, float y, bool front, glm::vec3 size, LampKind kind, glm::vec3 lens) {
            Mesh mesh = EndBand(across, size.x, y, size.y, size.z, front, 0.005f, size.x > 0.2f ? 4 : 1);
            body.meshes["Lamps"].Append(mesh.Colour({lens, 1}).Lamp(kind));
        };
        auto surround = [&](float across, float width, float y, float height, bool front) {
            fine.Append(EndBand(across, width, y, height, 0.1f, front, 0.002f, 4).Colour({0.05f, 0.05f, 0.06f, 1}));
        };
        const float lampY = nose - 0.16f;
        for (float side : {1.0f, -1.0f}) {
            // Headlamps round the nose's corners in a dark surround, and an amber indicator under each.
            const float x = side * (w / 2 - kNoseRound + 0.15f);
            lamp(x, lampY, true, {0.3f, 0.1f, 0.1f}, LampKind::LowBeam, {0.95f, 0.97f, 1.0f});
            surround(x, 0.34f, lampY, 0.14f, true);
            lamp(side * (w / 2 - 0.17f), lampY - 0.11f, true, {0.12f, 0.04f, 0.1f},
                 side > 0 ? LampKind::IndicatorLeft : LampKind::IndicatorRight, {1.0f, 0.45f, 0.02f});
            // Tail lamps by the rear corners, reaching round them; the vans' stand tall beside their doors.
            const float tailY = Van() ? sill + 0.55f : belt - 0.1f;
            const glm::vec3 tailSize = Van() ? glm::vec3(0.12f, 0.46f, 0.1f) : glm::vec3(0.28f, 0.14f, 0.1f);
            const float tailX = side * (Van() ? w / 2 - 0.12f : w / 2 - kTailRound + 0.08f);
            lamp(tailX, tailY, false, tailSize, LampKind::Brake, {0.62f, 0.02f, 0.02f});
            surround(tailX, tailSize.x + 0.04f, tailY, tailSize.y + 0.04f, false);
            const float reverseX = Van() ? tailX : tailX - side * 0.16f;
            lamp(reverseX, tailY - (Van() ? 0.28f : 0.1f), false, {0.1f, 0.05f, 0.08f}, LampKind::Reverse, glm::vec3(0.85f));
        }
    }

    /// The light the headlamps throw on the road ahead, a node of its own that the game shows after dark: a fan
    /// widening from the nose, brightest along its middle a few metres out and gone some eighteen metres ahead.
    void HeadlightBeam(float width) {
        const BeamRow rows[] = {
            {0.0f, width * 0.45f, 0.6f}, {3.5f, 1.6f, 0.85f}, {8.0f, 2.6f, 0.6f}, {13.0f, 3.4f, 0.3f}, {18.0f, 4.0f, 0.0f}};
        Mesh beam = Bake::HeadlightBeam(Along(d.length) + 0.1f, rows);
        Node& node = model.root.Child("HeadlightBeam", glm::vec3(0.0f));
        node.meshes["HeadlightBeam"] = std::move(beam);
        node.extras["castShadows"] = false;
    }

    static glm::vec4 Shade(const glm::vec4& colour, float by) { return {glm::vec3(colour) * by, colour.a}; }

    /// The outer face of a wheel, facing `side` along x from `x`: a bright rim's lip, five spokes over the dark
    /// well behind them, and a hub. Vans and big cars ride on painted steel with a plain hubcap.
    [[nodiscard]] Mesh WheelFace(float r, float x, float side) const {
        Mesh face;
        const glm::vec3 out(side, 0.0f, 0.0f);
        const bool steel = Van();
        const glm::vec4 metal = steel ? glm::vec4(0.32f, 0.33f, 0.34f, 1) : glm::vec4(0.72f, 0.74f, 0.76f, 1);
        const glm::vec4 well{0.05f, 0.05f, 0.055f, 1};
        constexpr int kSectors = 15;  // a spoke and two gaps, five times round
        auto at = [&](float radius, float angle, float depth) {
            return glm::vec3(x - side * depth, radius * std::sin(angle), radius * std::cos(angle));
        };
        auto quad = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& e, const glm::vec4& colour) {
            const uint32_t q[4] = {face.AddVertex({a, out, colour}), face.AddVertex({b, out, colour}), face.AddVertex({c, out, colour}),
                                   face.AddVertex({e, out, colour})};
            Facing(face, q, out);
        };
        const float lip = 0.7f * r, inner = 0.6f * r, hub = 0.2f * r;
        for (int k = 0; k < kSectors; ++k) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(k) / kSectors;
            const float a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / kSectors;
            quad(at(lip, a0, 0.0f), at(lip, a1, 0.0f), at(inner, a1, 0.0f), at(inner, a0, 0.0f), metal);
            const bool spoke = steel || k % 3 == 0;
            const float depth = spoke ? 0.004f : 0.03f;
            quad(at(inner, a0, depth), at(inner, a1, depth), at(hub, a1, depth), at(hub, a0, depth), spoke ? Shade(metal, 0.92f) : well);
            const glm::vec4 cap = Shade(metal, steel ? 1.2f : 0.8f);
            uint32_t fan[3] = {face.AddVertex({at(hub, a0, 0.0f), out, cap}), face.AddVertex({at(hub, a1, 0.0f), out, cap}),
                               face.AddVertex({at(0.0f, a0, -0.01f), out, cap})};
            if (glm::dot(glm::cross(face.vertices[fan[1]].position - face.vertices[fan[0]].position,
                                    face.vertices[fan[2]].position - face.vertices[fan[0]].position),
                         out) < 0.0f)
                std::swap(fan[1], fan[2]);
            face.AddTriangle(fan[0], fan[1], fan[2]);
        }
        return face;
    }

    void Wheels() {
        const float r = d.wheelRadius, tyre = 0.2f;
        struct Wheel {
            const char* name;
            float side;
            bool front;
        };
        for (Wheel wheel : {Wheel{"WheelFrontLeft", 1, true}, Wheel{"WheelFrontRight", -1, true}, Wheel{"WheelRearLeft", 1, false},
                            Wheel{"WheelRearRight", -1, false}}) {
            const float axle = wheel.front ? frontAxle : frontAxle - d.wheelbase;
            // The tyre's wall stands nearly flush with the body's side, as a road car's does.
            Node& node = model.root.Child(wheel.name, {wheel.side * (d.width / 2 - tyre / 2 - 0.012f), r, Along(axle)});
            // Round the x axis: a tyre with rounded shoulders, closed on the inside and, on the outside, by the rim.
            const glm::mat4 axis = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
            const float h = tyre / 2;
            // Its open end, at -h, turns to the left wheels' outside; the right wheels' profile is its mirror.
            std::vector<glm::vec2> tyreProfile = {{0.7f * r, -h + 0.01f}, {0.93f * r, -h}, {r, -0.5f * h},
                                                  {r, 0.5f * h},          {0.8f * r, h},   {0.0f, h - 0.03f}};
            tyreProfile = ForSide(std::move(tyreProfile), wheel.side);
            node.meshes["Wheel"].Append(Revolve(tyreProfile, 12).Colour({0.045f, 0.045f, 0.05f, 1}), axis);
            node.meshes["Wheel"].Append(WheelFace(r, wheel.side * (h - 0.012f), wheel.side));
            // From afar an eight-sided tyre round a plain disc of the rim's colour.
            std::vector<glm::vec2> plain = {{0.0f, -h + 0.012f}, {0.7f * r, -h + 0.012f}, {0.72f * r, -h},
                                            {r, -0.6f * h},      {r, 0.5f * h},           {0.0f, h}};
            plain = ForSide(std::move(plain), wheel.side);
            Mesh far = Revolve(plain, 8).Colour({0.045f, 0.045f, 0.05f, 1});
            far.Transform(axis);
            const glm::vec4 rim = Van() ? glm::vec4(0.32f, 0.33f, 0.34f, 1) : glm::vec4(0.6f, 0.62f, 0.64f, 1);
            for (auto& vertex : far.vertices)
                if (std::abs(vertex.position.x * wheel.side - (h - 0.012f)) < 0.002f)  // the rim's face
                    vertex.colour = rim;
            // From afar, where nobody sees it roll, the wheel is part of the body's far level: one call for the four
            // rather than one each.
            far.Transform(glm::translate(glm::mat4(1.0f), node.translation));
            farWheels.Append(far);
            // Further off a six-sided drum with its rim's face.
            std::vector<glm::vec2> drum = {{0.0f, -h}, {r, -h}, {r, h}};
            drum = ForSide(std::move(drum), wheel.side);
            Mesh distant = Revolve(drum, 6).Colour({0.045f, 0.045f, 0.05f, 1});
            distant.Transform(axis);
            for (auto& vertex : distant.vertices)
                if (std::abs(vertex.position.x * wheel.side - h) < 0.002f &&
                    glm::length(glm::vec2(vertex.position.y, vertex.position.z)) < r * 0.8f)
                    vertex.colour = rim;
            distant.Transform(glm::translate(glm::mat4(1.0f), node.translation));
            distantWheels.Append(distant);
            node.lods.push_back({kFarFrom, MeshSet{}});
            node.extras["castShadows"] = false;
            node.extras["radius"] = r;
            node.extras["steers"] = wheel.front;
        }
    }

    /// A wheel's profile for a left wheel (`side` 1), or its mirror image for a right one.
    static std::vector<glm::vec2> ForSide(std::vector<glm::vec2> profile, float side) {
        if (side < 0) {
            for (auto& point : profile)
                point.y = -point.y;
            std::ranges::reverse(profile);
        }
        return profile;
    }

    const CarDescription& d;
    Outline o;
    float frontAxle = 0, middle = 0;
    float belt = 0, sill = 0, nose = 0, roof = 0;
    float pillar = 0;  ///< m from the tail: the middle of the pillar between the front and rear side windows
    Model model;
};

}  // namespace

Model BuildCar(const CarDescription& description) { return CarMaker(description).Make(); }

std::vector<std::string> RequiredCarNodes() {
    return {"Body", "Windows", "WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"};
}

}  // namespace Bake
