// What the bus maker prints into its atlas: dials, the cab's panels and screens, badges, emblems and grilles.

#include "buses/BusMaker.h"

#include <cctype>

#include <fmt/format.h>

namespace Bake {

std::vector<DialLabel> DialLabels(int bottom, int top, int step) {
    std::vector<DialLabel> labels;
    for (int value = bottom; value <= top; ++value)
        if (value % step == 0)
            labels.push_back({value, std::to_string(value)});  // with its sign below zero, so that the charging band reads back
    return labels;
}

}  // namespace Bake

namespace Bake::Buses {

void BusMaker::Atlas() {
    Gauge("Speed", 0, 120, 20, 0);
    if (Electric()) {
        // The motor's power in kW, and back below zero as it brakes; the battery's charge in place of fuel.
        Gauge("Power", -kRegenerationKw, kPowerKw, 100, 0);
        SmallGauge("Charge", {0.2f, 0.8f, 0.35f});
    } else {
        Gauge("Rpm", 0, 30, 5, 25);
        SmallGauge("Fuel", {0.9f, 0.6f, 0.05f});
    }
    SmallGauge("Heat", {0.2f, 0.5f, 1.0f});
    // A dark honeycomb for a mesh grille, kGrilleAspect times as wide as it is high.
    Image grille(128, 32, {0.12f, 0.125f, 0.13f, 1.0f});
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 22; ++col)
            grille.FillCircle(3.0f + static_cast<float>(col) * 5.8f + (row % 2 ? 2.9f : 0.0f), 3.0f + static_cast<float>(row) * 5.2f, 2.2f,
                              {0.005f, 0.005f, 0.006f, 1.0f});
    atlas.Add("Grille", grille);
    RoofFans();
    CockpitPanels();
    CabVents();
    Image badge(128, 24, glm::vec4(0.0f));
    // Large letters where the name fits, smaller ones, centred on the plate, for a long name.
    const int scale = Image::TextWidth(d.maker, 3) <= 124 ? 3 : 2;
    const int w = Image::TextWidth(d.maker, scale);
    const int top = (24 - 7 * scale) / 2;
    badge.Text((128 - w) / 2, top, d.maker, scale, {0.85f, 0.87f, 0.9f, 1.0f});
    atlas.Add("Badge", badge);
    Emblem();
    RearPictures();
    CondenserGrilles();
}

void BusMaker::Emblem() {
    Image emblem(64, 64, glm::vec4(0.0f));
    unsigned sum = 0;
    for (char c : d.maker)
        sum += static_cast<unsigned char>(c);
    const int shape = static_cast<int>(sum % 4);
    const glm::vec4 inner{0.04f, 0.045f, 0.06f, 1.0f};
    auto chrome = [](int y) { return glm::vec4(glm::vec3(glm::mix(0.9f, 0.42f, static_cast<float>(y) / 63.0f)), 1.0f); };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float fx = static_cast<float>(x) - 31.5f, fy = static_cast<float>(y) - 31.5f;
            float outer = 0.0f;  // how far inside the mark: < 0 outside, 0..4 its bright rim, beyond its dark field
            switch (shape) {
                case 0:
                    outer = 30.0f - std::hypot(fx, fy);
                    break;
                case 1:
                    outer = (31.0f - std::abs(fx) - std::abs(fy)) * 0.72f;
                    break;
                case 2: {
                    // Straight shoulders, then the sides curve in to a point.
                    float width = fy < 0.0f ? 26.0f : 26.0f * std::sqrt(std::max(0.0f, 1.0f - fy * fy / (31.0f * 31.0f)));
                    outer = std::min(width - std::abs(fx), fy + 28.0f);
                    break;
                }
                default: {
                    // A disc with swept wings either side.
                    float disc = 17.0f - std::hypot(fx, fy);
                    float wing = std::min(31.0f - std::abs(fx), 7.0f - std::abs(fy + 2.0f + std::abs(fx) * 0.12f));
                    outer = std::max(disc, std::min(wing, 2.5f));
                    break;
                }
            }
            if (outer > 0.0f)
                emblem.Set(x, y, outer < 4.0f ? chrome(y) : inner);
        }
    const std::string initial = d.maker.empty() ? std::string("K") : d.maker.substr(0, 1);
    const int scale = shape == 3 ? 3 : 4;
    emblem.Text(32 - Image::TextWidth(initial, scale) / 2, 32 - 7 * scale / 2, initial, scale, chrome(20));
    atlas.Add("Emblem", emblem);
}

void BusMaker::CondenserGrilles() {
    for (size_t i = 0; i < d.roofUnits.size(); ++i) {
        const auto& unit = d.roofUnits[i];
        if (unit.kind != RoofUnitDescription::Kind::Box)
            continue;
        const glm::vec2 panel = CondenserPanel(unit);
        const int h = 24, w = std::clamp(static_cast<int>(std::lround(static_cast<float>(h) * panel.x / panel.y)), 24, 448);
        // A pale frame round it with a dark shadow inside its upper edge, so that the grille reads as a panel set
        // into the housing rather than as a dark stripe along it.
        Image grille(w, h, {0.3f, 0.31f, 0.33f, 1.0f});
        grille.FillRect(2, 2, w - 4, h - 4, {0.12f, 0.125f, 0.13f, 1.0f});
        grille.FillRect(2, 2, w - 4, 1, {0.03f, 0.03f, 0.035f, 1.0f});
        const int columns = static_cast<int>((static_cast<float>(w) - 7.0f) / 5.8f);
        const float margin = (static_cast<float>(w) - 5.8f * static_cast<float>(columns - 1) - 2.9f) / 2;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < columns; ++col)
                grille.FillCircle(margin + static_cast<float>(col) * 5.8f + (row % 2 ? 2.9f : 0.0f), 6.8f + static_cast<float>(row) * 5.2f,
                                  2.2f, {0.005f, 0.005f, 0.006f, 1.0f});
        atlas.Add(fmt::format("Condenser{}", i), grille);
    }
}

void BusMaker::RoofFans() {
    // The chase camera sees a fan some twenty pixels wide and nearly edge-on: swept blades dark in a near black
    // shroud, under a wire guard of rings and bars with a bold hub, so that what the blur leaves of it is a dark
    // disc crossed by bright wire inside the unit's bright rim, not a grey smudge.
    Image fan(64, 64, glm::vec4(0.0f));
    fan.FillCircle(32.0f, 32.0f, 27.0f, {0.012f, 0.013f, 0.015f, 1.0f});
    const glm::vec4 blade{0.045f, 0.047f, 0.05f, 1.0f}, wire{0.2f, 0.21f, 0.22f, 1.0f};
    for (int k = 0; k < 5; ++k)
        for (int step = 0; step <= 12; ++step) {
            const float t = static_cast<float>(step) / 12.0f;
            const float a = glm::two_pi<float>() / 5.0f * static_cast<float>(k) + 0.7f * t;
            fan.FillCircle(32.0f + std::cos(a) * (8.0f + 16.0f * t), 32.0f + std::sin(a) * (8.0f + 16.0f * t), 2.0f + 2.5f * t, blade);
        }
    for (float ring : {12.5f, 18.5f, 24.5f})
        fan.FillCircle(32.0f, 32.0f, ring + 0.7f, wire, ring - 0.7f);
    for (int k = 0; k < 4; ++k) {
        const float a = glm::half_pi<float>() * static_cast<float>(k) + 0.785f;
        fan.Line(glm::vec2(32.0f) + 7.0f * glm::vec2(std::cos(a), std::sin(a)),
                 glm::vec2(32.0f) + 26.0f * glm::vec2(std::cos(a), std::sin(a)), 1.8f, wire);
    }
    fan.FillCircle(32.0f, 32.0f, 6.0f, {0.4f, 0.41f, 0.43f, 1.0f});
    fan.FillCircle(32.0f, 32.0f, 2.5f, {0.1f, 0.1f, 0.11f, 1.0f});
    atlas.Add("RoofFan", fan);
    Image louvre(64, 32, {0.02f, 0.02f, 0.022f, 1.0f});
    for (int y = 3; y < 30; y += 6) {
        louvre.FillRect(2, y, 60, 2, {0.42f, 0.43f, 0.45f, 1.0f});
        louvre.FillRect(2, y + 2, 60, 1, {0.2f, 0.2f, 0.21f, 1.0f});
    }
    atlas.Add("Louvre", louvre);
    // A gas roof's cylinder ends behind the grille of its fairing's tail: steel rings with dark valves.
    Image tanks(128, 32, {0.02f, 0.02f, 0.022f, 1.0f});
    for (int k = 0; k < 4; ++k) {
        const float cx = 16.0f + 32.0f * static_cast<float>(k);
        tanks.FillCircle(cx, 16.0f, 14.0f, {0.62f, 0.65f, 0.7f, 1.0f});
        tanks.FillCircle(cx, 16.0f, 11.0f, {0.45f, 0.48f, 0.52f, 1.0f});
        tanks.FillCircle(cx, 16.0f, 4.0f, {0.08f, 0.08f, 0.09f, 1.0f});
    }
    atlas.Add("TankEnds", tanks);
}

void BusMaker::RearPictures() {
    const glm::vec4 seam{0.02f, 0.02f, 0.022f, 0.9f}, lip{0.3f, 0.31f, 0.33f, 1.0f};
    Image lid(256, 96, glm::vec4(0.0f));
    // The seam round the lid, two pixels wide, with rounded corners cut by hand.
    for (int x = 6; x < 250; ++x)
        for (int y : {2, 3, 92, 93})
            lid.Set(x, y, seam);
    for (int y = 6; y < 90; ++y)
        for (int x : {2, 3, 252, 253})
            lid.Set(x, y, seam);
    for (int k = 0; k < 4; ++k) {
        lid.Set(4 + k / 2, 4 + k % 2, seam);
        lid.Set(250 + k / 2, 4 + k % 2, seam);
        lid.Set(4 + k / 2, 90 + k % 2, seam);
        lid.Set(250 + k / 2, 90 + k % 2, seam);
    }
    // Two latches at the top corners.
    lid.FillRect(16, 8, 14, 5, lip);
    lid.FillRect(226, 8, 14, 5, lip);
    if (d.engine == BusDescription::Engine::Electric) {
        // A round charging flap on the kerb side's opposite corner, and a green stripe that says electric.
        lid.FillCircle(222.0f, 62.0f, 13.0f, seam);
        lid.FillCircle(222.0f, 62.0f, 11.0f, {0.1f, 0.1f, 0.11f, 1.0f});
        lid.FillCircle(222.0f, 62.0f, 4.0f, {0.1f, 0.55f, 0.25f, 1.0f});
        lid.FillRect(20, 78, 216, 4, {0.1f, 0.55f, 0.25f, 1.0f});
    }
    // A combustion engine breathes through a grille of real slats in the lid's lower half (see EngineLid); what the
    // lid shows round it is the maker's, in paint alone, so that the lids differ at no cost in triangles.
    const glm::vec4 shine{0.85f, 0.86f, 0.88f, 0.55f};
    switch (d.tail.grille) {
        case TailDescription::Grille::Mesh:
            // A pressed swage line across the lid's upper part, its shadow under a lit edge.
            lid.FillRect(10, 22, 236, 3, seam);
            lid.FillRect(10, 25, 236, 2, shine);
            break;
        case TailDescription::Grille::Louvres:
            // A service hatch between the louvres, its seam and a finger pull.
            for (int x = 88; x < 168; ++x)
                for (int y : {14, 15, 80, 81})
                    lid.Set(x, y, seam);
            for (int y = 14; y < 82; ++y)
                for (int x : {88, 89, 166, 167})
                    lid.Set(x, y, seam);
            lid.FillRect(116, 20, 24, 5, seam);
            break;
        case TailDescription::Grille::None:
            // A plain panel: a bright badge in its middle.
            lid.FillRect(100, 36, 56, 22, seam);
            lid.FillRect(102, 38, 52, 18, {0.78f, 0.8f, 0.83f, 1.0f});
            lid.Line({122.0f, 40.0f}, {130.0f, 47.0f}, 3.0f, {0.1f, 0.55f, 0.25f, 1.0f});
            lid.Line({126.0f, 47.0f}, {134.0f, 54.0f}, 3.0f, {0.1f, 0.55f, 0.25f, 1.0f});
            break;
        case TailDescription::Grille::Slats:
            break;
    }
    atlas.Add("RearLid", lid);
    // The plate: black letters on white in a thin black rim, the registration made up from the model's name.
    Image plate(128, 28, {0.02f, 0.02f, 0.02f, 1.0f});
    plate.FillRect(2, 2, 124, 24, {0.92f, 0.92f, 0.88f, 1.0f});
    plate.FillRect(3, 3, 10, 22, {0.05f, 0.2f, 0.6f, 1.0f});
    std::string digits;
    for (char c : d.name)
        if (c >= '0' && c <= '9')
            digits += c;
    std::string registration = fmt::format("QW {} {}", digits, d.name.substr(0, 2));
    for (char& c : registration)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int plateWidth = Image::TextWidth(registration, 2);
    plate.Text(15 + (111 - plateWidth) / 2, 7, registration, 2, {0.02f, 0.02f, 0.02f, 1.0f});
    atlas.Add("Plate", plate);
}

void BusMaker::CockpitPanels() {
    const glm::vec4 panel{0.045f, 0.047f, 0.052f, 1.0f}, rocker{0.11f, 0.115f, 0.12f, 1.0f}, label{0.75f, 0.77f, 0.8f, 1.0f};
    const glm::vec4 lamps[] = {{0.1f, 0.8f, 0.15f, 1}, {1.0f, 0.6f, 0.05f, 1}, {0.15f, 0.45f, 1.0f, 1}, {0.9f, 0.1f, 0.05f, 1}};
    // The console beside the binnacle, in three rows as the driver's right hand finds them: the rocker switches,
    // the gear, kneel and ramp buttons, and the doors' buttons. Where each button stands is `ConsoleButton`'s. Each
    // button's label stands over it, clear of its coloured ring: the gear's letter, signs for kneeling and for the
    // ramp, and each door's number beside its lamp; under the buttons, the raised buttons hid them from the seat.
    // The letters' pixels are a unit and a half of the layout, drawn at twice its density: from the seat at
    // 1280 x 720, in Medium quality's 3D buffer, the old labels of one unit were five pixels tall, a grey smear.
    constexpr int s = kPanelDensity;
    Image console(128 * s, 96 * s, panel);
    // Each maker lays out the row along the top its own way: rockers with a lamp under each, wide keys with their
    // lamp in a strip along their top, or toggles each in a round boss over its lamp.
    const SwitchRow row = SwitchLayout();
    for (int k = 0; k < row.count; ++k) {
        const int x = kRockerLeft + k * row.pitch, w = row.width;
        switch (d.cab.switches) {
            case CabDescription::Switches::Keys:
                console.FillRect(x * s, kRockerTop * s, w * s, (kRockerHeight + 4) * s, rocker);
                console.FillRect((x + 2) * s, (kRockerTop + 2) * s, (w - 4) * s, 2 * s, lamps[k % 4]);
                break;
            case CabDescription::Switches::Toggles:
                console.FillCircle(static_cast<float>((2 * x + w) * s) / 2.0f, static_cast<float>((kRockerTop + 6) * s), 4.5f * s, rocker);
                console.FillRect((x + 3) * s, (kRockerTop + kRockerHeight + 2) * s, (w - 6) * s, 2 * s, lamps[k % 4]);
                break;
            default:
                console.FillRect(x * s, kRockerTop * s, w * s, kRockerHeight * s, rocker);
                console.FillRect((x + 1) * s, (kRockerTop + 1) * s, (w - 2) * s, 5 * s, {0.16f, 0.165f, 0.17f, 1});
                console.FillRect((x + 5) * s, (kRockerTop + kRockerHeight + 2) * s, 6 * s, 2 * s, lamps[k % 4]);
                break;
        }
    }
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < kConsoleColumns; ++k)
            console.FillCircle(static_cast<float>(ConsolePixel(k) * s), static_cast<float>(kConsoleRows[row] * s), 9.5f * s,
                               {0.1f, 0.105f, 0.11f, 1});
    constexpr int kLabelScale = static_cast<int>(kLabelHeight / 7.0f * s);  // the picture's pixels to the letters'
    const int labelTop = (kConsoleRows[0] - kLabelAbove) * s;
    auto centred = [&](int column, std::string_view text) {
        console.Text(ConsolePixel(column) * s - Image::TextWidth(text, kLabelScale) / 2, labelTop, text, kLabelScale, label);
    };
    centred(0, "D");
    centred(1, "N");
    centred(2, "R");
    {
        // Kneel: an arrow down onto the kerb's line.
        const glm::vec2 at(static_cast<float>(ConsolePixel(3) * s), static_cast<float>(labelTop));
        const float w = 1.5f * s, h = kLabelHeight * s;
        console.Line(at, at + glm::vec2(0.0f, h * 0.62f), w, label);
        console.Line(at + glm::vec2(-h * 0.3f, h * 0.36f), at + glm::vec2(0.0f, h * 0.66f), w, label);
        console.Line(at + glm::vec2(h * 0.3f, h * 0.36f), at + glm::vec2(0.0f, h * 0.66f), w, label);
        console.Line(at + glm::vec2(-h * 0.45f, h - w / 2), at + glm::vec2(h * 0.45f, h - w / 2), w, label);
        // Ramp: a wedge that runs down from the door's sill to the kerb.
        const glm::vec2 ramp(static_cast<float>(ConsolePixel(4) * s), static_cast<float>(labelTop));
        console.Line(ramp + glm::vec2(-h * 0.5f, h - w / 2), ramp + glm::vec2(h * 0.5f, h - w / 2), w, label);
        console.Line(ramp + glm::vec2(h * 0.5f - w / 2, h * 0.15f), ramp + glm::vec2(h * 0.5f - w / 2, h), w, label);
        console.Line(ramp + glm::vec2(-h * 0.5f, h - w / 2), ramp + glm::vec2(h * 0.5f - w / 2, h * 0.15f), w, label);
    }
    for (int k = 0; k < std::min(static_cast<int>(d.doors.size()), kConsoleColumns); ++k) {
        // Left of the button's middle, where its lamp (`DoorLamp`) leaves room.
        const std::string number = std::to_string(k + 1);
        console.Text(ConsolePixel(k) * s - 2 * s - Image::TextWidth(number, kLabelScale), (kConsoleRows[1] - kLabelAbove) * s, number,
                     kLabelScale, label);
    }
    atlas.Add("PanelConsole", console);
    // The route computer's screen: the route's name and its stops, in letters three and two units to the pixel,
    // so that both read from the seat as the bus goes; beside it its buttons' lamps.
    Image screen(192 * s, 72 * s, panel);
    screen.FillRect(6 * s, 6 * s, 110 * s, 60 * s, {0.02f, 0.05f, 0.1f, 1});
    screen.Text(12 * s, 10 * s, "ROUTE", 3 * s, {1.0f, 0.75f, 0.2f, 1});
    screen.FillRect(12 * s, 36 * s, 98 * s, 3 * s, {0.2f, 0.6f, 1.0f, 1});
    for (int k = 0; k < 5; ++k)
        screen.FillCircle((14.0f + static_cast<float>(k) * 23.0f) * s, 37.5f * s, 3.5f * s, label);
    screen.Text(12 * s, 46 * s, "STOP", 2 * s, label);
    for (int k = 0; k < 3; ++k) {
        const int column = k % 2, row = k / 2;
        const float x = 140.0f + static_cast<float>(column) * 30.0f, y = 20.0f + static_cast<float>(row) * 30.0f;
        screen.FillCircle(x * s, y * s, 11.0f * s, rocker);
        screen.FillCircle(x * s, y * s, 3.0f * s, lamps[k]);
    }
    atlas.Add("PanelScreen", screen);
    // The driver's display between the dials: the gear, the odometer and the stop's progress bar.
    Image cluster(96, 68, {0.01f, 0.015f, 0.03f, 1.0f});
    cluster.FillRect(0, 0, 96, 2, rocker);
    if (Electric()) {
        // A motor has no gear to show: the drive's readiness and the battery's level as a bar of cells.
        cluster.Text(6, 8, "READY", 1, {0.2f, 0.85f, 0.35f, 1});
        cluster.FillRect(6, 20, 28, 14, {0.5f, 0.52f, 0.55f, 1});
        cluster.FillRect(34, 24, 3, 6, {0.5f, 0.52f, 0.55f, 1});
        cluster.FillRect(8, 22, 24, 10, {0.01f, 0.015f, 0.03f, 1});
        for (int k = 0; k < 4; ++k)
            cluster.FillRect(9 + k * 6, 23, 5, 8, {0.2f, 0.85f, 0.35f, 1});
    } else {
        cluster.Text(8, 8, "D", 4, {0.2f, 0.85f, 0.35f, 1});
    }
    cluster.Text(40, 10, "12:45", 1, label);
    cluster.Text(40, 24, "48213", 1, label);
    cluster.FillRect(8, 46, 80, 4, {0.08f, 0.1f, 0.14f, 1});
    cluster.FillRect(8, 46, 52, 4, {0.2f, 0.6f, 1.0f, 1});
    cluster.Text(8, 56, "KM", 1, {0.5f, 0.52f, 0.55f, 1});
    atlas.Add("ClusterScreen", cluster);
    // The tell-tales over it, dark until lit: a row of small coloured symbols on black.
    Image telltales(128, 16, {0.01f, 0.01f, 0.012f, 1.0f});
    for (int k = 0; k < 8; ++k)
        telltales.FillRect(6 + k * 15, 4, 9, 8, glm::vec4(glm::vec3(lamps[k % 4]) * 0.45f, 1.0f));
    atlas.Add("Telltales", telltales);
    Image ticket(64, 40, {0.05f, 0.12f, 0.2f, 1.0f});
    ticket.FillRect(4, 4, 56, 10, {0.15f, 0.45f, 0.9f, 1});
    ticket.Text(6, 22, "TICKET", 1, {0.95f, 0.95f, 0.95f, 1});
    atlas.Add("TicketScreen", ticket);
}

void BusMaker::CabVents() {
    // Moulded in the cab's dark plastic and lit from above through the windscreen: the rims' upper edges catch the
    // light and their lower ones fall into shade, and each blade shows a bright lip over its face and the dark gap
    // under it, so that from the seat a vent reads as louvres set into the trim, its shade baked into the picture.
    const glm::vec4 hollow{0.008f, 0.008f, 0.009f, 1.0f}, lip{0.3f, 0.31f, 0.33f, 1.0f}, face{0.11f, 0.115f, 0.12f, 1.0f};
    auto rim = [](float up) { return glm::vec4(glm::vec3(0.13f + 0.11f * up), 1.0f); };  // up: -1 at its foot, 1 at its top
    Image round(64, 64, glm::vec4(0.0f));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float fx = static_cast<float>(x) - 31.5f, fy = static_cast<float>(y) - 31.5f, r = std::hypot(fx, fy);
            if (r > 31.0f)
                continue;
            if (r > 23.0f) {
                // The bezel, its groove round the nozzle.
                round.Set(x, y, r < 24.5f ? hollow : rim(-fy / r));
                continue;
            }
            // The nozzle's blades across it, each 9 pixels: a lip, its face, the gap below.
            const int row = (y - 9 + 900) % 9;
            round.Set(x, y, row < 2 ? lip : row < 6 ? face : hollow);
        }
    round.FillRect(28, 29, 8, 6, {0.38f, 0.39f, 0.41f, 1.0f});  // the tab that turns the nozzle
    round.FillRect(28, 33, 8, 2, {0.06f, 0.06f, 0.065f, 1.0f});
    atlas.Add("VentRound", round);
    // A slot along a shelf or a panel, its blades across it and tilted, so that the air blows onto the glass.
    Image slot(128, 32, hollow);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool edge = x < 3 || x > 124 || y < 3 || y > 28;
            if (edge) {
                slot.Set(x, y, rim(y < 3 ? 1.0f : y > 28 ? -1.0f : 0.0f));
                continue;
            }
            const int across = (x - 4 + (y - 3) / 4 + 800) % 8;
            if (y > 4 && y < 27)
                slot.Set(x, y, across < 2 ? lip : across < 5 ? face : hollow);
        }
    atlas.Add("VentSlot", slot);
    // The speaker over the driver: a perforated grille in a rounded frame.
    Image speaker(64, 32, glm::vec4(0.0f));
    speaker.FillRect(1, 1, 62, 30, rim(0.0f));
    speaker.FillRect(3, 3, 58, 26, face);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 12; ++col)
            speaker.FillCircle(7.0f + static_cast<float>(col) * 4.6f + (row % 2 ? 2.3f : 0.0f), 7.0f + static_cast<float>(row) * 4.5f, 1.4f,
                               hollow);
    atlas.Add("Speaker", speaker);
}

void BusMaker::Gauge(const std::string& name, int bottom, int top, int step, int red) {
    constexpr float s = 2.0f;  // the picture's pixels for each of the 128 its layout counts in
    constexpr int kLabelScale = 3;
    constexpr float kLabelHalfHeight = 3.5f * kLabelScale;
    const glm::vec2 middle(64.0f * s);
    Image dial(256, 256, glm::vec4(0.0f));
    dial.FillCircle(middle.x, middle.y, 63 * s, DialFace());
    dial.FillCircle(middle.x, middle.y, 63 * s, DialRing(), 60 * s);
    const int minor = step / (step >= 10 ? 2 : 1);
    auto direction = [&](float value) {
        // From bottom left round to bottom right.
        const float angle = glm::radians(210.0f - 240.0f * (value - static_cast<float>(bottom)) / static_cast<float>(top - bottom));
        return glm::vec2(std::cos(angle), -std::sin(angle));
    };
    for (int value = bottom; value < 0; ++value)
        dial.Line(middle + direction(static_cast<float>(value)) * 52.0f * s, middle + direction(static_cast<float>(value + 1)) * 52.0f * s,
                  5.0f * s, {0.15f, 0.75f, 0.3f, 1.0f});
    // White marks, red from `red`, green below zero.
    auto colour = [&](int value) {
        if (value < 0)
            return glm::vec4(0.35f, 0.9f, 0.45f, 1.0f);
        return red > 0 && value >= red ? glm::vec4(0.9f, 0.1f, 0.05f, 1.0f) : glm::vec4(0.92f, 0.92f, 0.9f, 1.0f);
    };
    for (int value = bottom; value <= top; value += minor) {
        const glm::vec2 dir = direction(static_cast<float>(value));
        const bool major = value % step == 0;
        dial.Line(middle + dir * (major ? 46.0f : 50.0f) * s, middle + dir * 57.0f * s, (major ? 3.0f : 1.5f) * s, colour(value));
    }
    for (const auto& label : DialLabels(bottom, top, step)) {
        // Inside the ring of marks however long the number: a minus sign would run into its own mark.
        const int w = Image::TextWidth(label.text, kLabelScale);
        const glm::vec2 dir = direction(static_cast<float>(label.value));
        const float reach = std::abs(dir.x) * static_cast<float>(w) / 2.0f + std::abs(dir.y) * kLabelHalfHeight;
        const glm::vec2 at = middle + dir * std::min(34.0f * s, 43.0f * s - reach);
        dial.Text(static_cast<int>(at.x) - w / 2, static_cast<int>(at.y - kLabelHalfHeight), label.text, kLabelScale, colour(label.value));
    }
    dial.FillCircle(middle.x, middle.y, 6 * s, {0.3f, 0.3f, 0.32f, 1.0f});
    atlas.Add("Gauge" + name, dial);
}

void BusMaker::SmallGauge(const std::string& name, const glm::vec3& colour) {
    Image dial(64, 64, glm::vec4(0.0f));
    dial.FillCircle(32, 32, 31, DialFace());
    dial.FillCircle(32, 32, 31, DialRing(), 29);
    for (int k = 0; k <= 4; ++k) {
        float angle = glm::radians(150.0f - 120.0f * static_cast<float>(k) / 4.0f);
        glm::vec2 dir(std::cos(angle), -std::sin(angle));
        dial.Line(glm::vec2(32) + dir * 20.0f, glm::vec2(32) + dir * 27.0f, 2.0f,
                  k == 0 ? glm::vec4(0.9f, 0.1f, 0.05f, 1) : glm::vec4(0.9f));
    }
    dial.FillCircle(32, 44, 5, Rgba(colour));
    atlas.Add("Gauge" + name, dial);
}

}  // namespace Bake::Buses
