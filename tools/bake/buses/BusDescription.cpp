/*
 * Turns one bus's source file into a checked BusDescription, then holds that description against
 * the game's text tables and its catalogue. ReadBusDescription drives the reading: each helper
 * takes one section, fills in part of the same description, and may use what earlier helpers
 * stored there as limits for its own values, so the order of the calls matters. A value that
 * breaks a rule is reported through the reader's Fail together with its key. The two Check
 * functions work on a finished description and gather their complaints in a list, so one run can
 * report several mismatches.
 */
#include "buses/BusDescription.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "kit/BakeError.h"
#include "kit/Source.h"

namespace Bake {

namespace {

constexpr size_t kMakerLetters = 10;  ///< the badge holds ten letters at its smaller size

/// The member `key` as one of `names`, in the order of the enumeration's members.
template <class E, size_t N>
E Choice(SourceReader& source, const char* key, const char* const (&names)[N], E fallback) {
    // An absent key gives the fallback, so callers pass the value the field already holds to keep
    // its default.
    if (!source.Has(key))
        return fallback;
    std::string value = source.Text(key);
    // The position in the list becomes the enumeration's value, so the names must stand in the
    // order of the members and the members must count up from 0 without gaps. Reordering one
    // without the other would quietly pick the wrong member.
    for (size_t i = 0; i < N; ++i)
        if (value == names[i])
            return static_cast<E>(i);
    // Joins the allowed names for the message: three names come out as "single", "split" or
    // "mask". Nothing is returned after Fail, so this function depends on Fail not coming back.
    std::string allowed;
    for (size_t i = 0; i < N; ++i)
        allowed += fmt::format("{}\"{}\"", i == 0 ? "" : (i + 1 == N ? " or " : ", "), names[i]);
    source.Fail(key, fmt::format("is \"{}\"; it is {}", value, allowed));
}

// Starts from the defaults of FaceDescription and passes each of them as the fallback, so a face
// section needs to name only what differs.
FaceDescription ReadFace(SourceReader face) {
    FaceDescription f;
    static const char* const headlights[] = {"twin", "cluster", "strip", "swept"};
    static const char* const grilles[] = {"none", "slats", "mesh", "bar"};
    static const char* const windscreens[] = {"single", "split", "mask"};
    static const char* const displays[] = {"wide", "split", "hood"};
    static const char* const lowers[] = {"primary", "secondary", "trim"};
    f.headlights = Choice(face, "headlights", headlights, f.headlights);
    f.grille = Choice(face, "grille", grilles, f.grille);
    f.windscreen = Choice(face, "windscreen", windscreens, f.windscreen);
    f.display = Choice(face, "display", displays, f.display);
    f.lower = Choice(face, "lower", lowers, f.lower);
    static const char* const leds[] = {"amber", "white"};
    f.leds = Choice(face, "leds", leds, f.leds);
    f.bow = face.Number("bow", 0.0f, 0.2f, f.bow);
    f.chin = face.Number("chin", 0.0f, 0.15f, f.chin);
    f.brow = face.Number("brow", 0.0f, 0.15f, f.brow);
    return f;
}

// The starting values come from the caller rather than from the type, because they depend on the
// engine; keys left out keep what was passed in.
ClusterDescription ReadCluster(SourceReader cluster, ClusterDescription c) {
    static const char* const rings[] = {"chrome", "bronze", "graphite", "red", "blue", "teal"};
    static const char* const faces[] = {"black", "navy", "brown", "green"};
    c.ring = Choice(cluster, "ring", rings, c.ring);
    c.face = Choice(cluster, "face", faces, c.face);
    return c;
}

// Works like ReadCluster: the caller passes in the cab to start from, and only the keys present
// change it.
CabDescription ReadCab(SourceReader cab, CabDescription c) {
    static const char* const tones[] = {"charcoal", "slate", "mocha", "navy", "moss"};
    static const char* const binnacles[] = {"hooded", "flat", "wide"};
    static const char* const switches[] = {"rockers", "keys", "toggles"};
    static const char* const edges[] = {"chrome", "ring", "matt"};
    c.tone = Choice(cab, "tone", tones, c.tone);
    c.binnacle = Choice(cab, "binnacle", binnacles, c.binnacle);
    c.switches = Choice(cab, "switches", switches, c.switches);
    c.edges = Choice(cab, "edges", edges, c.edges);
    return c;
}

RoofDressDescription ReadRoofDress(SourceReader roof) {
    RoofDressDescription r;
    static const char* const finishes[] = {"grey", "pale", "graphite"};
    static const char* const fans[] = {"row", "pairs", "grille"};
    static const char* const edges[] = {"rounded", "square"};
    r.finish = Choice(roof, "finish", finishes, r.finish);
    r.fans = Choice(roof, "fans", fans, r.fans);
    r.edges = Choice(roof, "edges", edges, r.edges);
    return r;
}

// Needs the window heights and the decks settled in d, so it must run after ReadShape.
BodyLines ReadLines(SourceReader body, const BusDescription& d) {
    BodyLines b;
    static const char* const pillars[] = {"dark", "painted"};
    static const char* const arches[] = {"round", "square"};
    static const char* const rears[] = {"window", "tower", "glass"};
    static const char* const liveries[] = {"belt", "full", "cap"};
    b.frontDome = body.Number("frontDome", 0.0f, 0.35f, b.frontDome);
    b.domeLength = body.Number("domeLength", 1.0f, 6.0f, b.domeLength);
    b.rearTower = body.Number("rearTower", 0.0f, 0.35f, b.rearTower);
    b.towerLength = body.Number("towerLength", 1.0f, 4.0f, b.towerLength);
    b.rearRise = body.Number("rearRise", 0.0f, 0.35f, b.rearRise);
    b.pillars = Choice(body, "pillars", pillars, b.pillars);
    b.pillarWidth = body.Number("pillarWidth", 0.06f, 0.3f, b.pillarWidth);
    b.arches = Choice(body, "arches", arches, b.arches);
    b.rear = Choice(body, "rear", rears, b.rear);
    b.livery = Choice(body, "livery", liveries, b.livery);
    // When both are set on a double-decker, the message names frontDome, the first of the two.
    if (d.TwoDecks() && (b.frontDome > 0.0f || b.rearTower > 0.0f))
        body.Fail(b.frontDome > 0.0f ? "frontDome" : "rearTower", "is for one deck; a double-decker's roof stays level");
    // The rise lifts the lower edge of the rear windows, and half a metre must remain up to
    // windowTop. With windows from 1.4 to 2.1 m, a rise of 0.25 gives 1.65, over the limit of 1.6,
    // and fails although 0.25 is within the key's own range.
    if (d.windowBottom + b.rearRise > d.windowTop - 0.5f)
        body.Fail("rearRise", "leaves the rear windows less than half a metre of glass");
    return b;
}

TailDescription ReadTail(SourceReader tail, const BusDescription& d) {
    TailDescription t;
    static const char* const windows[] = {"wide", "narrow", "split", "shallow"};
    static const char* const lamps[] = {"stack", "tall", "round", "bar", "block"};
    static const char* const grilles[] = {"slats", "mesh", "louvres", "none"};
    static const char* const bumpers[] = {"band", "deep", "painted"};
    static const char* const plates[] = {"bumper", "lid"};
    static const char* const displays[] = {"housing", "bright", "flush", "glass"};
    t.window = Choice(tail, "window", windows, t.window);
    t.lamps = Choice(tail, "lamps", lamps, t.lamps);
    // The fallback depends on the engine: an electric bus that leaves the key out gets no grille,
    // while one that asks for a grille is caught by the check below.
    t.grille = Choice(tail, "grille", grilles, d.engine == BusDescription::Engine::Electric ? TailDescription::Grille::None : t.grille);
    t.bumper = Choice(tail, "bumper", bumpers, t.bumper);
    t.plate = Choice(tail, "plate", plates, t.plate);
    t.display = Choice(tail, "display", displays, t.display);
    if (d.engine == BusDescription::Engine::Electric && t.grille != TailDescription::Grille::None)
        tail.Fail("grille", "is for a combustion engine; an electric bus has nothing to cool through its lid");
    // The checks from here on compare the tail with the rear chosen in the body section, or with
    // its default when the file has no body section.
    if (d.lines.rear == BodyLines::Rear::Tower && t.window != TailDescription::Window::Wide)
        tail.Fail("window", "is for a rear window; an engine tower has none");
    if (d.lines.rear == BodyLines::Rear::Glass && t.window == TailDescription::Window::Shallow)
        tail.Fail("window", "is shallow, but a glass tail runs down to the lamps");
    if (d.lines.rear == BodyLines::Rear::Tower && t.display == TailDescription::Display::Glass)
        tail.Fail("display", "is behind the glass, but an engine tower has no rear window");
    if (d.TwoDecks() && t.display == TailDescription::Display::Glass)
        tail.Fail("display", "is behind the glass already on a double-decker");
    return t;
}

// Serves both halves of a bendy bus: the caller passes the physics section for the front and its
// "rear" member for the other half, so both obey the same limits.
BodyPhysics ReadPhysics(const SourceReader& source, float wheelRadius) {
    BodyPhysics out;
    out.mass = source.Number("mass", 2000.0f, 30000.0f);
    SourceReader collider = source.At("collider");
    out.size = collider.Vector("size", {1.5f, 1.0f, 2.0f}, {2.65f, 4.6f, 20.0f});
    out.centre = collider.Vector("centre", {-0.5f, 0.3f, -12.0f}, {0.5f, 3.5f, 12.0f});
    // Only the wheels may meet the road: the box keeps clear of their lower half.
    const float bottom = out.centre.y - out.size.y / 2;
    // The bottom of the box is its centre less half its height, and it may not lie below half the
    // wheel's radius. For a radius of 0.5 the limit is 0.25 m: a box 2.8 high centred at 1.7 ends
    // at 0.3 and passes, centred at 1.6 it ends at 0.2 and fails.
    if (bottom < wheelRadius * 0.5f)
        collider.Fail("centre",
                      fmt::format("puts the box's bottom at {:.2f} m, where it meets the road before the wheels; keep it over {:.2f} m",
                                  bottom, wheelRadius * 0.5f));
    return out;
}

/// The size and, for a bendy bus, where it bends and its rear axle stand.
void ReadSize(const SourceReader& source, BusDescription& d) {
    // Runs before the other sections, since the length, width, height, axles and wheel radius read
    // here set limits for the physics, shape, doors and roof units.
    SourceReader size = source.At("size");
    d.length = size.Number("length", 8.0f, 18.75f);
    d.width = size.Number("width", 2.2f, 2.65f);
    d.height = size.Number("height", 2.7f, 4.4f);
    d.wheelbase = size.Number("wheelbase", 3.5f, 7.5f);
    d.track = size.Number("track", 1.7f, 2.2f);
    d.wheelRadius = size.Number("wheelRadius", 0.35f, 0.6f);
    d.frontOverhang = size.Number("frontOverhang", 1.5f, 3.5f);
    d.floorHeight = size.Number("floorHeight", 0.25f, 0.9f, d.floorHeight);
    // The sum is the rear axle's distance from the front plus 1 m. An 8 m bus with an overhang of
    // 2.5 can have a wheelbase of 4.5 at most. On a bendy bus this is the second axle, ahead of
    // the joint.
    if (d.frontOverhang + d.wheelbase + 1.0f > d.length)
        size.Fail("wheelbase", "leaves less than 1 m behind the rear axle");
    // Leaves 0.15 m on each side between the track and the body: a track of 2.2 in a width of 2.4
    // fails.
    if (d.track + 0.3f > d.width)
        size.Fail("track", "puts the tyres outside the body");
    // Without this section joint and rearAxle keep their defaults; a joint above zero is what the
    // later steps take as the sign of a bendy bus.
    if (source.Has("articulation")) {
        SourceReader joint = source.At("articulation");
        // The joint lies at least 1 m behind the second axle and 5 m before the tail. As the rear
        // axle needs 3.5 m after the joint and 1.5 m before the tail, those 5 m guarantee it a
        // place. On an 18 m bus with a joint at 10, the axle may stand from 13.5 to 16.5 m.
        d.joint = joint.Number("joint", d.frontOverhang + d.wheelbase + 1.0f, d.length - 5.0f);
        d.rearAxle = joint.Number("rearAxle", d.joint + 3.5f, d.length - 1.5f);
    }
}

/// The windows' heights, the rounding of the body and the rake of the windscreen.
void ReadShape(const SourceReader& source, BusDescription& d) {
    SourceReader shape = source.At("shape");
    d.windscreenRake = shape.Number("windscreenRake", 0.0f, 25.0f, d.windscreenRake);
    d.windscreenBottom = shape.Number("windscreenBottom", 0.6f, 1.4f, d.windscreenBottom);
    d.windowBottom = shape.Number("windowBottom", 0.9f, 1.6f, d.windowBottom);
    // The upper limit follows the height, so ReadSize must have run.
    d.windowTop = shape.Number("windowTop", 1.8f, d.height - 0.35f, d.windowTop);
    // Either key brings in the upper deck, and then both are read without a fallback. The bottom
    // is read first because it sets the lowest top. On a 4 m bus with windowTop at 2.2, the bottom
    // may lie from 2.6 to 3.0; a bottom of 2.7 allows a top from 3.3 to 3.7.
    if (shape.Has("upperWindowBottom") || shape.Has("upperWindowTop")) {
        d.upperWindowBottom = shape.Number("upperWindowBottom", d.windowTop + 0.4f, d.height - 1.0f);
        d.upperWindowTop = shape.Number("upperWindowTop", d.upperWindowBottom + 0.6f, d.height - 0.3f);
    } else if (d.height > 3.4f) {
        source.At("size").Fail("height", "is for two decks; give the shape its upperWindowBottom and upperWindowTop");
    }
    d.windowPitch = shape.Number("windowPitch", 0.8f, 2.5f, d.windowPitch);
    d.planRadius = shape.Number("planRadius", 0.05f, 0.45f, d.planRadius);
    d.noseRadius = shape.Number("noseRadius", 0.05f, 0.6f, d.noseRadius);
    d.roofRadius = shape.Number("roofRadius", 0.05f, 0.45f, d.roofRadius);
    // The arch needs 0.56 m above the wheel's radius and another 0.1 m below the glass, so a
    // radius of 0.5 asks for windowBottom of about 1.16 m or more.
    if (d.wheelRadius + 0.56f > d.windowBottom - 0.1f)
        shape.Fail("windowBottom", "leaves no room for the wheel arches below the window band");
}

void ReadColours(const SourceReader& colours, BusDescription& d) {
    // The seven colours are read without fallbacks, unlike the optional choices of shape and
    // dress.
    d.primary = colours.Colour("primary");
    d.secondary = colours.Colour("secondary");
    d.trim = colours.Colour("trim");
    d.interior = colours.Colour("interior");
    d.floor = colours.Colour("floor");
    d.seat = colours.Colour("seat");
    d.poles = colours.Colour("poles");
}

/// The doors, front to rear, none over an axle, into a corner, into the bellows or into another.
void ReadDoors(const SourceReader& doors, BusDescription& d) {
    // Needs the size and the nose radius in d, so it comes after ReadSize and ReadShape. Positions
    // are metres from the front of the bus.
    if (doors.Size() < 2 || doors.Size() > 4)
        doors.Fail("", fmt::format("holds {} doors; a bus has 2 to 4", doors.Size()));
    static const char* const kinds[] = {"swing", "slide"};
    for (size_t i = 0; i < doors.Size(); ++i) {
        SourceReader door = doors.At(i);
        DoorDescription out;
        out.centre = door.Number("centre", 0.6f, d.length - 0.6f);
        out.width = door.Number("width", 0.7f, 1.6f);
        out.kind = Choice(door, "kind", kinds, out.kind);
        float front = out.centre - out.width / 2, rear = out.centre + out.width / 2;
        // A door clashes when its span overlaps the wheel's radius plus 0.12 m on either side of
        // the axle. With an axle at 2.7 and a radius of 0.5, the span from 2.08 to 3.32 is barred:
        // a door 1.3 wide centred at 1.4 ends at 2.05 and fits, at 1.5 it ends at 2.15 and fails.
        for (float axle : {d.frontOverhang, d.frontOverhang + d.wheelbase})
            if (rear > axle - d.wheelRadius - 0.12f && front < axle + d.wheelRadius + 0.12f)
                door.Fail("centre", fmt::format("puts the door over the axle at {} m", axle));
        // Each door is compared only with the one before it, which suffices because the list must
        // run front to rear. At least 0.4 m stays between them, so after a door ending at 2.05 the
        // next begins at 2.45 or later.
        if (!d.doors.empty() && front < d.doors.back().centre + d.doors.back().width / 2 + 0.4f)
            door.Fail("centre", "overlaps the door before it; list doors front to rear");
        if (front < d.noseRadius + 0.1f || rear > d.length - d.noseRadius - 0.1f)
            door.Fail("centre", "puts the door into the rounded corner");
        // Bars half a metre on either side of the joint. The test on joint keeps a rigid bus out
        // of this check and the next, where joint and rearAxle have no meaning.
        if (d.joint > 0.0f && rear > d.joint - 0.5f && front < d.joint + 0.5f)
            door.Fail("centre", "puts the door into the bellows");
        if (d.joint > 0.0f && rear > d.rearAxle - d.wheelRadius - 0.12f && front < d.rearAxle + d.wheelRadius + 0.12f)
            door.Fail("centre", fmt::format("puts the door over the axle at {} m", d.rearAxle));
        // Added only after the checks, so that back() above is still the door ahead and not this
        // one.
        d.doors.push_back(out);
    }
}

void ReadRoofUnits(const SourceReader& units, BusDescription& d) {
    static const char* const kinds[] = {"box", "tanks", "batteries"};
    // The list may be empty, and the units keep the order of the file. Their limits come from the
    // body's length and width, read earlier.
    for (size_t i = 0; i < units.Size(); ++i) {
        SourceReader unit = units.At(i);
        RoofUnitDescription out;
        out.kind = Choice(unit, "kind", kinds, out.kind);
        out.centre = unit.Number("centre", 0.5f, d.length - 0.5f);
        out.length = unit.Number("length", 0.3f, 5.0f);
        out.width = unit.Number("width", 0.3f, d.width - 0.3f);
        out.height = unit.Number("height", 0.03f, 0.5f);
        d.roofUnits.push_back(out);
    }
}

/// The dress of the roof, the body's lines, the tail and the cockpit; an electric bus has no grille at the back and
/// its own cockpit colours unless the file says otherwise.
void ReadDress(const SourceReader& source, BusDescription& d) {
    if (source.Has("roof"))
        d.roof = ReadRoofDress(source.At("roof"));
    // The body's lines go before the tail because ReadTail checks its window and display against
    // them.
    if (source.Has("body"))
        d.lines = ReadLines(source.At("body"), d);
    if (source.Has("tail"))
        d.tail = ReadTail(source.At("tail"), d);
    else if (d.engine == BusDescription::Engine::Electric)
        d.tail.grille = TailDescription::Grille::None;
    // The electric colours are set before the section is read, so they become its fallbacks. An
    // electric bus that gives only a black face still gets the blue ring. The cab below follows
    // the same pattern; swapping the two steps would overwrite the file's choices.
    if (d.engine == BusDescription::Engine::Electric)
        d.cluster = {ClusterDescription::Ring::Blue, ClusterDescription::Face::Navy};
    if (source.Has("cluster"))
        d.cluster = ReadCluster(source.At("cluster"), d.cluster);
    if (d.engine == BusDescription::Engine::Electric)
        d.cab = {CabDescription::Tone::Slate, CabDescription::Binnacle::Hooded, CabDescription::Switches::Rockers,
                 CabDescription::Edges::Ring};
    if (source.Has("cab"))
        d.cab = ReadCab(source.At("cab"), d.cab);
}

}  // namespace

BusDescription ReadBusDescription(const std::filesystem::path& path) {
    SourceReader source(path);
    BusDescription d;
    d.name = source.Text("name");
    // The name must equal the file's stem, because the checks below use it to find this bus in the
    // text tables and the catalogue.
    if (d.name != path.stem().string())
        source.Fail("name", fmt::format("is \"{}\" but the file is named after \"{}\"", d.name, path.stem().string()));
    d.maker = source.Text("maker");
    if (d.maker.empty() || d.maker.size() > kMakerLetters)
        source.Fail("maker", fmt::format("needs 1 to {} letters to fit the badge, not {}", kMakerLetters, d.maker.size()));
    d.destination = source.Text("destination", d.destination);
    static const char* const engines[] = {"diesel", "gas", "electric"};
    // The engine is settled early since the defaults and checks in ReadDress depend on it.
    d.engine = Choice(source, "engine", engines, d.engine);
    ReadSize(source, d);
    SourceReader physics = source.At("physics");
    d.physics = ReadPhysics(physics, d.wheelRadius);
    // The rear half has its own mass and box, asked for only when ReadSize found a joint.
    if (d.joint > 0.0f)
        d.rearPhysics = ReadPhysics(physics.At("rear"), d.wheelRadius);
    ReadShape(source, d);
    if (source.Has("face"))
        d.face = ReadFace(source.At("face"));
    ReadColours(source.At("colours"), d);
    ReadDoors(source.At("doors"), d);
    if (source.Has("roofUnits"))
        ReadRoofUnits(source.At("roofUnits"), d);
    ReadDress(source, d);
    d.wheelSpokes = source.Integer("wheelSpokes", 2, 4, d.wheelSpokes);
    d.triangleBudget = source.Integer("triangleBudget", 1000, 30000, d.triangleBudget);
    return d;
}

std::vector<std::string> CheckMakerAgainstTexts(const BusDescription& bus, const std::filesystem::path& textFolder) {
    std::vector<std::string> errors;
    std::error_code error;
    // A folder that isn't there gives an empty list, not an error. The overload with an error code
    // keeps a failed lookup from throwing.
    if (!std::filesystem::is_directory(textFolder, error))
        return errors;
    for (const auto& language : std::filesystem::directory_iterator(textFolder)) {
        // An entry without this file is skipped, which also passes over plain files lying in the
        // folder.
        const auto file = language.path() / "BusData.json";
        if (!std::filesystem::exists(file, error))
            continue;
        std::ifstream in(file);
        // With exceptions turned off, broken JSON yields a discarded value, which is not an object
        // and so falls to the next check.
        auto table = nlohmann::json::parse(in, nullptr, false);
        if (!table.is_object())
            continue;  // the tables' own check names a damaged file
        for (const char* part : {"_NameFull", "_ManufactureName"}) {
            // For a bus named Atlas the keys are BusData_Atlas_NameFull and
            // BusData_Atlas_ManufactureName.
            const std::string key = "BusData_" + bus.name + part;
            auto text = table.find(key);
            if (text == table.end() || !text->is_string())
                continue;  // a missing key is named by the tables' own check
            // The space after the maker makes it match as a whole word: with the maker Norda,
            // "Norda 12" passes and "Nordal 12" does not.
            if (!text->get<std::string>().starts_with(bus.maker + " "))
                errors.push_back(fmt::format("{}: {}: \"{}\" does not begin with the bus's maker \"{}\"", file.string(), key,
                                             text->get<std::string>(), bus.maker));
        }
    }
    return errors;
}

std::vector<std::string> CheckEngineAgainstCatalogue(const BusDescription& bus, const std::filesystem::path& catalogue) {
    std::vector<std::string> errors;
    std::error_code error;
    if (!std::filesystem::exists(catalogue, error))
        return errors;
    std::ifstream in(catalogue);
    auto data = nlohmann::json::parse(in, nullptr, false);
    // A catalogue that can't be parsed or has no busData array yields no complaints. The order of
    // the tests matters, as data["busData"] on an object without that key would insert a null.
    if (!data.is_object() || !data.contains("busData") || !data["busData"].is_array())
        return errors;
    // The catalogue's own spelling for each engine; gas is written CNG there.
    const char* expected = bus.engine == BusDescription::Engine::Electric ? "Electric"
                           : bus.engine == BusDescription::Engine::Gas    ? "CNG"
                                                                          : "Diesel";
    // The loop doesn't stop at the first match, so several records naming the same bus are each
    // checked, and the index in the message tells them apart. A bus with no record gives no
    // complaint.
    for (size_t i = 0; i < data["busData"].size(); ++i) {
        const auto& record = data["busData"][i];
        if (!record.is_object() || record.value("assetReference", "") != bus.name)
            continue;
        // A record without an engine, or with one that isn't text, counts as Diesel: it passes for
        // a diesel bus and is reported for a gas or electric one.
        const std::string engine = record.contains("busEngineType") && record["busEngineType"].is_string()
                                       ? record["busEngineType"].get<std::string>()
                                       : std::string("Diesel");
        if (engine != expected)
            errors.push_back(fmt::format("{}: busData[{}].busEngineType: \"{}\" but the bus file gives {} an engine that is \"{}\"",
                                         catalogue.string(), i, engine, bus.name, expected));
    }
    return errors;
}

}  // namespace Bake
