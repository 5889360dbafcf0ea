#include "people/PersonBuilder.h"

#include <algorithm>
#include <span>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "kit/Lod.h"
#include "kit/Shapes.h"
#include "kit/Source.h"
#include "people/PersonFace.h"

namespace Bake {

namespace {

constexpr float kFarFrom = 8.0f;  ///< m; from here the far level strays by about a pixel from the near one
/// m; from here a figure stands some 95 pixels tall at Medium, and the coarse build shows as the far one does: it is
/// the level that the crowd's members past the nearest few take from 8 m on.
constexpr float kDistantFrom = 12.0f;
/// m; from here a figure is some thirty pixels tall. The same outline level is what a passenger standing aboard is
/// drawn with when seen through the bus's tinted glass, wherever the eye stands outside; one seated is drawn so
/// without its legs.
constexpr float kOutlineFrom = 35.0f;
/// m; from here a figure, some twenty pixels tall, takes its plainest form, the one that every figure's shadow is
/// cast from at every distance, without its shoes.
constexpr float kPlainFrom = 55.0f;
/// m; from here a figure, some ten pixels tall, is no longer drawn, nor its shadow: a stop 120 m down the street
/// often holds several.
constexpr float kGoneFrom = 100.0f;

glm::vec4 Rgba(const glm::vec3& c) { return {c, 1.0f}; }

/// The columns of a look's outfits picture: what each part of the figure is dressed in. Each row is one outfit, so
/// a figure reads its colours from the row it is given and every outfit of a look draws from the one mesh.
enum class Slot { Plain, Skin, Hair, Top, Bottom, Shoes, Hat };

/// Where a slot's colour lies in the first row of the outfits picture.
glm::vec2 SlotUv(Slot slot) {
    return {(static_cast<float>(slot) + 0.5f) / static_cast<float>(kOutfitsWidth), 0.5f / static_cast<float>(kOutfits)};
}

/// A part in its slot's colour, shaded by `shade` (a collar a little darker than the coat, say).
Mesh Dye(Mesh mesh, Slot slot, float shade = 1.0f) {
    mesh.Colour({shade, shade, shade, 1.0f});
    for (auto& v : mesh.vertices)
        v.uv = SlotUv(slot);
    return mesh;
}

/// The columns of the top's and the bottom's cloth, beside the plain colours: each row a shade of the cloth's colour,
/// so that folds and seams run round a part at the heights where its rows are laid.
enum class Cloth { Top = kClothColumn, Bottom = kClothColumn + 1 };

/// The rows of a cloth column, band by band, where the parts that wear it lie.
struct ClothRows {
    float from, to;  ///< rows of the band, from the part's top to its bottom
};
constexpr ClothRows kTorsoRows{24.0f, 0.0f};  ///< shoulders to hem
constexpr ClothRows kUpperSleeveRows{24.0f, 36.0f};
constexpr ClothRows kLowerSleeveRows{36.0f, 48.0f};
constexpr ClothRows kThighRows{0.0f, 24.0f};
constexpr ClothRows kShinRows{24.0f, 48.0f};

/// Lays `mesh`, from `top` down to `bottom` in its own frame, over `rows` of a cloth column.
void Tailor(Mesh& mesh, Cloth cloth, ClothRows rows, float top, float bottom) {
    const float band = static_cast<float>(kOutfitBand);
    for (auto& v : mesh.vertices) {
        const float t = std::clamp((v.position.y - top) / (bottom - top), 0.0f, 1.0f);
        const float row = std::clamp(rows.from + (rows.to - rows.from) * t, 0.5f, band - 0.5f);
        v.uv = {(static_cast<float>(cloth) + 0.5f) / static_cast<float>(kOutfitsWidth), row / (band * static_cast<float>(kOutfits))};
    }
}

/// How each row of a cloth column shades the cloth's colour: a turned-up hem, folds gathered at the waist and the
/// elbow, seams across the chest, over the shoulder and round the armhole, and cuffs for a coat; for trousers shade
/// under the seat, creases over and behind the knee and the cloth bunched above the shoe. 1 is the plain colour.
float ClothShade(Cloth cloth, int row, bool coat) {
    struct Line {
        int row;
        float shade;
    };
    static constexpr Line kShirt[] = {{0, 0.84f},  {1, 0.84f},  {6, 0.9f},   {7, 1.05f},  {10, 0.93f}, {17, 0.88f},
                                      {23, 0.88f}, {24, 0.84f}, {29, 0.86f}, {30, 0.82f}, {31, 0.82f}};
    static constexpr Line kCoat[] = {{0, 0.82f},  {1, 0.82f},  {7, 0.9f},   {8, 1.05f}, {16, 0.9f},  {23, 0.88f}, {24, 0.84f},
                                     {33, 0.92f}, {35, 0.88f}, {36, 1.05f}, {38, 0.9f}, {45, 0.86f}, {46, 0.8f},  {47, 0.8f}};
    static constexpr Line kTrousers[] = {{0, 0.88f},  {1, 0.92f},  {3, 0.93f},  {18, 0.92f}, {19, 1.05f}, {21, 0.9f},  {25, 0.9f},
                                         {26, 1.05f}, {28, 0.93f}, {42, 0.92f}, {43, 1.04f}, {45, 0.9f},  {46, 1.04f}, {47, 0.84f}};
    const std::span<const Line> lines = cloth == Cloth::Bottom ? std::span<const Line>(kTrousers)
                                        : coat                 ? std::span<const Line>(kCoat)
                                                               : std::span<const Line>(kShirt);
    const auto found = std::ranges::find(lines, row, &Line::row);
    return found != lines.end() ? found->shade : 1.0f;
}

/// Dyes the corners of `mesh` below `height` in `slot`'s colour, leaving their shade: one part in two colours, the
/// change halfway up the band that crosses the height.
void DyeBelow(Mesh& mesh, float height, Slot slot) {
    for (auto& v : mesh.vertices)
        if (v.position.y < height)
            v.uv = SlotUv(slot);
}

/// Darkens each corner of `mesh` by what `fold` gives for its position (0 none, 1 black): cloth holds shade in its
/// folds and along its seams, which costs no triangle.
template <class Fold>
void Shade(Mesh& mesh, Fold fold) {
    for (auto& v : mesh.vertices)
        v.colour = glm::vec4(glm::vec3(v.colour) * (1.0f - std::clamp(fold(v.position), 0.0f, 1.0f)), v.colour.a);
}

/// 1 at `at`, falling to 0 at `width` either side of it.
float Peak(float value, float at, float width) { return std::clamp(1.0f - std::abs(value - at) / width, 0.0f, 1.0f); }

/// Draws the same outfits for a look on every bake: a small generator of its own, seeded by the look's name.
class Draws {
public:
    explicit Draws(uint64_t seed) : state(seed) {}
    const glm::vec3& From(const std::vector<glm::vec3>& list) {
        state += 0x9e3779b97f4a7c15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return list[static_cast<size_t>(z % list.size())];
    }

private:
    uint64_t state;
};
glm::mat4 Translate(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }
glm::mat4 Scale(const glm::vec3& s) { return glm::scale(glm::mat4(1.0f), s); }

/// A rounded rod hanging from its joint at the origin down to y = -length, thicker at the top.
Mesh Limb(float length, float top, float bottom, int sides = 8) {
    const glm::vec2 profile[] = {{0.0f, -length},
                                 {bottom * 0.7f, -length + bottom * 0.05f},
                                 {bottom, -length + bottom * 0.6f},
                                 {top, -top * 0.6f},
                                 {top * 0.7f, -top * 0.05f},
                                 {0.0f, 0.0f}};
    return Revolve(profile, sides);
}

/// A ball of `radius` round the origin, in `rings` bands from pole to pole.
Mesh Ball(float radius, int sides = 10, int rings = 6) {
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        float a = glm::pi<float>() * (static_cast<float>(i) / static_cast<float>(rings) - 0.5f);
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    profile.front().x = profile.back().x = 0.0f;
    return Revolve(profile, sides);
}

class PersonMaker {
public:
    /// How finely a build of the figure is made: near, for the far level, or for the distant one.
    enum class Detail { Near, Far, Coarse };

    explicit PersonMaker(const PersonDescription& d, Detail detail = Detail::Near)
        : d(d), h(d.height), w(d.build), coarse(detail == Detail::Coarse), far(detail == Detail::Far) {}

    Model Make() {
        Model made = MakeParts();
        PersonMaker middle(d, Detail::Far);
        const Model farBuild = middle.MakeParts();
        PersonMaker rough(d, Detail::Coarse);
        const Model distant = rough.MakeParts();
        FarLevel(made.root, farBuild.root, distant.root, OutlineLimbs(true), PlainBody(), OutlineLimbs(false));
        return made;
    }

private:
    /// The parts on their joints, with no distance levels.
    Model MakeParts() {
        model.name = d.name;
        model.root.name = d.name;
        Material cloth;
        cloth.roughness = 0.85f;
        cloth.texture = OutfitsFile(d);
        cloth.palette = true;
        cloth.extras["outfits"] = kOutfits;
        model.materials["Person"] = cloth;
        Node& hips = model.root.Child("Hips", {0, 0.53f * h, 0});
        Hips(hips);
        Node& torso = hips.Child("Torso", {0, 0.07f * h, 0});
        Torso(torso);
        Head(torso.Child("Head", {0, 0.235f * h, 0}));
        for (float side : {1.0f, -1.0f})
            Arm(torso, side);
        for (float side : {1.0f, -1.0f})
            Leg(hips, side);
        model.root.extras["height"] = h;
        return std::move(model);
    }

    /// The far level in five pieces rather than eleven, since each piece of each look is a draw call of its own: the
    /// hips carry the torso and the head, and each upper limb carries its lower one as it hangs at rest, so that legs
    /// and arms still swing. The left and right limbs are alike and share a mesh, so a look draws in three calls. The
    /// pieces come from a build of the figure with a few sides fewer to its round parts and the face's eyes and brows
    /// only, thinned where that moves no surface by more than 4 mm: simplified from the near build instead, to half its
    /// triangles with 15 mm to spare, its sleeves and limbs came out square and its shoulders boxy from 8 m on, where
    /// the driver sees the people at a stop. From 12 m the same pieces come from a coarse build: fewer sides again,
    /// plain tapers for limbs and no face. From 35 m the coarse body is simplified again to its outline, and each limb
    /// is one rod from its joint to its end; from 55 m the body is one turned outline under a ball of a head. Each
    /// piece's shadow falls from that plainest form, without the shoes.
    static void FarLevel(Node& root, const Node& farBuild, const Node& rough, const std::map<std::string, MeshSet>& outlineLimbs,
                         const MeshSet& plainBody, const std::map<std::string, MeshSet>& casterLimbs) {
        WeldAll(root);
        Node* hips = root.Find("Hips");
        if (hips == nullptr)
            return;
        Node* torso = hips->Find("Torso");
        Node* head = torso != nullptr ? torso->Find("Head") : nullptr;
        for (Node* hidden : {torso, head})
            if (hidden != nullptr)
                Hide(*hidden);
        // The hips take a child for their shadow here, which may move the torso elsewhere in memory.
        const MeshSet roughBody = BodyAtRest(*rough.Find("Hips"));
        Far(*hips, BodyAtRest(*farBuild.Find("Hips")), roughBody, Simplify(roughBody, 0.2f, kOutlineError), plainBody, plainBody, true);
        for (const char* upper : {"UpperArmLeft", "UpperArmRight", "UpperLegLeft", "UpperLegRight"}) {
            Node* limb = root.Find(upper);
            if (limb == nullptr || limb->children.empty())
                continue;
            // Seated in a bus and seen through its windows, the legs are under the seats.
            Far(*limb, LimbAtRest(*farBuild.Find(upper)), LimbAtRest(*rough.Find(upper)), outlineLimbs.at(upper), outlineLimbs.at(upper),
                casterLimbs.at(upper), !std::string_view(upper).starts_with("UpperLeg"));
            Hide(limb->children.front());
        }
    }

    /// The hips with the torso and the head on them, as they stand at rest.
    static MeshSet BodyAtRest(const Node& hips) {
        MeshSet body = hips.meshes;
        if (const Node* torso = hips.Find("Torso")) {
            Append(body, torso->meshes, Local(*torso));
            if (const Node* head = torso->Find("Head"))
                Append(body, head->meshes, Local(*torso) * Local(*head));
        }
        return body;
    }

    /// An upper limb with its lower one hanging straight.
    static MeshSet LimbAtRest(const Node& upper) {
        MeshSet whole = upper.meshes;
        if (!upper.children.empty())
            Append(whole, upper.children.front().meshes, Local(upper.children.front()));
        return whole;
    }

    static void WeldAll(Node& node) {
        for (auto& [material, mesh] : node.meshes)
            mesh.Weld();
        for (auto& child : node.children)
            WeldAll(child);
    }

    static glm::mat4 Local(const Node& node) { return Translate(node.translation) * glm::mat4_cast(node.rotation); }

    /// m that the outline of the body may stray: little, as the head and the shoulders are what a passenger shows
    /// through the bus's windows.
    static constexpr float kOutlineError = 0.02f;
    /// m that the distant level may stray from the coarse build: under a pixel from 8 m on, where the nearer ones
    /// of a crowd hand over to it.
    static constexpr float kDistantError = 0.008f;

    /// The far, distant, outline and plainest levels of a piece, then nothing from 100 m on; seated aboard and seen
    /// through the glass, the outline again when `seenSeated`, else nothing. The glass level is a level of its own,
    /// which no distance reaches: without it a seated passenger would be drawn as at the farthest level, that is not
    /// at all. Its shadow falls from `caster`.
    static void Far(Node& node, MeshSet far, MeshSet distant, MeshSet outline, MeshSet plain, MeshSet caster, bool seenSeated) {
        for (auto& entry : far)
            entry.second.Weld();  // the seams between the pieces
        far = Simplify(far, 0.5f, 0.004f);
        distant = Simplify(distant, 0.5f, kDistantError);
        if (!far.empty()) {
            node.lods.push_back({kFarFrom, std::move(far)});
            node.lods.push_back({kDistantFrom, std::move(distant)});
            node.lods.push_back({kOutlineFrom, outline});
            node.lods.push_back({kPlainFrom, std::move(plain)});
            node.lods.push_back({kGoneFrom, MeshSet{}});
            node.lods.push_back({kSeenThroughGlass, seenSeated ? std::move(outline) : MeshSet{}});
            // Whatever level is drawn, the piece's shadow falls from a caster of its own that moves with it; the
            // coarsest level that draws decides whether it is cast at all.
            node.extras["coarseShadows"] = true;
            node.extras["castShadows"] = false;
            Node& shadow = node.Child(node.name + "Shadow");
            shadow.meshes = std::move(caster);
            shadow.extras["shadowsOnly"] = true;
        }
    }

    /// Drawn by its parent's far piece: nothing of its own there.
    static void Hide(Node& node) {
        if (!node.meshes.empty())
            node.lods.push_back({kFarFrom, MeshSet{}});
    }

    /// The plainest form of the hips, the torso and the head, in the hips' frame: one turned outline from the hem to
    /// the shoulders and a ball of a head, a few centimetres off the figure at most. It is what a figure some twenty
    /// pixels tall shows, and what every figure's shadow falls from, where a texel of the sun's map at Medium is 6 cm
    /// or more across and its soft edge wider. Below the waist it wears the bottom's colour, the head its hair over
    /// the face, each picked by the corner's height.
    [[nodiscard]] MeshSet PlainBody() const {
        const bool coat = d.top == PersonDescription::Top::Coat;
        const bool skirt = d.bottom == PersonDescription::Bottom::Skirt;
        const float hip = Hip() + 0.035f * h * w;
        const float hem = coat ? -0.21f * h : skirt ? -0.2f * h : -0.04f * h;
        const float flare = coat ? hip * 1.07f : skirt ? 0.12f * h * w : hip * 0.8f;
        const glm::vec2 outline[] = {
            {0.0f, hem},      {flare, hem}, {hip, 0.02f * h}, {0.1f * h * w, 0.17f * h}, {Shoulder() * 0.92f, 0.245f * h},
            {0.0f, 0.33f * h}};  // up into the head: no gap at the neck
        Mesh body = Dye(Revolve(outline, 6), Slot::Top);
        if (!coat)
            DyeBelow(body, 0.05f * h, Slot::Bottom);
        body.Transform(Scale({1.0f, 1.0f, 0.65f}));
        const float r = 0.07f * h * (d.hair == PersonDescription::Hair::Bald ? 1.0f : 1.1f);
        Mesh head = Dye(Ball(r, 5, 3), d.hair == PersonDescription::Hair::Bald  ? Slot::Skin
                                       : d.hair == PersonDescription::Hair::Cap ? Slot::Hat
                                                                                : Slot::Hair);
        DyeBelow(head, 0.0f, Slot::Skin);
        body.Append(head, Translate({0, 0.305f * h + 0.07f * h * 1.1f, 0}));
        MeshSet plain;
        plain["Person"] = std::move(body);
        return plain;
    }

    /// Each limb of the outline level as one rod, hanging from its joint as it does at rest; a leg keeps its shoe
    /// if `shoes`, as a shadow needs none.
    [[nodiscard]] std::map<std::string, MeshSet> OutlineLimbs(bool shoes) const {
        const bool skirt = d.bottom == PersonDescription::Bottom::Skirt;
        MeshSet arm, leg;
        auto rod = [](float length, float top, float bottom) {
            const glm::vec2 profile[] = {{0.0f, -length}, {bottom, -length}, {top, 0.0f}, {0.0f, 0.0f}};
            return Revolve(profile, 4);
        };
        arm["Person"] = Dye(rod(0.37f * h, 0.034f * h * w, 0.024f * h), Slot::Top);
        leg["Person"] = Dye(rod(0.49f * h, 0.05f * h * w, 0.03f * h), Slot::Bottom, skirt ? 0.4f : 1.0f);
        const float shoe = 0.055f * h;
        if (shoes)
            leg["Person"].Append(Dye(Box({0.055f * h, shoe, 0.15f * h}), Slot::Shoes), Translate({0, -0.53f * h + shoe / 2, 0.03f * h}));
        return {{"UpperArmLeft", arm}, {"UpperArmRight", arm}, {"UpperLegLeft", leg}, {"UpperLegRight", leg}};
    }

    [[nodiscard]] float Hip() const { return 0.056f * h * w; }       ///< half the distance between the hip joints
    [[nodiscard]] float Shoulder() const { return 0.108f * h * w; }  ///< half the distance between the shoulders
    void Hips(Node& node) {
        bool coat = d.top == PersonDescription::Top::Coat;
        const float hip = Hip() + 0.035f * h * w;
        // The seat of the trousers or the skirt's top, round in plan, and a belt at the waist.
        const glm::vec2 seat[] = {
            {0.0f, -0.058f * h}, {hip * 0.85f, -0.04f * h}, {hip, -0.005f * h}, {hip * 0.96f, 0.06f * h}, {0.0f, 0.06f * h}};
        if (!coat)  // a coat's yoke hides it
            node.meshes["Person"].Append(Dye(Revolve(seat, Sides(12)), coat ? Slot::Top : Slot::Bottom), Scale({1.0f, 1.0f, 0.7f}));
        if (!coat && !coarse)
            node.meshes["Person"].Append(
                Dye(Revolve(std::vector<glm::vec2>{{hip * 0.98f, 0.05f * h}, {hip * 0.98f, 0.068f * h}}, Sides(12)), Slot::Bottom, 0.45f),
                Scale({1.0f, 1.0f, 0.7f}));
        // A coat's tails and a skirt hang from the hips only to the top of the thighs; below, each thigh carries its
        // half (see Leg), so that seated they lie over the lap instead of standing round a post.
        if (coat) {
            const glm::vec2 yoke[] = {{0.0f, -kTailsFrom * h}, {hip * 1.02f, -kTailsFrom * h}, {hip * 1.0f, 0.07f * h}, {0.0f, 0.07f * h}};
            node.meshes["Person"].Append(Dye(Revolve(yoke, Sides(12)), Slot::Top, 0.95f), Scale({1.0f, 1.0f, 0.72f}));
            if (!coarse)
                node.meshes["Person"].Append(Dye(Box({0.012f * h, 0.08f * h, 0.006f * h}), Slot::Top, 0.6f),
                                             Translate({0, -0.02f * h, hip * 0.72f * 1.04f}));
        }
        if (d.bottom == PersonDescription::Bottom::Skirt && !coat) {  // under a coat its tails cover the skirt
            const glm::vec2 yoke[] = {{0.0f, -kTailsFrom * h}, {hip * 1.06f, -kTailsFrom * h}, {hip, 0.0f}, {0.0f, 0.0f}};
            node.meshes["Person"].Append(Dye(Revolve(yoke, Sides(12)), Slot::Bottom), Scale({1.0f, 1.0f, 0.8f}));
        }
    }

    /// h below the hips where a skirt's or a coat's lower part passes from the hips to the thighs.
    static constexpr float kTailsFrom = 0.06f;

    /// A thigh's half of a skirt or of a coat's tails, in the thigh's frame, from under the hips' yoke to the hem
    /// (`hem`, h below the hip joint); drawn in towards the middle so that the two halves close over the crotch
    /// standing, and flaring a little to the hem, where the cloth turns up in a shade darker.
    [[nodiscard]] Mesh Tail(float side, float hem, float flare, Slot slot, float shade) const {
        const float hip = Hip() + 0.035f * h * w;
        const float top = hip * 0.75f;
        const glm::vec2 profile[] = {
            {0.0f, -hem * h}, {flare, -hem * h}, {top, -(kTailsFrom - 0.02f) * h}, {0.0f, -(kTailsFrom - 0.02f) * h}};
        Mesh tail = Dye(Revolve(profile, Sides(coarse ? 8 : 10)), slot, shade);
        tail.Transform(Translate({-side * 0.38f * Hip(), 0, 0}) * Scale({1.0f, 1.0f, 0.92f}));
        Shade(tail, [&](const glm::vec3& p) { return p.y < -(hem - 0.01f) * h ? 0.1f : 0.0f; });
        return tail;
    }

    /// Where a corner of the torso turned round its axis lies front to back: deeper through the chest than through
    /// the waist, the shoulders flatter than both, and the chest standing a little forward of the back.
    [[nodiscard]] float TorsoDepth(float y, float z) const {
        const float chest = Peak(y / h, 0.12f, 0.08f);
        const float depth = 0.58f + 0.08f * chest - 0.08f * std::clamp((y / h - 0.15f) / 0.05f, 0.0f, 1.0f);
        return z * depth + (z > 0.0f ? 0.012f * h * chest : 0.0f);
    }
    /// The front of the torso at height `y`, for what is sewn on it.
    [[nodiscard]] float TorsoFront(std::span<const glm::vec2> profile, float y) const {
        for (size_t i = 1; i < profile.size(); ++i)
            if (y <= profile[i].y && profile[i].y > profile[i - 1].y) {
                const float t = (y - profile[i - 1].y) / (profile[i].y - profile[i - 1].y);
                return TorsoDepth(y, glm::mix(profile[i - 1].x, profile[i].x, t));
            }
        return 0.0f;
    }

    void Torso(Node& node) {
        // Round in plan, flattened front to back: waist, chest, shoulders, the base of the neck.
        float waist = 0.085f * h * w, chest = 0.1f * h * w, shoulder = Shoulder() * 0.92f;
        const glm::vec2 profile[] = {{0.0f, -0.01f * h},     {waist, -0.01f * h},           {chest, 0.1f * h},
                                     {shoulder, 0.175f * h}, {0.5f * shoulder, 0.205f * h}, {0.0f, 0.21f * h}};
        // Up to the distant level a waist drawn in over the hips, a chest under the arms and shoulders that slope
        // down round into the arms from the neck instead of standing square.
        const glm::vec2 sloped[] = {{0.0f, -0.01f * h},
                                    {waist * 1.04f, -0.01f * h},
                                    {waist * 0.9f, 0.045f * h},
                                    {chest * 0.92f, 0.12f * h},
                                    {shoulder * 0.98f, 0.172f * h},
                                    {shoulder * 0.8f, 0.197f * h},
                                    {shoulder * 0.4f, 0.209f * h},
                                    {0.0f, 0.212f * h}};
        if (!coarse) {
            Mesh body = Dye(Revolve(sloped, Sides(12)), Slot::Top);
            for (auto& v : body.vertices)
                v.position.z = TorsoDepth(v.position.y, v.position.z);
            body = Tailored(std::move(body), Cloth::Top, kTorsoRows, sloped[std::size(sloped) - 1].y, sloped[0].y);
            // Folds gathered at the waist, shade in the armpits and a seam down each side.
            Shade(body, [&](const glm::vec3& p) {
                const float side = std::abs(p.z) < 0.003f * h ? 1.0f : 0.0f;  // the corners straight out to the sides
                return 0.1f * Peak(p.y, 0.045f * h, 0.04f * h) + side * (0.1f + 0.14f * Peak(p.y, 0.13f * h, 0.04f * h));
            });
            node.meshes["Person"].Append(body);
            node.meshes["Person"].Append(Dye(Limb(0.05f * h, 0.024f * h, 0.026f * h, Sides(8)), Slot::Skin),
                                         Translate({0, 0.245f * h, 0}));  // the neck
        } else {
            // From afar the neck is a band of the torso's own outline, in the top's colour under the chin.
            const float neck = 0.025f * h / 0.6f;
            const glm::vec2 plain[] = {profile[0],        profile[1],         profile[2],        profile[3],
                                       {neck, 0.21f * h}, {neck, 0.245f * h}, {0.0f, 0.245f * h}};
            node.meshes["Person"].Append(Dye(Revolve(plain, Sides(12)), Slot::Top), Scale({1.0f, 1.0f, 0.6f}));
        }
        if (d.top == PersonDescription::Top::Coat) {  // a turned-up collar, and buttons down the front
            node.meshes["Person"].Append(Dye(Rounded({0.12f * h * w, 0.035f * h, 0.1f * h * w}, 0.012f * h, 1), Slot::Top, 0.8f),
                                         Translate({0, 0.205f * h, -0.004f * h}));
            if (!coarse)
                for (float y : {0.03f, 0.08f, 0.13f})
                    node.meshes["Person"].Append(Dye(Box({0.01f * h, 0.01f * h, 0.006f * h}), Slot::Plain).Colour({0.08f, 0.07f, 0.06f, 1}),
                                                 Translate({0, y * h, TorsoFront(sloped, y * h) + 0.001f * h}));
        } else if (!coarse) {  // the shirt's open collar round the neck
            node.meshes["Person"].Append(
                Dye(Revolve(std::vector<glm::vec2>{{0.034f * h, 0.195f * h}, {0.03f * h, 0.225f * h}}, 8), Slot::Top, 1.1f),
                Translate({0, 0.0f, 0.004f * h}));
        }
    }

    void Head(Node& node) {
        float r = 0.07f * h;
        Mesh& mesh = node.meshes["Person"];
        using Hair = PersonDescription::Hair;
        if (!coarse) {
            // A skull over a narrower jaw, where a ball had stood, up to the distant level: round as a ball from the
            // cheekbones up, where the hair fits it, the cheeks drawn in under them and the chin narrow.
            const glm::vec2 skull[] = {{0.0f, -0.98f * r},     {0.34f * r, -0.94f * r}, {0.6f * r, -0.74f * r}, {0.8f * r, -0.44f * r},
                                       {0.92f * r, -0.1f * r}, {0.97f * r, 0.25f * r},  {0.84f * r, 0.55f * r}, {0.6f * r, 0.8f * r},
                                       {0.31f * r, 0.95f * r}, {0.0f, 1.0f * r}};
            Mesh face = Dye(Revolve(skull, HeadSides()), Slot::Skin);
            MapFace(face, r);
            mesh.Append(face, Translate({0, r * 1.05f, 0}) * Scale({0.86f, 1.0f, 0.95f}));
        } else {
            mesh.Append(Dye(Ball(r, HeadSides(), HeadRings()), Slot::Skin), Translate({0, r * 1.05f, 0}) * Scale({0.86f, 1.0f, 0.95f}));
        }
        if (!far && !coarse) {
            // The face is painted on the skull; the ears and the nose stand out of it.
            for (float side : {1.0f, -1.0f})
                mesh.Append(Dye(Ball(0.2f * r, 5, 2), Slot::Skin, 0.92f),
                            Translate({side * 0.86f * r, r * 1.02f, -0.05f * r}) * Scale({0.45f, 1.0f, 0.8f}));
            mesh.Append(Dye(Box({0.012f * h, 0.018f * h, 0.014f * h}), Slot::Skin, 0.9f), Translate({0, r * 0.95f, 0.95f * r}));
        }
        // Hair reads its strands and its parting from the outfits picture by where it lies seen from above.
        const glm::vec3 crown{0, r * 1.05f, 0};
        auto hair = [&](Mesh part, const glm::mat4& at) {
            part.Transform(at);
            MapHair(part, r, crown);
            mesh.Append(part);
        };
        if (d.hair == Hair::Bald) {
            // What is left: a band round the back of the head above the ears.
            if (!coarse || d.old)
                hair(Dye(Ball(r * 1.04f, HeadSides(), 3), Slot::Hair), Translate({0, r * 0.98f, -0.3f * r}) * Scale({0.9f, 0.55f, 0.8f}));
            return;
        }
        // Hair over the crown, the back and the sides down to the ears: a shell on the skull, tipped back so that
        // it leaves the brow open and falls to the nape behind, its edge tucked into the skin. From afar, a ball;
        // under a cap, the ball's back, as the shell's edge would show beneath the peak.
        const bool capped = d.hair == Hair::Cap;
        if (coarse ? !capped : capped) {  // from afar the cap covers it all
            hair(Dye(Ball(r * 1.08f, HeadSides(), HeadRings()), Slot::Hair),
                 Translate({0, r * 1.2f, -0.18f * r}) * Scale({0.92f, 0.88f, 0.95f}));
        } else if (!coarse) {
            const glm::vec2 shell[] = {{0.93f * r, 0.12f * r}, {1.04f * r, 0.3f * r},  {0.92f * r, 0.6f * r},
                                       {0.67f * r, 0.87f * r}, {0.35f * r, 1.03f * r}, {0.0f, 1.09f * r}};
            hair(Dye(Revolve(shell, HeadSides()), Slot::Hair),
                 Translate({0, r * 1.05f, 0}) * Scale({0.88f, 1.0f, 0.97f}) * glm::rotate(glm::mat4(1.0f), -0.42f, {1, 0, 0}));
        }
        if (!coarse && d.hair == Hair::Short)  // a fringe swept to the side of the parting
            hair(Dye(Rounded({1.0f * r, 0.24f * r, 0.45f * r}, 0.1f * r, 1), Slot::Hair),
                 Translate({-0.16f * r, 1.72f * r, 0.6f * r}) * glm::rotate(glm::mat4(1.0f), 0.5f, {1, 0, 0}) *
                     glm::rotate(glm::mat4(1.0f), -0.15f, {0, 0, 1}));
        if (d.hair == Hair::Short && !coarse)
            for (float side : {1.0f, -1.0f})  // trimmed sides
                hair(Dye(Rounded({0.2f * r, 0.7f * r, 0.8f * r}, 0.08f * r, 1), Slot::Hair),
                     Translate({side * 0.74f * r, 1.2f * r, -0.2f * r}));
        if (d.hair == Hair::Long) {
            // Down the back to the shoulders, and a lock framing each side of the face.
            hair(Dye(Rounded({1.45f * r, 1.9f * r, 0.7f * r}, 0.3f * r, 1), Slot::Hair), Translate({0, 0.45f * r, -0.6f * r}));
            for (float side : {1.0f, -1.0f})
                if (!coarse)
                    hair(Dye(Rounded({0.3f * r, 1.6f * r, 0.7f * r}, 0.12f * r, 1), Slot::Hair),
                         Translate({side * 0.74f * r, 0.7f * r, 0.05f * r}));
        }
        if (d.hair == Hair::Bun)
            hair(Dye(Ball(0.45f * r, Sides(8), coarse ? 3 : 4), Slot::Hair), Translate({0, 1.75f * r, -0.85f * r}));
        if (d.hair == Hair::Cap) {
            // Worn tipped back a little, its peak over the brow, so that the eyes show beneath it.
            mesh.Append(
                Dye(Ball(r * 1.12f, Sides(12), coarse ? 4 : 6), Slot::Hat),
                Translate({0, r * 1.42f, -0.04f * r}) * glm::rotate(glm::mat4(1.0f), -0.3f, {1, 0, 0}) * Scale({0.94f, 0.7f, 1.0f}));
            mesh.Append(Dye(Rounded({1.2f * r, 0.08f * r, 0.9f * r}, 0.03f * r, 1), Slot::Hat, 0.85f),
                        Translate({0, 1.55f * r, 0.92f * r}) * glm::rotate(glm::mat4(1.0f), -0.22f, {1, 0, 0}));
        }
    }

    void Arm(Node& torso, float side) {
        std::string which = side > 0 ? "Left" : "Right";
        Node& upper = torso.Child("UpperArm" + which, {side * Shoulder(), 0.18f * h, 0});
        bool sleeves = d.top == PersonDescription::Top::Coat;
        if (sleeves) {
            // The sleeve rises in a round over the joint, so that the coat's shoulder falls into the arm: a flat
            // top stood square on each side of the collar.
            const float top = 0.033f * h * w, bottom = 0.027f * h * w, length = 0.18f * h;
            const glm::vec2 sleeve[] = {{0.0f, -length},
                                        {bottom * 0.7f, -length + bottom * 0.05f},
                                        {bottom, -length + bottom * 0.6f},
                                        {top, -top * 0.6f},
                                        {top * 0.88f, top * 0.1f},
                                        {top * 0.5f, top * 0.3f},
                                        {0.0f, top * 0.34f}};
            upper.meshes["Person"].Append(Tailored(Dye(coarse ? Rod(length, top, bottom, Sides(8)) : Revolve(sleeve, Sides(8)), Slot::Top),
                                                   Cloth::Top, kUpperSleeveRows, top * 0.34f, -length));
        } else {
            // A short sleeve, open over the bare arm.
            upper.meshes["Person"].Append(Dye(Rod(0.18f * h, 0.025f * h * w, 0.021f * h * w, Sides(8)), Slot::Skin));
            const glm::vec2 sleeve[] = {
                {0.023f * h * w, -0.1f * h}, {0.03f * h * w, -0.1f * h}, {0.032f * h * w, -0.02f * h}, {0.0f, 0.0f}};
            // The sleeve's top is a round cap over the shoulder, but from afar: the arm's own top showed through a cone.
            const glm::vec2 capped[] = {{0.023f * h * w, -0.1f * h},  {0.03f * h * w, -0.1f * h},   {0.032f * h * w, -0.02f * h},
                                        {0.027f * h * w, 0.003f * h}, {0.015f * h * w, 0.009f * h}, {0.0f, 0.011f * h}};
            upper.meshes["Person"].Append(Tailored(Dye(!coarse ? Revolve(capped, Sides(8)) : Revolve(sleeve, Sides(8)), Slot::Top),
                                                   Cloth::Top, {24.0f, 32.0f}, 0.011f * h, -0.1f * h));
        }
        Node& lower = upper.Child("LowerArm" + which, {0, -0.18f * h, 0});
        Mesh forearm = Dye(Rod(0.15f * h, sleeves ? 0.027f * h * w : 0.021f * h * w, sleeves ? 0.023f * h : 0.016f * h, Sides(8)),
                           sleeves ? Slot::Top : Slot::Skin);
        lower.meshes["Person"].Append(sleeves ? Tailored(std::move(forearm), Cloth::Top, kLowerSleeveRows, 0.0f, -0.15f * h) : forearm);
        if (sleeves && !coarse)  // the cuff
            lower.meshes["Person"].Append(Dye(
                Revolve(
                    std::vector<glm::vec2>{{0.0f, -0.15f * h}, {0.024f * h, -0.15f * h}, {0.024f * h, -0.125f * h}, {0.0f, -0.125f * h}},
                    Sides(8)),
                Slot::Top, 0.75f));
        if (Near()) {
            // The hand: one mitten from the wrist, broad across the knuckles and thin through the palm, the fingers
            // tapering and curled a little forward, and a thumb on the inner side; it costs fewer triangles than the
            // three squashed balls that it replaces.
            const glm::vec2 mitten[] = {
                {0.0f, 0.0f},       {0.017f * h, -0.006f * h}, {0.023f * h, -0.04f * h}, {0.02f * h, -0.07f * h}, {0.012f * h, -0.09f * h},
                {0.0f, -0.096f * h}};
            Mesh hand = Dye(Revolve(mitten, 6), Slot::Skin);
            hand.Transform(Scale({0.42f, 1.0f, 1.0f}));
            for (auto& v : hand.vertices)
                if (v.position.y < -0.045f * h)
                    v.position.z += 0.4f * (-0.045f * h - v.position.y);
            // The fingers' backs a shade darker than the palm, as knuckles and nails break the light.
            Shade(hand, [&](const glm::vec3& p) { return p.y < -0.06f * h ? 0.08f : 0.0f; });
            lower.meshes["Person"].Append(hand, Translate({0, -0.147f * h, 0.003f * h}));
            lower.meshes["Person"].Append(Dye(Ball(0.5f, 5, 2), Slot::Skin, 0.95f),
                                          Translate({-side * 0.007f * h, -0.178f * h, 0.02f * h}) *
                                              glm::rotate(glm::mat4(1.0f), 0.5f, {1, 0, 0}) * Scale({0.012f * h, 0.04f * h, 0.014f * h}));
        } else {
            lower.meshes["Person"].Append(Dye(Rounded({0.028f * h, 0.09f * h, 0.05f * h}, 0.012f * h, 1), Slot::Skin),
                                          Translate({0, -0.19f * h, 0.005f * h}));  // the hand
        }
    }

    void Leg(Node& hips, float side) {
        std::string which = side > 0 ? "Left" : "Right";
        bool skirt = d.bottom == PersonDescription::Bottom::Skirt;
        // Under a skirt, tights: the skirt's colour, deepened.
        const Slot legs = Slot::Bottom;
        const float shade = skirt ? 0.4f : 1.0f;
        const float cloth = skirt ? 1.0f : 1.12f;  // trousers stand off the leg a little
        Node& upper = hips.Child("UpperLeg" + which, {side * Hip(), 0, 0});
        // Under a coat's tails or a skirt the thigh's top is drawn in, so that it stays under them.
        const bool covered = skirt || d.top == PersonDescription::Top::Coat;
        Mesh thigh = Dye(Rod(0.245f * h, (covered ? 0.043f : 0.05f) * h * w * cloth, 0.036f * h * w * cloth, Sides(8)), legs, shade);
        upper.meshes["Person"].Append(skirt ? thigh : Tailored(std::move(thigh), Cloth::Bottom, kThighRows, 0.0f, -0.245f * h));
        if (d.top == PersonDescription::Top::Coat)
            upper.meshes["Person"].Append(Tail(side, 0.21f, (Hip() + 0.035f * h * w) * 0.8f, Slot::Top, 0.95f));
        else if (skirt)
            upper.meshes["Person"].Append(Tail(side, 0.2f, 0.075f * h * w, Slot::Bottom, 1.0f));
        Node& lower = upper.Child("LowerLeg" + which, {0, -0.245f * h, 0});
        Mesh shin = Dye(Shin(0.036f * h * w * cloth, skirt ? 0.041f * h * w : 0.038f * h * w * cloth, 0.028f * h * cloth), legs, shade);
        lower.meshes["Person"].Append(skirt ? shin : Tailored(std::move(shin), Cloth::Bottom, kShinRows, 0.024f * h, -0.245f * h));
        // The shoe on its darker sole, the sole on the ground when the leg hangs straight.
        float shoe = 0.05f * h, sole = 0.012f * h;
        if (coarse) {  // from afar the sole is under a pixel: one box down to the ground
            lower.meshes["Person"].Append(Dye(Box({0.056f * h, shoe + sole, 0.15f * h}), Slot::Shoes),
                                          Translate({0, -0.285f * h + (shoe + sole) / 2, 0.03f * h}));
            return;
        }
        lower.meshes["Person"].Append(Dye(Rounded({0.056f * h, shoe, 0.15f * h}, 0.02f * h, 1), Slot::Shoes),
                                      Translate({0, -0.285f * h + sole + shoe / 2 - 0.004f * h, 0.03f * h}));
        lower.meshes["Person"].Append(Dye(Box({0.058f * h, sole, 0.155f * h}), Slot::Shoes, 0.45f),
                                      Translate({0, -0.285f * h + sole / 2, 0.03f * h}));
    }

    /// `mesh` laid over its rows of a cloth column in the nearest build; further off, where a row is under a pixel and
    /// would shimmer, it keeps its plain colour.
    [[nodiscard]] Mesh Tailored(Mesh mesh, Cloth cloth, ClothRows rows, float top, float bottom) const {
        if (Near())
            Tailor(mesh, cloth, rows, top, bottom);
        return mesh;
    }

    /// The lower leg from the knee, of `knee`, `calf` and `ankle` radii: its top rises in a round over the joint as a
    /// kneecap does, so that the knee reads as one joint rather than a pinch between two rods, bent or straight, and
    /// the calf swells under it. The distant level takes a plain taper.
    [[nodiscard]] Mesh Shin(float knee, float calf, float ankle) const {
        const float length = 0.245f * h;
        if (coarse)
            return Rod(length, knee, ankle, Sides(8));
        const glm::vec2 profile[] = {{0.0f, -length},         {ankle, -length},           {ankle * 1.05f, -0.8f * length},
                                     {calf, -0.32f * length}, {knee * 1.04f, -0.02f * h}, {knee * 0.8f, 0.016f * h},
                                     {0.0f, 0.024f * h}};
        Mesh shin = Revolve(profile, Sides(8));
        for (auto& v : shin.vertices) {
            if (v.position.z > 0.0f && v.position.y > -0.04f * h)
                v.position.z += 0.005f * h;  // the kneecap
            if (v.position.z < 0.0f && v.position.y < -0.1f * h && v.position.y > -0.2f * h)
                v.position.z *= 1.1f;  // the calf's muscle behind
        }
        return shin;
    }

    /// A limb's rod: rounded at its ends, but for the distant level a plain taper, whose ends the joints and the
    /// hands hide from there.
    [[nodiscard]] Mesh Rod(float length, float top, float bottom, int sides) const {
        if (!coarse)
            return Limb(length, top, bottom, sides);
        const glm::vec2 profile[] = {{0.0f, -length}, {bottom, -length}, {top, 0.0f}, {0.0f, 0.0f}};
        return Revolve(profile, sides);
    }

    /// A box with rounded edges; a plain one for the distant level.
    [[nodiscard]] Mesh Rounded(const glm::vec3& size, float radius, int segments) const {
        return coarse ? Box(size) : RoundedBox(size, radius, segments);
    }
    /// Round parts with fewer sides, for the far and the distant levels.
    [[nodiscard]] int Sides(int sides) const { return coarse ? std::max(5, sides * 2 / 3) : far ? std::max(6, sides * 3 / 4) : sides; }
    /// The head stays round for longer: it is what shows of a passenger through the windows.
    [[nodiscard]] int HeadSides() const { return coarse ? 7 : far ? 10 : 12; }
    [[nodiscard]] int HeadRings() const { return coarse ? 4 : far ? 5 : 6; }

    const PersonDescription& d;
    float h, w;
    bool coarse;
    bool far;  ///< the far level's build
    /// Whether this is the build of the nearest level, drawn within a few metres, which can afford rounder shapes.
    [[nodiscard]] bool Near() const { return !coarse && !far; }
    Model model;
};

}  // namespace

Model BuildPerson(const PersonDescription& description) { return PersonMaker(description).Make(); }

std::string OutfitsFile(const PersonDescription& description) { return description.name + "Outfits.png"; }

Image BuildOutfits(const PersonDescription& d, const Wardrobe* wardrobe) {
    Image outfits(kOutfitsWidth, kOutfits * kOutfitBand, glm::vec4(1.0f));
    using Hair = PersonDescription::Hair;
    const Parting parting = d.hair == Hair::Short ? Parting::Side : d.hair == Hair::Long ? Parting::Middle : Parting::Back;
    const bool coat = d.top == PersonDescription::Top::Coat;
    auto dress = [&](int row, const glm::vec3& skin, const glm::vec3& hair, const glm::vec3& top, const glm::vec3& bottom,
                     const glm::vec3& shoes, const glm::vec3& hat) {
        const std::pair<Slot, glm::vec3> colours[] = {{Slot::Skin, skin},     {Slot::Hair, hair},   {Slot::Top, top},
                                                      {Slot::Bottom, bottom}, {Slot::Shoes, shoes}, {Slot::Hat, hat}};
        const int band = row * kOutfitBand;
        for (int y = band; y < band + kOutfitBand; ++y) {
            for (const auto& [slot, colour] : colours)
                outfits.Set(static_cast<int>(slot), y, Rgba(colour));
            outfits.Set(static_cast<int>(Cloth::Top), y, Rgba(top * ClothShade(Cloth::Top, y - band, coat)));
            outfits.Set(static_cast<int>(Cloth::Bottom), y, Rgba(bottom * ClothShade(Cloth::Bottom, y - band, coat)));
        }
        // A bald head's brows are a shade of its skin.
        PaintFace(outfits, band, skin, d.hair == Hair::Bald ? skin * 0.6f : hair * 0.85f);
        PaintHair(outfits, band, hair, skin, parting);
    };
    // The first outfit is the look's own; with no wardrobe, every row wears it.
    const glm::vec3 ownHat = d.topColour * 0.8f;
    if (wardrobe == nullptr) {
        for (int row = 0; row < kOutfits; ++row)
            dress(row, d.skin, d.hairColour, d.topColour, d.bottomColour, d.shoes, ownHat);
        return outfits;
    }
    dress(0, d.skin, d.hairColour, d.topColour, d.bottomColour, d.shoes, ownHat);
    Draws draws(Fingerprint(d.name));
    const bool skirt = d.bottom == PersonDescription::Bottom::Skirt;
    for (int row = 1; row < kOutfits; ++row) {
        const glm::vec3 skin = draws.From(wardrobe->skin);
        const glm::vec3 hair = draws.From(d.old ? wardrobe->oldHair : wardrobe->youngHair);
        const glm::vec3 top = draws.From(coat ? wardrobe->coats : wardrobe->shirts);
        const glm::vec3 bottom = draws.From(skirt ? wardrobe->skirts : wardrobe->trousers);
        const glm::vec3 shoes = draws.From(wardrobe->shoes);
        const glm::vec3 hat = draws.From(wardrobe->hats);
        dress(row, skin, hair, top, bottom, shoes, hat);
    }
    return outfits;
}

std::vector<std::string> RequiredPersonNodes() {
    return {"Hips",          "Torso",        "Head",         "UpperArmLeft",  "LowerArmLeft", "UpperArmRight",
            "LowerArmRight", "UpperLegLeft", "LowerLegLeft", "UpperLegRight", "LowerLegRight"};
}

}  // namespace Bake
