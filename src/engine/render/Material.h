#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace Engine {

class Texture;

/// How a material is lit and blended.
enum class Shading {
    Lit,          ///< sun, shadows, sky light, fog; colour x vertex colour x "_MainTex"
    Unlit,        ///< colour x vertex colour x "_MainTex", fogged: lines, markers, the map, screens
    Transparent,  ///< lit and alpha-blended, drawn after the opaque, back to front
    Glass,        ///< tinted, reflects the sky at grazing angles, alpha-blended
    Sky,          ///< the sky dome: gradient, sun and clouds
};

/// Named values that a shader reads: floats, colours and textures. A material holds the shared ones; a renderer
/// may hold its own set that overrides them for itself alone, so painting one bus copies no material.
class MaterialValues {
public:
    void SetFloat(std::string_view name, float value);
    void SetColour(std::string_view name, const glm::vec4& value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> value);

    [[nodiscard]] const float* FindFloat(std::string_view name) const;
    [[nodiscard]] const glm::vec4* FindColour(std::string_view name) const;
    [[nodiscard]] const std::shared_ptr<Texture>* FindTexture(std::string_view name) const;
    [[nodiscard]] bool Empty() const { return floats.empty() && colours.empty() && textures.empty(); }
    void Clear();
    /// Bumped by every write; the renderer batches renderers whose values are equal.
    [[nodiscard]] uint32_t Version() const { return version; }

    template <class T>
    struct Entry {
        std::string name;
        T value;
    };
    [[nodiscard]] const std::vector<Entry<float>>& Floats() const { return floats; }
    [[nodiscard]] const std::vector<Entry<glm::vec4>>& Colours() const { return colours; }
    [[nodiscard]] const std::vector<Entry<std::shared_ptr<Texture>>>& Textures() const { return textures; }

private:
    std::vector<Entry<float>> floats;
    std::vector<Entry<glm::vec4>> colours;
    std::vector<Entry<std::shared_ptr<Texture>>> textures;
    uint32_t version = 1;
};

/// A shading model with its values. The names the built-in shaders read:
/// - all: "_Color" (linear RGBA, white; a blended surface whose own alpha is 0 is not drawn at all), "_MainTex"
///   (texture), "_EmissionColor" (glows at night, scaled by the scene's night glow), "_Emission" (glows always, 0),
///   "_Smoothness" (0 to 1, 0.2), "_Cutoff" (alpha test, 0).
/// - "_ScrollTiling" (repeats of "_MainTex" along u, 1) and "_ScrollSpeed" (u a second, 0), for route lines.
/// - "_DitherFade" (0 to 1, 1): below 1 a screen-door pattern leaves out that share of the surface, as people
///   fading in and out do.
/// - "_FadeDistanceClose" (m, 0): a blended surface fades out nearer the camera than this, as markers do. On an opaque
///   one it is how near the line from the camera to the point it keeps in view (`Camera::keepInView`) the heart of a
///   clump of leaves may come before the clump shrinks into it, whole and smoothly, as the tree crowns between the
///   chase camera and the bus do. A clump's normals point away from its heart, and its vertex colour's alpha is the
///   heart's distance over 16 m; an alpha of 1 marks what is no clump and stays. A tree, and a street lamp, goes as a
///   whole: its vertices' lamp numbers pack the way to its middle (a lamp's head, negated), and their alpha how high
///   that stands over its foot, onto which it shrinks; a lamp gives way only when its head comes close to the line of
///   sight or to the camera.
/// - In an additive material, a vertex with a lamp number above 0 is a corner of a glow that faces the camera: it
///   stands at the glow's middle, the number is the glow's radius (m) and its texture coordinates the way to the
///   corner in radii. Its light falls off from the middle to nothing at the rim; it gives way as a street lamp does.
/// - "_DrawWithin" and "_DrawBeyond" (m, 0 for no limit): a camera draws a mesh cut in blocks only block by block
///   whose nearest point lies within the one and beyond the other, so that two materials of a merged mesh can be one
///   object's near and distant level square by square, as a cell's trees are. With "_DrawSquare" (0 or 1, 0) the
///   distance is the larger of the x and z distances, so that the limits follow a square ring of cells round the
///   camera rather than a circle, and what takes over from it neither overlaps it nor leaves a gap at its corners.
/// - "_Ripple" (0 to 1, 0): small waves that drift over the surface lean its normal that far, as water's do.
/// - "_WindowDepth" (m, 0): on a picture whose see-through texels are windows ("_WindowGlow"), how far the glass sits
///   back behind the wall's plane: close by, the eye sees into each window's reveals, and the reveals' shadow on the
///   glass, though the wall is one flat face. A vertex whose lamp number is over 0.5 keeps its picture flat, as a
///   sign whose letters light up.
/// - "_PaintMask" (texture): its red marks where "_PrimaryColor" replaces the colour, its green "_SecondaryColor";
///   without a mask, "_PrimaryColor" paints the whole surface.
/// - "_ClearCoat" (0 to 1, 0): lacquer over a lit surface that mirrors the sky and glints in the sun, as paint.
/// - "_NightLight" (0 to 1, 0): share of its own colour that a lit surface shows by night, as a lit saloon, in the
///   colour "_NightTint" (linear RGB, white): a cab under the warm glow of its instruments.
/// - glass: "_Color" alpha is its opacity, "_Reflection" (0 to 1, 0.6).
/// - sky: "_ColorZenith", "_ColorHorizon", "_ColorNadir", "_ZenithBlendPower", "_NadirBlendPower",
///   "_DistanceFadePower", "_Scaling", "_Scaling2", "_ColorCloud", "_SunMoonColor", "_SunMoonColor2",
///   "_StarVisibility", "_CloudCover" (0 to 1).
class Material {
public:
    explicit Material(Shading shading = Shading::Lit, std::string name = {}) : name(std::move(name)), shading(shading) {}

    std::string name;
    Shading shading;
    /// The shader's name as game code knows it, to pick out the materials it drives ("Kelvor/BusLightsControlled").
    std::string shader;
    /// When set, the name of a float value that switches this material's glow: above 0.5 it glows with
    /// "_EmissionColor" by day and night, else not at all. A headlight's material might name "_isNearActive".
    std::string emissionSwitch;
    /// For a mesh whose vertices name lamp groups (`Mesh::lamps`): the float value that lights each group, by group
    /// number, from 0 (a dark lens) to 1 (glowing in its own colour), a value between dimmer, as a tail lamp that
    /// brightens into a brake lamp. Empty names and groups past the end stay dark. One material so serves every lamp
    /// of a bus, each renderer with its own values.
    std::vector<std::string> lampSwitches;
    bool doubleSided = false;
    bool castShadows = true;
    /// A blended surface that adds its light to what lies behind it, as much as its alpha says, rather than covering
    /// it: a lamp's pool on the road, a car's beam. The street under it stays as it was, only brighter, markings and
    /// all, and where its alpha reaches 0 it ends with no edge. The haze thins it out to nothing with distance.
    bool additive = false;
    /// An additive surface that is light thrown on what lies beneath it, a headlamp's beam on the road: each surface
    /// there takes it by how much light it gives back, so that a marking lights up and the asphalt beside it only a
    /// little, as under a real lamp. In a render target, whose picture keeps no such share, it is plainly additive.
    bool thrown = false;
    MaterialValues values;

    void SetFloat(std::string_view key, float value) { values.SetFloat(key, value); }
    void SetColour(std::string_view key, const glm::vec4& value) { values.SetColour(key, value); }
    void SetTexture(std::string_view key, std::shared_ptr<Texture> value) { values.SetTexture(key, std::move(value)); }
    /// The value, or `fallback` when the material lacks it.
    [[nodiscard]] float GetFloat(std::string_view key, float fallback = 0.0f) const;
    [[nodiscard]] glm::vec4 GetColour(std::string_view key, const glm::vec4& fallback = glm::vec4(1.0f)) const;

    /// The bus's lamp groups: 1 position (with the engine), 2 low beam, 3 high beam, 4 and 5 the left and right
    /// indicators, 6 brake, 7 reverse, 8 interior (with the engine).
    [[nodiscard]] static std::vector<std::string> BusLampSwitches();
    /// The most lamp groups a material can switch.
    static constexpr int kMaxLampGroups = 16;

    [[nodiscard]] bool IsBlended() const { return shading == Shading::Transparent || shading == Shading::Glass; }
};

}  // namespace Engine
