// The house fronts' pictures: the rooms that light up after dark are the same close by and from afar, and only
// glass lets their light through.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "city/CityMaker.h"
#include "city/CityPlan.h"
#include "city/Facades.h"

namespace {

using Bake::FacadeAtlas;
using Bake::FacadeLook;

constexpr FacadeLook kLooks[] = {FacadeLook::OldTown, FacadeLook::Harbor,    FacadeLook::Meadowside,
                                 FacadeLook::Linden,  FacadeLook::Northgate, FacadeLook::Plain};

/// The least alpha inside a rectangle of the atlas given by its corners in atlas UV: below 1 where a lit room shows.
float LeastAlpha(const Bake::Image& atlas, glm::vec2 a, glm::vec2 b) {
    const int x0 = static_cast<int>(std::ceil(std::min(a.x, b.x) * static_cast<float>(atlas.Width())));
    const int x1 = static_cast<int>(std::floor(std::max(a.x, b.x) * static_cast<float>(atlas.Width())));
    const int y0 = static_cast<int>(std::ceil(std::min(a.y, b.y) * static_cast<float>(atlas.Height())));
    const int y1 = static_cast<int>(std::floor(std::max(a.y, b.y) * static_cast<float>(atlas.Height())));
    float least = 1.0f;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            least = std::min(least, atlas.At(x, y).a);
    return least;
}

TEST(Facades, AWallSeenFromAfarLightsTheRoomsItsBaysLightCloseBy) {
    FacadeAtlas facades;
    const Bake::Image atlas = facades.Compose();
    for (FacadeLook look : kLooks)
        for (int kind = 0; kind < FacadeAtlas::WindowKinds(look); ++kind) {
            int lit = 0;
            for (int row = 0; row < FacadeAtlas::kPatternRows; ++row)
                for (int column = 0; column < FacadeAtlas::kPatternColumns; ++column) {
                    // The bay's place in the distant picture, whose v runs from the top storey down.
                    const glm::vec2 grid(FacadeAtlas::kPatternColumns, FacadeAtlas::kPatternRows);
                    const glm::vec2 bottomLeft(static_cast<float>(column) / grid.x, 1.0f - static_cast<float>(row) / grid.y);
                    const glm::vec2 topRight(static_cast<float>(column + 1) / grid.x, 1.0f - static_cast<float>(row + 1) / grid.y);
                    const float alpha =
                        LeastAlpha(atlas, facades.WindowGrid(look, bottomLeft, kind), facades.WindowGrid(look, topRight, kind));
                    const float light = FacadeAtlas::RoomLight(look, kind, column, row);
                    const std::string where = fmt::format("look {} kind {} column {} row {}", static_cast<int>(look), kind, column, row);
                    if (light > 0.0f) {
                        ++lit;
                        EXPECT_LT(alpha, 0.6f) << where << ": lit close by, dark from afar";
                    } else {
                        EXPECT_GT(alpha, 0.99f) << where << ": dark close by, lit from afar";
                    }
                }
            // Some rooms of every wall are lit, and some are dark.
            EXPECT_GT(lit, 0);
            EXPECT_LT(lit, FacadeAtlas::kPatternRows * FacadeAtlas::kPatternColumns);
        }
}

TEST(Facades, OnlyTheGlassOfAWindowLetsARoomsLightThrough) {
    FacadeAtlas facades;
    const Bake::Image atlas = facades.Compose();
    for (FacadeLook look : kLooks)
        for (int kind = 0; kind < FacadeAtlas::WindowKinds(look); ++kind)
            for (int dress = 0; dress < FacadeAtlas::WindowDressings(look); ++dress) {
                // The glass of every window glows, however its room is dressed; the wall at the foot of the
                // picture, under the sill, does not.
                const glm::vec2 corner = facades.Window(look, {0.0f, 1.0f}, kind, dress);
                EXPECT_LT(LeastAlpha(atlas, corner, facades.Window(look, {1.0f, 0.0f}, kind, dress)), 0.1f);
                EXPECT_GT(LeastAlpha(atlas, corner, facades.Window(look, {1.0f, 0.95f}, kind, dress)), 0.99f)
                    << "look " << static_cast<int>(look) << " kind " << kind << " dress " << dress;
            }
    // What the streets and the walls sample, the shop signs' boards and the awnings stay dark at night.
    EXPECT_GT(LeastAlpha(atlas, facades.White() - glm::vec2(0.01f), facades.White() + glm::vec2(0.01f)), 0.99f);
    for (int kind = 0; kind < FacadeAtlas::kAwningKinds; ++kind)
        EXPECT_GT(LeastAlpha(atlas, facades.Awning(kind, {0, 1}), facades.Awning(kind, {1, 0})), 0.99f);
    for (int kind = 0; kind < FacadeAtlas::kShopKinds; ++kind)
        for (int display = 0; display < FacadeAtlas::kDisplayKinds; ++display) {
            const auto shown = static_cast<FacadeAtlas::ShopDisplay>(display);
            EXPECT_LT(LeastAlpha(atlas, facades.ShopWindow(kind, shown, {0, 1}), facades.ShopWindow(kind, shown, {1, 0})), 0.1f);
        }
}

// Close by, a window's glass sits back behind its wall, and what is drawn on it, its bars and frames, goes back with
// it only if it is a shade under opaque: drawn opaque, each bar would stand at the wall and again behind it.
TEST(Facades, TheBarsOnAWindowsGlassStandBackWithIt) {
    FacadeAtlas facades;
    const Bake::Image atlas = facades.Compose();
    for (FacadeLook look : kLooks)
        for (int kind = 0; kind < FacadeAtlas::WindowKinds(look); ++kind) {
            // Northgate's newest fronts have no bars: their fins stand out before the glass, as the wall does.
            if (look == FacadeLook::Northgate && kind == 3)
                continue;
            const glm::vec2 a = facades.Window(look, {0.0f, 1.0f}, kind), b = facades.Window(look, {1.0f, 0.0f}, kind);
            int bars = 0;
            for (int y = static_cast<int>(std::ceil(b.y * static_cast<float>(atlas.Height())));
                 y < static_cast<int>(std::floor(a.y * static_cast<float>(atlas.Height()))); ++y)
                for (int x = static_cast<int>(std::ceil(a.x * static_cast<float>(atlas.Width())));
                     x < static_cast<int>(std::floor(b.x * static_cast<float>(atlas.Width()))); ++x)
                    bars += std::abs(atlas.At(x, y).a - 252.0f / 255.0f) < 0.002f ? 1 : 0;
            EXPECT_GT(bars, 20) << "look " << static_cast<int>(look) << " kind " << kind;
        }
}

// The rooms behind the windows of a home or an office are dressed apart, so that a row of the same windows is no
// wallpaper: each way of dressing them is a picture of its own, and a number past the last wraps round. Warehouses
// keep one.
TEST(Facades, TheRoomsBehindTheWindowsAreDressedApart) {
    FacadeAtlas facades;
    const Bake::Image atlas = facades.Compose();
    auto pixels = [&](FacadeLook look, int kind, int dress) {
        const glm::vec2 a = facades.Window(look, {0, 1}, kind, dress), b = facades.Window(look, {1, 0}, kind, dress);
        std::vector<glm::vec4> out;
        for (int y = static_cast<int>(std::ceil(std::min(a.y, b.y) * static_cast<float>(atlas.Height())));
             y < static_cast<int>(std::max(a.y, b.y) * static_cast<float>(atlas.Height())); ++y)
            for (int x = static_cast<int>(std::ceil(std::min(a.x, b.x) * static_cast<float>(atlas.Width())));
                 x < static_cast<int>(std::max(a.x, b.x) * static_cast<float>(atlas.Width())); ++x)
                out.push_back(atlas.At(x, y));
        return out;
    };
    for (FacadeLook look : kLooks) {
        const bool dressed = look != FacadeLook::Harbor && look != FacadeLook::Plain;
        EXPECT_EQ(FacadeAtlas::WindowDressings(look), dressed ? FacadeAtlas::kWindowDressings : 1) << "look " << static_cast<int>(look);
        for (int kind = 0; kind < FacadeAtlas::WindowKinds(look); ++kind) {
            const int dressings = FacadeAtlas::WindowDressings(look);
            EXPECT_EQ(facades.Window(look, {0.5f, 0.5f}, kind, dressings + 1), facades.Window(look, {0.5f, 0.5f}, kind, 1));
            EXPECT_EQ(facades.Window(look, {0.5f, 0.5f}, kind, -1), facades.Window(look, {0.5f, 0.5f}, kind, dressings - 1));
            for (int one = 0; one < dressings; ++one)
                for (int other = one + 1; other < dressings; ++other) {
                    const auto a = pixels(look, kind, one), b = pixels(look, kind, other);
                    ASSERT_EQ(a.size(), b.size());
                    size_t differ = 0;
                    for (size_t i = 0; i < a.size(); ++i)
                        differ += glm::length(glm::vec3(a[i]) - glm::vec3(b[i])) > 0.05f ? 1 : 0;
                    EXPECT_GT(differ, a.size() / 40) << "look " << static_cast<int>(look) << " kind " << kind << ": dressings " << one
                                                     << " and " << other << " look alike";
                }
        }
    }
}

// A street of shops shows what each sells: the displays differ from one another, and the shops of every district
// sell several kinds of things, Linden's most of all.
TEST(Facades, ShopWindowsShowWhatTheirShopsSellAndADistrictSellsSeveralThings) {
    FacadeAtlas facades;
    const Bake::Image atlas = facades.Compose();
    auto picture = [&](int display) {
        const glm::vec2 a = facades.ShopWindow(0, static_cast<FacadeAtlas::ShopDisplay>(display), {0, 0});
        const glm::vec2 b = facades.ShopWindow(0, static_cast<FacadeAtlas::ShopDisplay>(display), {1, 1});
        std::vector<glm::vec4> pixels;
        for (int y = static_cast<int>(std::ceil(a.y * static_cast<float>(atlas.Height())));
             y < static_cast<int>(b.y * static_cast<float>(atlas.Height())); ++y)
            for (int x = static_cast<int>(std::ceil(a.x * static_cast<float>(atlas.Width())));
                 x < static_cast<int>(b.x * static_cast<float>(atlas.Width())); ++x)
                pixels.push_back(atlas.At(x, y));
        return pixels;
    };
    for (int one = 0; one < FacadeAtlas::kDisplayKinds; ++one)
        for (int other = one + 1; other < FacadeAtlas::kDisplayKinds; ++other) {
            const auto a = picture(one), b = picture(other);
            ASSERT_EQ(a.size(), b.size());
            size_t differ = 0;
            for (size_t i = 0; i < a.size(); ++i)
                differ += glm::length(glm::vec3(a[i]) - glm::vec3(b[i])) > 0.05f ? 1 : 0;
            EXPECT_GT(differ, a.size() / 8) << "displays " << one << " and " << other << " look alike";
        }
    for (FacadeLook look : kLooks) {
        std::set<FacadeAtlas::ShopDisplay> sold;
        for (int sign : FacadeAtlas::SignsOf(look))
            sold.insert(FacadeAtlas::SignDisplay(sign));
        EXPECT_GE(sold.size(), look == FacadeLook::Linden ? 6u : 3u) << "look " << static_cast<int>(look);
    }
}

// What a shop's name says it sells is what its window shows: a record shop shows no bookshelf, a chemist, a toyshop or a
// ship chandler no shelf of odds and ends.
TEST(Facades, AShopsWindowFitsItsName) {
    using D = FacadeAtlas::ShopDisplay;
    const std::pair<const char*, D> kWords[] = {
        {"BOOKS", D::Books},    {"MUSIC", D::Music},       {"VINYL", D::Music},        {"OPTIC", D::Optician},   {"NEWS", D::Papers},
        {"PAPERS", D::Papers},  {"POST", D::Papers},       {"CHEMIST", D::Chemist},    {"PHARMA", D::Chemist},   {"BANK", D::Bank},
        {"BAKERY", D::Bakery},  {"FLOWERS", D::Flowers},   {"FLORIST", D::Flowers},    {"TRAVEL", D::Travel},    {"CAFE", D::Cafe},
        {"TOOLS", D::Hardware}, {"HARDWARE", D::Hardware}, {"CHANDLER", D::Chandlery}, {"ROPE", D::Chandlery},   {"MARINE", D::Chandlery},
        {"TOYS", D::Toys},      {"CANDLE", D::Candles},    {"CLOCKS", D::Clocks},      {"AMBER", D::Jeweller},   {"VELO", D::Bicycles},
        {"GYM", D::Gym},        {"FITNESS", D::Gym},       {"LAUNDRY", D::Laundry},    {"CLEANERS", D::Laundry}, {"PETS", D::Pets},
        {"WICKER", D::Baskets}};
    for (const auto& [word, display] : kWords) {
        int named = 0;
        for (FacadeLook look : kLooks)
            for (int sign : FacadeAtlas::SignsOf(look))
                if (FacadeAtlas::SignName(sign).find(word) != std::string::npos) {
                    ++named;
                    EXPECT_EQ(FacadeAtlas::SignDisplay(sign), display) << FacadeAtlas::SignName(sign);
                }
        EXPECT_GT(named, 0) << "no shop is named with " << word;
    }
}

// By day a window seen close mirrors the sky over a shaded room: no pane is black, or the glazing bars and the
// curtains cut dark letters into it.
TEST(Facades, TheGlassOfAWindowIsNeverBlackByDay) {
    FacadeAtlas facades;
    const Bake::Image atlas = facades.Compose();
    for (FacadeLook look : kLooks)
        for (int kind = 0; kind < FacadeAtlas::WindowKinds(look); ++kind)
            for (int dress = 0; dress < FacadeAtlas::WindowDressings(look); ++dress) {
                const glm::vec2 a = facades.Window(look, {0.0f, 1.0f}, kind, dress), b = facades.Window(look, {1.0f, 0.0f}, kind, dress);
                float darkest = 1.0f;
                for (int y = static_cast<int>(std::ceil(std::min(a.y, b.y) * static_cast<float>(atlas.Height())));
                     y < static_cast<int>(std::floor(std::max(a.y, b.y) * static_cast<float>(atlas.Height()))); ++y)
                    for (int x = static_cast<int>(std::ceil(std::min(a.x, b.x) * static_cast<float>(atlas.Width())));
                         x < static_cast<int>(std::floor(std::max(a.x, b.x) * static_cast<float>(atlas.Width()))); ++x)
                        if (const glm::vec4 c = atlas.At(x, y); c.a < 0.1f)  // the glass, which a lit room shines through
                            darkest = std::min(darkest, 0.299f * c.r + 0.587f * c.g + 0.114f * c.b);
                EXPECT_GT(darkest, 0.1f) << "look " << static_cast<int>(look) << " kind " << kind << " dress " << dress;
            }
}

// The faces of the street signs show what they say: every street's name in dark letters on its light plate, and
// each traffic sign its own colours where a driver looks for them.
TEST(Facades, EverySignFaceCarriesItsPicture) {
    const std::vector<std::string> streets = Bake::StreetNames(Bake::ReadCityPlan(KELVOR_SOURCE_DIR "/assets/city/plan.json"));
    FacadeAtlas facades(streets);
    const Bake::Image atlas = facades.Compose();
    auto colour = [&](glm::vec2 at) {
        return atlas.At(static_cast<int>(at.x * static_cast<float>(atlas.Width())),
                        static_cast<int>(at.y * static_cast<float>(atlas.Height())));
    };
    auto brightness = [](glm::vec4 c) { return (c.r + c.g + c.b) / 3.0f; };
    for (const std::string& street : streets) {
        int dark = 0;
        for (float u = 0.15f; u < 0.85f; u += 0.01f)
            dark += brightness(colour(facades.StreetName(street, {u, 0.5f}))) < 0.2f ? 1 : 0;
        EXPECT_GT(dark, 8) << "the letters of \"" << street << "\"";
        EXPECT_GT(brightness(colour(facades.StreetName(street, {0.5f, 0.12f}))), 0.7f) << "the plate of \"" << street << "\"";
    }
    using Sign = FacadeAtlas::RoadSign;
    struct Case {
        Sign sign;
        glm::vec2 uv;
        glm::vec3 expected;  ///< linear
    };
    const glm::vec3 red(0.55f, 0.02f, 0.03f), white(0.89f, 0.87f, 0.82f), blue(0.01f, 0.11f, 0.42f);
    for (const auto& [sign, uv, expected] :
         {Case{Sign::GiveWay, {0.5f, 0.12f}, red}, Case{Sign::GiveWay, {0.5f, 0.36f}, white}, Case{Sign::AheadOnly, {0.2f, 0.5f}, blue},
          Case{Sign::AheadOnly, {0.5f, 0.6f}, white}, Case{Sign::NoEntry, {0.5f, 0.2f}, red}, Case{Sign::NoEntry, {0.5f, 0.5f}, white}}) {
        const glm::vec3 found(colour(facades.TrafficSign(sign, uv)));
        EXPECT_LT(glm::distance(found, expected), 0.12f) << "sign " << static_cast<int>(sign) << " at " << uv.x << ", " << uv.y;
    }
}

// No name runs off the end of its board: a long one sets smaller. The street plates' and the boards' ends, inside
// their painted frame, show the board alone.
TEST(Facades, EveryNameKeepsClearOfItsBoardsEnds) {
    const std::vector<std::string> streets = Bake::StreetNames(Bake::ReadCityPlan(KELVOR_SOURCE_DIR "/assets/city/plan.json"));
    FacadeAtlas facades(streets);
    const Bake::Image atlas = facades.Compose();
    auto colour = [&](glm::vec2 at) {
        return glm::vec3(atlas.At(static_cast<int>(at.x * static_cast<float>(atlas.Width())),
                                  static_cast<int>(at.y * static_cast<float>(atlas.Height()))));
    };
    struct Board {
        std::string what;
        std::function<glm::vec2(glm::vec2)> uv;
        float pixels;  ///< across the board's picture
    };
    const std::vector<int> blades = FacadeAtlas::SignsOf(FacadeLook::Northgate);
    std::vector<Board> boards;
    boards.reserve(streets.size() + static_cast<size_t>(facades.SignCount()) + blades.size());
    for (const std::string& street : streets)
        boards.push_back({"the plate of " + street, [&, street](glm::vec2 uv) { return facades.StreetName(street, uv); }, 224.0f});
    for (int sign = 0; sign < facades.SignCount(); ++sign)
        boards.push_back({fmt::format("shop board {}", sign), [&, sign](glm::vec2 uv) { return facades.Sign(sign, uv); }, 254.0f});
    for (int sign : blades)
        boards.push_back({fmt::format("hanging board {}", sign), [&, sign](glm::vec2 uv) { return facades.Blade(sign, uv); }, 128.0f});
    for (const Board& board : boards) {
        const glm::vec3 plain = colour(board.uv({0.5f / board.pixels, 0.02f}));  // outside the frame
        float worst = 0.0f;
        for (float px = 4.5f; px <= 7.0f; px += 0.5f)
            for (float v = 0.2f; v <= 0.8f; v += 0.05f)
                for (float u : {px / board.pixels, 1.0f - px / board.pixels})
                    worst = std::max(worst, glm::distance(colour(board.uv({u, v})), plain));
        EXPECT_LT(worst, 0.08f) << board.what << " has a letter at its end";
    }
}

}  // namespace

// After dark no wall stands with every room dark, which would keep the look of the day: whatever piece of the picture
// of lit rooms a wall asks for, it is given one with a lit room, inside the picture.
TEST(Facades, EveryPieceOfAWallHasALitRoom) {
    for (FacadeLook look : kLooks)
        for (int kind = 0; kind < FacadeAtlas::WindowKinds(look); ++kind)
            for (int columns = 1; columns <= FacadeAtlas::kGridColumns; ++columns)
                for (int rows = 1; rows <= FacadeAtlas::kGridRows; ++rows)
                    for (int x = 0; x + columns <= FacadeAtlas::kPatternColumns; ++x)
                        for (int y = 0; y + rows <= FacadeAtlas::kPatternRows; ++y) {
                            const glm::ivec2 piece = FacadeAtlas::LitPiece(look, kind, {columns, rows}, {x, y});
                            ASSERT_GE(piece.x, 0);
                            ASSERT_GE(piece.y, 0);
                            ASSERT_LE(piece.x + columns, FacadeAtlas::kPatternColumns);
                            ASSERT_LE(piece.y + rows, FacadeAtlas::kPatternRows);
                            float lit = 0.0f;
                            for (int c = 0; c < columns; ++c)
                                for (int r = 0; r < rows; ++r)
                                    lit = std::max(lit, FacadeAtlas::RoomLight(look, kind, piece.x + c, piece.y + r));
                            EXPECT_GT(lit, 0.0f) << "look " << static_cast<int>(look) << " kind " << kind << ", " << columns << " x "
                                                 << rows << " at " << x << ", " << y;
                        }
}

TEST(Facades, EveryLitShopTakesALampsHueNotAScreensBlue) {
    // The fronts' material reads a room's hue from its alpha's share of 1/53: under 0.14 is a screen's deep blue,
    // which a full alpha of 1 took, and which no shop window shows.
    std::set<float> steps;
    for (int place = -5000; place < 5000; place += 7)
        steps.insert(Bake::Town::CityMaker::ShopLight(place));
    EXPECT_GE(steps.size(), 6u);
    for (float light : steps) {
        EXPECT_GT(light, 0.9f);
        EXPECT_GE(std::fmod(light * 53.0f, 1.0f), 0.14f) << "a shop lit at " << std::lround(light * 255.0f) << " of 255";
    }
}
