/*
 * Builds the four passes of a bloom effect, in the order they must run: bright parts are extracted
 * at quarter scale, blurred across, blurred down, then added to the base picture at full scale.
 * The passes share the small `pass` helper, and settings travel as named shader values set once
 * here.
 */
#include "engine/render/Renderer.h"

namespace Engine {

std::vector<std::shared_ptr<PostEffect>> MakeBloom(float threshold, float intensity, bool atNightOnly) {
    auto pass = [](std::string name, std::string body, float scale) {
        auto effect = std::make_shared<PostEffect>();
        effect->name = std::move(name);
        effect->fragmentBody = std::move(body);
        effect->scale = scale;
        return effect;
    };
    // Averages four diagonal taps, then fades in what exceeds the threshold: with 0.8, a luma of
    // 0.9 keeps half its colour and 0.8 or less keeps none. The 1e-3 floor avoids dividing by zero
    // at a threshold of 1.
    auto bright = pass("Bloom bright", R"(uniform float _Threshold;
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec3 c = 0.25 * (texture(_MainTex, v_Uv + vec2(-t.x, -t.y)).rgb + texture(_MainTex, v_Uv + vec2(t.x, -t.y)).rgb +
                     texture(_MainTex, v_Uv + vec2(-t.x, t.y)).rgb + texture(_MainTex, v_Uv + vec2(t.x, t.y)).rgb);
    // A deep coloured light, as a red tail lamp, is dim by its luma alone: its brightest channel counts too.
    float luma = max(dot(c, vec3(0.299, 0.587, 0.114)), 0.8 * max(c.r, max(c.g, c.b)));
    float keep = clamp((luma - _Threshold) / max(1.0 - _Threshold, 1e-3), 0.0, 1.0);
    o_Colour = vec4(c * keep, 1.0);
}
)",
                       0.25f);
    bright->values.SetFloat("_Threshold", threshold);
    bright->startsGroup = true;
    // One direction of a separable blur, used twice. The weights 0.227 + 2 × 0.316 + 2 × 0.07 come
    // to 0.999, so brightness is practically unchanged; altering one means rebalancing the others.
    const char* blur = R"(uniform vec4 _Direction;  // xy
void main() {
    vec2 step = _Direction.xy * _MainTex_TexelSize.xy * 1.5;
    vec3 c = texture(_MainTex, v_Uv).rgb * 0.227;
    c += (texture(_MainTex, v_Uv + step).rgb + texture(_MainTex, v_Uv - step).rgb) * 0.316;
    c += (texture(_MainTex, v_Uv + step * 2.6).rgb + texture(_MainTex, v_Uv - step * 2.6).rgb) * 0.07;
    o_Colour = vec4(c, 1.0);
}
)";
    auto across = pass("Bloom across", blur, 0.25f);
    across->values.SetColour("_Direction", {1.0f, 0.0f, 0.0f, 0.0f});
    auto down = pass("Bloom down", blur, 0.25f);
    down->values.SetColour("_Direction", {0.0f, 1.0f, 0.0f, 0.0f});
    auto combine = pass("Bloom combine", R"(uniform float _Intensity;
uniform float _NightOnly;
uniform float _NightGlow;
void main() {
    float k = _Intensity * (_NightOnly > 0.5 ? _NightGlow : 1.0);
    o_Colour = vec4(texture(_BaseTex, v_Uv).rgb + texture(_MainTex, v_Uv).rgb * k, 1.0);
}
)",
                        1.0f);
    combine->values.SetFloat("_Intensity", intensity);
    combine->values.SetFloat("_NightOnly", atNightOnly ? 1.0f : 0.0f);
    for (auto* each : {&bright, &across, &down, &combine}) {
        (*each)->volumeEffect = PostEffect::VolumeEffect::Bloom;
    }
    return {bright, across, down, combine};
}

}  // namespace Engine
