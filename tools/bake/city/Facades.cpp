#include "city/Facades.h"

#include "art/SvgBake.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <ranges>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Bake {

namespace {

constexpr int kW = 64;  ///< px, one bay
constexpr int kH = 80;  ///< px, one storey

glm::vec4 Grey(float v, float a = 1.0f) { return {v, v, v, a}; }

const char* Name(FacadeLook look) {
    switch (look) {
        case FacadeLook::OldTown:
            return "OldTown";
        case FacadeLook::Harbor:
            return "Harbor";
        case FacadeLook::Meadowside:
            return "Meadowside";
        case FacadeLook::Linden:
            return "Linden";
        case FacadeLook::Northgate:
            return "Northgate";
        case FacadeLook::Plain:
            break;
    }
    return "Plain";
}

/// The wall under the openings, drawn light for the vertex colour to tint: render with grain and a string course
/// at the floor, or bricks.
Image Wall(bool brick, int seed) {
    Image tile(kW, kH, glm::vec4(1.0f));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float g = 0.88f + 0.08f * Grain(x, y, seed) + 0.04f * Grain(x / 6, y / 5, seed + 3);
            if (brick) {
                int row = y / 4, shift = (row % 2) * 4;
                bool mortar = y % 4 == 3 || (x + shift) % 8 == 7;
                g = mortar ? 0.98f : 0.7f + 0.16f * Grain((x + shift) / 8, row, seed + 7);
            } else if (y >= kH - 3) {
                g = 0.97f;  // the string course along the floor
            }
            tile.Set(x, y, Grey(g));
        }
    return tile;
}

/// The reveal round an opening from (x0, y0) to (x1, y1), `depth` px deep: the wall's own shade, darker down its
/// left side and under its head, where the sun from the upper left does not reach, and a little lighter down its
/// lit right side, so that a window reads as sunk in its wall.
void Reveal(Image& tile, int x0, int y0, int x1, int y1, int depth) {
    auto shade = [&](int xa, int ya, int xb, int yb, float by) {
        for (int y = std::max(0, ya); y < std::min(tile.Height(), yb); ++y)
            for (int x = std::max(0, xa); x < std::min(tile.Width(), xb); ++x) {
                const glm::vec4 c = tile.At(x, y);
                tile.Set(x, y, glm::vec4(glm::min(glm::vec3(c) * by, glm::vec3(1.0f)), c.a));
            }
    };
    shade(x0 - depth, y0 - depth, x0, y1, 0.3f);
    shade(x0, y0 - depth, x1 + depth, y0, 0.24f);
    shade(x1, y0, x1 + depth, y1, 1.05f);
}

/// How much of a lit room's light comes through clear glass, and through a curtain drawn across it.
constexpr float kGlassGlow = 0.95f;
constexpr float kCurtainGlow = 0.5f;

/// Marks a rectangle as letting `amount` of a lit room's light through after dark: the picture's alpha is 1 less it.
void Glow(Image& tile, int x0, int y0, int x1, int y1, float amount) {
    for (int y = std::max(0, y0); y < std::min(tile.Height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(tile.Width(), x1); ++x) {
            glm::vec4 c = tile.At(x, y);
            c.a = 1.0f - amount;
            tile.Set(x, y, c);
        }
}

/// What stands dark against a lit room or shop, as goods and blinds do: they let `amount` of it through after dark.
void Ware(Image& tile, int x, int y, int w, int h, const glm::vec4& colour, float amount = 0.3f) {
    tile.FillRect(x, y, w, h, colour);
    Glow(tile, x, y, x + w, y + h, amount);
}

/// The alpha of what is drawn solid on the glass, as its glazing bars and a display's shelves: a shade under opaque,
/// so that the glass's own plane, which close by the fronts' material sets back behind the wall, takes it along
/// (`_WindowDepth`), where the wall round the opening stays in front; it lets next to no light through after dark.
constexpr float kStandsBack = 252.0f / 255.0f;

/// Sets back with the glass whatever is drawn solid inside its rectangle: its bars, frames and goods.
void StandBack(Image& tile, int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, y0); y < std::min(tile.Height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(tile.Width(), x1); ++x) {
            glm::vec4 c = tile.At(x, y);
            if (c.a > kStandsBack) {
                c.a = kStandsBack;
                tile.Set(x, y, c);
            }
        }
}

/// Glass: the sky mirrored at the top, the shaded room below, and a glint across it; the room's light shows through
/// all of it after dark. By day the room stays a soft grey-blue, never black, so that the glazing bars and the
/// curtains do not cut dark letters into a window seen close.
constexpr glm::vec3 kGlassSky{0.46f, 0.53f, 0.62f};
/// Linden's tall windows mirror the avenue's trees and the fronts across it, darker than the open sky, over deep
/// rooms: the terraces' pale render needs the contrast.
constexpr glm::vec3 kLindenSky{0.3f, 0.36f, 0.42f}, kLindenRoom{0.12f, 0.13f, 0.16f};
void Glass(Image& tile, int x0, int y0, int x1, int y1, glm::vec3 sky = kGlassSky, glm::vec3 room = {0.13f, 0.15f, 0.19f}) {
    for (int y = y0; y < y1; ++y) {
        float t = static_cast<float>(y - y0) / static_cast<float>(std::max(1, y1 - y0));
        glm::vec3 c = glm::mix(sky, room, t);
        for (int x = x0; x < x1; ++x)
            tile.Set(x, y, glm::vec4(c, 1.0f));
    }
    for (int k = 0; k < std::min(x1 - x0, y1 - y0) / 2; ++k)
        tile.Blend(x0 + 2 + k, y0 + 2 + k, glm::vec4(0.8f, 0.85f, 0.9f, 0.3f));
    Glow(tile, x0, y0, x1, y1, kGlassGlow);
}

/// The glass of an arched head above `bottom`: a disc round (cx, cy) of `radius`, mirroring the sky as the pane
/// under it does, and lit with the room.
void Fanlight(Image& tile, float cx, float cy, float radius, int bottom) {
    for (int y = static_cast<int>(std::floor(cy - radius)); y < bottom; ++y)
        for (int x = static_cast<int>(std::floor(cx - radius)); x < static_cast<int>(std::ceil(cx + radius)); ++x)
            if (x >= 0 && y >= 0 && x < tile.Width() && y < tile.Height() &&
                std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) < radius - 0.5f)
                tile.Set(x, y, glm::vec4(kGlassSky, 1.0f - kGlassGlow));
}

/// How a room's window is dressed, `dress` from 0 to `FacadeAtlas::kWindowDressings` - 1, so that a row of windows
/// is no wallpaper: curtains drawn half across from both sides, a blind let a third of the way down, one curtain of
/// another colour held back to one side, or nothing but the glass. A lit room glows through them, more softly.
void Curtains(Image& tile, int x0, int y0, int x1, int y1, glm::vec4 colour, int dress = 0) {
    const int w = (x1 - x0) / 4;
    switch (dress) {
        case 1: {
            const int drop = (y1 - y0) / 3;
            tile.FillRect(x0, y0, x1 - x0, drop, colour * 0.96f);
            tile.FillRect(x0, y0 + drop - 1, x1 - x0, 1, colour * 0.7f);  // the hem's rail
            Glow(tile, x0, y0, x1, y0 + drop, kCurtainGlow);
            return;
        }
        case 2: {
            const glm::vec4 other(colour.r * 0.8f, colour.g * 0.9f, std::min(1.0f, colour.b * 1.1f), 1.0f);
            tile.FillRect(x0, y0, w + w / 2, y1 - y0, other);
            Glow(tile, x0, y0, x0 + w + w / 2, y1, kCurtainGlow);
            return;
        }
        case 3:
            return;
        default:
            break;
    }
    tile.FillRect(x0, y0, w, y1 - y0, colour);
    tile.FillRect(x1 - w, y0, w, y1 - y0, colour * 0.9f);
    Glow(tile, x0, y0, x0 + w, y1, kCurtainGlow);
    Glow(tile, x1 - w, y0, x1, y1, kCurtainGlow);
}

/// Where each look's window has its glass, in tile pixels: x0, y0, x1, y1.
glm::ivec4 GlassOf(FacadeLook look, int kind = 0) {
    if (look == FacadeLook::Linden && kind == 1)
        return {21, 16, 43, 64};
    if (look == FacadeLook::Linden && kind == 2)
        return {14, 12, 50, 60};
    if (look == FacadeLook::OldTown && kind == 1)
        return {23, 16, 41, 60};
    if (look == FacadeLook::OldTown && kind == 2)
        return {19, 18, 45, 64};
    if (look == FacadeLook::Meadowside && kind == 1)
        return {11, 24, 53, 56};
    switch (look) {
        case FacadeLook::OldTown:
            return {20, 12, 44, 62};
        case FacadeLook::Harbor:
            return {14, 22, 50, 66};
        case FacadeLook::Meadowside:
            return {16, 22, 48, 58};
        case FacadeLook::Linden:
            return {19, 6, 45, 66};
        case FacadeLook::Northgate:
            return {2, 4, 62, 62};
        case FacadeLook::Plain:
            break;
    }
    return {18, 16, 46, 60};
}

/// The old town's other windows: a casement between louvred shutters, or a window of small panes under a segmental
/// head in a moulded surround.
Image OldTownWindowTile(int kind, int seed, int dress) {
    const glm::vec4 frame = Grey(1.0f);
    Image tile = Wall(false, seed);
    glm::ivec4 g = GlassOf(FacadeLook::OldTown, kind);
    if (kind == 1) {
        tile.FillRect(g.x - 2, g.y - 2, g.z - g.x + 4, g.w - g.y + 4, frame);
        Glass(tile, g.x, g.y, g.z, g.w);
        Curtains(tile, g.x, g.y + 4, g.z, g.w, glm::vec4(0.9f, 0.86f, 0.78f, 1.0f), dress);
        tile.FillRect((g.x + g.z) / 2 - 1, g.y, 2, g.w - g.y, frame);
        tile.FillRect(g.x, g.y + 14, g.z - g.x, 2, frame);
        StandBack(tile, g.x, g.y, g.z, g.w);
        // The shutters, folded back against the wall, in a darker shade of the house's colour.
        for (int side : {g.x - 12, g.z + 2})
            for (int y = g.y - 2; y < g.w + 2; ++y)
                tile.FillRect(side, y, 10, 1, Grey(y % 3 == 0 ? 0.38f : 0.55f));
        tile.FillRect(g.x - 6, g.w + 2, g.z - g.x + 12, 3, Grey(0.86f));
        return tile;
    }
    // A moulded surround with a segmental head, and glazing bars in three columns of four panes.
    const float cx = static_cast<float>(g.x + g.z) / 2.0f, half = static_cast<float>(g.z - g.x) / 2.0f;
    const float head = static_cast<float>(g.y) + half;  // the arch's centre, so that its crown meets the glass's top
    tile.FillCircle(cx, head, half + 4.0f, Grey(0.97f));
    tile.FillRect(g.x - 4, static_cast<int>(head), g.z - g.x + 8, g.w - static_cast<int>(head) + 2, Grey(0.97f));
    tile.FillCircle(cx, head, half, Grey(0.2f));
    Glass(tile, g.x, static_cast<int>(head), g.z, g.w);
    Fanlight(tile, cx, head, half, static_cast<int>(head));
    Curtains(tile, g.x, static_cast<int>(head), g.z, g.w, glm::vec4(0.86f, 0.8f, 0.7f, 1.0f), dress);
    for (int x = g.x + 8; x < g.z - 2; x += 9)
        tile.FillRect(x, g.y, 1, g.w - g.y, frame);
    for (int y = g.y + 10; y < g.w - 2; y += 11)
        tile.FillRect(g.x, y, g.z - g.x, 1, frame);
    StandBack(tile, g.x, static_cast<int>(head), g.z, g.w);
    tile.FillRect(g.x - 6, g.w + 2, g.z - g.x + 12, 4, Grey(0.84f));
    return tile;
}

/// Meadowside's other window: a wide cottage window of three lights over a box of flowers.
Image MeadowsideWindowTile(int seed, int dress) {
    const glm::vec4 frame = Grey(1.0f);
    Image tile = Wall(false, seed);
    glm::ivec4 g = GlassOf(FacadeLook::Meadowside, 1);
    tile.FillRect(g.x - 3, g.y - 3, g.z - g.x + 6, g.w - g.y + 6, frame);
    Glass(tile, g.x, g.y, g.z, g.w);
    Curtains(tile, g.x, g.y + 3, g.z, g.w, glm::vec4(0.88f, 0.78f, 0.7f, 1.0f), dress);
    for (int x : {g.x + (g.z - g.x) / 3, g.x + 2 * (g.z - g.x) / 3})
        tile.FillRect(x - 1, g.y, 2, g.w - g.y, frame);
    tile.FillRect(g.x, g.y + 10, g.z - g.x, 2, frame);
    StandBack(tile, g.x, g.y, g.z, g.w);
    tile.FillRect(g.x - 4, g.w + 3, g.z - g.x + 8, 6, Grey(0.42f));  // the flower box
    for (int k = 0; k < 9; ++k) {
        const glm::vec4 bloom = k % 3 == 0   ? glm::vec4(0.75f, 0.12f, 0.15f, 1.0f)
                                : k % 3 == 1 ? glm::vec4(0.9f, 0.75f, 0.3f, 1.0f)
                                             : glm::vec4(0.25f, 0.45f, 0.2f, 1.0f);
        tile.FillCircle(static_cast<float>(g.x + 2 + k * 5), static_cast<float>(g.w + 2), 2.6f, bloom);
    }
    return tile;
}

/// The harbour's other window: a pair of tall narrow lights under segmental arches of light brick, as a
/// warehouse's upper floors have.
Image HarborWindowTile(int seed) {
    Image tile = Wall(true, seed);
    for (int x0 : {13, 37}) {
        const int x1 = x0 + 14, y0 = 20, y1 = 66;
        tile.FillCircle(static_cast<float>(x0 + x1) / 2.0f, static_cast<float>(y0) + 4.0f, 10.0f, Grey(0.97f));
        tile.FillRect(x0 - 2, y0 + 4, x1 - x0 + 4, y1 - y0 - 4, Grey(0.97f));
        Glass(tile, x0, y0 + 2, x1, y1);
        for (int y = y0 + 10; y < y1; y += 10)
            tile.FillRect(x0, y, x1 - x0, 1, Grey(0.3f));
        tile.FillRect(x0 + 6, y0 + 2, 1, y1 - y0 - 2, Grey(0.3f));
        StandBack(tile, x0, y0 + 2, x1, y1);
        tile.FillRect(x0 - 3, y1, x1 - x0 + 6, 3, Grey(0.9f));
    }
    return tile;
}

/// The room behind one pane of an office's window and how it is dressed, `dress` from 0 to
/// `FacadeAtlas::kWindowDressings` - 1 and each pane of a bay (`pane`) its own way, so that a front of one window is
/// no wallpaper: the ceiling and its light panels seen through the glass, and a venetian blind let down to a height
/// of its own. In the last dressing the room is lit by day, its panels bright over the desks. A lit room's light
/// comes through the blinds after dark, more softly.
void OfficeRoom(Image& tile, int x0, int y0, int x1, int y1, int dress, int pane) {
    // How far each pane's blind hangs, as shares of its height, by dressing and pane.
    static constexpr float kDrops[FacadeAtlas::kWindowDressings][4] = {
        {0.0f, 0.14f, 0.0f, 0.0f}, {0.32f, 0.55f, 0.2f, 0.44f}, {0.74f, 0.5f, 0.8f, 0.62f}, {0.0f, 0.0f, 0.24f, 0.0f}};
    const int h = y1 - y0;
    const bool lit = dress == FacadeAtlas::kWindowDressings - 1;
    // Mixes a colour into the glass, keeping what the glass lets through after dark.
    auto tint = [&](int ya, int yb, glm::vec3 colour, float share) {
        for (int y = std::max(y0, ya); y < std::min(y1, yb); ++y)
            for (int x = x0; x < x1; ++x) {
                const glm::vec4 c = tile.At(x, y);
                tile.Set(x, y, glm::vec4(glm::mix(glm::vec3(c), colour, share), c.a));
            }
    };
    // The ceiling, over a room that is brighter where it is lit by day, and its two rows of light panels, the nearer
    // row lower and longer.
    const int ceiling = std::max(4, h / 6);
    tint(y0, y0 + ceiling, lit ? glm::vec3(0.8f, 0.79f, 0.74f) : glm::vec3(0.3f, 0.32f, 0.35f), 0.7f);
    if (lit)
        tint(y0 + ceiling, y1, {0.62f, 0.58f, 0.5f}, 0.55f);
    const glm::vec4 panel = lit ? glm::vec4(0.97f, 0.98f, 1.0f, 1.0f) : Grey(0.58f);
    const int offset = (pane * 3) % 5;
    for (int x = x0 + 1 + offset % 3; x + 2 <= x1; x += 5)
        Ware(tile, x, y0 + 1, 2, 1, panel, 1.0f);
    for (int x = x0 + offset; x + 3 <= x1; x += 7)
        Ware(tile, x, y0 + ceiling - 2, 3, 1, panel, 1.0f);
    // The desks' screens and partitions against the room's back, where it is lit.
    if (lit || pane % 3 == 1) {
        const int desk = y0 + h * 3 / 4;
        Ware(tile, x0, desk, x1 - x0, 1, Grey(lit ? 0.3f : 0.18f));
        for (int x = x0 + 2 + offset; x + 4 <= x1; x += 9)
            Ware(tile, x, desk - 3, 4, 3, glm::vec4(0.3f, 0.45f, 0.6f, 1.0f), 0.85f);
    }
    const int drop = static_cast<int>(kDrops[dress % FacadeAtlas::kWindowDressings][pane % 4] * static_cast<float>(h));
    if (drop < 2)
        return;
    // The blind's slats, lit on top and shaded under, and its heavier bottom rail.
    for (int y = y0; y < y0 + drop; ++y)
        tile.FillRect(x0, y, x1 - x0, 1, (y - y0) % 3 == 2 ? glm::vec4(0.5f, 0.49f, 0.46f, 1.0f) : glm::vec4(0.76f, 0.75f, 0.71f, 1.0f));
    tile.FillRect(x0, y0 + drop - 1, x1 - x0, 1, Grey(0.42f));
    Glow(tile, x0, y0, x1, y0 + drop, kCurtainGlow);
}

/// The glass of Northgate's offices, tinted deep so that it reads as glass against the frames round it, over the
/// room seen through it; `Mirror` lays the sky on it once the room is drawn.
constexpr glm::vec3 kOfficeSky{0.16f, 0.22f, 0.3f}, kOfficeRoom{0.1f, 0.12f, 0.15f};

/// The sky that an office's pane from (x0, y0) to (x1, y1) mirrors over the room behind it: bright along its head,
/// which sees the open sky over the street, fading down the pane, and a cloud's pale streak slanting across it at
/// a height of its own for each `pane`, so that a front of panes shimmers rather than repeats. The room's light
/// still shows through after dark.
void Mirror(Image& tile, int x0, int y0, int x1, int y1, int pane) {
    const float h = static_cast<float>(std::max(1, y1 - y0));
    const float cloud = 0.3f + 0.45f * Grain(pane, 3, 433), slant = 0.25f + 0.2f * Grain(pane, 5, 439);
    for (int y = std::max(0, y0); y < std::min(tile.Height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(tile.Width(), x1); ++x) {
            const float t = static_cast<float>(y - y0) / h;
            const float across = static_cast<float>(x - x0) * slant / h;
            float share = 0.45f * (1.0f - glm::smoothstep(0.0f, 0.4f, t));
            share += 0.3f * (1.0f - glm::smoothstep(0.0f, 0.07f, std::abs(t + across - cloud - 0.15f)));
            const glm::vec4 c = tile.At(x, y);
            tile.Set(x, y, glm::vec4(glm::mix(glm::vec3(c), glm::vec3(0.42f, 0.54f, 0.7f), std::min(share, 0.7f)), c.a));
        }
}

/// A slim mullion of anodised metal down a front's glass at `x`: lit on one edge, shaded on the other, so that it
/// reads between the panes from across the street.
void Mullion(Image& tile, int x, int y0, int y1) {
    tile.FillRect(x, y0, 1, y1 - y0, Grey(0.95f));
    tile.FillRect(x + 1, y0, 1, y1 - y0, Grey(0.62f));
    tile.FillRect(x + 2, y0, 1, y1 - y0, Grey(0.3f));
}

/// Northgate's other front: ribbon windows, a band of glass along each storey over a spandrel of the wall's
/// cladding, two panes a bay between slim mullions.
Image NorthgateRibbonTile(int dress) {
    Image tile(kW, kH, Grey(0.92f));
    Glass(tile, 0, 12, kW, 52, kOfficeSky, kOfficeRoom);
    OfficeRoom(tile, 2, 12, 32, 52, dress, 0);
    OfficeRoom(tile, 34, 12, kW, 52, dress, 3);
    Mirror(tile, 0, 12, 32, 52, dress * 2);
    Mirror(tile, 32, 12, kW, 52, dress * 2 + 1);
    for (int x : {0, 32})
        Mullion(tile, x, 12, 52);
    StandBack(tile, 0, 12, kW, 52);
    tile.FillRect(0, 12, kW, 2, Grey(0.3f));  // the head's shadow on the glass
    tile.FillRect(0, 52, kW, 3, Grey(0.6f));
    // The spandrel's panels of metal, their joints lit along the top and shaded under, one joint a bay.
    for (int y = 58; y < kH; y += 7)
        tile.FillRect(0, y, kW, 1, Grey(0.8f));
    tile.FillRect(0, 0, kW, 2, Grey(0.78f));
    tile.FillRect(kW - 1, 55, 1, kH - 55, Grey(0.66f));
    tile.FillRect(0, 10, kW, 2, Grey(0.62f));
    return tile;
}

/// Northgate's stone-clad offices: tall windows punched into a grid of piers, each in a deep reveal that the sun
/// leaves in shadow on one side, with a dark metal frame, a transom and a stone sill.
Image NorthgateStoneTile(int seed, int dress) {
    Image tile = Wall(false, seed);
    const int x0 = 13, x1 = kW - 13, y0 = 10, y1 = 62;
    tile.FillRect(0, 0, 5, kH, Grey(0.97f));  // the piers' edges catch the light
    tile.FillRect(kW - 3, 0, 3, kH, Grey(0.8f));
    tile.FillRect(x0 - 5, y0 - 4, x1 - x0 + 10, y1 - y0 + 4, Grey(0.7f));  // the reveal
    tile.FillRect(x0 - 5, y0 - 4, 5, y1 - y0 + 4, Grey(0.5f));             // its shaded side
    tile.FillRect(x0 - 5, y0 - 4, x1 - x0 + 10, 4, Grey(0.45f));           // and the head's shadow
    Glass(tile, x0, y0, x1, y1, {0.5f, 0.58f, 0.68f});
    OfficeRoom(tile, x0, y0 + 2, x1, y1, dress, seed + dress);
    tile.FillRect(x0, y0, x1 - x0, 2, Grey(0.22f));
    tile.FillRect(x0, y0 + 14, x1 - x0, 2, Grey(0.22f));  // the transom
    tile.FillRect((x0 + x1) / 2 - 1, y0 + 16, 2, y1 - y0 - 16, Grey(0.22f));
    StandBack(tile, x0, y0 + 2, x1, y1);                     // the frame's head keeps to the wall, under the reveal's
    tile.FillRect(x0 - 7, y1, x1 - x0 + 14, 4, Grey(1.0f));  // the sill
    tile.FillRect(x0 - 7, y1 + 4, x1 - x0 + 14, 2, Grey(0.6f));
    tile.FillRect(0, kH - 6, kW, 2, Grey(0.82f));  // the floor's band
    return tile;
}

/// Northgate's newest fronts: storey-high glass behind deep vertical fins of pale metal that shade it, over a dark
/// band at each floor.
Image NorthgateFinTile(int dress) {
    Image tile(kW, kH, Grey(0.3f));
    Glass(tile, 0, 6, kW, 66, kOfficeSky, kOfficeRoom);
    OfficeRoom(tile, 10, 6, 32, 66, dress, 1);
    OfficeRoom(tile, 42, 6, kW, 66, dress, 2);
    Mirror(tile, 10, 6, 32, 66, dress * 2);
    Mirror(tile, 42, 6, kW, 66, dress * 2 + 1);
    for (int x : {0, 32}) {
        tile.FillRect(x, 0, 7, kH, Grey(0.96f));                                            // the fin's lit face
        tile.FillRect(x + 7, 0, 3, kH, Grey(0.62f));                                        // and its shaded side
        tile.FillRect(x + 10, 6, 2, 60, glm::vec4(0.2f, 0.24f, 0.28f, 1.0f - kGlassGlow));  // its shadow on the glass
    }
    tile.FillRect(0, 66, kW, kH - 66, Grey(0.34f));  // the floor's band, dark
    tile.FillRect(0, 66, kW, 2, Grey(0.55f));
    return tile;
}

/// Northgate's curtain walls: a storey of glass in three panes between slim mullions over a spandrel of dark glass
/// that hides the floor's slab, so that the whole front reads as glass; a transom near the foot parts off a low
/// fixed light, and a lit rail of the frame marks each floor.
Image NorthgateCurtainTile(int dress) {
    Image tile(kW, kH, Grey(0.9f));
    const glm::ivec4 g = GlassOf(FacadeLook::Northgate);
    Glass(tile, g.x, g.y, g.z, g.w, kOfficeSky, kOfficeRoom);
    for (int pane = 0; pane < 3; ++pane) {
        OfficeRoom(tile, g.x + 2 + 20 * pane, g.y + 1, g.x + 20 * (pane + 1), g.w - 8, dress, pane);
        Mirror(tile, g.x + 20 * pane, g.y, g.x + 20 * (pane + 1), g.w, dress * 3 + pane);
    }
    tile.FillRect(g.x, g.w - 8, g.z - g.x, 1, Grey(0.8f));  // the transom over the low light
    tile.FillRect(g.x, g.w - 7, g.z - g.x, 1, Grey(0.4f));
    StandBack(tile, g.x, g.y, g.z, g.w);
    tile.FillRect(g.x, g.y, g.z - g.x, 1, Grey(0.4f));  // the head's shadow on the glass
    // The spandrel: dark glass, opaque, mirroring a little of the sky along its head.
    for (int y = g.w; y < kH; ++y)
        tile.FillRect(0, y, kW, 1,
                      glm::vec4(glm::mix(glm::vec3(0.4f, 0.47f, 0.56f), glm::vec3(0.2f, 0.24f, 0.3f),
                                         static_cast<float>(y - g.w) / static_cast<float>(kH - g.w)),
                                1.0f));
    tile.FillRect(0, g.w, kW, 2, Grey(0.92f));  // the floor's rail, lit on top and shaded under
    tile.FillRect(0, g.w + 2, kW, 1, Grey(0.35f));
    for (int x = g.x; x < g.z; x += 20)
        Mullion(tile, x, 0, kH);
    tile.FillRect(0, 0, kW, g.y, Grey(0.85f));  // the rail at the ceiling
    return tile;
}

/// Northgate's older offices in brick: a wide window of steel casements, three lights across and a row of small
/// panes over them, under a lintel of pale stone and on a stone sill, with a stone band at every floor.
Image NorthgateBrickTile(int seed, int dress) {
    Image tile = Wall(true, seed);
    const int x0 = 8, x1 = kW - 8, y0 = 14, y1 = 64;
    Reveal(tile, x0, y0, x1, y1, 3);
    tile.FillRect(x0 - 5, y0 - 9, x1 - x0 + 10, 6, Grey(0.97f));  // the lintel
    tile.FillRect(x0 - 5, y0 - 4, x1 - x0 + 10, 1, Grey(0.55f));
    Glass(tile, x0, y0, x1, y1, {0.48f, 0.55f, 0.64f});
    const int third = (x1 - x0) / 3;
    for (int pane = 0; pane < 3; ++pane)
        OfficeRoom(tile, x0 + pane * third + 1, y0 + 11, x0 + (pane + 1) * third - 1, y1, dress, pane + seed);
    const glm::vec4 steel = Grey(0.16f);
    tile.FillRect(x0, y0, x1 - x0, 1, steel);
    tile.FillRect(x0, y0 + 10, x1 - x0, 2, steel);  // the transom under the small panes
    for (int x = x0 + third; x < x1 - 2; x += third)
        tile.FillRect(x - 1, y0, 2, y1 - y0, steel);
    for (int x = x0 + third / 2; x < x1; x += third)  // the small panes' bars
        tile.FillRect(x, y0, 1, 10, steel);
    for (int y = y0 + 28; y < y1 - 4; y += 17)  // the casements' glazing bars
        tile.FillRect(x0, y, x1 - x0, 1, steel);
    StandBack(tile, x0, y0, x1, y1);
    tile.FillRect(x0 - 4, y1, x1 - x0 + 8, 4, Grey(0.95f));  // the sill
    tile.FillRect(x0 - 4, y1 + 4, x1 - x0 + 8, 1, Grey(0.5f));
    tile.FillRect(0, kH - 6, kW, 5, Grey(0.93f));  // the band at the floor
    tile.FillRect(0, kH - 1, kW, 1, Grey(0.6f));
    return tile;
}

/// Linden's other windows: a tall sash under a round arch with a keystone, or a pair of casements on a balcony.
Image LindenWindowTile(int kind, int seed, int dress) {
    const glm::vec4 frame = Grey(1.0f);
    Image tile = Wall(false, seed);
    glm::ivec4 g = GlassOf(FacadeLook::Linden, kind);
    if (kind == 1) {
        float cx = static_cast<float>(g.x + g.z) / 2.0f, r = static_cast<float>(g.z - g.x) / 2.0f;
        tile.FillCircle(cx, static_cast<float>(g.y) + 1.0f, r + 4.0f, Grey(0.97f));
        tile.FillRect(g.x - 3, g.y, g.z - g.x + 6, g.w - g.y + 3, frame);
        Reveal(tile, g.x - 3, g.y, g.z + 3, g.w + 3, 3);
        tile.FillCircle(cx, static_cast<float>(g.y) + 1.0f, r, Grey(0.2f));
        Fanlight(tile, cx, static_cast<float>(g.y) + 1.0f, r, g.y);
        Glass(tile, g.x, g.y, g.z, g.w, kLindenSky, kLindenRoom);
        Curtains(tile, g.x, g.y, g.z, g.w, glm::vec4(0.78f, 0.7f, 0.62f, 1.0f), dress);
        tile.FillRect(g.x, (g.y + g.w) / 2, g.z - g.x, 3, frame);
        StandBack(tile, g.x, g.y, g.z, g.w);
        tile.FillRect((g.x + g.z) / 2 - 1, g.y - 4, 3, 6, Grey(0.9f));  // the keystone
        tile.FillRect(g.x - 6, g.w + 2, g.z - g.x + 12, 4, Grey(0.84f));
        return tile;
    }
    // Two casements behind a balcony's slab and its railing, under a cornice.
    tile.FillRect(g.x - 6, g.y - 6, g.z - g.x + 12, 4, Grey(0.95f));
    tile.FillRect(g.x - 2, g.y - 2, g.z - g.x + 4, g.w - g.y + 2, frame);
    Reveal(tile, g.x - 2, g.y - 2, g.z + 2, g.w, 3);
    Glass(tile, g.x, g.y, g.z, g.w, kLindenSky, kLindenRoom);
    Curtains(tile, g.x, g.y + 3, g.z, g.w, glm::vec4(0.7f, 0.74f, 0.8f, 1.0f), dress);
    tile.FillRect((g.x + g.z) / 2 - 1, g.y, 3, g.w - g.y, frame);
    tile.FillRect(g.x, g.y + 14, g.z - g.x, 2, frame);
    StandBack(tile, g.x, g.y, g.z, g.w);
    tile.FillRect(g.x - 10, g.w, g.z - g.x + 20, 4, Grey(0.78f));      // the slab
    tile.FillRect(g.x - 10, g.w + 4, g.z - g.x + 20, 2, Grey(0.35f));  // its shadow
    tile.FillRect(g.x - 10, g.w - 12, g.z - g.x + 20, 2, Grey(0.14f));
    for (int x = g.x - 10; x <= g.z + 9; x += 3)
        tile.FillRect(x, g.w - 12, 1, 12, Grey(0.18f));
    return tile;
}

Image WindowTile(FacadeLook look, int seed, int kind = 0, int dress = 0) {
    if (look == FacadeLook::Linden && kind > 0)
        return LindenWindowTile(kind, seed, dress);
    if (look == FacadeLook::OldTown && kind > 0)
        return OldTownWindowTile(kind, seed, dress);
    if (look == FacadeLook::Meadowside && kind > 0)
        return MeadowsideWindowTile(seed, dress);
    if (look == FacadeLook::Harbor && kind > 0)
        return HarborWindowTile(seed);
    if (look == FacadeLook::Northgate)
        return kind == 1   ? NorthgateRibbonTile(dress)
               : kind == 2 ? NorthgateStoneTile(seed, dress)
               : kind == 3 ? NorthgateFinTile(dress)
               : kind == 4 ? NorthgateBrickTile(seed, dress)
                           : NorthgateCurtainTile(dress);
    const glm::vec4 frame = Grey(1.0f);
    Image tile = Wall(look == FacadeLook::Harbor, seed);
    glm::ivec4 g = GlassOf(look);
    switch (look) {
        case FacadeLook::Harbor: {
            // A relieving arch in light brick over a square head, and iron glazing in small panes below it: the
            // glass keeps to its rectangle, where the lit room shows at dusk.
            float cx = (g.x + g.z) / 2.0f, r = (g.z - g.x) / 2.0f + 3.0f;
            tile.FillCircle(cx, static_cast<float>(g.y) + 2.0f, r, Grey(0.97f));
            tile.FillCircle(cx, static_cast<float>(g.y) + 2.0f, r - 4.0f, Grey(0.8f));
            tile.FillRect(g.x - 3, g.y - 4, g.z - g.x + 6, 4, Grey(0.97f));
            Glass(tile, g.x, g.y, g.z, g.w);
            for (int x = g.x + 8; x < g.z; x += 9)
                tile.FillRect(x, g.y, 1, g.w - g.y, Grey(0.35f));
            for (int y = g.y + 8; y < g.w; y += 9)
                tile.FillRect(g.x, y, g.z - g.x, 1, Grey(0.35f));
            StandBack(tile, g.x, g.y, g.z, g.w);
            tile.FillRect(g.x - 4, g.w, g.z - g.x + 8, 3, Grey(0.9f));
            break;
        }
        case FacadeLook::Meadowside:
            // A cottage window of four panes with a painted frame and a sill. The curtains hang from the top of the
            // glass: let in under a strip of bare glass, they left one dark corner to each pane, which read as a
            // pinwheel of light and dark blocks.
            tile.FillRect(g.x - 3, g.y - 3, g.z - g.x + 6, g.w - g.y + 6, frame);
            Glass(tile, g.x, g.y, g.z, g.w);
            Curtains(tile, g.x, g.y, g.z, g.w, glm::vec4(0.85f, 0.8f, 0.72f, 1.0f), dress);
            tile.FillRect((g.x + g.z) / 2 - 1, g.y, 2, g.w - g.y, frame);
            tile.FillRect(g.x, (g.y + g.w) / 2 - 1, g.z - g.x, 2, frame);
            StandBack(tile, g.x, g.y, g.z, g.w);
            tile.FillRect(g.x - 5, g.w + 3, g.z - g.x + 10, 3, Grey(0.8f));
            break;
        case FacadeLook::Linden:
            // A tall French window behind a wrought-iron rail, under a moulded head.
            tile.FillRect(g.x - 2, g.y, g.z - g.x + 4, g.w - g.y, frame);
            Reveal(tile, g.x - 2, g.y, g.z + 2, g.w, 3);
            tile.FillRect(g.x - 5, g.y - 6, g.z - g.x + 10, 3, Grey(0.98f));
            Glass(tile, g.x, g.y + 2, g.z, g.w, kLindenSky, kLindenRoom);
            Curtains(tile, g.x + 1, g.y + 4, g.z - 1, g.w, glm::vec4(0.86f, 0.82f, 0.76f, 1.0f), dress);
            tile.FillRect(g.x, g.y + 18, g.z - g.x, 2, frame);  // the transom
            tile.FillRect((g.x + g.z) / 2 - 1, g.y, 2, g.w - g.y, frame);
            StandBack(tile, g.x, g.y + 2, g.z, g.w);
            tile.FillRect(g.x - 8, g.w - 12, g.z - g.x + 16, 2, Grey(0.12f));
            tile.FillRect(g.x - 8, g.w, g.z - g.x + 16, 3, Grey(0.85f));
            for (int x = g.x - 8; x <= g.z + 7; x += 4)
                tile.FillRect(x, g.w - 12, 1, 12, Grey(0.15f));
            break;
        default:
            // A sash window in a white frame, the lower sash lifted a little, on a stone sill; the curtains hang
            // the full height of both sashes.
            tile.FillRect(g.x - 3, g.y - 3, g.z - g.x + 6, g.w - g.y + 6, frame);
            Glass(tile, g.x, g.y, g.z, g.w);
            Curtains(tile, g.x, g.y, g.z, g.w, glm::vec4(0.82f, 0.76f, 0.66f, 1.0f), dress);
            tile.FillRect(g.x, (g.y + g.w) / 2 - 2, g.z - g.x, 3, frame);
            tile.FillRect((g.x + g.z) / 2, g.y, 1, g.w - g.y, frame);
            StandBack(tile, g.x, g.y, g.z, g.w);
            tile.FillRect(g.x - 6, g.w + 3, g.z - g.x + 12, 3, Grey(0.82f));
            break;
    }
    return tile;
}

Image DoorTile(FacadeLook look, int kind, int seed) {
    static const glm::vec4 paints[FacadeAtlas::kDoorKinds] = {
        {0.08f, 0.16f, 0.3f, 1.0f}, {0.36f, 0.07f, 0.07f, 1.0f}, {0.07f, 0.24f, 0.14f, 1.0f}};
    const glm::vec4 paint = paints[kind % FacadeAtlas::kDoorKinds];
    if (look == FacadeLook::Northgate) {
        // Glass doors in a steel frame under a lit canopy.
        Image tile(kW, kH, Grey(0.85f));
        Glass(tile, 6, 12, kW - 6, kH, {0.5f, 0.6f, 0.7f});
        tile.FillRect(kW / 2 - 1, 12, 2, kH - 12, Grey(0.4f));
        StandBack(tile, 6, 12, kW - 6, kH);
        tile.FillRect(4, 8, kW - 8, 4, Grey(0.35f));
        return tile;
    }
    Image tile = Wall(look == FacadeLook::Harbor, seed);
    if (look == FacadeLook::Harbor) {
        // A loading door: a ribbed shutter in a steel frame.
        tile.FillRect(4, 8, kW - 8, kH - 8, Grey(0.3f));
        for (int y = 10; y < kH; y += 3)
            tile.FillRect(6, y, kW - 12, 2, paint * 1.6f + Grey(0.25f) * 0.5f);
        return tile;
    }
    int x0 = 20, x1 = kW - 20, y0 = look == FacadeLook::Linden ? 10 : 20;
    tile.FillRect(x0 - 4, y0 - 4, x1 - x0 + 8, kH - y0 + 4, Grey(0.97f));
    if (look == FacadeLook::Linden)
        Reveal(tile, x0, y0, x1, kH, 3);  // the door sits back in the terrace's thick wall
    Glass(tile, x0, y0, x1, y0 + 10);     // the fanlight
    tile.FillRect(x0, y0 + 12, x1 - x0, kH - y0 - 12, paint);
    for (int y : {y0 + 16, y0 + 36})
        for (int x : {x0 + 3, (x0 + x1) / 2 + 2})
            tile.FillRect(x, y, (x1 - x0) / 2 - 5, 16, paint * 1.35f);
    tile.FillRect(x1 - 6, y0 + 34, 2, 2, glm::vec4(0.9f, 0.78f, 0.4f, 1.0f));  // the knob
    tile.FillRect(x0 - 8, kH - 3, x1 - x0 + 16, 3, Grey(0.7f));                // the step
    if (look == FacadeLook::Meadowside)
        tile.FillRect(x0 - 10, y0 - 8, x1 - x0 + 20, 4, Grey(0.45f));  // a little porch roof
    return tile;
}

/// A linear colour from sRGB hex.
glm::vec4 Srgb(uint32_t hex) {
    auto channel = [&](int shift) { return std::pow(static_cast<float>((hex >> shift) & 0xffu) / 255.0f, 2.2f); };
    return {channel(16), channel(8), channel(0), 1.0f};
}

/// The paints of shop fronts: bottle green, navy, oxblood, black and cream.
const uint32_t kShopPaints[FacadeAtlas::kShopKinds] = {0x1f4a36, 0x1e2d4e, 0x6a2228, 0x26282b, 0xe6dcc4};

/// The lit shop seen through its glass by day.
constexpr glm::vec3 kShopInside{0.2f, 0.14f, 0.08f};

/// The fascia over a shop front, across the top of its picture, with a moulding under it and the shadow it casts.
void Fascia(Image& tile, const glm::vec4& paint) {
    tile.FillRect(0, 0, kW, 16, paint);
    tile.FillRect(0, 15, kW, 2, glm::min(paint * 1.6f + Grey(0.08f), glm::vec4(1.0f)));
    tile.FillRect(0, 17, kW, 3, paint * 0.55f);
}

/// A round thing of the display (a loaf, a bloom, a fruit), as dark against the light as `Ware`.
void Round(Image& tile, float cx, float cy, float radius, const glm::vec4& colour, float amount = 0.3f) {
    tile.FillCircle(cx, cy, radius, colour);
    Glow(tile, static_cast<int>(cx - radius), static_cast<int>(cy - radius), static_cast<int>(cx + radius + 1.0f),
         static_cast<int>(cy + radius + 1.0f), amount);
}

/// A lamp inside the shop, which shines out brightly after dark.
void ShopLamp(Image& tile, float cx, float cy, float radius, int hangFrom) {
    if (hangFrom >= 0)
        Ware(tile, static_cast<int>(cx), hangFrom, 1, static_cast<int>(cy) - hangFrom, Grey(0.12f));
    tile.FillCircle(cx, cy, radius, glm::vec4(1.0f, 0.82f, 0.5f, 1.0f));
    Glow(tile, static_cast<int>(cx - radius), static_cast<int>(cy - radius), static_cast<int>(cx + radius + 1.0f),
         static_cast<int>(cy + radius + 1.0f), 1.0f);
}

/// The shelf under a display's glass, which its goods stand on; the glass runs from the transom (y 33) down to it.
constexpr int kShelf = kH - 17;

/// The wood of a display's shelves, counters and tables.
const glm::vec4 kWood(0.36f, 0.22f, 0.12f, 1.0f);

/// One of `count` choices for the thing at (`x`, `y`) of a display, the same every bake, told apart by `salt` from the
/// other choices made there and by `variant` from one shop of the kind to the next.
int Pick(int variant, int x, int y, int salt, int count) {
    return static_cast<int>(Grain(x, y, salt + variant * 17) * static_cast<float>(count)) % count;
}

/// Loaves on two shelves behind, and a cake on its stand with a basket of buns before them.
void BakeryDisplay(Image& tile, int variant) {
    const glm::vec4 crust[] = {{0.62f, 0.36f, 0.14f, 1}, {0.78f, 0.52f, 0.24f, 1}, {0.5f, 0.28f, 0.12f, 1}};
    for (int row : {41, 51}) {
        Ware(tile, 6, row, kW - 12, 1, kWood);
        for (int x = 9; x < kW - 8; x += 7)
            Round(tile, static_cast<float>(x), static_cast<float>(row) - 2.5f, 3.0f, crust[Pick(variant, x, row, 3, 3)]);
    }
    Ware(tile, 18, kShelf - 3, 2, 3, Grey(0.75f));  // the stand
    Ware(tile, 12, kShelf - 4, 14, 1, Grey(0.85f));
    Ware(tile, 13, kShelf - 10, 12, 6, glm::vec4(0.93f, 0.86f, 0.72f, 1.0f));
    Ware(tile, 13, kShelf - 11, 12, 2, variant % 2 == 0 ? glm::vec4(0.85f, 0.42f, 0.5f, 1) : glm::vec4(0.45f, 0.25f, 0.15f, 1));
    Ware(tile, 34, kShelf - 5, 18, 5, glm::vec4(0.55f, 0.4f, 0.22f, 1.0f));  // the basket
    for (int x = 37; x < 50; x += 4)
        Round(tile, static_cast<float>(x), static_cast<float>(kShelf) - 6.0f, 2.2f, crust[1]);
}

/// Three shelves of spines, and a new book face out on a stand before them.
void BooksDisplay(Image& tile, int variant) {
    const glm::vec4 spines[] = {{0.55f, 0.12f, 0.12f, 1}, {0.12f, 0.2f, 0.42f, 1},  {0.2f, 0.4f, 0.25f, 1},
                                {0.8f, 0.65f, 0.3f, 1},   {0.85f, 0.82f, 0.74f, 1}, {0.35f, 0.2f, 0.35f, 1}};
    for (int row : {42, 52, kShelf}) {
        Ware(tile, 6, row, kW - 12, 1, kWood);
        for (int x = 6; x < kW - 7;) {
            const int w = 1 + Pick(variant, x, row, 5, 3), h = 6 + Pick(variant, x, row, 9, 3);
            Ware(tile, x, row - h, w, h, spines[Pick(variant, x, row, 11, 6)], 0.15f);
            x += w + (Pick(variant, x, row, 13, 6) == 0 ? 2 : 0);
        }
    }
    Ware(tile, 26, kShelf - 13, 12, 13, spines[variant % 6] * 1.1f, 0.1f);
    Ware(tile, 27, kShelf - 10, 10, 2, Grey(0.9f), 0.1f);
}

/// Buckets of flowers on the floor under greenery, and a hanging basket.
void FlowersDisplay(Image& tile, int variant) {
    const glm::vec4 blooms[] = {{0.85f, 0.15f, 0.2f, 1}, {0.95f, 0.6f, 0.7f, 1}, {0.95f, 0.82f, 0.25f, 1},
                                {0.95f, 0.95f, 0.9f, 1}, {0.55f, 0.3f, 0.7f, 1}, {0.95f, 0.5f, 0.15f, 1}};
    const glm::vec4 leaf(0.16f, 0.34f, 0.14f, 1.0f);
    for (int x = 7; x < kW - 7; x += 10) {
        Ware(tile, x, kShelf - 7, 8, 7, Grey(0.5f));
        Ware(tile, x, kShelf - 7, 8, 1, Grey(0.72f));
        Round(tile, static_cast<float>(x) + 4.0f, static_cast<float>(kShelf) - 12.0f, 5.0f, leaf);
        const glm::vec4 bloom = blooms[Pick(variant, x, 0, 21, 6)];
        for (int k = 0; k < 5; ++k)
            Round(tile, static_cast<float>(x + 1 + Pick(variant, x, k, 23, 7)),
                  static_cast<float>(kShelf - 16 + Pick(variant, x, k, 29, 7)), 1.4f, bloom, 0.5f);
    }
    Round(tile, 32.0f, 38.0f, 5.0f, leaf);
    for (int k = 0; k < 4; ++k)
        Round(tile, static_cast<float>(28 + 3 * k), 36.0f + static_cast<float>(k % 2) * 3.0f, 1.3f, blooms[(variant + k) % 6], 0.5f);
}

/// Two figures in the season's clothes under a spot lamp, on a light floor.
void FashionDisplay(Image& tile, int variant) {
    const glm::vec4 clothes[] = {
        {0.7f, 0.18f, 0.22f, 1}, {0.18f, 0.26f, 0.5f, 1}, {0.85f, 0.75f, 0.5f, 1}, {0.2f, 0.2f, 0.22f, 1}, {0.3f, 0.5f, 0.4f, 1}};
    Ware(tile, 5, kShelf - 2, kW - 10, 2, Grey(0.7f), 0.6f);
    for (int k = 0; k < 2; ++k) {
        const int x = 19 + 26 * k;
        const glm::vec4 top = clothes[(variant + k) % 5], skirt = clothes[(variant + k + 2) % 5];
        Round(tile, static_cast<float>(x), 37.0f, 2.5f, glm::vec4(0.85f, 0.8f, 0.74f, 1.0f));
        Ware(tile, x - 4, 40, 8, 8, top);
        Ware(tile, x - 5, 48, 10, 8, skirt);
        Ware(tile, x, 56, 1, kShelf - 58, Grey(0.2f));
        Ware(tile, x - 3, kShelf - 2, 7, 1, Grey(0.2f));
    }
    ShopLamp(tile, 32.0f, 35.0f, 1.5f, -1);
}

/// Lamps hung over the room, the counter at the back with its machine, and a table with its chairs.
void CafeDisplay(Image& tile, int variant) {
    for (int x : {14, 32, 50})
        ShopLamp(tile, static_cast<float>(x), 37.0f, 2.2f, 33);
    Ware(tile, 6, 47, kW - 12, 9, kWood * 0.8f);
    Ware(tile, 6, 47, kW - 12, 1, glm::vec4(0.7f, 0.55f, 0.4f, 1.0f));
    Ware(tile, 40, 42, 8, 5, Grey(0.6f));                                // the coffee machine
    Ware(tile, 12, 43, 12, 4, glm::vec4(0.9f, 0.8f, 0.6f, 1.0f), 0.8f);  // the lit cake counter
    const glm::vec4 dark = Grey(0.1f);
    Ware(tile, 23, kShelf - 7, 16, 1, dark, 0.1f);  // a table and two chairs before the window
    Ware(tile, 30, kShelf - 7, 2, 7, dark, 0.1f);
    for (int x : {17, 43}) {
        Ware(tile, x, kShelf - 12, 1, 12, dark, 0.1f);
        Ware(tile, x, kShelf - 5, 5, 1, dark, 0.1f);
        Ware(tile, x + 4, kShelf - 5, 1, 5, dark, 0.1f);
    }
    Round(tile, 21.0f, static_cast<float>(kShelf) - 14.0f, 2.0f, Grey(0.15f), 0.1f);  // somebody at the table
    Ware(tile, 19, kShelf - 12, 4, 6, variant % 2 == 0 ? glm::vec4(0.45f, 0.15f, 0.15f, 1.0f) : glm::vec4(0.15f, 0.25f, 0.4f, 1.0f), 0.1f);
}

/// Jars on shelves behind, and crates of fruit tilted towards the street.
void GrocerDisplay(Image& tile, int variant) {
    const glm::vec4 fruit[] = {
        {0.75f, 0.1f, 0.08f, 1}, {0.92f, 0.5f, 0.08f, 1}, {0.38f, 0.62f, 0.18f, 1}, {0.92f, 0.8f, 0.18f, 1}, {0.45f, 0.15f, 0.3f, 1}};
    for (int row : {42, 50}) {
        Ware(tile, 6, row, kW - 12, 1, kWood);
        for (int x = 8; x < kW - 9; x += 4)
            Ware(tile, x, row - 4, 3, 4, fruit[Pick(variant, x, row, 31, 5)] * 0.8f, 0.45f);
    }
    for (int k = 0; k < 3; ++k) {
        const int x = 6 + 18 * k;
        Ware(tile, x, kShelf - 6, 16, 6, glm::vec4(0.55f, 0.38f, 0.2f, 1.0f));
        const glm::vec4 kind = fruit[(variant + k) % 5];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j)
                Round(tile, static_cast<float>(x + 2 + i * 4 + j * 2), static_cast<float>(kShelf - 7 - j * 2), 1.8f,
                      kind * (0.85f + 0.15f * static_cast<float>((i + j) % 2)));
    }
}

/// Wares of every shape on two shelves, jars and boxes, and a basket and a lamp on a table before them.
void GoodsDisplay(Image& tile, int variant) {
    static const glm::vec4 goods[] = {{0.75f, 0.5f, 0.25f, 1}, {0.2f, 0.35f, 0.6f, 1},  {0.7f, 0.2f, 0.25f, 1},
                                      {0.9f, 0.8f, 0.6f, 1},   {0.25f, 0.5f, 0.35f, 1}, {0.55f, 0.3f, 0.5f, 1}};
    for (int row : {42, 51}) {
        Ware(tile, 6, row, kW - 12, 1, kWood);
        for (int x = 8; x < kW - 10;) {
            const int w = 3 + Pick(variant, x, row, 61, 4), h = 3 + Pick(variant, x, row, 63, 4), middle = row - h / 2;
            const glm::vec4 c = goods[Pick(variant, x, row, 67, 6)];
            if (Pick(variant, x, row, 69, 3) == 0)
                Round(tile, static_cast<float>(x) + static_cast<float>(w) * 0.5f, static_cast<float>(middle), static_cast<float>(h) * 0.5f,
                      c);
            else
                Ware(tile, x, row - h, w, h, c);
            x += w + 2;
        }
    }
    Ware(tile, 14, kShelf - 5, 36, 2, kWood * 1.2f);  // the table
    Ware(tile, 16, kShelf - 3, 2, 3, kWood);
    Ware(tile, 46, kShelf - 3, 2, 3, kWood);
    Ware(tile, 18, kShelf - 10, 10, 5, glm::vec4(0.6f, 0.45f, 0.25f, 1.0f));  // the basket
    Ware(tile, 38, kShelf - 13, 1, 8, Grey(0.2f));
    ShopLamp(tile, 38.0f, static_cast<float>(kShelf) - 14.0f, 2.0f, -1);
}

/// Desks under a row of ceiling lights, a screen on each and somebody at one, a plant in the corner and a glazed meeting room at the back.
void OfficeDisplay(Image& tile, int variant) {
    const glm::vec4 desk(0.55f, 0.52f, 0.48f, 1.0f), screen(0.3f, 0.45f, 0.6f, 1.0f);
    for (int x : {14, 32, 50})
        Ware(tile, x - 4, 34, 8, 1, glm::vec4(0.95f, 0.97f, 1.0f, 1.0f), 1.0f);
    Ware(tile, 30, 38, 24, 12, Grey(0.62f), 0.7f);  // the meeting room's glass
    Ware(tile, 30, 38, 24, 1, Grey(0.3f));
    Ware(tile, 41, 38, 1, 12, Grey(0.3f));
    for (int k = 0; k < 2; ++k) {
        const int x = 8 + 24 * k;
        Ware(tile, x, kShelf - 9, 20, 2, desk);
        Ware(tile, x + 1, kShelf - 7, 1, 7, Grey(0.25f));
        Ware(tile, x + 18, kShelf - 7, 1, 7, Grey(0.25f));
        Ware(tile, x + 5, kShelf - 16, 9, 6, Grey(0.12f));
        Ware(tile, x + 6, kShelf - 15, 7, 4, screen, 0.85f);
    }
    Round(tile, 42.0f, static_cast<float>(kShelf) - 13.0f, 2.0f, glm::vec4(0.55f, 0.4f, 0.3f, 1.0f), 0.1f);
    Ware(tile, 40, kShelf - 11, 5, 6, variant % 2 == 0 ? glm::vec4(0.2f, 0.3f, 0.5f, 1.0f) : glm::vec4(0.6f, 0.6f, 0.62f, 1.0f), 0.1f);
    Ware(tile, 6, kShelf - 6, 5, 6, glm::vec4(0.5f, 0.4f, 0.3f, 1.0f));  // the plant's pot
    Round(tile, 8.5f, static_cast<float>(kShelf) - 11.0f, 4.5f, glm::vec4(0.2f, 0.42f, 0.2f, 1.0f));
}

/// White shelves of small packs and bottles, a lit green cross over them and the counter before them.
void ChemistDisplay(Image& tile, int variant) {
    const glm::vec4 packs[] = {{0.92f, 0.92f, 0.95f, 1}, {0.3f, 0.55f, 0.8f, 1}, {0.3f, 0.65f, 0.45f, 1}, {0.85f, 0.4f, 0.45f, 1}};
    Ware(tile, 6, 34, kW - 12, 21, Grey(0.9f), 0.9f);  // the lit white shelving
    for (int row : {41, 47, 53}) {
        Ware(tile, 6, row, kW - 12, 1, Grey(0.6f));
        for (int x = 7; x < kW - 8; x += 3)
            Ware(tile, x, row - 4, 2, 4, packs[Pick(variant, x, row, 71, 4)], 0.6f);
    }
    for (const auto& [x, y, w, h] : {std::array{29, 34, 6, 2}, std::array{31, 32, 2, 6}})
        Ware(tile, x, y, w, h, glm::vec4(0.1f, 0.75f, 0.35f, 1.0f), 1.0f);
    Ware(tile, 10, kShelf - 8, kW - 20, 8, Grey(0.95f), 0.4f);  // the counter
    Ware(tile, 10, kShelf - 8, kW - 20, 1, glm::vec4(0.1f, 0.6f, 0.3f, 1.0f));
    Round(tile, 40.0f, static_cast<float>(kShelf) - 11.0f, 2.0f, glm::vec4(0.55f, 0.4f, 0.3f, 1.0f), 0.1f);
    Ware(tile, 38, kShelf - 9, 5, 1, Grey(0.95f), 0.1f);  // the chemist's white coat
}

/// A hall of pale stone: a round lamp hung high, the counter of dark wood along the back under its glass, a clerk behind it and a customer
/// before it, on a polished floor.
void BankDisplay(Image& tile, int variant) {
    Ware(tile, 5, 33, kW - 10, kShelf - 33, glm::vec4(0.78f, 0.72f, 0.62f, 1.0f), 0.75f);
    for (int x = 12; x < kW - 8; x += 14)
        Ware(tile, x, 33, 3, kShelf - 33, glm::vec4(0.88f, 0.83f, 0.74f, 1.0f), 0.6f);  // the pilasters
    ShopLamp(tile, 32.0f, 38.0f, 3.0f, 33);
    Ware(tile, 6, kShelf - 13, kW - 12, 4, glm::vec4(0.75f, 0.85f, 0.9f, 1.0f), 0.8f);  // the counter's glass
    Ware(tile, 6, kShelf - 9, kW - 12, 9, glm::vec4(0.3f, 0.18f, 0.1f, 1.0f));
    Ware(tile, 6, kShelf - 9, kW - 12, 1, glm::vec4(0.75f, 0.6f, 0.3f, 1.0f));  // its brass rail
    for (int x : {16, 32, 48})
        Ware(tile, x, kShelf - 13, 1, 4, glm::vec4(0.3f, 0.18f, 0.1f, 1.0f));
    Round(tile, 24.0f, static_cast<float>(kShelf) - 15.0f, 1.8f, glm::vec4(0.5f, 0.35f, 0.28f, 1.0f), 0.1f);
    Round(tile, 44.0f, static_cast<float>(kShelf) - 6.0f, 2.2f, glm::vec4(0.3f, 0.22f, 0.18f, 1.0f), 0.1f);
    Ware(tile, 42, kShelf - 4, 5, 4, variant % 2 == 0 ? glm::vec4(0.5f, 0.2f, 0.2f, 1.0f) : glm::vec4(0.2f, 0.25f, 0.35f, 1.0f), 0.1f);
}

/// A wall of screens in bright colours at the back, and the new phones laid out on a white table.
void TechDisplay(Image& tile, int variant) {
    const glm::vec4 shows[] = {{0.2f, 0.5f, 0.9f, 1}, {0.9f, 0.35f, 0.5f, 1}, {0.3f, 0.8f, 0.6f, 1}, {0.95f, 0.7f, 0.2f, 1}};
    for (int k = 0; k < 3; ++k) {
        const int x = 8 + 17 * k;
        Ware(tile, x, 35, 15, 10, Grey(0.08f));
        const glm::vec4 a = shows[(variant + k) % 4], b = shows[(variant + k + 1) % 4];
        for (int y = 36; y < 44; ++y)
            Ware(tile, x + 1, y, 13, 1, glm::mix(a, b, static_cast<float>(y - 36) / 8.0f), 1.0f);
    }
    Ware(tile, 8, kShelf - 8, kW - 16, 3, Grey(0.95f), 0.6f);  // the table
    Ware(tile, 14, kShelf - 5, 3, 5, Grey(0.8f));
    Ware(tile, kW - 17, kShelf - 5, 3, 5, Grey(0.8f));
    for (int x = 11; x < kW - 12; x += 7) {
        Ware(tile, x, kShelf - 11, 4, 3, Grey(0.1f));
        Ware(tile, x + 1, kShelf - 11, 2, 2, shows[Pick(variant, x, 0, 73, 4)], 0.9f);
    }
}

/// Posters of far places on the back wall, a beach, a fjord and a city by night, and the agent's desk.
void TravelDisplay(Image& tile, int variant) {
    Ware(tile, 5, 33, kW - 10, kShelf - 33, Grey(0.92f), 0.8f);
    auto poster = [&](int x, glm::vec4 sky, glm::vec4 land, glm::vec4 ground) {
        Ware(tile, x, 35, 14, 7, sky, 0.9f);
        Ware(tile, x, 42, 14, 4, land, 0.7f);
        Ware(tile, x, 46, 14, 3, ground, 0.7f);
    };
    poster(7, {0.35f, 0.65f, 0.9f, 1}, {0.15f, 0.45f, 0.6f, 1}, {0.95f, 0.85f, 0.6f, 1});
    poster(25, {0.7f, 0.82f, 0.92f, 1}, {0.35f, 0.45f, 0.5f, 1}, {0.2f, 0.4f, 0.55f, 1});
    poster(43, {0.1f, 0.1f, 0.25f, 1}, {0.95f, 0.75f, 0.3f, 1}, {0.15f, 0.15f, 0.2f, 1});
    Round(tile, 14.0f, 37.0f, 1.5f, glm::vec4(1.0f, 0.9f, 0.4f, 1.0f), 0.9f);  // the sun over the beach
    Ware(tile, 12, kShelf - 9, 40, 2, kWood * 1.3f);
    Ware(tile, 12, kShelf - 7, 40, 7, kWood, 0.2f);
    Round(tile, 36.0f, static_cast<float>(kShelf) - 13.0f, 2.0f, glm::vec4(0.5f, 0.35f, 0.28f, 1.0f), 0.1f);
    Ware(tile, 34, kShelf - 11, 5, 2, variant % 2 == 0 ? glm::vec4(0.85f, 0.5f, 0.1f, 1.0f) : glm::vec4(0.1f, 0.4f, 0.55f, 1.0f), 0.1f);
}

/// Sleeves face out in two rows on a dark wall, a black disc peeping from each, and a turntable on a low stand before them.
void MusicDisplay(Image& tile, int variant) {
    const glm::vec4 sleeves[] = {{0.9f, 0.3f, 0.15f, 1},   {0.15f, 0.55f, 0.75f, 1}, {0.95f, 0.85f, 0.3f, 1},
                                 {0.85f, 0.85f, 0.82f, 1}, {0.6f, 0.2f, 0.55f, 1},   {0.2f, 0.6f, 0.35f, 1}};
    Ware(tile, 5, 33, kW - 10, kShelf - 33, glm::vec4(0.12f, 0.1f, 0.12f, 1.0f), 0.5f);
    for (int row : {35, 46})
        for (int x = 7; x + 10 <= kW - 6; x += 13) {
            Round(tile, static_cast<float>(x) + 9.0f, static_cast<float>(row) + 5.0f, 4.5f, Grey(0.06f), 0.05f);
            Ware(tile, x, row, 9, 9, sleeves[Pick(variant, x, row, 81, 6)], 0.35f);
            Round(tile, static_cast<float>(x) + 4.5f, static_cast<float>(row) + 4.5f, 1.5f, sleeves[Pick(variant, x, row, 83, 6)] * 0.6f,
                  0.2f);
        }
    Ware(tile, 18, kShelf - 7, 28, 7, kWood * 0.7f);  // the stand and the turntable on it
    Ware(tile, 20, kShelf - 10, 24, 3, Grey(0.75f));
    Round(tile, 30.0f, static_cast<float>(kShelf) - 11.0f, 4.0f, Grey(0.05f), 0.05f);
    Round(tile, 30.0f, static_cast<float>(kShelf) - 11.0f, 1.0f, sleeves[variant % 6]);
    Ware(tile, 38, kShelf - 14, 1, 4, Grey(0.85f));  // the arm
}

/// A white wall with frames in rows on narrow glass shelves, the letters of a sight chart, and a mirror on the counter before them.
void OpticianDisplay(Image& tile, int variant) {
    const glm::vec4 frames[] = {{0.08f, 0.08f, 0.1f, 1}, {0.55f, 0.3f, 0.15f, 1}, {0.2f, 0.3f, 0.6f, 1}, {0.7f, 0.15f, 0.2f, 1}};
    Ware(tile, 5, 33, kW - 10, kShelf - 33, Grey(0.93f), 0.85f);
    for (int row : {40, 47, 54}) {
        Ware(tile, 6, row + 2, 36, 1, glm::vec4(0.7f, 0.8f, 0.82f, 1.0f), 0.6f);
        for (int x = 7; x < 38; x += 9) {
            const glm::vec4 frame = frames[Pick(variant, x, row, 87, 4)];
            Ware(tile, x, row - 1, 3, 2, frame, 0.6f);  // two lenses and the bridge between them
            Ware(tile, x + 4, row - 1, 3, 2, frame, 0.6f);
            Ware(tile, x + 3, row - 1, 1, 1, frame, 0.6f);
        }
    }
    Ware(tile, 45, 36, 13, 18, Grey(0.99f), 0.9f);  // the sight chart, its letters smaller line by line
    for (int line = 0; line < 4; ++line) {
        const int size = 4 - line, y = 38 + line * 4 + (line > 0 ? 1 : 0);
        for (int x = 51 - (line + 1) * (size + 1) / 2; x < 51 + (line + 1) * (size + 1) / 2; x += size + 1)
            Ware(tile, x, y, size, size - (size > 1 ? 1 : 0) + 1, Grey(0.1f), 0.6f);
    }
    Ware(tile, 10, kShelf - 7, kW - 20, 7, Grey(0.85f), 0.5f);  // the counter and the mirror on it
    Ware(tile, 40, kShelf - 15, 6, 8, glm::vec4(0.75f, 0.85f, 0.9f, 1.0f), 0.8f);
    Ware(tile, 42, kShelf - 8, 2, 1, Grey(0.3f));
}

/// The day's papers in a rack, cards in rows on the wall behind, and pens in pots and reams of paper on the counter.
void PapersDisplay(Image& tile, int variant) {
    const glm::vec4 cards[] = {{0.9f, 0.5f, 0.55f, 1}, {0.5f, 0.7f, 0.9f, 1}, {0.95f, 0.85f, 0.45f, 1}, {0.6f, 0.8f, 0.55f, 1}};
    for (int row : {35, 42})
        for (int x = 7; x < kW - 10; x += 6)
            Ware(tile, x, row, 5, 6, cards[Pick(variant, x, row, 91, 4)], 0.4f);
    for (int k = 0; k < 3; ++k) {  // the rack: a paper on each tier, its headline dark
        const int y = 50 + k * 4;
        Ware(tile, 6, y, 26, 1, Grey(0.25f));
        for (int x = 7; x < 30; x += 8) {
            Ware(tile, x, y - 4, 7, 4, Grey(0.88f), 0.4f);
            Ware(tile, x + 1, y - 3, 5, 1, Grey(0.15f), 0.4f);
        }
    }
    Ware(tile, 36, kShelf - 6, 22, 6, kWood);  // the counter
    for (int k = 0; k < 2; ++k) {
        const int x = 38 + k * 8;
        Ware(tile, x, kShelf - 10, 5, 4, Grey(0.3f));  // a pot, its pens standing out of it
        for (int pen = 0; pen < 3; ++pen)
            Ware(tile, x + 1 + pen * 1, kShelf - 14 + pen % 2, 1, 4, cards[(variant + pen + k) % 4] * 0.7f);
    }
    Ware(tile, 52, kShelf - 12, 6, 6, Grey(0.97f), 0.5f);  // the reams
    Ware(tile, 52, kShelf - 9, 6, 1, glm::vec4(0.2f, 0.35f, 0.7f, 1.0f));
}
/// A ring of `radius` round (cx, cy), `width` px wide: a wheel, a lifebuoy, a coil of rope or a clock's rim.
void Ring(Image& tile, float cx, float cy, float radius, float width, const glm::vec4& colour, float amount = 0.3f) {
    tile.FillCircle(cx, cy, radius, colour, radius - width);
    Glow(tile, static_cast<int>(cx - radius), static_cast<int>(cy - radius), static_cast<int>(cx + radius + 1.0f),
         static_cast<int>(cy + radius + 1.0f), amount);
}

/// Tools hung on a pegboard at the back, hammers, spanners and a saw, tins of paint stacked on the shelf and a
/// ladder leaning by the window.
void HardwareDisplay(Image& tile, int variant) {
    const glm::vec4 paints[] = {{0.8f, 0.2f, 0.15f, 1}, {0.15f, 0.35f, 0.7f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.2f, 0.55f, 0.3f, 1}};
    Ware(tile, 6, 34, kW - 18, 19, glm::vec4(0.62f, 0.5f, 0.36f, 1.0f), 0.6f);  // the pegboard
    for (int y = 36; y < 52; y += 4)
        for (int x = 8; x < kW - 13; x += 4)
            Ware(tile, x, y, 1, 1, glm::vec4(0.3f, 0.22f, 0.14f, 1.0f), 0.5f);
    for (int x = 9; x < kW - 16; x += 8) {
        const int what = Pick(variant, x, 0, 101, 3);
        if (what == 0) {  // a hammer: its head across and its handle
            Ware(tile, x, 37, 6, 2, Grey(0.25f));
            Ware(tile, x + 2, 39, 2, 10, glm::vec4(0.7f, 0.45f, 0.2f, 1.0f));
        } else if (what == 1) {  // a spanner
            Ware(tile, x + 2, 37, 2, 12, Grey(0.7f));
            Ware(tile, x + 1, 37, 4, 2, Grey(0.7f));
        } else {  // a saw's blade and its red handle
            Ware(tile, x, 38, 3, 3, glm::vec4(0.8f, 0.15f, 0.1f, 1.0f));
            Ware(tile, x + 1, 41, 5, 8, Grey(0.75f));
        }
    }
    for (int k = 0; k < 4; ++k) {  // the tins, two high
        const int x = 8 + 9 * k;
        for (int up = 0; up < 2 - k % 2; ++up) {
            const int y = kShelf - 7 - up * 7;
            Ware(tile, x, y, 7, 7, Grey(0.7f));
            Ware(tile, x, y + 2, 7, 3, paints[(variant + k + up) % 4]);
            Ware(tile, x, y, 7, 1, Grey(0.85f));
        }
    }
    for (int x : {kW - 12, kW - 8})  // the ladder's stiles and its rungs
        Ware(tile, x, 36, 1, kShelf - 36, glm::vec4(0.75f, 0.6f, 0.35f, 1.0f));
    for (int y = 40; y < kShelf; y += 5)
        Ware(tile, kW - 12, y, 5, 1, glm::vec4(0.75f, 0.6f, 0.35f, 1.0f));
}

/// A ship chandler's window: a lifebuoy in red and white hung high, an oilskin coat on its hook, coils of rope on
/// the floor and an anchor leant against them.
void ChandleryDisplay(Image& tile, int variant) {
    const glm::vec4 red(0.85f, 0.15f, 0.12f, 1.0f), white = Grey(0.92f), rope(0.78f, 0.68f, 0.48f, 1.0f);
    Ring(tile, 16.0f, 42.0f, 7.0f, 3.0f, red);
    for (const auto& [x, y] : {std::array{9, 41}, std::array{21, 41}, std::array{15, 35}, std::array{15, 46}})
        Ware(tile, x, y, 3, 2, white);  // the buoy's white quarters
    const glm::vec4 coat = variant % 2 == 0 ? glm::vec4(0.95f, 0.75f, 0.1f, 1.0f) : glm::vec4(0.9f, 0.4f, 0.1f, 1.0f);
    Ware(tile, 33, 35, 1, 2, Grey(0.2f));  // the oilskin on its hook
    Ware(tile, 29, 37, 10, 14, coat);
    Ware(tile, 27, 38, 2, 9, coat * 0.85f);
    Ware(tile, 39, 38, 2, 9, coat * 0.85f);
    Ware(tile, 33, 38, 1, 13, coat * 0.6f);
    for (int k = 0; k < 3; ++k) {  // the coils of rope, their turns round a dark heart
        const float cx = 12.0f + 13.0f * static_cast<float>(k), cy = static_cast<float>(kShelf) - 5.0f;
        Ring(tile, cx, cy, 5.5f, 4.0f, rope * (0.85f + 0.1f * static_cast<float>(k % 2)));
        Ring(tile, cx, cy, 3.5f, 1.0f, rope * 0.6f);
    }
    const glm::vec4 iron = Grey(0.16f);  // the anchor: its shank, stock and flukes
    Ware(tile, 51, 38, 2, 22, iron);
    Ware(tile, 47, 40, 10, 2, iron);
    Ware(tile, 46, 57, 12, 2, iron);
    Ware(tile, 45, 53, 2, 5, iron);
    Ware(tile, 57, 53, 2, 5, iron);
    Ring(tile, 52.0f, 36.0f, 2.0f, 1.0f, iron);
}

/// A toyshop's window: a teddy bear on the shelf, a stack of bright blocks, a ball, a little train along the front
/// and a kite hung over them.
void ToysDisplay(Image& tile, int variant) {
    const glm::vec4 bright[] = {{0.9f, 0.15f, 0.15f, 1}, {0.15f, 0.4f, 0.85f, 1}, {0.95f, 0.8f, 0.1f, 1}, {0.2f, 0.7f, 0.3f, 1}};
    const glm::vec4 fur(0.62f, 0.42f, 0.22f, 1.0f);
    Round(tile, 14.0f, 51.0f, 6.0f, fur);  // the bear: body, head, ears and muzzle
    Round(tile, 14.0f, 42.0f, 4.5f, fur);
    Round(tile, 10.5f, 38.5f, 1.8f, fur);
    Round(tile, 17.5f, 38.5f, 1.8f, fur);
    Round(tile, 14.0f, 43.5f, 1.8f, glm::vec4(0.85f, 0.72f, 0.55f, 1.0f));
    for (int x : {12, 16})
        Ware(tile, x, 41, 1, 1, Grey(0.05f));
    for (int k = 0; k < 6; ++k) {  // the blocks, three, two and one
        const int row = k < 3 ? 0 : k < 5 ? 1 : 2, x = 26 + 6 * (k - (row == 0 ? 0 : row == 1 ? 3 : 5)) + 3 * row;
        Ware(tile, x, kShelf - 6 - 6 * row, 5, 5, bright[(variant + k) % 4]);
    }
    Round(tile, 50.0f, static_cast<float>(kShelf) - 5.0f, 4.5f, bright[(variant + 2) % 4]);  // the ball and its band
    Ware(tile, 46, kShelf - 6, 9, 1, Grey(0.95f));
    for (int k = 0; k < 3; ++k)  // the train's engine and carriages on the sill's edge
        Ware(tile, 24 + 9 * k, kShelf - 22, 7, 4, bright[(variant + k + 1) % 4]);
    for (int x = 25; x < 50; x += 4)
        Round(tile, static_cast<float>(x), static_cast<float>(kShelf) - 17.5f, 1.2f, Grey(0.1f));
    for (int d = 0; d < 6; ++d) {  // the kite, a diamond, and its tail
        Ware(tile, 46 - d, 36 + d, 2 * d + 1, 1, bright[variant % 4]);
        Ware(tile, 46 - (5 - d), 42 + d, 2 * (5 - d) + 1, 1, bright[(variant + 1) % 4]);
    }
    Ware(tile, 46, 48, 1, 6, Grey(0.3f));
}

/// A chandler of candles: tall and short ones in cream, red and honey on three steps of dark wood, a few of them lit,
/// before a dark back wall that their flames stand out against.
void CandlesDisplay(Image& tile, int variant) {
    const glm::vec4 wax[] = {{0.95f, 0.9f, 0.78f, 1}, {0.7f, 0.12f, 0.12f, 1}, {0.9f, 0.68f, 0.3f, 1}, {0.92f, 0.92f, 0.9f, 1}};
    Ware(tile, 5, 33, kW - 10, kShelf - 33, glm::vec4(0.14f, 0.1f, 0.09f, 1.0f), 0.35f);
    for (int step = 0; step < 3; ++step) {
        const int top = kShelf - 1 - step * 9;
        Ware(tile, 6 + step * 6, top, kW - 12 - step * 12, 1 + step * 9 - step * 8, kWood);
        for (int x = 8 + step * 6; x < kW - 9 - step * 6; x += 6) {
            const int h = 4 + Pick(variant, x, step, 111, 6), w = 2 + Pick(variant, x, step, 113, 2);
            Ware(tile, x, top - h, w, h, wax[Pick(variant, x, step, 117, 4)], 0.5f);
            if (Pick(variant, x, step, 119, 3) != 0) {  // its flame, which burns bright after dark too
                Ware(tile, x + w / 2, top - h - 2, 1, 2, glm::vec4(1.0f, 0.85f, 0.4f, 1.0f), 1.0f);
                Ware(tile, x + w / 2, top - h - 3, 1, 1, glm::vec4(1.0f, 0.95f, 0.75f, 1.0f), 1.0f);
            }
        }
    }
}

/// A clockmaker's window: clock faces of every size on a wall of dark wood, each with its hands, and a long-case
/// clock standing at one side with its pendulum.
void ClocksDisplay(Image& tile, int variant) {
    const glm::vec4 wall(0.3f, 0.18f, 0.1f, 1.0f), face(0.95f, 0.92f, 0.84f, 1.0f), brass(0.8f, 0.62f, 0.25f, 1.0f);
    Ware(tile, 5, 33, kW - 10, kShelf - 33, wall, 0.4f);
    for (const auto& [x, y, r] :
         {std::array{12, 40, 5}, std::array{26, 38, 4}, std::array{38, 41, 6}, std::array{14, 53, 4}, std::array{28, 52, 5}}) {
        const float cx = static_cast<float>(x), cy = static_cast<float>(y), radius = static_cast<float>(r);
        Round(tile, cx, cy, radius, face, 0.6f);
        Ring(tile, cx, cy, radius, 1.0f, Pick(variant, x, y, 121, 2) == 0 ? brass : Grey(0.12f), 0.4f);
        Ware(tile, x, y - r + 2, 1, r - 2, Grey(0.08f));  // the hands: minutes up, hours aside
        Ware(tile, x, y, r - 2 - Pick(variant, x, y, 123, 2), 1, Grey(0.08f));
    }
    Ware(tile, 48, 34, 10, kShelf - 34, kWood * 1.3f);  // the long case, its face and its pendulum's window
    Round(tile, 53.0f, 39.0f, 3.5f, face, 0.6f);
    Ware(tile, 50, 46, 6, 12, glm::vec4(0.12f, 0.08f, 0.05f, 1.0f));
    Ware(tile, 53, 46, 1, 8, brass);
    Round(tile, 53.5f, 55.0f, 1.8f, brass);
}

/// A jeweller's window: necklaces of amber and jet on stands dressed in dark velvet, rings on a tray before them,
/// and the small spot lamps that make the stones glint.
void JewellerDisplay(Image& tile, int variant) {
    const glm::vec4 velvet = variant % 2 == 0 ? glm::vec4(0.12f, 0.08f, 0.25f, 1.0f) : glm::vec4(0.3f, 0.05f, 0.1f, 1.0f);
    const glm::vec4 gold(0.95f, 0.75f, 0.3f, 1.0f), amber(0.95f, 0.55f, 0.1f, 1.0f), jet = Grey(0.03f);
    Ware(tile, 5, 33, kW - 10, kShelf - 33, glm::vec4(0.85f, 0.82f, 0.76f, 1.0f), 0.75f);  // the pale back wall
    for (int x : {16, 32, 48})
        ShopLamp(tile, static_cast<float>(x), 34.0f, 1.2f, -1);
    for (int k = 0; k < 3; ++k) {  // the stands, each a bust of velvet with a necklace round it
        const int x = 9 + 17 * k;
        Ware(tile, x, 40, 12, kShelf - 48, velvet);
        Ware(tile, x + 3, 37, 6, 3, velvet);
        for (int b = 0; b < 7; ++b) {
            const float t = static_cast<float>(b) / 6.0f;
            Round(tile, static_cast<float>(x) + 1.5f + 9.0f * t, 42.0f + 5.0f * std::sin(t * 3.14159f), 0.9f,
                  (b + k) % 2 == 0 ? amber : (k == 1 ? jet : gold), 0.5f);
        }
    }
    Ware(tile, 10, kShelf - 7, kW - 20, 7, velvet * 0.8f);  // the tray of rings
    for (int x = 13; x < kW - 12; x += 5)
        Ring(tile, static_cast<float>(x), static_cast<float>(kShelf) - 4.0f, 1.6f, 0.8f, Pick(variant, x, 0, 127, 3) == 0 ? amber : gold,
             0.5f);
}

/// A cycle shop's window: two bicycles side by side, their wheels, frames and saddles, under helmets on a shelf.
void BicyclesDisplay(Image& tile, int variant) {
    const glm::vec4 frames[] = {{0.1f, 0.45f, 0.55f, 1}, {0.8f, 0.2f, 0.15f, 1}, {0.15f, 0.15f, 0.18f, 1}, {0.9f, 0.85f, 0.75f, 1}};
    Ware(tile, 6, 42, kW - 12, 1, kWood);  // the shelf of helmets
    for (int x = 9; x < kW - 8; x += 9)
        Round(tile, static_cast<float>(x) + 3.0f, 40.0f, 3.0f, frames[Pick(variant, x, 0, 131, 4)] * 1.1f);
    for (int k = 0; k < 2; ++k) {
        const float x = 8.0f + 27.0f * static_cast<float>(k), ground = static_cast<float>(kShelf) - 6.0f;
        const glm::vec4 frame = frames[(variant + k) % 4];
        Ring(tile, x + 5.0f, ground, 5.5f, 1.2f, Grey(0.08f));  // the wheels and their hubs
        Ring(tile, x + 19.0f, ground, 5.5f, 1.2f, Grey(0.08f));
        Round(tile, x + 5.0f, ground, 0.9f, Grey(0.6f));
        Round(tile, x + 19.0f, ground, 0.9f, Grey(0.6f));
        const int ix = static_cast<int>(x), iy = static_cast<int>(ground);
        Ware(tile, ix + 6, iy - 7, 11, 2, frame);  // the top tube, the down tube and the seat stays
        for (int d = 0; d < 6; ++d) {
            Ware(tile, ix + 9 + d, iy - 6 + d, 2, 1, frame);
            Ware(tile, ix + 6 + d / 2, iy - 6 + d, 1, 1, frame);
        }
        Ware(tile, ix + 5, iy - 10, 4, 1, Grey(0.1f));  // the saddle and the handlebars
        Ware(tile, ix + 16, iy - 10, 1, 4, Grey(0.3f));
        Ware(tile, ix + 15, iy - 10, 4, 1, Grey(0.1f));
    }
}

/// A gym seen through its window: a runner on a treadmill before the mirrored wall, a rack of dumbbells and a
/// bench, under strip lights.
void GymDisplay(Image& tile, int variant) {
    const glm::vec4 kit(0.12f, 0.12f, 0.14f, 1.0f),
        accent = variant % 2 == 0 ? glm::vec4(0.95f, 0.4f, 0.1f, 1.0f) : glm::vec4(0.2f, 0.75f, 0.45f, 1.0f);
    Ware(tile, 5, 33, kW - 10, kShelf - 33, glm::vec4(0.62f, 0.68f, 0.74f, 1.0f), 0.8f);  // the mirrors
    for (int x = 20; x < kW - 5; x += 15)
        Ware(tile, x, 33, 1, kShelf - 33, Grey(0.4f));
    for (int x : {12, 32, 52})
        Ware(tile, x - 5, 34, 10, 1, glm::vec4(0.95f, 0.97f, 1.0f, 1.0f), 1.0f);
    Ware(tile, 6, kShelf - 4, 22, 4, kit);  // the treadmill, its console and the runner on it
    Ware(tile, 24, kShelf - 16, 2, 12, kit);
    Ware(tile, 21, kShelf - 17, 6, 2, accent, 0.8f);
    Round(tile, 15.0f, static_cast<float>(kShelf) - 22.0f, 2.0f, glm::vec4(0.5f, 0.35f, 0.28f, 1.0f), 0.1f);
    Ware(tile, 13, kShelf - 20, 5, 7, accent, 0.1f);
    Ware(tile, 12, kShelf - 13, 2, 9, Grey(0.15f), 0.1f);
    Ware(tile, 17, kShelf - 13, 2, 8, Grey(0.15f), 0.1f);
    Ware(tile, 34, kShelf - 14, 22, 1, Grey(0.5f));  // the rack and its dumbbells, two rows
    Ware(tile, 34, kShelf - 7, 22, 1, Grey(0.5f));
    for (int row : {kShelf - 14, kShelf - 7})
        for (int x = 35; x < 54; x += 5) {
            Ware(tile, x, row - 3, 1, 3, kit);
            Ware(tile, x + 3, row - 3, 1, 3, kit);
            Ware(tile, x + 1, row - 2, 2, 1, Grey(0.6f));
        }
    Ware(tile, 34, kShelf - 6, 1, 6, Grey(0.5f));
    Ware(tile, 55, kShelf - 6, 1, 6, Grey(0.5f));
}

/// A laundry and dry cleaner's: a row of washing machines along the floor, their round doors dark, and a rail of
/// cleaned clothes in their covers hung above them.
void LaundryDisplay(Image& tile, int variant) {
    const glm::vec4 clothes[] = {{0.2f, 0.22f, 0.35f, 1}, {0.6f, 0.15f, 0.2f, 1}, {0.85f, 0.82f, 0.75f, 1}, {0.3f, 0.3f, 0.3f, 1}};
    Ware(tile, 6, 35, kW - 12, 1, Grey(0.55f));  // the rail
    for (int x = 8; x < kW - 10; x += 7) {
        Ware(tile, x + 2, 35, 1, 2, Grey(0.3f));
        Ware(tile, x, 37, 6, 12, clothes[Pick(variant, x, 0, 141, 4)]);
        Ware(tile, x, 37, 6, 12, glm::vec4(0.85f, 0.88f, 0.92f, 1.0f) * 0.4f + clothes[Pick(variant, x, 0, 141, 4)] * 0.6f);  // the cover
    }
    for (int k = 0; k < 3; ++k) {
        const int x = 7 + 17 * k;
        Ware(tile, x, kShelf - 13, 15, 13, Grey(0.94f), 0.5f);  // the machine, its panel and its door
        Ware(tile, x, kShelf - 13, 15, 3, Grey(0.8f), 0.4f);
        Ware(tile, x + 10, kShelf - 12, 3, 1, glm::vec4(0.2f, 0.8f, 0.4f, 1.0f), 1.0f);
        Ring(tile, static_cast<float>(x) + 7.5f, static_cast<float>(kShelf) - 5.0f, 4.5f, 1.2f, Grey(0.55f), 0.4f);
        Round(tile, static_cast<float>(x) + 7.5f, static_cast<float>(kShelf) - 5.0f, 3.3f, glm::vec4(0.2f, 0.28f, 0.36f, 1.0f), 0.5f);
    }
}

/// A pet shop's window: a lit tank of fish, a hutch with a rabbit in the straw, sacks of food and a cat's climbing
/// post.
void PetsDisplay(Image& tile, int variant) {
    const glm::vec4 fish[] = {{1.0f, 0.55f, 0.1f, 1}, {0.95f, 0.9f, 0.3f, 1}, {0.9f, 0.25f, 0.3f, 1}};
    Ware(tile, 6, 36, 24, 15, glm::vec4(0.25f, 0.6f, 0.75f, 1.0f), 0.9f);  // the tank, its weed and its fish
    Ware(tile, 6, 36, 24, 1, Grey(0.2f));
    Ware(tile, 6, 51, 24, 2, Grey(0.2f));
    for (int x : {9, 13, 25})
        Ware(tile, x, 44, 2, 7, glm::vec4(0.15f, 0.5f, 0.2f, 1.0f), 0.6f);
    for (int k = 0; k < 4; ++k)
        Ware(tile, 11 + 5 * k, 39 + Pick(variant, k, 0, 151, 8), 3, 1, fish[(variant + k) % 3], 0.9f);
    Ware(tile, 34, 40, 22, 12, kWood, 0.2f);  // the hutch, its wire front and the rabbit in the straw
    Ware(tile, 35, 41, 20, 10, glm::vec4(0.85f, 0.72f, 0.35f, 1.0f), 0.4f);
    Round(tile, 44.0f, 47.0f, 3.0f, variant % 2 == 0 ? Grey(0.92f) : glm::vec4(0.55f, 0.4f, 0.28f, 1.0f));
    Ware(tile, 42, 42, 1, 3, variant % 2 == 0 ? Grey(0.92f) : glm::vec4(0.55f, 0.4f, 0.28f, 1.0f));
    for (int x = 35; x < 56; x += 3)
        Ware(tile, x, 41, 1, 10, Grey(0.55f));
    for (int k = 0; k < 3; ++k)  // the sacks of food
        Ware(tile, 8 + 9 * k, kShelf - 8, 8, 8, k == 1 ? glm::vec4(0.2f, 0.45f, 0.7f, 1.0f) : glm::vec4(0.85f, 0.55f, 0.2f, 1.0f));
    Ware(tile, 46, kShelf - 9, 2, 9, glm::vec4(0.8f, 0.7f, 0.5f, 1.0f));  // the climbing post on its base
    Ware(tile, 40, kShelf - 2, 14, 2, glm::vec4(0.5f, 0.45f, 0.42f, 1.0f));
    Ware(tile, 42, kShelf - 10, 10, 2, glm::vec4(0.5f, 0.45f, 0.42f, 1.0f));
}

/// A basket maker's window: baskets of willow in every size on the floor and the shelf, their weave in rows, two
/// hanging from the ceiling and a wicker chair among them.
void BasketsDisplay(Image& tile, int variant) {
    const glm::vec4 willow(0.72f, 0.52f, 0.28f, 1.0f);
    auto basket = [&](int x, int y, int w, int h) {
        const glm::vec4 tone = willow * (0.85f + 0.25f * Grain(x, y, 161 + variant));
        Ware(tile, x, y, w, h, tone);
        for (int row = y + 1; row < y + h; row += 2)
            Ware(tile, x, row, w, 1, tone * 0.72f);
        Ware(tile, x - 1, y, w + 2, 1, tone * 1.15f);  // the rim
    };
    Ware(tile, 6, 46, kW - 12, 1, kWood);  // the shelf
    basket(8, 40, 10, 6);
    basket(22, 42, 7, 4);
    basket(34, 39, 12, 7);
    basket(50, 41, 7, 5);
    for (int x : {20, 44}) {  // the hanging ones on their cords
        Ware(tile, x + 3, 33, 1, 2, Grey(0.3f));
        basket(x, 35, 7, 3);
    }
    basket(8, kShelf - 9, 14, 9);
    basket(24, kShelf - 5, 9, 5);
    const glm::vec4 chair = willow * 1.1f;  // the chair: its round back, its seat and its legs
    Ring(tile, 48.0f, static_cast<float>(kShelf) - 11.0f, 7.0f, 2.0f, chair);
    Ware(tile, 40, kShelf - 7, 16, 2, chair);
    for (int x : {41, 54})
        Ware(tile, x, kShelf - 5, 1, 5, chair * 0.8f);
}

/// What the display of each kind of shop holds, drawn over the glass between the transom and the shelf;
/// `variant` changes the colours a little from one shop of the kind to the next.
void Display(Image& tile, FacadeAtlas::ShopDisplay display, int variant) {
    using D = FacadeAtlas::ShopDisplay;
    switch (display) {
        case D::Bakery:
            BakeryDisplay(tile, variant);
            return;
        case D::Books:
            BooksDisplay(tile, variant);
            return;
        case D::Flowers:
            FlowersDisplay(tile, variant);
            return;
        case D::Fashion:
            FashionDisplay(tile, variant);
            return;
        case D::Cafe:
            CafeDisplay(tile, variant);
            return;
        case D::Grocer:
            GrocerDisplay(tile, variant);
            return;
        case D::Goods:
            GoodsDisplay(tile, variant);
            return;
        case D::Office:
            OfficeDisplay(tile, variant);
            return;
        case D::Chemist:
            ChemistDisplay(tile, variant);
            return;
        case D::Bank:
            BankDisplay(tile, variant);
            return;
        case D::Tech:
            TechDisplay(tile, variant);
            return;
        case D::Travel:
            TravelDisplay(tile, variant);
            return;
        case D::Music:
            MusicDisplay(tile, variant);
            return;
        case D::Optician:
            OpticianDisplay(tile, variant);
            return;
        case D::Papers:
            PapersDisplay(tile, variant);
            return;
        case D::Hardware:
            HardwareDisplay(tile, variant);
            return;
        case D::Chandlery:
            ChandleryDisplay(tile, variant);
            return;
        case D::Toys:
            ToysDisplay(tile, variant);
            return;
        case D::Candles:
            CandlesDisplay(tile, variant);
            return;
        case D::Clocks:
            ClocksDisplay(tile, variant);
            return;
        case D::Jeweller:
            JewellerDisplay(tile, variant);
            return;
        case D::Bicycles:
            BicyclesDisplay(tile, variant);
            return;
        case D::Gym:
            GymDisplay(tile, variant);
            return;
        case D::Laundry:
            LaundryDisplay(tile, variant);
            return;
        case D::Pets:
            PetsDisplay(tile, variant);
            return;
        case D::Baskets:
            BasketsDisplay(tile, variant);
            return;
    }
}

/// An office's lobby behind storey-high glass in a dark bronze frame: a hall of pale stone under a row of lamps,
/// its reception desk of wood, a tall plant and a sofa before the window, and the lifts' doors in the back wall. The
/// hall is lit by day as after dark.
Image LobbyTile() {
    const glm::vec4 frame(0.2f, 0.18f, 0.16f, 1.0f);
    Image tile(kW, kH, frame);
    Glass(tile, 4, 6, kW - 4, kH - 3, kOfficeSky, {0.2f, 0.18f, 0.15f});
    Ware(tile, 4, 16, kW - 8, kH - 19, glm::vec4(0.46f, 0.42f, 0.36f, 1.0f), 0.85f);  // the back wall's stone
    Ware(tile, 4, 16, kW - 8, 3, Grey(0.45f), 0.6f);                                  // the ceiling's edge
    for (int x : {14, 32, 50})
        ShopLamp(tile, static_cast<float>(x), 21.0f, 1.6f, 17);
    for (int x : {36, 47}) {  // the lifts' doors, steel, a lit sign over each
        Ware(tile, x, 34, 9, 28, Grey(0.62f), 0.4f);
        Ware(tile, x + 4, 34, 1, 28, Grey(0.35f), 0.3f);
        Ware(tile, x + 3, 31, 3, 1, glm::vec4(0.95f, 0.85f, 0.5f, 1.0f), 1.0f);
    }
    Ware(tile, 10, 52, 22, 10, kWood);  // the reception desk, its top lit
    Ware(tile, 10, 52, 22, 1, glm::vec4(0.85f, 0.8f, 0.7f, 1.0f), 0.6f);
    Round(tile, 20.0f, 49.0f, 2.0f, glm::vec4(0.45f, 0.32f, 0.26f, 1.0f), 0.1f);  // the receptionist
    Ware(tile, 18, 51, 5, 1, glm::vec4(0.2f, 0.25f, 0.35f, 1.0f), 0.1f);
    Ware(tile, 5, kH - 12, 5, 9, glm::vec4(0.3f, 0.3f, 0.32f, 1.0f));  // the plant's pot and its leaves
    Round(tile, 7.5f, static_cast<float>(kH) - 20.0f, 5.0f, glm::vec4(0.16f, 0.36f, 0.18f, 1.0f));
    Round(tile, 8.5f, static_cast<float>(kH) - 27.0f, 3.5f, glm::vec4(0.2f, 0.42f, 0.2f, 1.0f));
    Ware(tile, 36, kH - 10, 20, 4, glm::vec4(0.3f, 0.2f, 0.16f, 1.0f));  // the sofa
    Ware(tile, 36, kH - 14, 20, 4, glm::vec4(0.36f, 0.25f, 0.2f, 1.0f));
    Ware(tile, 4, kH - 4, kW - 8, 1, Grey(0.85f), 0.5f);  // the polished floor
    Mirror(tile, 4, 6, kW - 4, kH - 3, 7);
    StandBack(tile, 4, 6, kW - 4, kH - 3);
    tile.FillRect(kW / 2 - 1, 6, 2, kH - 9, frame);  // the glazing's middle bar, and its door rail
    tile.FillRect(4, 40, kW - 8, 1, frame * 1.4f);
    return tile;
}

/// A shop's display window in a painted frame under the fascia: its goods (or a café's room) behind the glass, a
/// transom light over it, a pilaster at each side and a panelled stall riser below. The shop's light comes through
/// the glass and, more dimly, off its goods, which stand dark against it.
Image ShopTile(int paintKind, FacadeAtlas::ShopDisplay display) {
    const glm::vec4 paint = Srgb(kShopPaints[paintKind % FacadeAtlas::kShopKinds]);
    const glm::vec4 light = glm::min(paint * 1.5f + Grey(0.06f), glm::vec4(1.0f));
    Image tile(kW, kH, paint);
    Fascia(tile, paint);
    // The shop is lit by day too: its glass is warm below the sky it mirrors.
    Glass(tile, 5, 22, kW - 5, kH - 14, {0.45f, 0.5f, 0.55f}, kShopInside);
    Display(tile, display, paintKind);
    tile.FillRect(5, kH - 17, kW - 10, 2, Grey(0.5f));  // the display's shelf
    tile.FillRect(5, 30, kW - 10, 2, paint);            // the transom bar
    StandBack(tile, 5, 22, kW - 5, kH - 14);
    tile.FillRect(0, 20, 5, kH - 20, paint);  // the pilasters
    tile.FillRect(kW - 5, 20, 5, kH - 20, paint);
    tile.FillRect(1, 20, 1, kH - 20, light);
    tile.FillRect(kW - 4, 20, 1, kH - 20, light);
    tile.FillRect(3, kH - 15, kW - 6, 2, Grey(0.8f));  // the sill
    tile.FillRect(0, kH - 13, kW, 13, paint * 0.85f);  // the stall riser and its panel
    tile.FillRect(8, kH - 10, kW - 16, 7, paint * 0.7f);
    tile.FillRect(8, kH - 10, kW - 16, 1, light);
    return tile;
}

/// The shop's door: a glazed door with a brass bar between two side lights, under the fascia and a transom light.
Image ShopDoorTile(int paintKind) {
    const glm::vec4 paint = Srgb(kShopPaints[paintKind % FacadeAtlas::kShopKinds]);
    Image tile(kW, kH, paint);
    Fascia(tile, paint);
    Glass(tile, 6, 22, kW - 6, 30, {0.45f, 0.5f, 0.55f});  // the transom light
    for (int x0 : {6, kW - 15}) {
        Glass(tile, x0, 33, x0 + 9, kH - 14, {0.45f, 0.5f, 0.55f});
        tile.FillRect(x0, kH - 14, 9, 14, paint * 0.8f);
    }
    tile.FillRect(18, 32, kW - 36, kH - 32, paint * 0.75f);  // the door in its frame
    Glass(tile, 21, 35, kW - 21, kH - 20, {0.42f, 0.47f, 0.52f}, kShopInside);
    tile.FillRect(21, kH - 18, kW - 42, 16, paint * 0.9f);  // the kick panel
    tile.FillRect(kW - 26, 50, 2, 14, glm::vec4(0.85f, 0.7f, 0.35f, 1.0f));
    tile.FillRect(14, kH - 2, kW - 28, 2, Grey(0.7f));  // the step
    return tile;
}

/// A canvas awning: stripes of a colour and cream across it, the slope shaded a little towards the wall, and a
/// valance with a darker hem.
Image AwningTile(int kind) {
    static const uint32_t colours[FacadeAtlas::kAwningKinds] = {0xb3343a, 0x2f6f5e, 0x274b7a, 0xd08a2a, 0x6a3d7a, 0x3f6d3a};
    const glm::vec4 colour = Srgb(colours[kind % FacadeAtlas::kAwningKinds]);
    const glm::vec4 cream = Srgb(kind % 2 == 0 ? 0xf1e8d2 : 0xe9e1cf);
    constexpr int w = 128, h = 48;
    const int valance = static_cast<int>(static_cast<float>(h) * FacadeAtlas::kAwningValance);
    Image tile(w, h, cream);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            glm::vec4 c = (x / 8) % 2 == 0 ? colour : cream;
            // The slope is in the wall's shade at its top; the valance hangs straight and catches the light.
            float shade = y < valance ? 0.8f + 0.2f * static_cast<float>(y) / static_cast<float>(valance) : 1.0f;
            if (y == valance || y == valance + 1)
                shade = 0.7f;  // the fold along the front edge
            if (y >= h - 3)
                shade = 0.6f;  // the hem
            shade *= 0.96f + 0.04f * Grain(x, y, 71 + kind);
            c = glm::vec4(glm::vec3(c) * shade, 1.0f);
            tile.Set(x, y, c);
        }
    return tile;
}

/// A moulded band under the eaves, drawn light: dentils under a crown moulding, a plain band of two fillets, or
/// corbels under a deep cornice.
Image CorniceTile(int kind) {
    constexpr int w = 256, h = 16;
    Image tile(w, h, Grey(0.95f));
    tile.FillRect(0, 0, w, 3, Grey(1.0f));
    tile.FillRect(0, 3, w, 1, Grey(0.7f));
    if (kind == 0) {
        for (int x = 0; x < w; x += 8) {
            tile.FillRect(x, 7, 5, 6, Grey(0.98f));
            tile.FillRect(x + 5, 7, 3, 6, Grey(0.66f));
        }
        tile.FillRect(0, 13, w, 1, Grey(0.6f));
    } else if (kind == 1) {
        tile.FillRect(0, 8, w, 2, Grey(1.0f));
        tile.FillRect(0, 10, w, 1, Grey(0.68f));
        tile.FillRect(0, 14, w, 2, Grey(0.75f));
    } else {
        for (int x = 4; x < w; x += 32) {
            tile.FillRect(x, 4, 6, 10, Grey(1.0f));
            tile.FillRect(x + 6, 4, 2, 10, Grey(0.6f));
        }
        tile.FillRect(0, 4, w, 1, Grey(0.55f));
    }
    tile.FillRect(0, h - 1, w, 1, Grey(0.55f));  // its shadow on the wall
    return tile;
}

/// A storey of quoins: two blocks of dressed stone with a chamfered edge, lit from above, and a joint under each.
Image QuoinTile() {
    constexpr int w = 16, h = kH, block = kH / 2;
    Image tile(w, h, Grey(0.96f));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int inBlock = y % block;
            float g = 0.9f + 0.06f * Grain(x / 2, y / 3, 613);
            if (inBlock < 2)
                g = 1.0f;  // the top chamfer catches the light
            else if (inBlock >= block - 3)
                g = inBlock >= block - 1 ? 0.45f : 0.7f;  // the lower chamfer and the joint
            else if (x < 1 || x >= w - 1)
                g *= 0.82f;
            tile.Set(x, y, Grey(g));
        }
    return tile;
}

/// The share of a look's rooms that are lit after dark: in the early evening most homes are, and a good many offices
/// still; with half or fewer of the homes lit, a street at dusk read as one where nobody lived.
float LitShare(FacadeLook look) {
    switch (look) {
        case FacadeLook::OldTown:
            return 0.64f;
        case FacadeLook::Linden:
            return 0.6f;
        case FacadeLook::Meadowside:
            return 0.52f;
        case FacadeLook::Harbor:
            return 0.4f;
        case FacadeLook::Northgate:
            return 0.45f;
        case FacadeLook::Plain:
            break;
    }
    return 0.48f;
}

/// A wall of the window's bays at a quarter of its size, each bay the average of 4 x 4 of its pixels, for the
/// distant level: `kPatternColumns` by `kPatternRows` of them, each room lit or dark as `RoomLight` says and dressed
/// as one of `dressed`, by turns from where it is, so that a far wall is no more one bay repeated than a near one.
Image GridOf(std::span<const Image> dressed, FacadeLook look, int kind) {
    constexpr int kShrink = 4, bayW = kW / kShrink, bayH = kH / kShrink;
    std::vector<Image> bays;
    for (const Image& window : dressed) {
        Image& bay = bays.emplace_back(bayW, bayH);
        for (int y = 0; y < bayH; ++y)
            for (int x = 0; x < bayW; ++x) {
                glm::vec4 sum(0.0f);
                for (int j = 0; j < kShrink; ++j)
                    for (int i = 0; i < kShrink; ++i)
                        sum += window.At(x * kShrink + i, y * kShrink + j);
                bay.Set(x, y, sum / static_cast<float>(kShrink * kShrink));
            }
    }
    Image grid(bayW * FacadeAtlas::kPatternColumns, bayH * FacadeAtlas::kPatternRows);
    for (int row = 0; row < FacadeAtlas::kPatternRows; ++row)
        for (int column = 0; column < FacadeAtlas::kPatternColumns; ++column) {
            // Rows of the picture run from the top storey down; the rooms' rows count from the ground.
            const float light = FacadeAtlas::RoomLight(look, kind, column, FacadeAtlas::kPatternRows - 1 - row);
            const auto pick = static_cast<size_t>(Grain(column, row, 307 + kind) * static_cast<float>(bays.size()));
            const Image& bay = bays[std::min(pick, bays.size() - 1)];
            for (int y = 0; y < bayH; ++y)
                for (int x = 0; x < bayW; ++x) {
                    glm::vec4 c = bay.At(x, y);
                    c.a = 1.0f - (1.0f - c.a) * light;
                    grid.Set(column * bayW + x, row * bayH + y, c);
                }
        }
    return grid;
}

/// A colour for a drawing: sRGB hex from a linear colour.
std::string Hex(const glm::vec4& linear) {
    auto channel = [](float c) {
        c = std::clamp(c, 0.0f, 1.0f);
        float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
        return static_cast<int>(std::lround(s * 255.0f));
    };
    return fmt::format("#{:02x}{:02x}{:02x}", channel(linear.r), channel(linear.g), channel(linear.b));
}

/// Text made safe to stand inside a drawing.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

/// About how wide `text` sets in the town's typeface at `size` px, bold, with `spacing` between its letters (over
/// the size): capitals wider than small letters, and a space or an apostrophe narrow.
float SetWidth(const std::string& text, float size, float spacing) {
    float em = 0.0f;
    for (char c : text)
        em += (c == ' ' || c == '\''                         ? 0.28f
               : std::islower(static_cast<unsigned char>(c)) ? 0.54f
               : c == 'M' || c == 'W'                        ? 0.86f
                                                             : 0.68f) +
              spacing;
    return em * size;
}

/// The size at which `text` fits `room` px: `size`, or smaller for a long name, so that no letter is cut off at the
/// board's ends.
float Fitted(const std::string& text, float size, float spacing, float room) {
    return std::min(size, size * room / std::max(SetWidth(text, size, spacing), 1.0f));
}

/// A painted board with its name in the town's typeface, centred, smaller where the name is long, with a margin at
/// the ends.
Image Board(const std::string& text, int width, int height, const glm::vec4& board, const glm::vec4& letters, float wanted,
            const std::string& what, float spacing = 0.06f) {
    const float size = Fitted(text, wanted, spacing, static_cast<float>(width) - wanted * 1.2f);
    const std::string svg =
        fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}">)"
                    R"(<rect width="{0}" height="{1}" fill="{2}"/>)"
                    R"(<rect x="2.5" y="2.5" width="{3}" height="{4}" fill="none" stroke="{5}" stroke-opacity="0.4" stroke-width="1.5"/>)"
                    R"(<text x="{6}" y="{7:.1f}" text-anchor="middle" font-family="Inter" font-weight="700" font-size="{8:.1f}" )"
                    R"(letter-spacing="{9:.1f}" fill="{5}">{10}</text></svg>)",
                    width, height, Hex(board), width - 5, height - 5, Hex(letters), width / 2,
                    static_cast<float>(height) * 0.5f + size * 0.36f, size, size * spacing, Escaped(text));
    return DrawSvg(svg, width, height, what);
}

/// A hanging board, `kBladeAspect` times as wide as it is high, with its name in two lines of the town's typeface,
/// broken at the space nearest its middle (a name of one word keeps one line), each smaller where it is long.
Image TwoLineBoard(const std::string& text, const glm::vec4& board, const glm::vec4& letters, const std::string& what, float spacing) {
    constexpr int w = 128, h = static_cast<int>(128 / FacadeAtlas::kBladeAspect);
    std::vector<std::string> lines = {text};
    size_t best = std::string::npos;
    for (size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1))
        if (best == std::string::npos || std::abs(static_cast<int>(i) * 2 - static_cast<int>(text.size())) <
                                             std::abs(static_cast<int>(best) * 2 - static_cast<int>(text.size())))
            best = i;
    if (best != std::string::npos)
        lines = {text.substr(0, best), text.substr(best + 1)};
    std::string words;
    for (size_t k = 0; k < lines.size(); ++k) {
        const float size = Fitted(lines[k], lines.size() == 1 ? 26.0f : 24.0f, spacing, static_cast<float>(w) - 22.0f);
        const float middle = lines.size() == 1 ? h * 0.5f : h * (k == 0 ? 0.3f : 0.72f);
        words += fmt::format(R"(<text x="{}" y="{:.1f}" text-anchor="middle" font-family="Inter" font-weight="700" font-size="{:.1f}" )"
                             R"(letter-spacing="{:.1f}" fill="{}">{}</text>)",
                             w / 2, middle + size * 0.36f, size, size * spacing, Hex(letters), Escaped(lines[k]));
    }
    const std::string svg = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}">)"
                                        R"(<rect width="{0}" height="{1}" fill="{2}"/>)"
                                        R"(<rect x="2.5" y="2.5" width="{3}" height="{4}" fill="none" stroke="{5}" stroke-opacity="0.4" )"
                                        R"(stroke-width="1.5"/>{6}</svg>)",
                                        w, h, Hex(board), w - 5, h - 5, Hex(letters), words);
    return DrawSvg(svg, w, h, what);
}

/// An old-town trader's sign to hang square to the street, 64 px a side: a round board of dark paint in a gilt ring,
/// with what the shop sells drawn on it in gilt, so that it reads from down the street before its name does: a loaf
/// for a bakery, an open book, a flower, a dress, a steaming cup, an apple, and a key for the other wares.
Image TradeSignTile(FacadeAtlas::ShopDisplay display) {
    using D = FacadeAtlas::ShopDisplay;
    const char* picture = "";
    switch (display) {
        case D::Bakery:
            picture = R"(<ellipse cx="32" cy="34" rx="17" ry="10"/><path d="M22 30 l6 8 M30 27 l6 9 M38 27 l6 8" stroke="#1d3b30" )"
                      R"(stroke-width="2.5" fill="none"/>)";
            break;
        case D::Books:
            picture = R"(<path d="M14 22 Q23 19 31 23 V45 Q23 41 14 44 Z M50 22 Q41 19 33 23 V45 Q41 41 50 44 Z"/>)";
            break;
        case D::Flowers:
            picture = R"(<circle cx="32" cy="19" r="6"/><circle cx="42" cy="26" r="6"/><circle cx="38" cy="38" r="6"/>)"
                      R"(<circle cx="26" cy="38" r="6"/><circle cx="22" cy="26" r="6"/><circle cx="32" cy="29" r="5" fill="#1d3b30"/>)"
                      R"(<circle cx="32" cy="29" r="3"/><rect x="31" y="42" width="2.5" height="10"/>)";
            break;
        case D::Fashion:
            picture = R"(<path d="M26 14 L38 14 L37 24 L46 50 L18 50 L27 24 Z"/><rect x="29" y="10" width="6" height="4"/>)";
            break;
        case D::Cafe:
            picture = R"(<path d="M18 26 H42 V36 Q42 46 30 46 Q18 46 18 36 Z"/><path d="M42 29 Q50 29 48 36 Q46 40 41 39" )"
                      R"(stroke-width="3" fill="none" stroke="#e2b857"/><rect x="14" y="48" width="32" height="3" rx="1.5"/>)"
                      R"(<path d="M25 22 Q22 18 26 14 M32 22 Q29 18 33 14" stroke-width="2" fill="none" stroke="#e2b857"/>)";
            break;
        case D::Grocer:
            picture = R"(<path d="M32 22 Q20 14 16 28 Q14 44 26 50 Q32 52 38 50 Q50 44 48 28 Q44 14 32 22 Z"/>)"
                      R"(<path d="M32 22 Q33 14 38 11" stroke-width="2.5" fill="none" stroke="#e2b857"/>)";
            break;
        default:
            picture =
                R"(<circle cx="22" cy="32" r="9"/><circle cx="22" cy="32" r="4" fill="#1d3b30"/><rect x="29" y="30" width="22" height="5"/>)"
                R"(<rect x="43" y="35" width="3" height="6"/><rect x="48" y="35" width="3" height="5"/>)";
            break;
    }
    const std::string svg = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                                        R"(<rect width="64" height="64" fill="#1d3b30"/>)"
                                        R"(<circle cx="32" cy="32" r="30" fill="#1d3b30" stroke="#e2b857" stroke-width="3"/>)"
                                        R"(<g fill="#e2b857">{}</g></svg>)",
                                        picture);
    return DrawSvg(svg, 64, 64, fmt::format("the trade sign {}", static_cast<int>(display)));
}

/// A round speed-limit sign seen head on: a red ring round a white face with the limit in black.
Image LimitTile(int kph) {
    const std::string svg = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48">)"
                                        R"(<rect width="48" height="48" fill="#c4262e"/>)"
                                        R"(<circle cx="24" cy="24" r="17.5" fill="#f2f0ea"/>)"
                                        R"(<text x="24" y="30.5" text-anchor="middle" font-family="Inter" font-weight="700" )"
                                        R"(font-size="18" letter-spacing="-0.8" fill="#111111">{}</text></svg>)",
                                        kph);
    return DrawSvg(svg, 48, 48, fmt::format("the {} km/h sign", kph));
}

/// The give-way triangle on its point, the ahead-only arrow of a one-way street's entry and the no-entry disc of its
/// far end, each 48 px square.
Image TrafficSignTile(FacadeAtlas::RoadSign sign) {
    const char* picture = "";
    switch (sign) {
        case FacadeAtlas::RoadSign::GiveWay:
            picture = R"(<rect width="48" height="48" fill="#f2f0ea"/><polygon points="2,4 46,4 24,44" fill="#c4262e"/>)"
                      R"(<polygon points="10.5,9 37.5,9 24,33.5" fill="#f2f0ea"/>)";
            break;
        case FacadeAtlas::RoadSign::AheadOnly:
            picture = R"(<rect width="48" height="48" fill="#1d5fae"/><path d="M24 8 L35 20 H27.5 V40 H20.5 V20 H13 Z" fill="#f2f0ea"/>)";
            break;
        case FacadeAtlas::RoadSign::NoEntry:
            picture = R"(<rect width="48" height="48" fill="#c4262e"/><rect x="9" y="19.5" width="30" height="9" fill="#f2f0ea"/>)";
            break;
    }
    return DrawSvg(fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48">{}</svg>)", picture), 48, 48,
                   fmt::format("the traffic sign {}", static_cast<int>(sign)));
}

/// A shop's name board in its district's manner, the `index`th of the district's boards: the old town's painted
/// timber in deep and earthy colours under cream letters, Linden's dark gloss under gilt, Northgate's charcoal,
/// white, steel and company colours under plain letters spaced wide, the harbour's tarred black, brick red and navy,
/// Meadowside's pale boards under green and blue letters.
Image SignTile(const std::string& text, FacadeLook look, int index, bool blade = false) {
    struct Manner {
        std::vector<uint32_t> boards;
        uint32_t light, dark;  ///< the letters on a dark board and on a light one
        float spacing;         ///< of the letters, over their size
    };
    static const std::map<FacadeLook, Manner> manners = {
        {FacadeLook::OldTown, {{0x2f5d62, 0x7a2e2a, 0xc9a13b, 0x3d5a3a, 0xe9dfc8, 0x5a3d5c}, 0xf3e2b0, 0x2a2118, 0.06f}},
        {FacadeLook::Linden, {{0x16382a, 0x1b2440, 0x4a1420, 0x111214, 0x2b3d4f}, 0xe8c77a, 0x1b1a17, 0.08f}},
        {FacadeLook::Northgate, {{0x23272c, 0xf2f3f4, 0x1f4f8f, 0x7d858d, 0x0f5c5a, 0xb0232a}, 0xffffff, 0x1d2a3a, 0.16f}},
        {FacadeLook::Harbor, {{0x1a1a1a, 0x7e2b1f, 0x1c3550, 0x2d4a3e}, 0xf2efe6, 0x1a1a1a, 0.1f}},
        {FacadeLook::Meadowside, {{0xf1ece0, 0x4f6f46, 0xdfe8e2, 0x6b8fb0}, 0xffffff, 0x2f4f3a, 0.06f}},
        {FacadeLook::Plain, {{0x3a3f45, 0xe6e2d8, 0x5c3a2e}, 0xf2efe6, 0x23272c, 0.06f}}};
    const Manner& manner = manners.at(look);
    const glm::vec4 board = Srgb(manner.boards[static_cast<size_t>(index) % manner.boards.size()]);
    const bool darkBoard = 0.2126f * board.r + 0.7152f * board.g + 0.0722f * board.b < 0.3f;
    const glm::vec4 letters = Srgb(darkBoard ? manner.light : manner.dark);
    // 254 across, so that eight boards and their gaps fill a row of the atlas; its letters take most of its height,
    // so that they read from across the street.
    Image sign = blade ? TwoLineBoard(text, board, letters, fmt::format("the hanging sign \"{}\"", text), manner.spacing)
                       : Board(text, 254, 32, board, letters, 21.0f, fmt::format("the shop sign \"{}\"", text), manner.spacing);
    // Light letters are lit from within after dark, as far as each pixel is letter rather than board; dark letters
    // on a light board stay as they are.
    if (darkBoard)
        for (int y = 0; y < sign.Height(); ++y)
            for (int x = 0; x < sign.Width(); ++x) {
                glm::vec4 c = sign.At(x, y);
                float letter = glm::length(glm::vec3(c - board)) / std::max(glm::length(glm::vec3(letters - board)), 1e-3f);
                c.a = 1.0f - 0.7f * std::clamp(letter, 0.0f, 1.0f);
                sign.Set(x, y, c);
            }
    return sign;
}

/// A roof's covering, stretched over a whole slope and tinted by the roof's colour: clay pantiles in rounded rows,
/// slates in staggered courses, or a warehouse's corrugated sheets.
Image RoofTile(FacadeLook look, int seed) {
    constexpr int w = 128, h = 64;
    Image tile(w, h, Grey(1.0f));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float g = 0.0f;
            if (look == FacadeLook::Harbor || look == FacadeLook::Northgate) {
                g = 0.78f + 0.16f * std::sin(static_cast<float>(x) * 0.9f) + 0.05f * Grain(x / 3, y / 8, seed);
            } else if (look == FacadeLook::Linden) {
                int row = y / 6, shift = (row % 2) * 4;
                bool gap = y % 6 == 5 || (x + shift) % 8 == 0;
                g = gap ? 0.5f : 0.72f + 0.2f * Grain((x + shift) / 8, row, seed);
            } else {
                int row = y / 8;
                float curve = std::sin(static_cast<float>((x + (row % 2) * 4) % 8) / 8.0f * 3.14159f);
                g = y % 8 == 7 ? 0.5f : 0.62f + 0.3f * curve + 0.1f * Grain(x / 8, row, seed);
            }
            tile.Set(x, y, Grey(std::clamp(g, 0.0f, 1.0f)));
        }
    return tile;
}

/// Leaves wrapped round a crown: clumps lit from above, with dark gaps between them and the odd bright leaf. It wraps
/// across, as the crown does.
Image LeavesTile() {
    constexpr int w = 128, h = 128;
    // The dark between the clumps first: the shade deep inside the leaves.
    Image tile(w, h, glm::vec4(0.4f, 0.43f, 0.37f, 1.0f));
    for (int k = 0; k < 260; ++k) {
        float x = Grain(k, 1, 91) * w, y = Grain(k, 2, 91) * h, r = 3.5f + 6.5f * Grain(k, 3, 91);
        for (int dy = -static_cast<int>(r) - 1; dy <= static_cast<int>(r) + 1; ++dy)
            for (int dx = -static_cast<int>(r) - 1; dx <= static_cast<int>(r) + 1; ++dx) {
                float d = std::sqrt(static_cast<float>(dx * dx + dy * dy)) / r;
                int py = static_cast<int>(y) + dy;
                if (d > 1.0f || py < 0 || py >= h)
                    continue;
                int px = ((static_cast<int>(x) + dx) % w + w) % w;
                // Each clump is lit on its upper side and falls into shade below, broken by single leaves; its rim
                // darkens into the gap round it, so that the clumps stand apart.
                // Softly, though: the crown's own light and shade carry its shape, and the leaves only break it up.
                float light = 0.66f + 0.34f * std::clamp(-static_cast<float>(dy) / r + 0.3f, 0.0f, 1.0f) * (1.0f - d * 0.5f);
                light *= 1.0f - 0.22f * std::clamp((d - 0.7f) / 0.3f, 0.0f, 1.0f);
                float leaf = Grain(px, py, 17);
                light *= 0.84f + 0.22f * leaf;
                glm::vec4 c(light * 0.93f, light, light * 0.8f, 1.0f);
                if (leaf > 0.94f)
                    c = glm::vec4(1.0f, 1.0f, 0.78f, 1.0f);
                tile.Set(px, py, c);
            }
    }
    return tile;
}

/// One storey's band of a glazed tower's curtain wall, `FacadeAtlas::kTowerBays` bays across: deep tinted glass
/// from floor to ceiling between slim mullions, mirroring the sky over the floor seen through it (its ceiling and
/// lights, and blinds let down here and there), with a transom under the ceiling, for the tower's tint. Its offices
/// are lit after dark, some more brightly than others and a share not at all, in a pattern of its own for each
/// `kind`.
Image TowerBandTile(int kind) {
    constexpr int bay = 32, high = 36;
    Image tile(bay * FacadeAtlas::kTowerBays, high, Grey(0.8f));
    for (int b = 0; b < FacadeAtlas::kTowerBays; ++b) {
        const int x0 = b * bay;
        Glass(tile, x0 + 1, 0, x0 + bay - 1, high, kOfficeSky, kOfficeRoom);
        // The floor seen through the glass: its ceiling and lights, its blinds let down here and there.
        const float blinds = Grain(b, kind, 419);
        OfficeRoom(tile, x0 + 3, 0, x0 + bay, high, blinds < 0.55f ? 0 : blinds < 0.8f ? FacadeAtlas::kWindowDressings - 1 : 1, b + kind);
        Mirror(tile, x0 + 1, 0, x0 + bay - 1, high, kind * FacadeAtlas::kTowerBays + b);
        Mullion(tile, x0, 0, high);
        tile.FillRect(x0 + 3, 7, bay - 3, 1, Grey(0.55f));  // the transom
        // The rooms lit or dark.
        const float lit = Grain(b, kind, 401) < 0.42f ? 0.6f + 0.4f * Grain(kind, b, 409) : 0.0f;
        for (int y = 0; y < high; ++y)
            for (int x = x0 + 3; x < x0 + bay; ++x) {
                glm::vec4 c = tile.At(x, y);
                c.a = 1.0f - (1.0f - c.a) * lit;
                tile.Set(x, y, c);
            }
    }
    tile.FillRect(0, high - 1, tile.Width(), 1, Grey(0.5f));  // the sill's shadow line
    return tile;
}

/// The town's shops, each name short enough for its board, with what its windows show and the one district whose
/// streets keep it: no name is seen in two districts, and each district has enough of them that none repeats along a
/// street (see `kShopSignSight`).
struct ShopName {
    const char* name;
    FacadeAtlas::ShopDisplay display;
    FacadeLook look;
};
using Trade = FacadeAtlas::ShopDisplay;
const ShopName kShops[] = {
    // The old town's small traders round the market and the church.
    {"HOLM BAKERY", Trade::Bakery, FacadeLook::OldTown},
    {"PELL FISH", Trade::Grocer, FacadeLook::OldTown},
    {"ODDA BOOKS", Trade::Books, FacadeLook::OldTown},
    {"FENWAY TEA", Trade::Cafe, FacadeLook::OldTown},
    {"THE GULL", Trade::Cafe, FacadeLook::OldTown},
    {"SVEN'S DELI", Trade::Grocer, FacadeLook::OldTown},
    {"KITTO GELATO", Trade::Cafe, FacadeLook::OldTown},
    {"ELDRIDGE WOOL", Trade::Fashion, FacadeLook::OldTown},
    {"CORVID MUSIC", Trade::Music, FacadeLook::OldTown},
    {"NETTLE & SAGE", Trade::Grocer, FacadeLook::OldTown},
    {"BRENNA CHEESE", Trade::Grocer, FacadeLook::OldTown},
    {"OLD MILL SWEETS", Trade::Bakery, FacadeLook::OldTown},
    {"WICKER & REED", Trade::Baskets, FacadeLook::OldTown},
    {"HAAS CLOCKS", Trade::Clocks, FacadeLook::OldTown},
    {"LUTE & LANTERN", Trade::Cafe, FacadeLook::OldTown},
    {"TANNER'S HIDES", Trade::Fashion, FacadeLook::OldTown},
    {"MARKET PANTRY", Trade::Grocer, FacadeLook::OldTown},
    {"SALTCOTE SOAP", Trade::Flowers, FacadeLook::OldTown},
    {"ROSEHIP TEAS", Trade::Cafe, FacadeLook::OldTown},
    {"BELL & CANDLE", Trade::Candles, FacadeLook::OldTown},
    {"MARIT'S LACE", Trade::Fashion, FacadeLook::OldTown},
    {"KROG COBBLER", Trade::Fashion, FacadeLook::OldTown},
    {"GABLE PRINTS", Trade::Books, FacadeLook::OldTown},
    {"AMBER & JET", Trade::Jeweller, FacadeLook::OldTown},
    {"HONEY POT", Trade::Grocer, FacadeLook::OldTown},
    {"COPPER KETTLE", Trade::Cafe, FacadeLook::OldTown},
    {"PLUM & PEAR", Trade::Grocer, FacadeLook::OldTown},
    {"WEAVERS YARN", Trade::Fashion, FacadeLook::OldTown},
    {"OLD TOWN TOYS", Trade::Toys, FacadeLook::OldTown},
    {"LANTERN BOOKS", Trade::Books, FacadeLook::OldTown},
    {"SPICE MERCHANT", Trade::Grocer, FacadeLook::OldTown},
    {"LANE FLOWERS", Trade::Flowers, FacadeLook::OldTown},
    {"FISHWIFE CAFE", Trade::Cafe, FacadeLook::OldTown},
    {"TOLL HOUSE PIES", Trade::Bakery, FacadeLook::OldTown},
    {"HEARTH BREAD", Trade::Bakery, FacadeLook::OldTown},
    {"GULL & ANCHOR", Trade::Cafe, FacadeLook::OldTown},
    {"BRASS BUTTON", Trade::Fashion, FacadeLook::OldTown},
    {"CHAPEL CANDLES", Trade::Candles, FacadeLook::OldTown},
    {"MERRY PIPER", Trade::Books, FacadeLook::OldTown},
    {"SAFFRON SHOP", Trade::Grocer, FacadeLook::OldTown},
    {"BLUE DOOR GIFTS", Trade::Goods, FacadeLook::OldTown},
    // Linden's cafés and the shops the students and the terraces keep.
    {"CAFE LINNET", Trade::Cafe, FacadeLook::Linden},
    {"CAFE AUREL", Trade::Cafe, FacadeLook::Linden},
    {"LINDEN ROASTERY", Trade::Cafe, FacadeLook::Linden},
    {"THE TEAPOT", Trade::Cafe, FacadeLook::Linden},
    {"BLOOM BISTRO", Trade::Cafe, FacadeLook::Linden},
    {"KAFFE NORR", Trade::Cafe, FacadeLook::Linden},
    {"CROFT & CRUMB", Trade::Cafe, FacadeLook::Linden},
    {"LARK & LOAF", Trade::Bakery, FacadeLook::Linden},
    {"ROOK & RUE", Trade::Fashion, FacadeLook::Linden},
    {"VELO HALLIDAY", Trade::Bicycles, FacadeLook::Linden},
    {"NORRA FLOWERS", Trade::Flowers, FacadeLook::Linden},
    {"MOSS OPTICIAN", Trade::Optician, FacadeLook::Linden},
    {"ASHBY SHOES", Trade::Fashion, FacadeLook::Linden},
    {"QUILL PAPERS", Trade::Papers, FacadeLook::Linden},
    {"CAMPUS BOOKS", Trade::Books, FacadeLook::Linden},
    {"FERN & FIG", Trade::Grocer, FacadeLook::Linden},
    {"VINYL ATTIC", Trade::Music, FacadeLook::Linden},
    {"LIME ROW WINES", Trade::Grocer, FacadeLook::Linden},
    {"ELM HAIR STUDIO", Trade::Fashion, FacadeLook::Linden},
    {"PETAL & STEM", Trade::Flowers, FacadeLook::Linden},
    // Northgate's offices keep banks, chains and quick lunches under their canopies.
    {"MARLOW PHARMA", Trade::Chemist, FacadeLook::Northgate},
    {"BRISK COFFEE", Trade::Cafe, FacadeLook::Northgate},
    {"NORTHGATE BANK", Trade::Bank, FacadeLook::Northgate},
    {"FJORDLINK MOBILE", Trade::Tech, FacadeLook::Northgate},
    {"ARC TRAVEL", Trade::Travel, FacadeLook::Northgate},
    {"STATION NEWS", Trade::Papers, FacadeLook::Northgate},
    {"QUENWICK CREDIT", Trade::Bank, FacadeLook::Northgate},
    {"TALLIS & VOSS", Trade::Fashion, FacadeLook::Northgate},
    {"VANTA FITNESS", Trade::Gym, FacadeLook::Northgate},
    {"COPPER GRILL", Trade::Cafe, FacadeLook::Northgate},
    {"METRO SUSHI", Trade::Cafe, FacadeLook::Northgate},
    {"ORBIT TECH", Trade::Tech, FacadeLook::Northgate},
    {"ATLAS PRINT", Trade::Office, FacadeLook::Northgate},
    {"GATE EXPRESS", Trade::Grocer, FacadeLook::Northgate},
    {"HALVARD & CO", Trade::Fashion, FacadeLook::Northgate},
    {"SKYLINE DENTAL", Trade::Office, FacadeLook::Northgate},
    {"NOVA SALADS", Trade::Cafe, FacadeLook::Northgate},
    {"PARADE FLORIST", Trade::Flowers, FacadeLook::Northgate},
    {"HALDEN LAW", Trade::Office, FacadeLook::Northgate},
    {"NORDKAP LIFE", Trade::Office, FacadeLook::Northgate},
    {"VESTRA STUDIO", Trade::Office, FacadeLook::Northgate},
    {"CITY CHEMIST", Trade::Chemist, FacadeLook::Northgate},
    {"BRANDT & HOLM", Trade::Office, FacadeLook::Northgate},
    {"NORRVIK BANK", Trade::Bank, FacadeLook::Northgate},
    {"ELDER PARTNERS", Trade::Office, FacadeLook::Northgate},
    {"TRAMLINE DELI", Trade::Cafe, FacadeLook::Northgate},
    {"PAPER & PIXEL", Trade::Tech, FacadeLook::Northgate},
    {"HALLAND TRAVEL", Trade::Travel, FacadeLook::Northgate},
    {"SOLBERG OPTICS", Trade::Optician, FacadeLook::Northgate},
    {"NINE GATES CAFE", Trade::Cafe, FacadeLook::Northgate},
    {"GRANITE GYM", Trade::Gym, FacadeLook::Northgate},
    {"MERIDIAN CHEMIST", Trade::Chemist, FacadeLook::Northgate},
    {"FORUM BOOKS", Trade::Books, FacadeLook::Northgate},
    {"CASK & KETTLE", Trade::Cafe, FacadeLook::Northgate},
    {"ASHGROVE ESTATES", Trade::Office, FacadeLook::Northgate},
    {"BELLWETHER & CO", Trade::Fashion, FacadeLook::Northgate},
    {"FERRIS & LUND", Trade::Office, FacadeLook::Northgate},
    {"WESTGATE NOODLES", Trade::Cafe, FacadeLook::Northgate},
    {"PINE & POST", Trade::Papers, FacadeLook::Northgate},
    {"NORDHAVN TRAVEL", Trade::Travel, FacadeLook::Northgate},
    {"ASTRID MODE", Trade::Fashion, FacadeLook::Northgate},
    {"KELDA CHEMIST", Trade::Chemist, FacadeLook::Northgate},
    {"FIELDGATE GROCER", Trade::Grocer, FacadeLook::Northgate},
    {"QUILLON TECH", Trade::Tech, FacadeLook::Northgate},
    // The harbour's chandlers and the dockers' canteens.
    {"QUAY NEWS", Trade::Papers, FacadeLook::Harbor},
    {"TOLLAND TOOLS", Trade::Hardware, FacadeLook::Harbor},
    {"BAY HARDWARE", Trade::Hardware, FacadeLook::Harbor},
    {"TIDEWATER INN", Trade::Cafe, FacadeLook::Harbor},
    {"SHIP CHANDLER", Trade::Chandlery, FacadeLook::Harbor},
    {"ANCHOR ROPE CO", Trade::Chandlery, FacadeLook::Harbor},
    {"DOCK CANTEEN", Trade::Cafe, FacadeLook::Harbor},
    {"SALT & TAR", Trade::Grocer, FacadeLook::Harbor},
    {"HARBOUR MARINE", Trade::Chandlery, FacadeLook::Harbor},
    {"KELP & CO", Trade::Grocer, FacadeLook::Harbor},
    // Meadowside's few shops serve the houses round them.
    {"IVY LAUNDRY", Trade::Laundry, FacadeLook::Meadowside},
    {"MEADOW STORES", Trade::Grocer, FacadeLook::Meadowside},
    {"HEDGE END POST", Trade::Papers, FacadeLook::Meadowside},
    {"PIPER PETS", Trade::Pets, FacadeLook::Meadowside},
    {"DAISY GARDENS", Trade::Flowers, FacadeLook::Meadowside},
    {"ROWAN HARDWARE", Trade::Hardware, FacadeLook::Meadowside},
    {"GREENLEAF GROCER", Trade::Grocer, FacadeLook::Meadowside},
    {"PENNY SWEETS", Trade::Bakery, FacadeLook::Meadowside},
    {"HOLLY CHEMIST", Trade::Chemist, FacadeLook::Meadowside},
    {"BRAMBLE BAKES", Trade::Bakery, FacadeLook::Meadowside},
    {"ORCHARD FARM SHOP", Trade::Grocer, FacadeLook::Meadowside},
    {"HEDGEHOG TOYS", Trade::Toys, FacadeLook::Meadowside},
    {"CLOVER CAFE", Trade::Cafe, FacadeLook::Meadowside},
    // What the streets outside the districts keep.
    {"CORNER STORE", Trade::Grocer, FacadeLook::Plain},
    {"CITY CLEANERS", Trade::Laundry, FacadeLook::Plain},
    {"KEYS & HEELS", Trade::Hardware, FacadeLook::Plain},
    {"DAYBREAK BAKERY", Trade::Bakery, FacadeLook::Plain},
    {"WAYSIDE NEWS", Trade::Papers, FacadeLook::Plain},
    {"TWO BRIDGES CAFE", Trade::Cafe, FacadeLook::Plain}};

/// A shipping container's long side (`end` false) or its doors (`end` true), light for the vertex colour to tint:
/// corrugated sheet between the corner posts and the rails, the doors' seam, locking bars and handles.
Image ContainerTile(bool end) {
    const int w = end ? 48 : 160, h = 48;
    Image tile(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float g;
            if (end) {
                // Two doors, each with two locking bars, and the seam between them.
                const int bar = x % 24;
                g = 0.86f + 0.04f * std::cos(static_cast<float>(y) * 0.6f);
                if (bar == 7 || bar == 16)
                    g = 0.5f;
                else if (bar == 8 || bar == 17)
                    g = 0.62f;
                if (x == 23 || x == 24)
                    g = 0.35f;
                if ((bar == 9 || bar == 18) && y > 20 && y < 27)
                    g = 0.45f;  // the handles
            } else {
                // Corrugations some 25 cm apart, lit on one flank and shaded on the other.
                g = 0.84f + 0.12f * std::sin(static_cast<float>(x) * 6.2831853f / 6.0f);
            }
            g *= 0.96f + 0.06f * Grain(x, y, end ? 171 : 173);
            // The corner posts and the top and bottom rails, darker and plain.
            if (y < 3 || y >= h - 4 || (!end && (x < 4 || x >= w - 4)) || (end && (x < 2 || x >= w - 2)))
                g = 0.55f;
            tile.Set(x, y, Grey(g));
        }
    return tile;
}

}  // namespace

FacadeAtlas::FacadeAtlas(std::span<const std::string> streets) {
    // The white corner first, big enough that no level of the mipmaps bleeds into its middle.
    atlas.Add("White", Image(64, 64, glm::vec4(1.0f)));
    white = atlas.Map("White", {0.5f, 0.5f});
    // Pictures of a height go side by side, the tallest first, so that the rows of the atlas waste little room.
    const FacadeLook looks[] = {FacadeLook::OldTown, FacadeLook::Harbor,    FacadeLook::Meadowside,
                                FacadeLook::Linden,  FacadeLook::Northgate, FacadeLook::Plain};
    for (int seed = 1; FacadeLook look : looks) {
        for (int kind = 0; kind < WindowKinds(look); ++kind) {
            std::vector<Image> dressed;
            dressed.reserve(static_cast<size_t>(WindowDressings(look)));
            for (int dress = 0; dress < WindowDressings(look); ++dress)
                dressed.push_back(WindowTile(look, seed, kind, dress));
            atlas.Add(fmt::format("Grid{}{}", Name(look), kind), GridOf(dressed, look, kind));
        }
        ++seed;
    }
    atlas.Add("Leaves", LeavesTile());
    for (int seed = 1; FacadeLook look : looks) {
        for (int kind = 0; kind < WindowKinds(look); ++kind) {
            atlas.Add(fmt::format("Window{}{}", Name(look), kind), WindowTile(look, seed, kind));
            for (int dress = 1; dress < WindowDressings(look); ++dress)
                atlas.Add(fmt::format("Window{}{}d{}", Name(look), kind, dress), WindowTile(look, seed, kind, dress));
        }
        for (int kind = 0; kind < kDoorKinds; ++kind)
            atlas.Add(fmt::format("Door{}{}", Name(look), kind), DoorTile(look, kind, seed));
        ++seed;
    }
    for (int paint = 0; paint < kShopKinds; ++paint)
        for (int display = 0; display < kDisplayKinds; ++display)
            if (PaintedFor(paint, static_cast<ShopDisplay>(display)) == paint)
                atlas.Add(fmt::format("Shop{}{}", paint, display), ShopTile(paint, static_cast<ShopDisplay>(display)));
    for (int kind = 0; kind < kShopKinds; ++kind)
        atlas.Add(fmt::format("ShopDoor{}", kind), ShopDoorTile(kind));
    atlas.Add("Quoins", QuoinTile());
    atlas.Add("Lobby", LobbyTile());
    for (int seed = 1; FacadeLook look : looks)
        atlas.Add(fmt::format("Roof{}", Name(look)), RoofTile(look, seed++));
    for (int kind = 0; kind < kAwningKinds; ++kind)
        atlas.Add(fmt::format("Awning{}", kind), AwningTile(kind));
    for (int kind = 0; kind < kTowerBands; ++kind)
        atlas.Add(fmt::format("TowerBand{}", kind), TowerBandTile(kind));
    for (int kind = 0; kind < kCorniceKinds; ++kind)
        atlas.Add(fmt::format("Cornice{}", kind), CorniceTile(kind));
    // Each district's boards take its colours by turns.
    std::map<FacadeLook, int> boards;
    for (size_t i = 0; i < std::size(kShops); ++i) {
        signs.push_back(fmt::format("Sign{}", i));
        atlas.Add(signs.back(), SignTile(kShops[i].name, kShops[i].look, boards[kShops[i].look]++));
    }
    // Northgate's shops hang their names square to the street as well, on boards of the same colours.
    int board = 0;
    for (size_t i = 0; i < std::size(kShops); ++i)
        if (kShops[i].look == FacadeLook::Northgate)
            atlas.Add(fmt::format("Blade{}", i), SignTile(kShops[i].name, kShops[i].look, board++, true));
    // The depot's name over its doors, white on the company's blue.
    atlas.Add("DepotSign", Board("QUENWICK BUS DEPOT", 768, 64, glm::vec4(0.0097f, 0.0658f, 0.1975f, 1.0f),
                                 glm::vec4(0.92f, 0.9f, 0.86f, 1.0f), 40.0f, "the depot's sign"));
    for (int kph : kLimits)
        atlas.Add(fmt::format("Limit{}", kph), LimitTile(kph));
    atlas.Add("ContainerSide", ContainerTile(false));
    atlas.Add("ContainerEnd", ContainerTile(true));
    for (RoadSign sign : {RoadSign::GiveWay, RoadSign::AheadOnly, RoadSign::NoEntry})
        atlas.Add(fmt::format("Traffic{}", static_cast<int>(sign)), TrafficSignTile(sign));
    // The old town's traders' signs, which hang square to the street.
    for (ShopDisplay display : {ShopDisplay::Bakery, ShopDisplay::Books, ShopDisplay::Flowers, ShopDisplay::Fashion, ShopDisplay::Cafe,
                                ShopDisplay::Grocer, ShopDisplay::Goods})
        atlas.Add(fmt::format("Trade{}", static_cast<int>(display)), TradeSignTile(display));
    // Street names in dark letters on a white plate, large enough to read from the driver's seat as the bus passes.
    for (const std::string& street : streets)
        if (!atlas.Has("Street " + street))
            atlas.Add("Street " + street, Board(street, 224, 40, glm::vec4(0.92f, 0.92f, 0.89f, 1.0f), glm::vec4(0.03f, 0.04f, 0.08f, 1.0f),
                                                25.0f, fmt::format("the name plate of \"{}\"", street)));
}

glm::vec2 FacadeAtlas::TrafficSign(RoadSign sign, glm::vec2 uv) const {
    return atlas.Map(fmt::format("Traffic{}", static_cast<int>(sign)), uv);
}

glm::vec2 FacadeAtlas::Container(bool end, glm::vec2 uv) const { return atlas.Map(end ? "ContainerEnd" : "ContainerSide", uv); }

glm::vec2 FacadeAtlas::StreetName(const std::string& street, glm::vec2 uv) const { return atlas.Map("Street " + street, uv); }

glm::vec2 FacadeAtlas::Window(FacadeLook look, glm::vec2 uv, int kind, int dress) const {
    const int k = std::clamp(kind, 0, WindowKinds(look) - 1),
              d = ((dress % WindowDressings(look)) + WindowDressings(look)) % WindowDressings(look);
    return atlas.Map(d == 0 ? fmt::format("Window{}{}", Name(look), k) : fmt::format("Window{}{}d{}", Name(look), k, d), uv);
}

int FacadeAtlas::WindowDressings(FacadeLook look) { return look == FacadeLook::Harbor || look == FacadeLook::Plain ? 1 : kWindowDressings; }

glm::vec2 FacadeAtlas::WindowGrid(FacadeLook look, glm::vec2 uv, int kind) const {
    return atlas.Map(fmt::format("Grid{}{}", Name(look), std::clamp(kind, 0, WindowKinds(look) - 1)), uv);
}

glm::vec2 FacadeAtlas::Leaves(glm::vec2 uv) const { return atlas.Map("Leaves", uv); }

glm::vec2 FacadeAtlas::Door(FacadeLook look, int kind, glm::vec2 uv) const {
    return atlas.Map(fmt::format("Door{}{}", Name(look), ((kind % kDoorKinds) + kDoorKinds) % kDoorKinds), uv);
}

glm::vec2 FacadeAtlas::Roof(FacadeLook look, glm::vec2 uv) const { return atlas.Map(fmt::format("Roof{}", Name(look)), uv); }

glm::vec2 FacadeAtlas::Quoins(glm::vec2 uv) const { return atlas.Map("Quoins", uv); }

glm::vec2 FacadeAtlas::Lobby(glm::vec2 uv) const { return atlas.Map("Lobby", uv); }

glm::vec4 FacadeAtlas::GlassIn(FacadeLook look, int kind) {
    const glm::ivec4 g = GlassOf(look, std::clamp(kind, 0, WindowKinds(look) - 1));
    return glm::vec4(g) / glm::vec4(kW, kH, kW, kH);
}

glm::vec4 FacadeAtlas::DoorLeafIn(FacadeLook look) {
    // As `DoorTile` draws the doors of houses: the leaf and its fanlight from 20 px in at each side and from 20 px
    // down (10 in Linden) to the step.
    const float top = look == FacadeLook::Linden ? 10.0f : 20.0f;
    return {20.0f / kW, top / kH, (kW - 20.0f) / kW, 1.0f};
}

namespace {

/// A kind of something that comes in `count`, whatever number it is given.
int Wrapped(int kind, int count) { return ((kind % count) + count) % count; }

}  // namespace

int FacadeAtlas::WindowKinds(FacadeLook look) {
    switch (look) {
        case FacadeLook::Northgate:
            return kWindowKinds;
        case FacadeLook::OldTown:
        case FacadeLook::Linden:
            return 3;
        case FacadeLook::Harbor:
        case FacadeLook::Meadowside:
            return 2;
        case FacadeLook::Plain:
            break;
    }
    return 1;
}

float FacadeAtlas::RoomLight(FacadeLook look, int kind, int column, int row) {
    const int c = Wrapped(column, kPatternColumns), r = Wrapped(row, kPatternRows);
    const int salt = static_cast<int>(look) * 7 + std::clamp(kind, 0, WindowKinds(look) - 1) + 101;
    if (Grain(c, r, salt) >= LitShare(look))
        return 0.0f;
    return 0.55f + 0.45f * Grain(r, c, salt + 13);
}

glm::ivec2 FacadeAtlas::LitPiece(FacadeLook look, int kind, glm::ivec2 size, glm::ivec2 wanted) {
    const glm::ivec2 room(std::max(1, kPatternColumns - size.x + 1), std::max(1, kPatternRows - size.y + 1));
    for (int k = 0; k < room.x * room.y; ++k) {
        const int at = (wanted.y * room.x + wanted.x + k) % (room.x * room.y);
        const glm::ivec2 piece(at % room.x, at / room.x);
        for (int row = 0; row < size.y; ++row)
            for (int column = 0; column < size.x; ++column)
                if (RoomLight(look, kind, piece.x + column, piece.y + row) > 0.0f)
                    return piece;
    }
    return wanted;
}

glm::vec2 FacadeAtlas::ShopWindow(int kind, ShopDisplay display, glm::vec2 uv) const {
    const auto shown = static_cast<ShopDisplay>(Wrapped(static_cast<int>(display), kDisplayKinds));
    return atlas.Map(fmt::format("Shop{}{}", PaintedFor(Wrapped(kind, kShopKinds), shown), static_cast<int>(shown)), uv);
}

int FacadeAtlas::PaintedFor(int kind, ShopDisplay display) {
    const bool office = display == ShopDisplay::Office || display == ShopDisplay::Chemist || display == ShopDisplay::Bank ||
                        display == ShopDisplay::Tech || display == ShopDisplay::Travel;
    if (office)
        return kind == kNavyShopFront || kind == kBlackShopFront || kind == kCreamShopFront ? kind : kNavyShopFront;
    if (display <= ShopDisplay::Papers)
        return kind;
    // The trades that fewer shops keep come in three paints each, from a paint of their own (three steps on for each
    // trade, so that the gym's take Northgate's navy and black), which keeps the fronts to one page of the atlas.
    const int first = (static_cast<int>(display) * 3) % kShopKinds;
    return Wrapped(kind - first, kShopKinds) < 3 ? kind : first;
}

glm::vec4 FacadeAtlas::ShopPaint(int kind) { return Srgb(kShopPaints[Wrapped(kind, kShopKinds)]); }

FacadeAtlas::ShopDisplay FacadeAtlas::SignDisplay(int index) {
    return kShops[static_cast<size_t>(Wrapped(index, static_cast<int>(std::size(kShops))))].display;
}

std::string FacadeAtlas::SignName(int index) {
    return kShops[static_cast<size_t>(Wrapped(index, static_cast<int>(std::size(kShops))))].name;
}

std::vector<int> FacadeAtlas::SignsOf(FacadeLook look) {
    std::vector<int> found;
    for (size_t i = 0; i < std::size(kShops); ++i)
        if (kShops[i].look == look)
            found.push_back(static_cast<int>(i));
    return found;
}

glm::vec2 FacadeAtlas::ShopDoor(int kind, glm::vec2 uv) const {
    return atlas.Map(fmt::format("ShopDoor{}", Wrapped(kind, kShopKinds)), uv);
}

glm::vec2 FacadeAtlas::Awning(int kind, glm::vec2 uv) const { return atlas.Map(fmt::format("Awning{}", Wrapped(kind, kAwningKinds)), uv); }

glm::vec2 FacadeAtlas::Cornice(int kind, glm::vec2 uv) const {
    return atlas.Map(fmt::format("Cornice{}", Wrapped(kind, kCorniceKinds)), uv);
}

glm::vec2 FacadeAtlas::TowerBand(int kind, glm::vec2 uv) const {
    return atlas.Map(fmt::format("TowerBand{}", Wrapped(kind, kTowerBands)), uv);
}

glm::vec2 FacadeAtlas::DepotSign(glm::vec2 uv) const { return atlas.Map("DepotSign", uv); }

glm::vec2 FacadeAtlas::LimitSign(int kph, glm::vec2 uv) const {
    const int shown = std::ranges::min(kLimits, {}, [kph](int limit) { return std::abs(limit - kph); });
    return atlas.Map(fmt::format("Limit{}", shown), uv);
}

FacadeAtlas::ShopDisplay FacadeAtlas::TradeSignShown(ShopDisplay display) {
    return display <= ShopDisplay::Goods ? display : ShopDisplay::Goods;
}

glm::vec2 FacadeAtlas::TradeSign(ShopDisplay display, glm::vec2 uv) const {
    return atlas.Map(fmt::format("Trade{}", static_cast<int>(TradeSignShown(display))), uv);
}

glm::vec2 FacadeAtlas::Blade(int index, glm::vec2 uv) const { return atlas.Map(fmt::format("Blade{}", Wrapped(index, SignCount())), uv); }

glm::vec2 FacadeAtlas::Sign(int index, glm::vec2 uv) const {
    return atlas.Map(signs[static_cast<size_t>(((index % SignCount()) + SignCount()) % SignCount())], uv);
}

Image Setts() {
    constexpr int size = 256, rows = 16, rowHeight = size / rows;
    Image tile(size, size, Grey(0.3f));
    for (int row = 0; row < rows; ++row) {
        // Stones of 13 to 22 cm across, the last one of a row taking what is left so that the row repeats.
        int x = static_cast<int>(Grain(row, 5, 41) * 20.0f);
        const int start = x;
        for (int k = 0; x < start + size; ++k) {
            int width = 14 + static_cast<int>(Grain(row, k, 43) * 10.0f);
            if (start + size - (x + width) < 12)
                width = start + size - x;
            const float tone = 0.68f + 0.3f * Grain(row, k, 47);
            const glm::vec4 warm(tone, tone * (0.95f + 0.05f * Grain(row, k, 53)), tone * (0.88f + 0.1f * Grain(row, k, 59)), 1.0f);
            for (int y = 1; y < rowHeight - 1; ++y)
                for (int dx = 1; dx < width - 1; ++dx) {
                    // Rounded tops: lighter towards the top left of each stone, darker at its rim.
                    float u = static_cast<float>(dx) / static_cast<float>(width), v = static_cast<float>(y) / rowHeight;
                    float rim = std::min({u, 1.0f - u, v, 1.0f - v}) * 2.0f;
                    float shade = (0.72f + 0.28f * std::sqrt(std::clamp(rim * 2.0f, 0.0f, 1.0f))) * (1.06f - 0.12f * (u + v) * 0.5f);
                    shade *= 0.94f + 0.08f * Grain(x + dx, row * rowHeight + y, 61);
                    glm::vec4 c = glm::clamp(warm * shade, 0.0f, 1.0f);
                    c.a = 1.0f;
                    tile.Set((x + dx) % size, row * rowHeight + y, c);
                }
            x += width;
        }
    }
    return tile;
}

Image LaneSetts() {
    // Scales of 1.2 m across and 0.6 m deep, every other row shifted by half a scale, so that the picture repeats
    // with two across and four down; each scale's stones lie in rings round the middle of its foot.
    constexpr int size = 256, across = size / 2, half = across / 2, deep = size / 4, ring = 11, stone = 13;
    Image tile(size, size, Grey(0.3f));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int row = y / deep, shift = (row % 2) * half;
            const int cell = ((x - shift) % size + size) % size / across;
            // The scale's foot is its own row's, unless the pixel lies past its rim, under the next row's two.
            glm::vec2 foot(static_cast<float>(shift + cell * across + half), static_cast<float>(row * deep));
            const glm::vec2 p(static_cast<float>(x), static_cast<float>(y));
            auto wrapped = [&](glm::vec2 c) {
                glm::vec2 d = p - c;
                d.x -= std::round(d.x / static_cast<float>(size)) * static_cast<float>(size);
                return d;
            };
            if (glm::length(wrapped(foot)) > static_cast<float>(deep)) {
                const glm::vec2 left(foot.x - static_cast<float>(half), static_cast<float>((row + 1) * deep));
                const glm::vec2 right(foot.x + static_cast<float>(half), left.y);
                foot = glm::length(wrapped(left)) < glm::length(wrapped(right)) ? left : right;
            }
            const glm::vec2 d = wrapped(foot);
            const float radius = glm::length(d);
            const int band = static_cast<int>(radius / static_cast<float>(ring));
            // Along its ring, stones of about the same length, each ring's joints staggered from the last's.
            const float around = std::atan2(d.y, d.x) * (static_cast<float>(band) + 0.5f) * static_cast<float>(ring);
            const float count = around / static_cast<float>(stone) + 0.5f * static_cast<float>(band % 2);
            const int k = static_cast<int>(std::floor(count));
            const float inRing = radius - static_cast<float>(band * ring),
                        inStone = (count - std::floor(count)) * static_cast<float>(stone);
            // The joints round a scale's rim are wider, so that the arcs read down the street.
            const bool rim = radius > static_cast<float>(deep) - 3.0f;
            if (rim || inRing < 1.2f || (band > 0 && (inStone < 1.2f || inStone > static_cast<float>(stone) - 0.4f)))
                continue;
            // Which scale, wherever in the picture its foot is reached from, and which ring of it.
            const int footX = (static_cast<int>(foot.x) % size + size) % size, footY = static_cast<int>(foot.y) % size;
            const int key = (footX * 5 + footY * 3) * 16 + band;
            // Each scale a shade of its own as well, whose patches still show down the street where its stones blur.
            const float tone = (0.62f + 0.36f * Grain(key, k, 71)) * (0.78f + 0.3f * Grain(footX, footY, 89));
            const float cool = Grain(key, k, 73), warm = Grain(key, k, 79);
            glm::vec4 c(tone * (0.96f + 0.06f * warm), tone * (0.95f + 0.03f * warm), tone * (0.9f + 0.12f * cool), 1.0f);
            // Rounded tops: lighter towards the middle of each stone, darker at its edges.
            const float u = inStone / static_cast<float>(stone), v = inRing / static_cast<float>(ring);
            const float edge = std::min({u, 1.0f - u, v, 1.0f - v}) * 2.0f;
            c *= (0.74f + 0.26f * std::sqrt(std::clamp(edge * 2.0f, 0.0f, 1.0f))) * (0.95f + 0.07f * Grain(x, y, 83));
            c = glm::clamp(c, 0.0f, 1.0f);
            c.a = 1.0f;
            tile.Set(x, y, c);
        }
    return tile;
}

namespace {

/// Smooth noise from 0 to 1 that repeats across a picture `size` px wide, with `cells` lattice squares across it.
float TiledNoise(int x, int y, int size, int cells, int seed) {
    const float fx = static_cast<float>(x) * static_cast<float>(cells) / static_cast<float>(size);
    const float fy = static_cast<float>(y) * static_cast<float>(cells) / static_cast<float>(size);
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float tx = smooth(fx - static_cast<float>(x0)), ty = smooth(fy - static_cast<float>(y0));
    auto at = [&](int i, int j) { return Grain(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), tx), glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

}  // namespace

Image Asphalt() {
    constexpr int size = 1024;  // about a centimetre a pixel
    auto wrap = [](int v) { return ((v % size) + size) % size; };
    std::vector<float> tone(static_cast<size_t>(size) * size);
    auto cell = [&](int x, int y) -> float& { return tone[static_cast<size_t>(wrap(y)) * size + static_cast<size_t>(wrap(x))]; };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Worn and fresher stretches a metre or two across, and a finer mottle within them.
            float g = 0.8f + 0.16f * (TiledNoise(x, y, size, 5, 71) - 0.5f) + 0.12f * (TiledNoise(x, y, size, 17, 73) - 0.5f) +
                      0.08f * (TiledNoise(x, y, size, 61, 79) - 0.5f);
            // The chippings, three or four centimetres each: most a shade off the binder, a few pale stones and dark
            // pits; finer grit between them.
            const float chip = Grain(x / 3 + (y / 3) % 2, y / 3, 83);
            g += 0.16f * (chip - 0.5f) + 0.08f * (Grain(x, y, 89) - 0.5f);
            if (chip > 0.94f)
                g += 0.16f;
            else if (chip < 0.04f)
                g -= 0.2f;
            cell(x, y) = g;
        }
    // Oil where cars have stood: soft darker stains.
    for (int k = 0; k < 7; ++k) {
        const int cx = static_cast<int>(Grain(k, 1, 97) * size), cy = static_cast<int>(Grain(k, 2, 97) * size);
        const float radius = 14.0f + 40.0f * Grain(k, 3, 97);
        const int reach = static_cast<int>(radius) + 1;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy)) / radius;
                if (d < 1.0f)
                    cell(cx + dx, cy + dy) *= 1.0f - 0.14f * (1.0f - d * d) * (0.7f + 0.3f * TiledNoise(cx + dx, cy + dy, size, 64, 101));
            }
    }
    // Cracks that wander across the tile, each sealed under a band of smoother, darker tar.
    for (int k = 0; k < 4; ++k) {
        float x = Grain(k, 1, 103) * size, y = Grain(k, 2, 103) * size, heading = Grain(k, 3, 103) * 6.2831853f;
        const int steps = 160 + static_cast<int>(Grain(k, 4, 103) * 320.0f);
        for (int step = 0; step < steps; ++step) {
            heading += (Grain(k, step, 107) - 0.5f) * 0.16f + (Grain(k, step / 40, 113) - 0.5f) * 0.04f;
            x += std::cos(heading);
            y += std::sin(heading);
            const int px = static_cast<int>(x), py = static_cast<int>(y);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    float& g = cell(px + dx, py + dy);
                    g = glm::mix(g, 0.68f, 0.35f);  // the tar over it
                }
            cell(px, py) *= 0.6f;
            cell(px + 1, py) *= 0.8f;
        }
    }
    Image tile(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float g = std::clamp(cell(x, y), 0.0f, 1.0f);
            // A trace of colour in the stone, never enough to warm the grey.
            const float hue = 0.015f * (Grain(x / 2, y / 2, 109) - 0.5f);
            tile.Set(x, y, {g * (1.0f + hue), g, g * (1.0f - hue), 1.0f});
        }
    return tile;
}

Image Lawn() {
    constexpr int size = 512;  // some 2 cm a pixel
    std::vector<glm::vec3> texel(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Patches a few metres across, lusher or drier, and within them tufts a hand's breadth across, which is
            // what the chase camera sees of a lawn: the blades are finer than its pixels there, and the picture's
            // smaller levels leave them to an even tone rather than a shimmer.
            const float patch = TiledNoise(x, y, size, 3, 181) - 0.5f, dry = TiledNoise(x, y, size, 5, 191);
            float g = 1.0f + 0.26f * patch + 0.2f * (TiledNoise(x, y, size, 13, 193) - 0.5f) +
                      0.24f * (TiledNoise(x, y, size, 37, 197) - 0.5f) + 0.12f * (TiledNoise(x, y, size, 97, 227) - 0.5f);
            // The blades: short strokes of light and shade a pixel or two wide, leaning every way as trodden grass does.
            const float lean = Grain(x / 6, y / 6, 199);
            const int bx = lean < 0.5f ? x : x + y / 3, by = lean < 0.5f ? y + x / 3 : y;
            g += 0.2f * (Grain(bx / 2, by / 5, 211) - 0.5f) + 0.08f * (Grain(x, y, 223) - 0.5f);
            // Where it is drier the grass is yellower and paler; in the lusher patches a deeper, bluer green.
            const float yellow = std::clamp((dry - 0.5f) * 2.4f, 0.0f, 1.0f) * 0.6f;
            const glm::vec3 c = glm::vec3(g) * glm::vec3(1.0f + 0.28f * yellow, 1.0f + 0.04f * yellow, 1.0f - 0.3f * yellow);
            texel[static_cast<size_t>(y) * size + static_cast<size_t>(x)] = c;
        }
    // Each channel scaled so that it averages 1 / kLawnGain, and again for what the first scaling pushed past 1: the
    // lawns keep the plan's green on average, drier and lusher round it.
    for (int pass = 0; pass < 2; ++pass) {
        glm::dvec3 sum(0.0);
        for (const glm::vec3& c : texel)
            sum += glm::dvec3(c);
        const glm::vec3 scale = glm::vec3(static_cast<double>(texel.size()) / sum) / kLawnGain;
        for (glm::vec3& c : texel)
            c = glm::min(c * scale, glm::vec3(1.0f));
    }
    Image tile(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            tile.Set(x, y, glm::vec4(texel[static_cast<size_t>(y) * size + static_cast<size_t>(x)], 1.0f));
    return tile;
}

Image FarFronts() {
    constexpr int size = 32;
    Image tile(size, size, glm::vec4(1.0f));
    // The window's glass, a little darker round its frame, and a sill under it. Set, not blended: the glass's alpha
    // is what says a lit room shows there.
    auto set = [&](int x0, int y0, int w, int h, const glm::vec4& colour) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                tile.Set(x, y, colour);
    };
    set(9, 9, 14, 17, {0.3f, 0.34f, 0.4f, 0.3f});
    set(10, 10, 12, 15, {0.22f, 0.27f, 0.33f, 0.2f});
    set(8, 26, 16, 2, {0.85f, 0.85f, 0.85f, 1.0f});
    return tile;
}

Image QuaySlabs() {
    constexpr int size = 512, slab = size / kQuaySlabsAcross;  // some 2.3 cm a pixel
    auto wrap = [](int v) { return ((v % size) + size) % size; };
    Image tile(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int sx = x / slab, sy = y / slab, u = x % slab, v = y % slab;
            // Every third slab or so was cast in two halves, across one way or the other.
            const float split = Grain(sx, sy, 131);
            const int half = split < 0.2f ? (u < slab / 2 ? 0 : 1) : split < 0.35f ? (v < slab / 2 ? 2 : 3) : 4;
            float g = 0.8f + 0.14f * (Grain(sx * 5 + half, sy, 137) - 0.5f);
            // Weathering across the slab, and the fine grain of the concrete.
            g += 0.1f * (TiledNoise(x, y, size, 9, 139) - 0.5f) + 0.06f * (TiledNoise(x, y, size, 48, 149) - 0.5f);
            g += 0.07f * (Grain(x, y, 151) - 0.5f);
            // The joints: dark and some 5 cm wide, the slab's arris a shade darker where it meets them.
            const int inner = half == 0 || half == 1   ? std::min({u, slab - 1 - u, v, slab - 1 - v, std::abs(u - slab / 2)})
                              : half == 2 || half == 3 ? std::min({u, slab - 1 - u, v, slab - 1 - v, std::abs(v - slab / 2)})
                                                       : std::min({u, slab - 1 - u, v, slab - 1 - v});
            if (inner < 1)
                g = 0.42f + 0.06f * Grain(x, y, 157);
            else if (inner < 3)
                g *= 0.86f;
            tile.Set(x, y, {g, g, g, 1.0f});
        }
    // Oil and rust where cargo and machines have stood: soft stains, brown or near black.
    for (int k = 0; k < 9; ++k) {
        const int cx = static_cast<int>(Grain(k, 1, 163) * size), cy = static_cast<int>(Grain(k, 2, 163) * size);
        const float radius = 10.0f + 30.0f * Grain(k, 3, 163);
        const bool rust = Grain(k, 4, 163) < 0.4f;
        const int reach = static_cast<int>(radius) + 1;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy)) / radius;
                if (d >= 1.0f)
                    continue;
                const float amount = 0.22f * (1.0f - d * d) * (0.6f + 0.4f * TiledNoise(cx + dx, cy + dy, size, 64, 167));
                glm::vec4 c = tile.At(wrap(cx + dx), wrap(cy + dy));
                const glm::vec3 stain = rust ? glm::vec3(0.55f, 0.36f, 0.22f) : glm::vec3(0.25f);
                c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(c) * stain / 0.6f, amount), 1.0f);
                tile.Set(wrap(cx + dx), wrap(cy + dy), glm::clamp(c, 0.0f, 1.0f));
            }
    }
    return tile;
}

}  // namespace Bake
