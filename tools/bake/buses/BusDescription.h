#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace Bake {

/// A passenger door. Positions along the bus are measured from its front end, in metres.
struct DoorDescription {
    float centre = 1.3f;  ///< m from the front end
    float width = 1.2f;   ///< m, both leaves together
    enum class Kind { Swing, Slide } kind = Kind::Swing;
};

/// A unit on the roof: air conditioning, the engine's cooling, a gas bus's tanks or an electric bus's batteries.
struct RoofUnitDescription {
    /// An air-conditioning fairing with fans and grilles; a long fairing over gas cylinders whose ends show in its tail's
    /// grille; flat ribbed battery packs.
    enum class Kind { Box, Tanks, Batteries } kind = Kind::Box;
    float centre = 5.0f;   ///< m from the front end
    float length = 2.5f;   ///< m
    float width = 1.8f;    ///< m
    float height = 0.25f;  ///< m
};

/// How the maker builds its roof units, so that from the chase camera, which sees the roof most, each maker's roof
/// is its own whatever the units are.
struct RoofDressDescription {
    /// The housings' finish: a mid grey; a pale grey; a dark graphite.
    enum class Finish { Grey, Pale, Graphite } finish = Finish::Grey;
    /// The air conditioning's fans on its lid: in a row along it; side by side in pairs; none, a long honeycomb
    /// intake over the lid instead.
    enum class Fans { Row, Pairs, Grille } fans = Fans::Row;
    /// The housings' edges: softly rounded, or squared off.
    enum class Edges { Rounded, Square } edges = Edges::Rounded;
};

/// The bus's face: how the front is shaped and dressed, so that each model is known by its front alone.
struct FaceDescription {
    /// Round pairs; a rectangular cluster in a dark housing; a slim light bar across the nose; tall lamps swept up
    /// the front corners.
    enum class Headlights { Twin, Cluster, Strip, Swept } headlights = Headlights::Cluster;
    /// Between the lamps: nothing; bright slats; a dark mesh panel; one bright bar with the badge.
    enum class Grille { None, Slats, Mesh, Bar } grille = Grille::Slats;
    /// One pane; two panes with a centre pillar; one pane running down into a black glass mask round the lamps.
    enum class Windscreen { Single, Split, Mask } windscreen = Windscreen::Single;
    /// One display across the top; a route number box beside the text; the display in a hood over the windscreen.
    enum class Display { Wide, Split, Hood } display = Display::Wide;
    /// The colour of the displays' lit LEDs.
    enum class Leds { Amber, White } leds = Leds::Amber;
    /// The colour below the windscreen: the main colour, the second one, or dark trim.
    enum class Lower { Primary, Secondary, Trim } lower = Lower::Primary;
    float bow = 0.06f;  ///< m, how far the nose's middle stands out in front of its corners
    float chin = 0.0f;  ///< m, how far the lower front leans out past the windscreen's foot
    float brow = 0.0f;  ///< m, how far the roof's front edge overhangs the windscreen's top
};

/// The body's own lines beyond its size and face: where the roof rises, how the window line runs, how the pillars
/// and arches are drawn and how the tail is closed, so that each model is known by its outline too.
struct BodyLines {
    float frontDome = 0.0f;    ///< m, how far the roof rises towards the front, over the display in the brow
    float domeLength = 3.0f;   ///< m from the front end over which the dome rises
    float rearTower = 0.0f;    ///< m, how far the roof steps up over the engine at the tail
    float towerLength = 2.6f;  ///< m from the rear end that the tower covers
    /// m, how much higher the windows' foot runs behind the last axle, over the raised floor at the tail.
    float rearRise = 0.0f;
    /// Dark pillars make one flush band of glass; painted ones, in the second colour, frame each pane apart.
    enum class Pillars { Dark, Painted } pillars = Pillars::Dark;
    float pillarWidth = 0.12f;  ///< m
    /// Round wheel arches, or flat-topped ones with rounded corners.
    enum class Arches { Round, Square } arches = Arches::Round;
    /// The tail: a big rear window; an engine tower with louvres and no window; or glass down to the lamps.
    enum class Rear { Window, Tower, Glass } rear = Rear::Window;
    /// How the maker lays its two colours, which the company's own take over in the game: the main one up to the
    /// windows with a band of the second under them, and a roof of the second; the main one all over but for the
    /// roof's top, with no band; or the belt's layout under a roof in the main colour, whose units stay in the
    /// second. The chase camera sees the roof and the tail most, and there the layouts differ most. The company's
    /// lettering stands on the main colour in each.
    enum class Livery { Belt, Full, Cap } livery = Livery::Belt;
};

/// The tail's dress, so that each model is known from behind, where the chase camera sees it most. A maker's
/// models share their habits here as they do in the face.
struct TailDescription {
    /// The rear window: across the whole tail; a smaller pane in a wide painted frame; two panes either side of a
    /// centre pillar; a shallow pane high under the roof, over a tall engine lid.
    enum class Window { Wide, Narrow, Split, Shallow } window = Window::Wide;
    /// The lamps: lenses stacked on each corner; slim columns up the corners to the window's top; round lenses in
    /// pairs in a bright ring; a red light bar across the tail between short corner clusters; wide clusters with
    /// their lenses side by side.
    enum class Lamps { Stack, Tall, Round, Bar, Block } lamps = Lamps::Stack;
    /// How the engine breathes through its lid: bright slats; a dark honeycomb panel; upright louvres at both ends of
    /// the lid; nothing (an electric bus's default).
    enum class Grille { Slats, Mesh, Louvres, None } grille = Grille::Slats;
    /// The bumper: one dark band; a deep band with a rubber strip and the plate set into it; a band in the body's
    /// colour with dark rubber corners.
    enum class Bumper { Band, Deep, Painted } bumper = Bumper::Band;
    /// Where the number plate sits: on the bumper's face, or up on the engine lid in a lit recess.
    enum class Plate { Bumper, Lid } plate = Plate::Bumper;
    /// The rear route number: in a housing over the window, its rim dark or bright, or set flush in the band with no
    /// rim at all; or behind the top of the glass.
    enum class Display { Housing, Bright, Flush, Glass } display = Display::Housing;
};

/// The instrument cluster's dress, so that each maker's cab is its own: the dials' rings and their faces. A
/// combustion bus's default is chrome on black, an electric one's blue on navy.
struct ClusterDescription {
    enum class Ring { Chrome, Bronze, Graphite, Red, Blue, Teal } ring = Ring::Chrome;
    enum class Face { Black, Navy, Brown, Green } face = Face::Black;
};

/// The cab's dress round the dials, so that each maker's cockpit is its own at a glance from the seat. A combustion
/// bus's default is charcoal with chrome edges, an electric one's slate with its edges in the dials' ring colour.
struct CabDescription {
    /// The mouldings' colour, always dark so that the windscreen mirrors none of it: a neutral charcoal; a cool
    /// blue-grey slate; a warm brown; a deep navy; a grey-green.
    enum class Tone { Charcoal, Slate, Mocha, Navy, Moss } tone = Tone::Charcoal;
    /// Over the dials: a cowl arched over them; a low straight brow; a wide squared pod out to the vents.
    enum class Binnacle { Hooded, Flat, Wide } binnacle = Binnacle::Hooded;
    /// Along the switch panel's top: six rocker switches; four wide keys with their lamps in them; eight toggles.
    enum class Switches { Rockers, Keys, Toggles } switches = Switches::Rockers;
    /// The bright edges along the shelves and round the instruments: chrome; the dials' ring colour; none.
    enum class Edges { Chrome, Ring, Matt } edges = Edges::Chrome;
};

/// How a part of the bus weighs and meets the world: its mass and its collider's box. Kept apart from the look, so that
/// reshaping the model leaves every drive as it was.
struct BodyPhysics {
    float mass = 12000.0f;   ///< kg
    glm::vec3 size{0.0f};    ///< m, the box's width, height and length
    glm::vec3 centre{0.0f};  ///< m, the box's middle: from the origin, or from the joint for an articulated rear part
};

/// Everything that makes one rigid bus model, read from assets/buses/NAME.json.
struct BusDescription {
    std::string name;                       ///< the model, e.g. "Aldern12"; also the output's name
    std::string maker;                      ///< the invented maker, shown on the badge; short enough to fit it
    std::string destination = "1 HARBOUR";  ///< what the factory display shows
    /// What drives it: a combustion engine has a tailpipe under the tail, an electric one none.
    enum class Engine { Diesel, Gas, Electric } engine = Engine::Diesel;

    float length = 12.0f;            ///< m, bumper to bumper
    float width = 2.55f;             ///< m, body without mirrors
    float height = 3.05f;            ///< m, roof without roof units
    float wheelbase = 6.0f;          ///< m
    float track = 2.1f;              ///< m, between the tyres' middles
    float wheelRadius = 0.48f;       ///< m
    float frontOverhang = 2.7f;      ///< m, front end to front axle
    float floorHeight = 0.36f;       ///< m, floor at the doors
    float skirtHeight = 0.3f;        ///< m, lowest edge of the body
    float windscreenRake = 8.0f;     ///< degrees from upright
    float windscreenBottom = 1.02f;  ///< m
    float windowBottom = 1.16f;      ///< m, the dark window band on the sides
    float windowTop = 2.42f;         ///< m
    float windowPitch = 1.45f;       ///< m, roughly one pane and its pillar
    float planRadius = 0.28f;        ///< m, corners seen from above (across)
    float noseRadius = 0.42f;        ///< m, corners seen from above (along), and the front of the roof
    float roofRadius = 0.3f;         ///< m, the roof's long edges

    glm::vec3 primary{0.1f, 0.4f, 0.5f};  ///< linear; the factory's main colour
    glm::vec3 secondary{0.9f};            ///< linear; roof and belt line
    glm::vec3 trim{0.02f};                ///< linear; window band, bumpers
    glm::vec3 interior{0.6f};             ///< linear; walls and ceiling
    glm::vec3 floor{0.1f};                ///< linear
    glm::vec3 seat{0.1f, 0.2f, 0.5f};     ///< linear; cushions
    glm::vec3 poles{0.9f, 0.6f, 0.05f};   ///< linear

    /// Articulated buses: where the turntable sits and where the rear axle is, m from the front end; 0 for a rigid
    /// bus. `wheelbase` is then the front part's, from the front axle to the middle one.
    float joint = 0.0f;
    float rearAxle = 0.0f;
    /// Double-deckers: the upper deck's window band, m; 0 for one deck.
    float upperWindowBottom = 0.0f;
    float upperWindowTop = 0.0f;
    [[nodiscard]] bool TwoDecks() const { return upperWindowTop > 0.0f; }

    BodyPhysics physics;      ///< the whole bus, or an articulated bus's front part
    BodyPhysics rearPhysics;  ///< an articulated bus's rear part

    FaceDescription face;
    BodyLines lines;
    TailDescription tail;
    ClusterDescription cluster;  ///< the maker's dials
    CabDescription cab;          ///< the maker's cockpit round them
    std::vector<DoorDescription> doors;
    std::vector<RoofUnitDescription> roofUnits;
    RoofDressDescription roof;   ///< the maker's way with them
    int wheelSpokes = 3;         ///< the steering wheel's, 2 to 4, as the drive's on-screen wheel shows it
    int triangleBudget = 12000;  ///< nearest level, whole model
};

/// Reads and checks a description; a wrong member throws a BakeError naming the file and the member.
[[nodiscard]] BusDescription ReadBusDescription(const std::filesystem::path& path);

/// The badge's letters come from the bus file and the screens' names from the string tables: each language's full
/// name ("BusData_NAME_NameFull") and maker ("BusData_NAME_ManufactureName") must begin with the bus file's maker.
/// Returns one message for each text at fault, naming the table and the key; none when all agree or when there are
/// no tables.
[[nodiscard]] std::vector<std::string> CheckMakerAgainstTexts(const BusDescription& bus, const std::filesystem::path& textFolder);

/// The bus file's engine shapes the model (an electric one has no tailpipe) and the catalogue's record
/// ("busEngineType" of the entry whose "assetReference" is the bus) what the game does with it: its cockpit, its
/// sound. Returns a message naming the catalogue and the entry when they disagree; none when they agree or when the
/// catalogue or the record is missing (the game names those).
[[nodiscard]] std::vector<std::string> CheckEngineAgainstCatalogue(const BusDescription& bus, const std::filesystem::path& catalogue);

}  // namespace Bake
