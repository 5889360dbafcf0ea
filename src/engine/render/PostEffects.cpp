/*
 * Builds the passes for ambient occlusion, two kinds of fog and a blur; nothing is drawn here.
 * Each pass is a `PostEffect` holding a fragment shader body, a scale and the values of the
 * uniforms that body declares, so a uniform's name in the shader and in its setter must match
 * exactly. The bodies also use names they don't declare, such as `_MainTex`, `v_Uv`, `FromCamera`
 * and `IsSky`, which whatever compiles them has to supply. Where a function returns a list, its
 * order is the order to run in, since later passes read what earlier ones wrote.
 */
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

std::shared_ptr<PostEffect> Pass(std::string name, std::string body, float scale = 1.0f) {
    auto effect = std::make_shared<PostEffect>();
    effect->name = std::move(name);
    effect->fragmentBody = std::move(body);
    effect->scale = scale;
    return effect;
}

}  // namespace

// The eight taps stand 45 degrees apart and move outwards from 0.39 of the reach to all of it.
// Each gives the cosine between the normal and the direction to the tap, less 0.2, so slight rises
// count for nothing. Its weight is whole up to the radius and fades to zero at twice that. A tap
// gives 0.8 at most, and the factor 1.25 makes up for the 0.2: eight full taps at intensity 1 give
// 1 - 6.4 / 8 * 1.25 = 0, which is black.
std::vector<std::shared_ptr<PostEffect>> MakeAmbientOcclusion(float radius, float intensity) {
    // Eight taps on a turned ring round each point, sized in metres at the point's distance. A tap shades the
    // point as far as it rises above the point's own surface (whose normal comes from the depth), so flat ground
    // seen at a slant stays clear, and not at all once it lies further than the radius.
    auto occlusion = Pass("Ambient occlusion", R"(uniform float _Radius;
uniform float _Intensity;
uniform vec4 _Projection;  // x: the projection's vertical scale
void main() {
    if (IsSky(v_Uv)) {
        o_Colour = vec4(1.0);
        return;
    }
    // This pass is half the size of the depth it reads, so its pixels' middles fall on the corners of depth texels:
    // the normal is taken from the middle of one texel and its neighbours, or rows of it would read one texel twice.
    // Of the neighbours each side, the nearer in depth, so that an edge gives no slant.
    vec2 texel = _MainTex_TexelSize.xy;
    vec2 uv = (floor(v_Uv * _MainTex_TexelSize.zw) + 0.5) * texel;
    vec3 p = FromCamera(uv);
    vec3 dx = FromCamera(uv + vec2(texel.x, 0.0)) - p, dxBack = p - FromCamera(uv - vec2(texel.x, 0.0));
    vec3 dy = FromCamera(uv + vec2(0.0, texel.y)) - p, dyBack = p - FromCamera(uv - vec2(0.0, texel.y));
    vec3 n = normalize(cross(dot(dxBack, dxBack) < dot(dx, dx) ? dxBack : dx, dot(dyBack, dyBack) < dot(dy, dy) ? dyBack : dy));
    if (dot(n, p) > 0.0) n = -n;
    float d = length(p);
    float reach = clamp(_Radius * _Projection.x / max(d, 0.5) * 0.5, 0.002, 0.05);
    // A fixed turn for each pixel of a 4 x 4 tile, which the combining pass's filter evens out.
    vec2 cell = mod(floor(v_Uv * _MainTex_TexelSize.zw), 4.0);
    float turn = (cell.x * 4.0 + cell.y) * 0.3926991;
    float aspect = _MainTex_TexelSize.z / _MainTex_TexelSize.w;
    float occluded = 0.0;
    for (int i = 0; i < 8; ++i) {
        float a = turn + float(i) * 0.7853982;
        float r = reach * (0.3 + 0.7 * float(i + 1) / 8.0);
        vec3 v = FromCamera(v_Uv + vec2(cos(a), sin(a) * aspect) * r) - p;
        float len = length(v);
        occluded += max(dot(n, v) / max(len, 1e-3) - 0.2, 0.0) * (1.0 - smoothstep(_Radius, _Radius * 2.0, len));
    }
    float shade = 1.0 - _Intensity * occluded / 8.0 * 1.25;
    o_Colour = vec4(vec3(clamp(shade, 0.0, 1.0)), 1.0);
}
)",
                          0.5f);
    occlusion->startsGroup = true;
    occlusion->values.SetFloat("_Radius", radius);
    occlusion->values.SetFloat("_Intensity", std::clamp(intensity, 0.0f, 1.0f));
    // The shader reads x alone, to turn metres into texture coordinates: a radius of 0.5 at 20 m
    // gives 0.5 * 1.7 / 20 * 0.5 = 0.021. The result is held between 0.002 and 0.05, so close
    // surfaces don't spread their taps over the whole picture.
    occlusion->values.SetColour("_Projection", {1.7f, 0.0f, 0.0f, 0.0f});
    // The shade is softened over its neighbours and laid over the picture that came in.
    auto combine = Pass("Ambient occlusion combine", R"(void main() {
    vec2 t = _MainTex_TexelSize.xy;
    float shade = 0.25 * (texture(_MainTex, v_Uv + vec2(-t.x, -t.y)).r + texture(_MainTex, v_Uv + vec2(t.x, -t.y)).r +
                          texture(_MainTex, v_Uv + vec2(-t.x, t.y)).r + texture(_MainTex, v_Uv + vec2(t.x, t.y)).r);
    o_Colour = vec4(texture(_BaseTex, v_Uv).rgb * shade, 1.0);
}
)");
    occlusion->volumeEffect = combine->volumeEffect = PostEffect::VolumeEffect::AmbientOcclusion;
    // The combining pass takes the red channel of `_MainTex` as shade and the scene from
    // `_BaseTex`, so it must come straight after the occlusion pass.
    return {occlusion, combine};
}

// With the top at 10, the camera at 2 and a point at 20, 90 m away, 8 / 18 of the ray lies below
// the top: 40 m, or 35 m past a start distance of 5. A ray wholly below counts in full, one wholly
// above not at all. The mix stops at 0.85, so the scene never vanishes entirely.
std::shared_ptr<PostEffect> MakeHeightFog(float height, float density, float startDistance, glm::vec4 colour,
                                          std::shared_ptr<Texture> noise, float noiseScale, glm::vec2 scrollSpeed) {
    // The length of the view ray that runs below the fog's top, past the start distance, sets how much mist
    // lies in front of a point; the sky counts as far away.
    auto fog = Pass("Height fog", R"(uniform vec4 _HeightParams;  // top, camera above top, camera inside, density
uniform vec4 _FogColor;
uniform vec4 _ScrollSpeed;
uniform sampler2D _FogNoise;
uniform float _FogNoiseScale;
uniform float _StartDistance;  // negative
void main() {
    vec3 c = texture(_MainTex, v_Uv).rgb;
    vec3 ray = IsSky(v_Uv) ? normalize(FromCamera(v_Uv)) * 1500.0 : FromCamera(v_Uv);
    vec3 p = _CameraWS + ray;
    float len = length(ray);
    float top = _HeightParams.x;
    float y0 = _CameraWS.y, y1 = p.y;
    float under;
    if (max(y0, y1) <= top) {
        under = 1.0;
    } else if (min(y0, y1) >= top) {
        under = 0.0;
    } else {
        under = (top - min(y0, y1)) / max(abs(y1 - y0), 1e-3);
    }
    float inside = max(len * under + _StartDistance, 0.0);
    // Thicker near the ground: the mean depth below the top of the part of the ray that is inside.
    float depthBelow = clamp(top - 0.5 * (min(y0, y1) + min(max(y0, y1), top)), 0.0, top) / max(top, 1e-3);
    vec2 drift = p.xz / max(_FogNoiseScale, 1e-3) + _ScrollSpeed.xy * _Time / max(_FogNoiseScale, 1e-3);
    float breakUp = mix(0.6, 1.0, texture(_FogNoise, drift).r);
    float amount = 1.0 - exp(-_HeightParams.w * inside * (0.35 + depthBelow) * breakUp);
    vec3 tint = _FogColor.a > 0.0 ? _FogColor.rgb : _FogColour;
    o_Colour = vec4(mix(c, tint, clamp(amount, 0.0, 0.85)), 1.0);
}
)");
    // Only x and w are read, as the shader finds the camera's height from `_CameraWS`.
    fog->values.SetColour("_HeightParams", {height, 0.0f, 0.0f, density * 0.005f});
    // Alpha is a switch, not a strength: above zero this colour is used, otherwise the shared
    // `_FogColour`.
    fog->values.SetColour("_FogColor", colour);
    fog->values.SetColour("_ScrollSpeed", {scrollSpeed.x, scrollSpeed.y, 0.0f, 0.0f});
    fog->values.SetTexture("_FogNoise", std::move(noise));
    fog->values.SetFloat("_FogNoiseScale", noiseScale);
    // Negated because the shader adds it to the length inside the fog. A negative distance counts
    // as zero, or it would lengthen that path.
    fog->values.SetFloat("_StartDistance", -std::max(startDistance, 0.0f));
    fog->sceneFog = PostEffect::SceneFog::Height;
    return fog;
}

// A spread of 0 leaves the curve alone; at 1, an amount of 0.25 becomes 0.5. It must stay above
// -1, where the exponent divides by zero. `_FogFar` gets no value here, so it has to be set before
// the pass is drawn.
std::shared_ptr<PostEffect> MakeStylizedFog(FogMode mode, float density, float start, float end, float spread,
                                            std::shared_ptr<Texture> gradient, bool excludeSky) {
    auto fog = Pass("Stylised fog", R"(uniform vec4 _FogParams;  // density, start, end
uniform float _FogMode;    // 1 linear, 2 exponential, 3 exponential squared
uniform float _Spread;
uniform vec4 _FogFar;      // the scene's ceiling, and m from the camera where the haze starts to become whole, and is
uniform float _ExcludeSky;
uniform sampler2D _FogGradient;
void main() {
    vec3 c = texture(_MainTex, v_Uv).rgb;
    if (_ExcludeSky > 0.5 && IsSky(v_Uv)) {
        o_Colour = vec4(c, 1.0);
        return;
    }
    float d = length(FromCamera(v_Uv));
    float amount;
    if (_FogMode < 1.5) {
        amount = clamp((d - _FogParams.y) / max(_FogParams.z - _FogParams.y, 1e-3), 0.0, 1.0);
    } else if (_FogMode < 2.5) {
        amount = 1.0 - exp(-_FogParams.x * d);
    } else {
        amount = 1.0 - exp(-(_FogParams.x * d) * (_FogParams.x * d));
    }
    // Spread lifts the near end, so the haze starts sooner and stays thinner far away.
    amount = pow(clamp(amount, 0.0, 1.0), 1.0 / (1.0 + _Spread));
    // As the cameras' own haze: it eases towards the scene's ceiling, and is whole only just before the far plane.
    amount = amount / (1.0 + amount * (1.0 / max(_FogFar.x, 1e-3) - 1.0));
    amount = mix(amount, 1.0, smoothstep(_FogFar.y, _FogFar.z, d));
    vec3 tint = texture(_FogGradient, vec2(amount, 0.5)).rgb * _FogColour;
    o_Colour = vec4(mix(c, tint, amount), 1.0);
}
)");
    // Linear fog uses start and end only, the other modes density only. At density 0.01 and 50 m,
    // exponential gives 0.39 and squared 0.22; both reach 0.63 at 100 m.
    fog->values.SetColour("_FogParams", {density, start, end, 0.0f});
    // The shader parts the modes at 1.5 and 2.5, so renumbering `FogMode` would silently change
    // the curve.
    fog->values.SetFloat("_FogMode", static_cast<float>(mode));
    fog->values.SetFloat("_Spread", spread);
    fog->values.SetFloat("_ExcludeSky", excludeSky ? 1.0f : 0.0f);
    fog->values.SetTexture("_FogGradient", std::move(gradient));
    fog->sceneFog = PostEffect::SceneFog::Stylized;
    return fog;
}

// Gives one shrinking pass, then two for each iteration; with none, only the first. All keep the
// reduced scale, so the result is still small.
std::vector<std::shared_ptr<PostEffect>> MakeBlur(int downsample, float size, int iterations) {
    // Keeps the shift below valid and the scale between 1 and 1/16.
    downsample = std::clamp(downsample, 0, 4);
    const float scale = 1.0f / static_cast<float>(1 << downsample);
    // Offsets count texels of the reduced picture, so this keeps the width steady: size 3 at a
    // quarter scale is 0.75 texels, still 3 full-size pixels.
    const float spread = scale * size;
    std::vector<std::shared_ptr<PostEffect>> passes;
    auto down = Pass("Blur down", R"(uniform float _Parameter;
void main() {
    vec2 t = _MainTex_TexelSize.xy * (_Parameter * 0.5 + 0.5);
    o_Colour = vec4(0.25 * (texture(_MainTex, v_Uv + vec2(-t.x, -t.y)).rgb + texture(_MainTex, v_Uv + vec2(t.x, -t.y)).rgb +
                            texture(_MainTex, v_Uv + vec2(-t.x, t.y)).rgb + texture(_MainTex, v_Uv + vec2(t.x, t.y)).rgb), 1.0);
}
)",
                     scale);
    down->values.SetFloat("_Parameter", spread);
    passes.push_back(down);
    // The seven weights sum to 1 (0.324 + 2 * 0.338), so brightness holds however many passes run.
    const char* line = R"(uniform float _Parameter;
uniform vec4 _Direction;
void main() {
    vec2 step = _Direction.xy * _MainTex_TexelSize.xy * _Parameter;
    vec3 c = texture(_MainTex, v_Uv).rgb * 0.324;
    c += (texture(_MainTex, v_Uv + step).rgb + texture(_MainTex, v_Uv - step).rgb) * 0.232;
    c += (texture(_MainTex, v_Uv + step * 2.0).rgb + texture(_MainTex, v_Uv - step * 2.0).rgb) * 0.0855;
    c += (texture(_MainTex, v_Uv + step * 3.0).rgb + texture(_MainTex, v_Uv - step * 3.0).rgb) * 0.0205;
    o_Colour = vec4(c, 1.0);
}
)";
    for (int i = 0; i < iterations; ++i) {
        // Blurring along one axis and then the other takes 14 reads a pixel in place of 49.
        for (glm::vec4 direction : {glm::vec4(0.0f, 1.0f, 0.0f, 0.0f), glm::vec4(1.0f, 0.0f, 0.0f, 0.0f)}) {
            auto pass = Pass(direction.y > 0.0f ? "Blur vertical" : "Blur horizontal", line, scale);
            // Each iteration reaches one step wider, 0.75 then 1.75, and both directions share the
            // value so that the blur stays even.
            pass->values.SetFloat("_Parameter", spread + static_cast<float>(i));
            pass->values.SetColour("_Direction", direction);
            passes.push_back(pass);
        }
    }
    return passes;
}

}  // namespace Engine
