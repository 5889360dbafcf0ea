#pragma once

#include <span>
#include <string>
#include <vector>

#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "kit/Image.h"

namespace Bake {

/// The look of a district's house fronts; each has its own windows and doors.
enum class FacadeLook { OldTown, Harbor, Meadowside, Linden, Northgate, Plain };

/// The pictures the city's house fronts are made of, in one atlas that every cell shares: for each look its windows,
/// doors and the covering of its roofs, shop fronts in their paints, awnings, cornices, shop signs with their invented
/// names, the depot's name board, and a white corner for the surfaces that show their vertex colour alone. Walls are
/// drawn light, so that the vertex colour gives each house its own colour. A bay of one storey is one quad with one
/// picture.
///
/// Rooms light up after dark without a triangle of their own: where a picture is less than opaque it shows glass (or
/// a curtain) that the facade's material lights at night, as bright as the vertex colour's alpha says. A wall seen
/// from afar is one picture of its windows, each lit or dark as `RoomLight` says, and the bays close by copy it.
class FacadeAtlas {
public:
    /// With a name plate for each of `streets`.
    explicit FacadeAtlas(std::span<const std::string> streets = {});

    static constexpr const char* kFile = "CityFacades.png";
    static constexpr int kDoorKinds = 3;
    /// Window kinds of a look: the most any look has, so that neighbouring houses differ.
    static constexpr int kWindowKinds = 5;
    [[nodiscard]] static int WindowKinds(FacadeLook look);
    /// Bays across and storeys up in one piece of a wall seen from afar; a longer or taller wall takes several.
    static constexpr int kGridColumns = 8;
    static constexpr int kGridRows = 6;
    /// Bays across and storeys up of the picture of lit and dark rooms that the pieces are cut from.
    static constexpr int kPatternColumns = 12;
    static constexpr int kPatternRows = 9;
    /// Shop fronts come in these paints, each with a display window and a door.
    static constexpr int kShopKinds = 5;
    static constexpr int kAwningKinds = 6;
    static constexpr int kCorniceKinds = 3;
    /// Where an awning's picture turns from the sloping canvas (above) to the valance that hangs at its front: v.
    static constexpr float kAwningValance = 0.75f;

    /// A window of a look's `kind`, its room dressed as `dress` says: in a home curtains, a blind, one curtain or bare
    /// glass; in an office venetian blinds let down to heights of their own in each pane, or the room lit by day under
    /// its ceiling's panels; any number, wrapped round the look's dressings.
    [[nodiscard]] glm::vec2 Window(FacadeLook look, glm::vec2 uv, int kind = 0, int dress = 0) const;
    /// Ways a look's rooms are dressed behind their windows: several for the homes of the old town, Meadowside and
    /// Linden and for Northgate's offices, one for the warehouses. A wall seen from afar shows its bays dressed by
    /// turns, as they are close by.
    static constexpr int kWindowDressings = 4;
    [[nodiscard]] static int WindowDressings(FacadeLook look);
    [[nodiscard]] glm::vec2 Door(FacadeLook look, int kind, glm::vec2 uv) const;
    /// A wall of a look's windows seen from afar, `kPatternColumns` bays by `kPatternRows` storeys with their rooms lit
    /// as `RoomLight` says: u and v run over the whole picture, v from the top storey (0) to the ground (1).
    [[nodiscard]] glm::vec2 WindowGrid(FacadeLook look, glm::vec2 uv, int kind = 0) const;
    /// How bright the room behind one window of the wall's picture is after dark, 0 for a dark one, up to 1: column
    /// from the left, row from the ground, both wrapping round the picture. A look's share of lit rooms is its own:
    /// the old town's are lit the most, the offices and warehouses the least.
    [[nodiscard]] static float RoomLight(FacadeLook look, int kind, int column, int row);
    /// The piece of `size` bays by storeys of the picture of lit and dark rooms that a wall shows: `wanted` (its
    /// corner, column and row from the ground, inside the picture), or the first one after it that has a lit room,
    /// so that no wall stands dark after dark.
    [[nodiscard]] static glm::ivec2 LitPiece(FacadeLook look, int kind, glm::ivec2 size, glm::ivec2 wanted);
    /// A crown's leaves, wrapped round it once: u round the crown, v from its foot (0) to its top (1).
    [[nodiscard]] glm::vec2 Leaves(glm::vec2 uv) const;
    /// What a shop's windows show: its goods (records, spectacles, papers and cards, tools, a chandler's ropes, toys,
    /// candles, clocks, jewels, bicycles, baskets among them), a café's room, a gym, a laundry's machines, a pet
    /// shop's tank and hutch, or the room of an office, a chemist's, a bank's hall, a shop of phones and screens or a
    /// travel agent's behind the glass. `Goods` is the gift shop's mixed wares.
    enum class ShopDisplay {
        Bakery,
        Books,
        Flowers,
        Fashion,
        Cafe,
        Grocer,
        Goods,
        Office,
        Chemist,
        Bank,
        Tech,
        Travel,
        Music,
        Optician,
        Papers,
        Hardware,
        Chandlery,
        Toys,
        Candles,
        Clocks,
        Jeweller,
        Bicycles,
        Gym,
        Laundry,
        Pets,
        Baskets
    };
    static constexpr int kDisplayKinds = 26;
    /// A bay of a shop front in the paint `kind`: a display window in a painted frame under the fascia, over a stall
    /// riser.
    [[nodiscard]] glm::vec2 ShopWindow(int kind, ShopDisplay display, glm::vec2 uv) const;
    /// The paint in which a front of the paint `kind` shows `display`, which its door and fascia take too: the rooms of
    /// offices, chemists, banks, shops of phones and travel agents stand behind navy, black and cream fronts alone, and
    /// any other paint shows them in navy; the trades from the hardware shop on come in three paints each;
    /// the other goods and cafés show in every paint.
    [[nodiscard]] static int PaintedFor(int kind, ShopDisplay display);
    static constexpr int kGreenShopFront = 0, kNavyShopFront = 1, kBlackShopFront = 3, kCreamShopFront = 4;
    /// The paint of a shop front of the paint `kind`, linear.
    [[nodiscard]] static glm::vec4 ShopPaint(int kind);
    /// What the shop of the `index`th sign sells, and its name.
    [[nodiscard]] static ShopDisplay SignDisplay(int index);
    [[nodiscard]] static std::string SignName(int index);
    /// The signs of the shops that the streets of a look's district keep, by index: each district's are its own,
    /// and its cafés are those that show a café's room.
    [[nodiscard]] static std::vector<int> SignsOf(FacadeLook look);
    /// The shop's glazed door between side lights, in the same paint and under the same fascia as its windows.
    [[nodiscard]] glm::vec2 ShopDoor(int kind, glm::vec2 uv) const;
    /// A striped canvas awning: u across its width, v from the wall (0) down the slope to its front, where the
    /// valance begins (`kAwningValance`), and down the valance to its hem (1).
    [[nodiscard]] glm::vec2 Awning(int kind, glm::vec2 uv) const;
    /// A moulded band under the eaves, drawn light for the trim's colour to tint: u along the wall, v from the top.
    [[nodiscard]] glm::vec2 Cornice(int kind, glm::vec2 uv) const;
    /// Where the glass of a look's window of `kind` lies in its picture, and where a door's leaf: left, top, right and
    /// bottom, as shares of the picture across and down from its top left corner. The old town's walls stand out
    /// round them close by, so that they sit back in reveals.
    [[nodiscard]] static glm::vec4 GlassIn(FacadeLook look, int kind);
    [[nodiscard]] static glm::vec4 DoorLeafIn(FacadeLook look);
    /// One storey of dressed stone blocks up a corner, drawn light for the trim's colour to tint: two blocks with
    /// their joints, u across the strip, v from the top.
    [[nodiscard]] glm::vec2 Quoins(glm::vec2 uv) const;
    /// One bay of an office's lobby behind storey-high glass in a dark frame, its hall lit: drawn as it is, for a
    /// white vertex colour.
    [[nodiscard]] glm::vec2 Lobby(glm::vec2 uv) const;
    /// One storey of a glazed tower's curtain wall, `kTowerBays` bays across, its rooms lit after dark in a pattern
    /// of its own for each of `kTowerBands` kinds: u across the bays, v from the ceiling (0) to the floor (1).
    [[nodiscard]] glm::vec2 TowerBand(int kind, glm::vec2 uv) const;
    static constexpr int kTowerBays = 8;
    static constexpr int kTowerBands = 5;
    /// A pitched roof's covering, for one whole slope: u along the eaves, v from the ridge (0) to the eaves (1).
    [[nodiscard]] glm::vec2 Roof(FacadeLook look, glm::vec2 uv) const;
    /// A shop's name board over its window, `kSignAspect` times as wide as it is high.
    [[nodiscard]] glm::vec2 Sign(int index, glm::vec2 uv) const;
    static constexpr float kSignAspect = 254.0f / 32.0f;
    /// The board that one of Northgate's shops hangs square to the street, its name in two lines: `kBladeAspect`
    /// times as wide as it is high.
    [[nodiscard]] glm::vec2 Blade(int index, glm::vec2 uv) const;
    static constexpr float kBladeAspect = 2.0f;
    /// The round sign that an old-town trader hangs square to the street, showing what the shop sells: a loaf, a
    /// book, a flower, a dress, a cup, an apple, or a key for other wares (and for what the old town does not sell).
    [[nodiscard]] glm::vec2 TradeSign(ShopDisplay display, glm::vec2 uv) const;
    /// What the trade sign of a shop of `display` shows: its own wares, or the key.
    [[nodiscard]] static ShopDisplay TradeSignShown(ShopDisplay display);
    /// The depot's name board, twelve times as wide as it is high.
    [[nodiscard]] glm::vec2 DepotSign(glm::vec2 uv) const;
    /// The round sign of a speed limit, km/h: one of `kLimits`, the nearest.
    [[nodiscard]] glm::vec2 LimitSign(int kph, glm::vec2 uv) const;
    static constexpr int kLimits[] = {30, 50, 70};
    /// The signs that tell the traffic what to do, each square but for the give-way triangle, which stands on its
    /// point inside its square: corners at (0.04, 0.08), (0.96, 0.08) and (0.5, 0.92), v from the top.
    enum class RoadSign { GiveWay, AheadOnly, NoEntry };
    [[nodiscard]] glm::vec2 TrafficSign(RoadSign sign, glm::vec2 uv) const;
    /// A street's name plate, 5.6 times as wide as it is high: one of the streets it was made with.
    [[nodiscard]] glm::vec2 StreetName(const std::string& street, glm::vec2 uv) const;
    static constexpr float kNamePlateAspect = 5.6f;
    /// A shipping container's corrugated long side (`end` false) or its doors: u along the face, v from the top.
    [[nodiscard]] glm::vec2 Container(bool end, glm::vec2 uv) const;
    [[nodiscard]] int SignCount() const { return static_cast<int>(signs.size()); }
    /// Where an untextured surface samples: plain white, so its vertex colour shows as it is.
    [[nodiscard]] glm::vec2 White() const { return white; }
    [[nodiscard]] Image Compose() const { return atlas.Compose(); }

private:
    Atlas atlas{2048, 2048};
    std::vector<std::string> signs;
    glm::vec2 white{0.0f};
};

/// The old town's setts, light for the vertex colour to tint, for a material of their own that repeats: rows of
/// stones of uneven width with dark joints between them, `kSettsTile` m a side.
[[nodiscard]] Image Setts();
inline constexpr float kSettsTile = 2.4f;  ///< m
/// m a side of the same picture where it is laid as the old town's pavement flags, some 40 by 50 cm each
inline constexpr float kFlagsTile = kSettsTile * 2.5f;
inline constexpr const char* kSettsFile = "CitySetts.png";

/// The old town's carriageways, cobbled in setts laid in arcs, light for the vertex colour to tint, for a material of
/// its own that repeats: scales of stones in rings with dark joints, two across and four along each `kSettsTile` m,
/// their arcs bulging along the street (v), so that a lane reads as setts down the street where rows of stones blur
/// into a plain grey.
[[nodiscard]] Image LaneSetts();
inline constexpr const char* kLaneSettsFile = "CityLaneSetts.png";

/// The streets' asphalt, light for the vertex colour to tint, for a material of its own that repeats: fine chippings
/// in a darker binder, mottled where it has worn and stained here and there, with a few cracks sealed in tar,
/// `kAsphaltTile` m a side. A cell's width is a whole number of tiles, so that the grain runs on from cell to cell.
[[nodiscard]] Image Asphalt();
inline constexpr float kAsphaltTile = 10.0f;  ///< m
inline constexpr const char* kAsphaltFile = "CityAsphalt.png";

/// The harbour's quay paving, light for the vertex colour to tint, for a material of its own that repeats: square
/// concrete slabs of a few shades with dark joints, some split in two, weathered and stained with oil and rust,
/// `kQuayTile` m a side.
[[nodiscard]] Image QuaySlabs();
inline constexpr float kQuayTile = 12.0f;   ///< m
inline constexpr int kQuaySlabsAcross = 4;  ///< slabs along each side of a tile
inline constexpr const char* kQuayFile = "CityQuay.png";

/// The grass of the lawns, verges and gardens, and of the land round the town, light for the vertex colour to tint,
/// for a material of its own that repeats: patches a metre or two across, some lusher and some drier and yellower,
/// a mottle of tufts a hand's breadth across and the blades in them, `kLawnTile` m a side. A cell's width is a whole
/// number of tiles. Its tones average exactly 1 / `kLawnGain`: the vertex colours of a textured lawn are raised by
/// that gain, so that a lawn is as bright near by as it is plain from afar.
[[nodiscard]] Image Lawn();
inline constexpr float kLawnTile = 10.0f;  ///< m
inline constexpr float kLawnGain = 1.4f;
inline constexpr const char* kLawnFile = "CityLawn.png";

/// One bay of one storey of a front as the far town shows it, for a material of its own that repeats: plain wall,
/// white for the vertex colour to tint, round a window whose glass (alpha below 1) shows a lit room after dark. Its
/// corner texel is wall, for what samples one plain colour.
[[nodiscard]] Image FarFronts();
inline constexpr const char* kFarFrontsFile = "CityFarFronts.png";

}  // namespace Bake
