// The built-in shaders. Engine space is left-handed; the matrices given to these shaders already map it into
// OpenGL's clip space, so nothing here needs to know.

#include "engine/render/GpuInternal.h"

namespace Engine::Shaders {

// GLSL ES takes an undefined name in #if as an error, so each feature name needs a number, defined
// after the #version line, which must stay first. The mat4 a_Model fills locations 4 to 7. A
// packed lamp number reaches 2^24 at most, so a float holds it exactly: 1 + 128 + 256 * 128 +
// 65536 * 128 = 8421505 means no offset, and x = 144 instead gives (128 - 144) / 16 = -1 m. The
// shrinking comes before v_World and v_Shadow are set, so light and shadow look-ups follow the
// moved vertex; SETBACK changes gl_Position alone.
const char* const kSurfaceVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Colour;
layout(location = 3) in vec2 a_Uv;
layout(location = 8) in float a_Lamp;
#if SINGLE
// A batch of one copy takes its pose from uniforms: a software rasteriser fetches every attribute of every vertex,
// and the pose is five of them.
uniform mat4 u_Model;
uniform vec2 u_UvOffset;
#define MODEL u_Model
#define UV_OFFSET u_UvOffset
#else
layout(location = 4) in mat4 a_Model;
layout(location = 9) in vec2 a_UvOffset;
#define MODEL a_Model
#define UV_OFFSET a_UvOffset
#endif
uniform mat4 u_ViewProj;
uniform mat4 u_ShadowMatrix;
uniform float u_ShadowNormalBias;
#if FADE || ADDITIVE || SETBACK
uniform vec3 u_CameraPos;
#endif
#if FADE || ADDITIVE
uniform vec4 u_KeepInView;  // xyz: the point the camera keeps in view; w: 1 when it has one
#endif
#if SETBACK
uniform float u_SetBack;  // the share of its distance from the eye by which it is set back along the line of sight
#endif
#if FADE && SHADING == 0
uniform vec4 u_Scroll;  // w: how far from the line of sight to that point a clump gets out of the way (m)
#endif
out vec3 v_World;
out vec3 v_Normal;
out vec4 v_Colour;
out vec2 v_Uv;
out vec4 v_Shadow;
out float v_Lamp;
#if FADE || ADDITIVE
// How far something judged by the point `judged` has given way, from 0 (standing) to 1 (gone): what stands between
// the camera and the point it keeps in view (the chase camera's bus), within `clear` m of the line of sight and giving
// way over 2.5 m more, or what comes within `near`.x m of the camera (standing past `near`.y). The first `overhead`
// m that it stands higher than the camera do not count towards how near it comes.
float GivesWay(vec3 judged, float clear, vec2 near, float overhead) {
    vec3 sight = u_KeepInView.xyz - u_CameraPos;
    float reach = max(length(sight), 1e-3);
    vec3 rel = judged - u_CameraPos;
    float along = dot(rel, sight) / reach;
    float across = length(rel - sight * (along / reach));
    // Clear past the point, so that what stands over the whole bus goes, the front of a long one too, and a little
    // behind the camera, for a crown it stands in.
    float hides = (1.0 - smoothstep(clear, clear + 2.5, across)) * (1.0 - smoothstep(reach + 2.0, reach + 8.0, along)) *
                  smoothstep(-5.0, -3.0, along);
    rel.y = min(rel.y, 0.0) + max(rel.y - overhead, 0.0);
    return max(hides, 1.0 - smoothstep(near.x, near.y, length(rel)));
}
// A street lamp gives way as a whole when its head comes this near the line of sight, or this near the camera.
const float kFixtureClear = 1.5;
const vec2 kFixtureNear = vec2(3.5, 7.0);
#endif
void main() {
    vec4 world = MODEL * vec4(a_Position, 1.0);
    mat3 m = mat3(MODEL);
    // Exact for rotation times scale, without an inverse for every vertex.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = m * (a_Normal / max(s2, vec3(1e-8)));
    float len = length(n);
    v_Normal = len > 1e-8 ? n / len : vec3(0.0, 1.0, 0.0);
    v_Colour = a_Colour;
#if FADE && SHADING == 0
    // A clump of leaves, such as a tree's crown, says where its heart is: its normals point straight away from it,
    // and its colour's alpha is the distance over 16 m (1 for what is no clump). A clump whose heart
    // stands between the camera and the point it keeps in view (the chase camera's bus) shrinks into its heart, the
    // whole crown smoothly at once: thinning its pixels out would break it into dots at a low render scale.
    // A tree goes as a whole, trunk and branches with its crown: each of its vertices packs the way to the tree's
    // middle into its lamp number (1 + x + 256 y + 65536 z, steps of 1/16 m from -8 m, y of 1/8 m from -16 m, in the file's mirrored x),
    // and the middle decides for all of them. Its alpha says how high that middle stands over the tree's foot (over
    // 16 m): the whole tree, whose leaves' normals are free to shade the crown as one, shrinks onto the foot, so that
    // a tree part of the way gone is a smaller tree on the ground, never a bare trunk without its crown.
    // A street lamp, post, arm, head and lens, packs the way to its head the same way as a negative number, and its
    // alpha says how high the head stands over its foot: it gives way as a whole, judged by its head, onto its foot,
    // when the head comes near the line of sight or near the camera, so that no lamp hangs before the camera.
    bool tree = a_Lamp > 0.5;
    bool fixture = a_Lamp < -0.5;
    if ((a_Colour.a < 0.999 || tree || fixture) && u_KeepInView.w > 0.5) {
        vec3 heart = world.xyz - v_Normal * (a_Colour.a * 16.0);
        vec3 judged = heart;
        if (tree || fixture) {
            float code = abs(a_Lamp) - 1.0;
            float z = floor(code / 65536.0);
            float y = floor((code - z * 65536.0) / 256.0);
            float x = code - z * 65536.0 - y * 256.0;
            judged = world.xyz + m * (vec3((128.0 - x) / 16.0, (y - 128.0) / 8.0, (z - 128.0) / 16.0));
            heart = judged - m * vec3(0.0, a_Colour.a * 16.0, 0.0);
        }
        // A crown right by the camera, if not on its line, would fill a corner of the picture: it gives way too. A
        // tree is judged by how near its leaves come: they reach out round its middle about half as far as that
        // middle stands over its foot. A whole tree, the broadest thing the camera passes so close, makes way a few
        // metres sooner than a lone clump and over a longer way, so that a street tree by the kerb, passed from over the
        // lane, shrinks as it slides into the picture's lower corner and is gone before it fills it. A tree's middle
        // may stand high over the camera: the first 4 m of that height do not count, so that a tall tree whose trunk
        // stands by the camera goes with its crown overhead.
        float hides = fixture ? GivesWay(judged, kFixtureClear, kFixtureNear, 0.0)
                      : tree  ? GivesWay(judged, u_Scroll.w, vec2(5.5, 9.5) + a_Colour.a * 8.0 + 2.0, 4.0)
                              : GivesWay(judged, u_Scroll.w, vec2(5.0, 8.0), 0.0);
        world.xyz = mix(world.xyz, heart, hides);
    }
    v_Colour.a = 1.0;
#endif
#if ADDITIVE
    // A glow round a light, such as a street lamp's head, is a sprite that faces the camera: each corner stands at
    // the glow's middle with its lamp number the glow's radius (m) and its texture coordinates the way to the corner
    // in radii, across and up the picture. It is drawn a little towards the eye, so that the lamp's own head, or the
    // wall that a lantern hangs on, cuts no edge into it, and no larger for that; and it goes with its street lamp
    // when that gives way.
    if (a_Lamp > 0.0) {
        vec3 centre = world.xyz;
        vec3 toEye = u_CameraPos - centre;
        float away = max(length(toEye), 1e-3);
        vec3 facing = toEye / away;
        vec3 across = cross(vec3(0.0, 1.0, 0.0), facing);
        across = dot(across, across) > 1e-6 ? normalize(across) : vec3(1.0, 0.0, 0.0);
        vec3 up = cross(facing, across);
        float pull = min(a_Lamp, away * 0.5);
        float size = a_Lamp * (away - pull) / away;
        if (u_KeepInView.w > 0.5) {
            size *= 1.0 - GivesWay(centre, kFixtureClear, kFixtureNear, 0.0);
        }
        world.xyz = centre + facing * pull + (across * a_Uv.x + up * a_Uv.y) * size;
    }
#endif
    v_World = world.xyz;
    v_Uv = a_Uv + UV_OFFSET;
    v_Lamp = a_Lamp;
    v_Shadow = u_ShadowMatrix * vec4(world.xyz + v_Normal * u_ShadowNormalBias, 1.0);
#if SETBACK
    // Land that lies a little under what is laid on it, as the town's ground under its streets, is set back along the
    // line of sight by a share of its distance: it shows where it did, but the depth buffer, whose steps grow with
    // the square of the distance, tells the two apart however far and steeply the eye looks down on them.
    gl_Position = u_ViewProj * vec4(u_CameraPos + (world.xyz - u_CameraPos) * (1.0 + u_SetBack), 1.0);
#else
    gl_Position = u_ViewProj * world;
#endif
}
)";

// The surface shader is built in variants, one for each set of features a material uses (SHADING, HAS_TEX,
// PAINT, FADE, CUTOUT, LAMPS, COAT, GLOSS, SHADOWS, SOFT_SHADOWS, POINT_LIGHTS, RIPPLE, PLAIN, SINGLE, WINDOWS, ADDITIVE, THROWN,
// SETBACK): a
// software rasteriser runs both sides of a branch on a uniform, so one shader with every feature behind uniform switches would light every
// pixel the most expensive way. It also runs a loop's body once, every pixel masked off, when the loop has nothing to do: by day, with no
// lamp in reach, the lamps' loop alone cost a quarter of the cameras' pass.
const char* const kSurfaceFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_World;
in vec3 v_Normal;
in vec4 v_Colour;
in vec2 v_Uv;
in vec4 v_Shadow;
in float v_Lamp;
uniform int u_Shading;  // 0 lit, 1 unlit, 2 transparent, 3 glass
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform float u_HasTex;
uniform float u_TexFlip;
uniform vec4 u_EmissionColor;
uniform float u_Emission;
uniform float u_Smoothness;
uniform float u_Cutoff;
uniform float u_DitherFade;  // 1 shown, 0 gone: a screen-door pattern thins the surface out
uniform float u_Reflection;
uniform float u_ClearCoat;
uniform vec3 u_NightLight;
uniform float u_WindowLight;  // the share of the sky's light that reaches a surface under a roof through its windows
uniform float u_Ripple;  // how far small waves lean the normal of water
uniform vec3 u_WindowGlow;  // the light of the rooms behind a picture's windows after dark
uniform float u_WindowDepth;  // m that the glass of those windows sits back behind the wall
uniform float u_HasLamps;
uniform float u_LampOn[16];  // by lamp group: 1 lit
uniform vec4 u_Scroll;  // u tiling, u speed per second, seconds, fade-in distance near the camera (m)
uniform sampler2D u_PaintMask;
uniform float u_HasPaint;
uniform vec4 u_PrimaryColor;
uniform vec4 u_SecondaryColor;
uniform vec3 u_CameraPos;
uniform vec3 u_SunDir;
uniform vec3 u_SunColour;
uniform vec3 u_SkyColour;
uniform vec3 u_HorizonColour;
uniform vec3 u_GroundColour;
uniform vec3 u_AmbientSky;     // the shade's light from the sky
uniform vec3 u_AmbientOverhead;  // on a face turned straight up
uniform vec3 u_AmbientGround;  // and from the ground, on a face turned down
uniform vec3 u_FogColour;
uniform vec4 u_Fog;  // start, end, strength, height falloff
uniform vec4 u_FogFar;  // ceiling, m from the camera where the haze starts to become whole, and where it is
uniform float u_NightGlow;
uniform float u_Exposure;  // over the day's, for a dim hour
uniform sampler2DShadow u_ShadowMap;
uniform float u_ShadowOn;
uniform float u_KeepsReflectance;  // 1: an opaque surface leaves in the picture's alpha how much light it gives back
uniform vec4 u_ShadowParams;  // texel, depth bias, fade start, fade end
uniform sampler2D u_ShadowDepth;  // the same map's depths as they are
uniform vec4 u_ShadowTail;  // the map's depth (m), m from the caster where a long shadow starts to fade and is faded, how much
uniform int u_LightCount;
uniform vec4 u_LightPosition[4];   // xyz, range
uniform vec4 u_LightDirection[4];  // xyz, cosine of the outer half angle (-2 for a point light)
uniform vec4 u_LightColour[4];     // rgb times intensity, cosine of the inner half angle
out vec4 o_Colour;

vec3 Tonemap(vec3 x) {
    x *= 0.85 * u_Exposure;
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
// The display's gamma of 2.2, within three steps of 255 in the deepest shade and one elsewhere: a software
// rasteriser takes a square root in one instruction, while a power is two long series for every channel.
vec3 Encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return 1.138 * sqrt(c) - 0.138 * c;
}
// Back from the display's encoding to light: a camera's picture (a mirror's) holds its colours encoded for the
// screen, as the screen's own buffer does. Shown as they are, they were encoded a second time, and a mirror's dark
// street at dusk showed pale as by day.
vec3 Decode(vec3 e) {
    float k = 1.138 * 1.138;
    vec3 s = (1.138 - sqrt(max(k - 0.552 * e, 0.0))) / 0.276;
    return s * s;
}

// What an opaque surface leaves in the picture's alpha: in the screen's 3D buffer, how much of the light thrown on
// it (a headlamp's beam) it gives back, encoded as the picture is, so that the beam's light times it is close to
// that light on this colour: a pale marking gives back most of it, dark asphalt little. Twice over, as a lamp's
// light near it is brighter than the picture's white; a surface paler than mid grey takes a full beam as white.
// Elsewhere its own alpha.
float KeptAlpha(vec3 albedo, float alpha) {
    float grey = clamp(dot(albedo, vec3(0.299, 0.587, 0.114)), 0.0, 1.0);
    return mix(alpha, min(2.0 * (1.138 * sqrt(grey) - 0.138 * grey), 1.0), u_KeepsReflectance);
}

// A power of five in three products: a software rasteriser works out pow() as a logarithm and an exponential, two
// long series for every pixel.
float Pow5(float x) {
    float x2 = x * x;
    return x2 * x2 * x;
}

// Haze over distance: the air scatters blue the most, so the far distance takes the haze's blue first and its red
// last, and far hills turn a blue grey before they melt into it; with the whole amount everything meets the haze's
// own colour, the sky's at the horizon.
vec3 Haze(vec3 c, float amount) {
    float clear = 1.0 - amount;
    vec3 kept = vec3(sqrt(sqrt(clear * clear * clear)), clear, clear * sqrt(clear));
    return mix(u_FogColour, c, kept);
}

// The haze eases towards its ceiling, the most of a surface's colour it takes: below 1 the hills and the far shore
// round the town stay in the view as a tint of it. Over the last stretch before the camera's far plane it becomes
// whole all the same, so that the view never ends in a cut through the land.
float FarHaze(float amount, float distance) {
    float ceiling = u_FogFar.x;
    amount = amount / (1.0 + amount * (1.0 / max(ceiling, 1e-3) - 1.0));
    return mix(amount, 1.0, smoothstep(u_FogFar.y, u_FogFar.z, distance));
}

float Shadow(float distance) {
#if !SHADOWS
    return 1.0;
#endif
    if (u_ShadowOn < 0.5) return 1.0;  // a camera that draws no shadows, sharing the variant of those that do
    vec3 p = v_Shadow.xyz / v_Shadow.w;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - u_ShadowParams.y;
#if SOFT_SHADOWS
    // Four filtered look-ups on a square turned a little off the map's texels: a low sun stretches a texel far
    // across a wall, and a narrower filter leaves its edge as steps there. The same square in every pixel, as a
    // pattern that changed from pixel to pixel would show as grain along a blur this wide.
    float t = u_ShadowParams.x;
    vec2 a = vec2(1.1, 0.45) * t, b = vec2(-0.45, 1.1) * t;
    float s = 0.25 * (texture(u_ShadowMap, vec3(p.xy + a, z)) + texture(u_ShadowMap, vec3(p.xy - a, z)) +
                      texture(u_ShadowMap, vec3(p.xy + b, z)) + texture(u_ShadowMap, vec3(p.xy - b, z)));
    // The caster nearest the sun where a look-up fell: the edge of a shadow knows its caster too.
    float caster = min(texture(u_ShadowDepth, p.xy + a).r, texture(u_ShadowDepth, p.xy - a).r);
#else
    // Hard shadows: one filtered look-up, whose edge is a texel wide.
    float s = texture(u_ShadowMap, vec3(p.xy, z));
    float caster = texture(u_ShadowDepth, p.xy).r;
#endif
    // How far the sun's ray runs from what casts the shadow to here: a low sun's long shadows fade along their length.
    // A caster thinner than a texel, a post, may shade the filtered look-ups and miss the plain ones: its shadow
    // counts as a long one, as the stripe that a low sun draws of it across the road would be.
    float gap = p.z - caster;
    float along = (gap > u_ShadowParams.y ? gap : 1.0) * u_ShadowTail.x;
    float tail = smoothstep(u_ShadowTail.y, u_ShadowTail.z, along) * u_ShadowTail.w;
    float fade = clamp((distance - u_ShadowParams.z) / max(u_ShadowParams.w - u_ShadowParams.z, 1e-3), 0.0, 1.0);
    return mix(s, 1.0, max(fade, tail));
}

vec3 SkyAlong(vec3 d) {
    float up = d.y;
    return up >= 0.0 ? mix(u_HorizonColour, u_SkyColour, pow(up, 0.6)) : mix(u_HorizonColour, u_GroundColour, sqrt(-up));
}

void main() {
    vec2 uv = vec2(v_Uv.x * u_Scroll.x + u_Scroll.y * u_Scroll.z, u_TexFlip > 0.5 ? 1.0 - v_Uv.y : v_Uv.y);
    vec4 albedo = u_Color * v_Colour;
    vec3 toCamera = u_CameraPos - v_World;
    float distance = length(toCamera);
    vec3 V = toCamera / max(distance, 1e-4);
#if HAS_TEX
    vec4 texel = texture(u_MainTex, uv);
    if (u_TexFlip > 0.5) texel.rgb = Decode(texel.rgb);
#if WINDOWS == 2
    // Close by, a window's glass sits back behind the wall, though the wall is one flat face: where the picture shows
    // glass, the line of sight goes on to the glass's own plane, and meets the glass there if the picture shows glass
    // (or what stands back with it) at that point, or else the reveal round it. The reveal takes the wall's colour
    // and a face of its own, turned as the side of the opening that the eye looks at (the head from below, a jamb
    // from aside, the sill from above), so that the sun and the shade light it as such. What is drawn solid on the
    // glass, as its bars, is a shade under opaque and stands back with it. How a step along the wall moves across
    // the picture follows from how both change from pixel to pixel, so that any wall, in any part of the atlas,
    // needs nothing more than its depth.
    float reveal = 0.0;  // 1 where the eye looks at a reveal
    vec3 revealFace = vec3(0.0);
    {
        vec3 dpx = dFdx(v_World), dpy = dFdy(v_World);
        vec2 dux = dFdx(uv), duy = dFdy(uv);
        vec3 wall = normalize(v_Normal);
        if (!gl_FrontFacing) wall = -wall;
        float depth = u_WindowDepth * (1.0 - smoothstep(30.0, 45.0, distance)) * step(abs(wall.y), 0.3);
        vec3 cx = cross(dpy, wall), cy = cross(wall, dpx);
        float det = dot(dpx, cx);
        // A picture whose lamp number is over 0.5 is flat: a sign's lit letters are no window.
        if (texel.a < 0.998 && depth > 0.0 && v_Lamp < 0.5 && abs(det) > 1e-14) {
            vec3 gradU = (dux.x * cx + duy.x * cy) / det, gradV = (dux.y * cx + duy.y * cy) / det;
            // Along the wall from here to where the line of sight meets the glass's plane; at a glancing angle the
            // eye sees mostly reveal, though no further than three depths along.
            vec3 into = (wall - V / max(dot(wall, V), 0.33)) * depth;
            vec4 deep = textureGrad(u_MainTex, uv + vec2(dot(gradU, into), dot(gradV, into)), dux, duy);
            // The filtered edges ease in and out, or their lines would break into dashes. A coarser level of the
            // picture blurs the wall round the opening into its glass: such a blend is taken for wall, as long as it
            // is not as near opaque as the bars are.
            vec2 texels = vec2(textureSize(u_MainTex, 0));
            float coarse = smoothstep(0.7, 1.7, log2(max(length(dux * texels), length(duy * texels))));
            float opening = 1.0 - smoothstep(0.99, 0.998, texel.a);
            float blend = smoothstep(0.6, 0.9, deep.a) * (1.0 - smoothstep(0.95, 0.975, deep.a));
            float solid = max(smoothstep(0.993, 0.998, deep.a), blend * coarse);
            vec3 level = into - vec3(0.0, into.y, 0.0);
            revealFace = abs(into.y) > length(level) ? vec3(0.0, -sign(into.y), 0.0) : -level / max(length(level), 1e-6);
            reveal = opening * solid;
            // Set back in the wall, glass and reveal alike see less of the sky than the wall's face does.
            texel = mix(texel, vec4(deep.rgb * 0.85, mix(deep.a, 1.0, solid)), opening);
        }
    }
#endif
    albedo *= texel;
#else
    vec4 texel = vec4(1.0);
#endif
#if PAINT == 2
    albedo.rgb = u_PrimaryColor.rgb * v_Colour.rgb;  // one paint colour over the whole surface
#elif PAINT == 1
    // Red marks the first paint colour, green the second; the vertex colour still shades both.
    vec2 mask = texture(u_PaintMask, v_Uv).rg;
    albedo.rgb = mix(albedo.rgb, u_PrimaryColor.rgb * v_Colour.rgb, mask.r);
    albedo.rgb = mix(albedo.rgb, u_SecondaryColor.rgb * v_Colour.rgb, mask.g);
#endif
#if ADDITIVE
    // A glow's sprite: its light is full round its middle and falls off, ever more gently, to nothing at its rim.
    if (v_Lamp > 0.0) {
        float rim = max(1.0 - length(v_Uv), 0.0);
        albedo.a *= rim * rim * (2.0 - rim);
    }
    // A lamp's pool on the ground (a lamp number between -0.5 and 0), its texture coordinates the way from its middle
    // in radii: round, brightest under the lamp, and easing out to nothing at its rim with no crease, as light added
    // to the picture shows the least step in how it falls off.
    if (v_Lamp < -0.1 && v_Lamp > -0.5) {
        float fall = max(1.0 - dot(v_Uv, v_Uv), 0.0);
        albedo.a *= fall * fall;
    }
#endif
#if FADE && SHADING != 0
    albedo.a *= smoothstep(0.0, u_Scroll.w, distance);
#endif
#if CUTOUT
    if (albedo.a < u_Cutoff) discard;
    if (u_DitherFade < 1.0) {
        // A 4 x 4 ordered pattern: fading needs no blending and no sorting.
        ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
        int bayer[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
        if ((float(bayer[cell.y * 4 + cell.x]) + 0.5) / 16.0 >= u_DitherFade) discard;
    }
#endif
    vec3 emission = u_EmissionColor.rgb * max(u_NightGlow, u_Emission);
#if WINDOWS
    {
        // Rooms lit after dark: where the picture is less than opaque it shows a window's glass (or a curtain, a
        // little less), and the vertex colour's alpha says how bright the room behind it is, 0 for a dark one.
        // Slow waves over the walls make one room brighter than the next, with no seam to show.
        float room = (1.0 - texel.a) * v_Colour.a;
        float waves = 0.85 + 0.15 * sin(v_World.y * 1.7 + 0.4) + 0.12 * sin(dot(v_World.xz, vec2(0.61, 1.37)));
        // Each room's own light, from how bright it is, which one window holds all over: most under warm lamps,
        // from a pale warm white to a deep amber behind a shade, a few under a cool white tube or a screen's glow.
        float pick = fract(v_Colour.a * 53.0);
        vec3 hue = pick < 0.14   ? vec3(0.72, 1.1, 2.3)
                   : pick < 0.33 ? vec3(1.0, 1.25, 1.8)
                   : pick < 0.55 ? vec3(1.1, 0.72, 0.45)
                                 : vec3(1.0);
        emission += u_WindowGlow * hue * (room * waves * u_NightGlow);
        // The picture's glass mirrors the day's sky; as the night comes it darkens with the sky it mirrors, rather
        // than take the low sun as the wall round it does and keep the look of the day.
        albedo.rgb *= 1.0 - 0.7 * (1.0 - texel.a) * u_NightGlow;
        albedo.a = 1.0;
    }
#endif
#if LAMPS
    if (v_Lamp > 0.5) {
        // A lit lamp glows in its own colour, bright enough to bleed; a value between 0 and 1 is a dimmer light, as a
        // tail lamp that brightens into a brake lamp. An unlit one is a dark lens. After dark a fully lit lens burns
        // brighter and a little paler at heart, as a bright lamp does to the eye, and the bloom rings it in its own
        // colour; a dimmed one gains little, so that a car's tail lamps still brighten as it brakes.
        float on = u_LampOn[clamp(int(v_Lamp + 0.5), 0, 15)];
        float lens = max(albedo.r, max(albedo.g, albedo.b));
        float boost = on * on * u_NightGlow;
        emission += albedo.rgb * (on + boost) * 4.0 + vec3(boost * 0.3 * lens);
        albedo.rgb *= mix(0.4, 1.0, on);
    }
#endif
    float away = clamp((distance - u_Fog.x) / max(u_Fog.y - u_Fog.x, 1e-3), 0.0, 1.0);
    float fog = away * (2.0 - away);
    // Haze gathers low down: high ground and roofs stay clearer, though not at the haze's far end.
    fog *= mix(mix(1.0, exp(-max(v_World.y, 0.0) * u_Fog.w), 0.5), 1.0, away * away);
    fog = FarHaze(fog, distance) * u_Fog.z;
#if SHADING == 1
    vec3 c = albedo.rgb + emission;
    o_Colour = vec4(Encode(Haze(c, fog)), KeptAlpha(albedo.rgb, albedo.a));
#else
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
#if WINDOWS == 2
    n = normalize(mix(n, revealFace, reveal));
#endif
#if FADE && SHADING == 0 && HAS_TEX
    // A tree's crown, its normals smooth round the whole of it, turns edge on to the eye at its outline: there the
    // dark gaps between the leaves of its picture are let through, more of them the nearer the outline, so that the
    // crown ends in leaves against the sky rather than in a polygon's edge. Of what this variant draws only a tree's
    // vertices carry a lamp number over 0 (the way to its middle): a hedge's flat faces and the satin street lamps
    // keep whole, and so does whatever samples the picture's white corner.
    // Edge on, every leaf goes, the picture's odd bright one too. So does a face that is itself seen along its plane,
    // whatever its smooth normals say: a fir's bough tip, a long sliver whose normals face the eye, stood out past the
    // crown as a trail of dark specks. Close by the picture is blown up until its gaps are holes a hand across, so
    // there only the very outline thins, and the crown overhead stays whole. The white corner is told from the
    // brightest leaf by its blue, which no leaf of the picture has.
    bool crown = v_Lamp > 0.5;
    bool leaves = crown && texel.b < 0.95;
    float near = 1.0 - smoothstep(3.0, 12.0, distance);
    vec3 face = cross(dFdx(v_World), dFdy(v_World));
    float along = abs(dot(face, V)) / max(length(face), 1e-12);
    float outline = max(smoothstep(mix(0.25, 0.6, near), 0.8, 1.0 - abs(dot(n, V))), 1.0 - smoothstep(0.06, 0.2, along));
    if (leaves && texel.g < 1.05 * outline) discard;
#endif
#if RIPPLE
    {
        // Small waves: crossing trains of ripples of different lengths drift over the water, so the sky and the sun
        // it mirrors move a little; they calm with distance, where, seen at a glancing angle, they would only shimmer
        // in bands.
        vec2 p = v_World.xz;
        float t = u_Scroll.z;
        vec2 slope = vec2(0.0);
        slope += vec2(0.8, 0.6) * cos(dot(p, vec2(0.8, 0.6)) * 0.9 + t * 1.3);
        slope += vec2(-0.5, 0.85) * cos(dot(p, vec2(-0.5, 0.85)) * 1.7 + t * 1.9) * 0.6;
        // The short ones calm first: a few pixels apart they would alias into stripes.
        slope += vec2(0.95, -0.3) * cos(dot(p, vec2(0.95, -0.3)) * 3.1 + t * 2.6) * 0.35 * (1.0 - smoothstep(15.0, 50.0, distance));
        slope += vec2(-0.2, -0.98) * cos(dot(p, vec2(-0.2, -0.98)) * 5.3 + t * 3.4) * 0.2 * (1.0 - smoothstep(10.0, 30.0, distance));
        float calm = 1.0 - smoothstep(20.0, 90.0, distance);
        n = normalize(n + vec3(slope.x, 0.0, slope.y) * u_Ripple * calm);
    }
#endif
    vec3 L = u_SunDir;
    float ndl = dot(n, L);
    float sun = max(ndl, 0.0);
    float shadow = sun > 0.0 ? Shadow(distance) : 1.0;
    // The shade: an upright face sees half the sky and half the street, which throws back the sun and sky that fall
    // on it; turned up it sees more of the sky overhead, turned down more of the street (the scene's settings work
    // out the same sum).
    vec3 upright = 0.5 * (u_AmbientGround + u_AmbientSky);
    vec3 ambient = mix(upright, n.y > 0.0 ? u_AmbientOverhead : u_AmbientGround, abs(n.y));
    vec3 H = normalize(L + V);
    float smoothness = clamp(u_Smoothness, 0.0, 1.0);
    float exponent = mix(8.0, 256.0, smoothness);
#if PLAIN
    // The plain path's highlight: a rational curve of nearly the same lobe, with no power to work out.
    float nh = max(dot(n, H), 0.0);
    float spec = nh / (exponent - exponent * nh + nh) * smoothness * smoothness * sun;
#else
    float spec = pow(max(dot(n, H), 0.0), exponent) * smoothness * smoothness * sun;
#endif
    vec3 lamps = vec3(0.0);
#if POINT_LIGHTS
    for (int i = 0; i < u_LightCount; ++i) {
        vec3 d = u_LightPosition[i].xyz - v_World;
        float len = length(d);
        vec3 l = d / max(len, 1e-4);
        float fade = clamp(1.0 - len / u_LightPosition[i].w, 0.0, 1.0);
        fade *= fade;
        float cone = u_LightDirection[i].w < -1.0 ? 1.0 : smoothstep(u_LightDirection[i].w, u_LightColour[i].w, dot(-l, u_LightDirection[i].xyz));
        // The softened angle keeps a lamp's pool readable on a road that it meets at a glancing angle.
        lamps += u_LightColour[i].rgb * sqrt(max(dot(n, l), 0.0)) * fade * cone;
    }
#endif
#if FADE && SHADING == 0 && HAS_TEX
    if (leaves) {
        // A crown is no shell: seen from beneath, its leaves take the sky's light through the gaps overhead and off
        // each other, and the sun's through the leaves over them, so that its underside reads as leaves in the shade
        // rather than the dark mass that the street's light alone left of a crown over the eye.
        float under = max(-n.y, 0.0);
        ambient = mix(ambient, mix(upright, u_AmbientOverhead, 0.6), under * 0.85);
        ambient += u_SunColour * vec3(0.3, 0.34, 0.16) * under * max(L.y, 0.0);
    }
#endif
    vec3 lit = albedo.rgb * (u_SunColour * sun * shadow + ambient + lamps) + u_SunColour * spec * shadow;
#if FADE && SHADING == 0 && HAS_TEX
    if (crown) {
        // Leaves with the sun behind them glow a warm yellow green where they are thin, round the crown's edges,
        // and a little all over the side turned from the sun.
        float through = max(dot(-V, L), 0.0);
        float thin = (1.0 - abs(dot(n, V))) * 0.7 + max(-ndl, 0.0) * 0.3;
        lit += albedo.rgb * vec3(1.1, 1.15, 0.55) * u_SunColour * (through * through * thin * 0.9 * shadow);
    }
#endif
    // A surface lit from within, as a bus's saloon under its ceiling lamps, shows its own colour after dark, in the
    // colour of the light it is lit by.
    lit += albedo.rgb * u_NightLight;
    // A cab or a saloon under its roof takes the daylight in through the glass on every side, which its one
    // shadowed look at the sky would miss: without it a dashboard reads black at noon. The light comes down through
    // the glass: a shelf takes all of it, a knee panel half and what faces the floor little, so that a moulding shows
    // its shape where an even light left it a flat block.
    lit += albedo.rgb * u_SkyColour * (u_WindowLight * (0.6 + 0.4 * n.y));
#if COAT && SHADING != 3
    {
        // Lacquer over the colour: a dielectric mirror that shows a little of the sky head on and most of it at a
        // grazing angle, the horizon as a line across curved panels, and a hard glint of the sun.
        float nv = clamp(dot(n, V), 0.0, 1.0);
        float coat = (0.06 + 0.94 * Pow5(1.0 - nv)) * u_ClearCoat;
        vec3 env = SkyAlong(reflect(-V, n)) * (0.55 + 0.45 * shadow);
        float glint = pow(max(dot(n, H), 0.0), 600.0) * 6.0 * sun * shadow;
        lit = lit * (1.0 - coat) + env * coat + u_SunColour * glint * u_ClearCoat;
    }
#endif
#if GLOSS && SHADING != 3
    {
        // Smooth paint mirrors a little of the sky at grazing angles.
        float fresnel = Pow5(1.0 - clamp(dot(n, V), 0.0, 1.0));
        float amount = fresnel * (smoothness - 0.3) * 0.6;
        lit = mix(lit, SkyAlong(reflect(-V, n)) * (0.7 + 0.3 * shadow), amount);
    }
#endif
#if WINDOWS == 2
    {
        // The glass mirrors the sky, little of it head on and more at a glancing angle; turned down the street's
        // shade, as the panes of the bus do.
        float pane = (1.0 - texel.a) * (1.0 - reveal);
        vec3 r = reflect(-V, n);
        // Level with the eye, the glass mirrors the fronts across the street in their shade rather than the haze.
        vec3 env = mix(SkyAlong(r), u_GroundColour, 0.6 * (1.0 - smoothstep(-0.1, 0.35, r.y)));
        float fresnel = 0.04 + 0.96 * Pow5(1.0 - clamp(dot(n, V), 0.0, 1.0));
        lit = mix(lit, env * (0.6 + 0.4 * shadow), pane * (0.05 + 0.5 * fresnel));
    }
#endif
    float alpha = albedo.a;
#if SHADING == 3
    {
        vec3 r = reflect(-V, n);
        // Little of the sky head on, much of it at a glancing angle: dark glass stays dark and see-through.
        float fresnel = 0.04 + 0.96 * Pow5(1.0 - clamp(dot(n, V), 0.0, 1.0));
        float amount = clamp(u_Reflection * (0.12 + fresnel), 0.0, 1.0);
        // Seen from inside, where it is darker than out in the street, a pane mirrors far less: a driver sees the
        // road through the windscreen, not the sky in it.
        if (!gl_FrontFacing) amount *= 0.3;
        // Turned down, a pane mirrors the street beside it, asphalt and walls in their own shade, far darker than
        // the haze at the horizon: seen from above at a glancing angle the glass stays dark, not a pale sheet.
        vec3 env = SkyAlong(r);
        if (r.y < 0.0) env = mix(env, u_GroundColour, 0.6);
        lit = mix(lit, env * (0.6 + 0.4 * shadow), amount) + u_SunColour * spec * shadow * 2.0;
        alpha = clamp(mix(albedo.a, 1.0, amount * 0.8), 0.0, 1.0);
        float glow = clamp(length(emission), 0.0, 1.0);
        if (glow > 0.0) {
            // A lit room behind the pane: head on its light fills the window, at a glancing angle the reflection
            // takes over; slow waves over the walls make rooms brighter and dimmer, and brighter towards the
            // ceiling, with no seam to show.
            float room = 0.8 + 0.2 * sin(v_World.y * 1.9 + 1.3) + 0.15 * sin(dot(v_World.xz, vec2(0.73, 1.21)));
            emission *= (0.5 + 0.9 * clamp(dot(n, V), 0.0, 1.0)) * room;
            alpha = max(alpha, glow);
        }
    }
#endif
    lit += emission;
    // A glow pierces the haze further than a lit surface does.
    float hazed = fog * (1.0 - clamp(length(emission), 0.0, 0.7));
#if THROWN
    // Light thrown on what lies beneath, which takes it by the share that the picture's alpha says it gives back:
    // a marking lights up white and the asphalt round it only as far as its own dark grey allows, as under a lamp,
    // where light added alike to both would lay a grey film over the road.
    o_Colour = vec4(Encode(Tonemap(lit)) * (alpha * (1.0 - hazed)), 1.0);
#elif ADDITIVE
    // Light added over what lies behind: the haze between swallows it, rather than tinting it the haze's colour.
    o_Colour = vec4(Encode(Tonemap(lit)) * (1.0 - hazed), alpha);
#elif SHADING == 0
    // Fog after tone mapping, so that the far distance meets the sky's haze in exactly its colour.
    o_Colour = vec4(Encode(Haze(Tonemap(lit), hazed)), KeptAlpha(albedo.rgb, alpha));
#else
    // Fog after tone mapping, so that the far distance meets the sky's haze in exactly its colour.
    o_Colour = vec4(Encode(Haze(Tonemap(lit), hazed)), alpha);
#endif
#endif
}
)";

// Takes the position and pose from the same locations as kSurfaceVertex, 0 and 4 to 7, so a vertex
// layout made for one fits the other; change them together. None of the surface shader's giving
// way is repeated here: a tree or street lamp that shrinks before the camera still casts its
// shadow at full size when drawn with this shader. The brackets make two matrix by vector
// products, 32 multiplications, where joining the matrices first would take 80 for each vertex.
// SINGLE must be defined as 0 or 1 here too.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
#if SINGLE
uniform mat4 u_Model;
#define MODEL u_Model
#else
layout(location = 4) in mat4 a_Model;
#define MODEL a_Model
#endif
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * (MODEL * vec4(a_Position, 1.0)); }
)";

// The body is empty because the depth buffer takes its value from gl_Position without any output
// from here, and depth is all that a shadow map holds. Nothing is discarded either, so a triangle
// drawn with this shader shades its whole area, the holes in a cut-out picture included. The
// surface shader's Shadow reads those depths in two ways: compared, through u_ShadowMap, for how
// much sun arrives, and plain, through u_ShadowDepth, for how far off the caster is.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Needs no vertex buffer: a draw of three vertices makes one triangle from gl_VertexID. Numbers 0,
// 1 and 2 give p = (0, 0), (2, 0) and (0, 2), so corners at (-1, -1), (3, -1) and (-1, 3) in clip
// space; the screen's square lies inside, where v_Uv runs from 0 to 1. With one triangle there is
// no diagonal along which pixels are shaded twice. Its depth is exactly 1, the far plane, so with
// depth testing on, a test for "less" would reject it against a buffer cleared to 1, while "less
// or equal" lets it pass.
const char* const kFullScreenVertex = R"(#version 300 es
out vec2 v_Uv;
out vec2 v_Ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_Uv = p;
    v_Ndc = p * 2.0 - 1.0;
    gl_Position = vec4(v_Ndc, 1.0, 1.0);
}
)";

// The view ray runs from the near to the far plane's point, so the camera's own position cancels
// out. Both gradients give _ColorHorizon at y = 0 and meet without a step; with a power of 2, y =
// 0.5 is 1 - 0.25 = 0.75 of the way to the zenith. The order layers the sky: clouds cover stars,
// the sun's disc is added over both, haze veils all three, and the glow comes last. No tone
// mapping is done, as the surface shader mixes in its haze after its own: both must reach
// u_FogColour unchanged to meet at the horizon.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_Ndc;
uniform mat4 u_InvViewProj;
uniform mat3 u_SkyRotation;  // world to sky: turns the clouds and stars with the time of day
uniform vec3 u_SunDir;
uniform vec3 u_FogColour;
uniform float u_HorizonHaze;  // the haze's share of the sky at the horizon
uniform float u_Time;
uniform vec4 _ColorZenith;
uniform vec4 _ColorHorizon;
uniform vec4 _ColorNadir;
uniform float _ZenithBlendPower;
uniform float _NadirBlendPower;
uniform float _DistanceFadePower;
uniform float _Scaling;
uniform float _Scaling2;
uniform vec4 _ColorCloud;
uniform vec4 _SunMoonColor;
uniform vec4 _SunMoonColor2;
uniform float _StarVisibility;
uniform float _CloudCover;
out vec4 o_Colour;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
float Clouds(vec2 p) {
    float v = 0.0;
    float a = 0.5;
    for (int i = 0; i < 5; ++i) {
        v += a * Noise(p);
        p = p * 2.03 + vec2(17.3, 9.1);
        a *= 0.5;
    }
    return v;
}
vec3 Encode(vec3 c) { return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)); }

void main() {
    vec4 a = u_InvViewProj * vec4(v_Ndc, -1.0, 1.0);
    vec4 b = u_InvViewProj * vec4(v_Ndc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = d.y;
    vec3 c;
    if (y >= 0.0) {
        c = mix(_ColorHorizon.rgb, _ColorZenith.rgb, 1.0 - pow(1.0 - y, max(_ZenithBlendPower, 0.01)));
    } else {
        c = mix(_ColorHorizon.rgb, _ColorNadir.rgb, 1.0 - pow(1.0 + y, max(_NadirBlendPower, 0.01)));
    }
    float toSun = dot(d, u_SunDir);
    float disc = smoothstep(0.9993, 0.9997, toSun);
    // The stars wheel with the time of day; the clouds keep to the world's own layer over the town, or the turn
    // would tip their layer on its side at dusk and draw it as streaks fanning out from the horizon.
    vec3 r = u_SkyRotation * d;
    if (_StarVisibility > 0.0 && r.y > 0.0) {
        vec2 cell = floor(r.xz / (r.y + 0.3) * 180.0);
        float star = step(0.997, Hash(cell)) * Hash(cell + 3.1);
        c += vec3(star * _StarVisibility * smoothstep(0.0, 0.3, y));
    }
    if (y > 0.0) {
        vec2 p = d.xz / (y + 0.12);
        float n = Clouds(p * max(_Scaling, 0.01) + vec2(u_Time * 0.004, u_Time * 0.002));
        n = mix(n, Clouds(p * max(_Scaling2, 0.01) - vec2(u_Time * 0.002, 0.0)), 0.35);
        float cover = clamp(_CloudCover, 0.0, 1.0);
        float cloud = smoothstep(1.0 - cover, 1.0 - cover + 0.2, n) * smoothstep(0.0, 0.12, y);
        vec3 cloudColour = _ColorCloud.rgb * (0.82 + 0.25 * max(toSun, 0.0)) * (0.9 + 0.2 * n);
        c = mix(c, cloudColour, cloud * _ColorCloud.a);
    }
    c += _SunMoonColor.rgb * disc * 3.0;
    // Towards the horizon the sky melts into the haze, so distant buildings meet it without a seam.
    float haze = pow(1.0 - abs(y), max(_DistanceFadePower, 0.01));
    c = mix(c, u_FogColour, haze * u_HorizonHaze);
    // The sun's glow lights the haze too: a low sun warms the horizon under it rather than sinking into the grey.
    c += _SunMoonColor2.rgb * pow(max(toSun, 0.0), 6.0) * 0.35 + _SunMoonColor.rgb * (pow(max(toSun, 0.0), 90.0) * 0.6);
    // Half a step of noise before the picture's 8 bits: a smooth dark gradient, as the dusk sky, shows no bands.
    float dither = (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
    o_Colour = vec4(Encode(c) + dither, 1.0);
}
)";

// SmoothEdges fills lo3 and hi3 before its early return, because TEMPORAL clamps the last frame to
// them on flat pixels too. An edge counts once its contrast reaches 0.04 or 12% of the brightest
// tap, whichever is more: 0.096 for a tap of 0.8. The 1/128 floor in `reduce` keeps the division
// finite where the gradient has no x or y part. TEMPORAL has no effect with SMOOTH at 0. Smoothing
// precedes grading, so contrast does not shift its thresholds. At a corner dot(q, q) is 0.5, so a
// vignette of 0.25 leaves 1 - 0.25 * 0.5 * 1.6 = 0.8 of the light.
const char* const kGradeFragment = R"(#version 300 es
precision highp float;
in vec2 v_Uv;
uniform sampler2D u_Source;
uniform sampler2D u_History; // the last frame, for temporal smoothing
uniform vec4 u_Grade;   // saturation, contrast, vignette
uniform vec3 u_Tint;    // brightness times the tint
uniform vec2 u_Texel;   // of the source
uniform vec2 u_Smooth;  // y: share of the last frame blended in
out vec4 o_Colour;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec3 Tap(vec2 uv) { return texture(u_Source, uv).rgb; }

// Edges found by luma contrast are blended along their direction, a light form of FXAA; the subpixel form also
// looks at the diagonals and reaches further along the edge. SMOOTH picks the form (0 none, 1 fast, 2 subpixel)
// and TEMPORAL blends in the last frame: each is its own program, since a software rasteriser runs both sides of
// a branch on a uniform and would pay for every tap of every form.
#if SMOOTH > 0
vec3 SmoothEdges(vec2 uv, out vec3 lo3, out vec3 hi3) {
    vec3 centre = Tap(uv);
    vec3 cn = Tap(uv + vec2(0.0, u_Texel.y));
    vec3 cs = Tap(uv - vec2(0.0, u_Texel.y));
    vec3 ce = Tap(uv + vec2(u_Texel.x, 0.0));
    vec3 cw = Tap(uv - vec2(u_Texel.x, 0.0));
    lo3 = min(centre, min(min(cn, cs), min(ce, cw)));
    hi3 = max(centre, max(max(cn, cs), max(ce, cw)));
    float n = Luma(cn), s = Luma(cs), e = Luma(ce), w = Luma(cw), m = Luma(centre);
    float lo = min(m, min(min(n, s), min(e, w)));
    float hi = max(m, max(max(n, s), max(e, w)));
    vec2 dir = vec2(-(n - s), e - w);
#if SMOOTH > 1
    {
        float ne = Luma(Tap(uv + u_Texel)), sw = Luma(Tap(uv - u_Texel));
        float nw = Luma(Tap(uv + vec2(-u_Texel.x, u_Texel.y))), se = Luma(Tap(uv + vec2(u_Texel.x, -u_Texel.y)));
        dir = vec2(-((nw + ne) - (sw + se)), (ne + se) - (nw + sw));
        lo = min(lo, min(min(ne, sw), min(nw, se)));
        hi = max(hi, max(max(ne, sw), max(nw, se)));
    }
    const float reach = 8.0;
#else
    const float reach = 4.0;
#endif
    if (hi - lo < max(0.04, hi * 0.12)) return centre;
    float reduce = max((n + s + e + w) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -reach, reach) * u_Texel;
    vec3 a = 0.5 * (Tap(uv + dir * (-1.0 / 6.0)) + Tap(uv + dir * (1.0 / 6.0)));
#if SMOOTH > 1
    vec3 b = a * 0.5 + 0.25 * (Tap(uv - dir * 0.5) + Tap(uv + dir * 0.5));
    float lb = Luma(b);
    vec3 result = (lb < lo || lb > hi) ? a : b;
#else
    // The fast form stops at the near pair along the edge: the wider blend's two more look-ups cost a tenth of a
    // software-rendered frame, and the picture is stretched to the screen after this anyway.
    vec3 result = a;
#endif
#if SMOOTH > 1
    // A pixel much brighter or darker than its cross is pulled towards it: thin lines stop crawling.
    float spread = clamp(abs((n + s + e + w) * 0.25 - m) / max(hi - lo, 1e-4), 0.0, 1.0);
    result = mix(result, (cn + cs + ce + cw) * 0.25, spread * spread * 0.5);
#endif
    return result;
}
#endif

void main() {
#if SMOOTH > 0
    vec3 lo, hi;
    vec3 c = SmoothEdges(v_Uv, lo, hi);
#if TEMPORAL
    // The last frame, held inside this pixel's neighbourhood so that moving things leave no trail.
    vec3 before = clamp(texture(u_History, v_Uv).rgb, lo, hi);
    c = mix(c, before, u_Smooth.y);
#endif
#else
    vec3 c = Tap(v_Uv);
#endif
    float grey = Luma(c);
    c = mix(vec3(grey), c, u_Grade.x);
    c = (c - 0.5) * u_Grade.y + 0.5;
    vec2 q = v_Uv - 0.5;
    c *= 1.0 - u_Grade.z * dot(q, q) * 1.6;
    o_Colour = vec4(clamp(c * u_Tint, 0.0, 1.0), 1.0);
}
)";

// The upscaler: the smaller picture brought up to the screen. Along an edge it interpolates with the edge rather
// than across it, so edges stay clean instead of going soft; then it sharpens, limited to the neighbourhood's own
// range so that no halo appears.
const char* const kUpscaleFragment = R"(#version 300 es
precision highp float;
in vec2 v_Uv;
uniform sampler2D u_Source;
uniform vec2 u_Texel;       // of the source
uniform float u_Sharpness;  // 0 to 1
out vec4 o_Colour;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
    vec3 c = texture(u_Source, v_Uv).rgb;
    vec3 n = texture(u_Source, v_Uv + vec2(0.0, u_Texel.y)).rgb;
    vec3 s = texture(u_Source, v_Uv - vec2(0.0, u_Texel.y)).rgb;
    vec3 e = texture(u_Source, v_Uv + vec2(u_Texel.x, 0.0)).rgb;
    vec3 w = texture(u_Source, v_Uv - vec2(u_Texel.x, 0.0)).rgb;
    vec2 gradient = vec2(Luma(e) - Luma(w), Luma(n) - Luma(s));
    float edge = length(gradient);
    if (edge > 0.02) {
        vec2 along = vec2(-gradient.y, gradient.x) / edge * u_Texel * 0.75;
        vec3 a = 0.5 * (texture(u_Source, v_Uv + along).rgb + texture(u_Source, v_Uv - along).rgb);
        c = mix(c, a, clamp(edge * 3.0, 0.0, 0.6));
    }
    vec3 lo = min(c, min(min(n, s), min(e, w)));
    vec3 hi = max(c, max(max(n, s), max(e, w)));
    vec3 sharp = c + u_Sharpness * (c - 0.25 * (n + s + e + w));
    o_Colour = vec4(clamp(sharp, lo, hi), 1.0);
}
)";

// Source and target may differ in size, as v_Uv runs from 0 to 1 over either; how texels blend on
// the way is up to the source texture's filter. Alpha is written as 1 rather than copied, because
// the surface shader may leave in it how much light a surface gives back (KeptAlpha), which would
// be wrong if read as opacity.
const char* const kCopyFragment = R"(#version 300 es
precision highp float;
in vec2 v_Uv;
uniform sampler2D u_Source;
out vec4 o_Colour;
void main() { o_Colour = vec4(texture(u_Source, v_Uv).rgb, 1.0); }
)";

// A pass's `fragmentBody` follows this text in the same shader, so it must not bring its own
// #version line or declare these names again; its own values it declares itself. FromCamera turns
// the stored depth of 0 to 1 into clip space's -1 to 1, and must divide by p.w to undo the
// perspective. Take slopes and distances between neighbouring pixels from FromCamera, as WorldAt
// adds the large camera position and rounds away fine differences. IsSky's limit lies 5e-7 below
// 1, about 8 steps of a 24-bit depth buffer (2^-24 each): anything nearer the far plane than that
// counts as sky.
const char* const kPostPrelude = R"(#version 300 es
precision highp float;
in vec2 v_Uv;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;  // depth needs all its bits: a low-precision read makes bands
uniform sampler2D _SceneTex;
uniform sampler2D _BaseTex;
uniform vec4 _MainTex_TexelSize;
uniform mat4 _InvViewProj;  // clip space to the world about the camera: the city lies a kilometre from the origin
uniform vec3 _CameraWS;
uniform vec3 _FogColour;
uniform float _Time;
out vec4 o_Colour;

// The point seen at `uv`, from the depth buffer, as an offset from the camera; the far plane for the sky. Offsets
// keep their precision where world positions would not: neighbouring pixels' points differ by millimetres.
vec3 FromCamera(vec2 uv) {
    float depth = texture(_CameraDepthTexture, uv).r;
    vec4 p = _InvViewProj * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    return p.xyz / p.w;
}
// The world position seen at `uv`.
vec3 WorldAt(vec2 uv) { return _CameraWS + FromCamera(uv); }
// The sky is drawn at the far plane itself; land kilometres off lies only a few steps of the depth's 24 bits short
// of it, and must keep its haze.
bool IsSky(vec2 uv) { return texture(_CameraDepthTexture, uv).r >= 0.9999995; }
)";

}  // namespace Engine::Shaders
