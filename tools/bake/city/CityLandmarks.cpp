// How the city's maker lays the landmarks: towers, the chapel, the station, the stadium, the harbour's ships and cranes, the depot.

#include "city/CityMaker.h"

namespace Bake::Town {

MeshSet CityMaker::Landmark(const PlanLandmark& landmark, size_t index) {
    Anchor hold(*this, glm::vec3(landmark.at.x, 0.0f, landmark.at.y));
    const std::array<MeshSet*, 3> levels = {&anchoredBoth[*anchor], &anchoredNear[*anchor], &anchoredFar[*anchor]};
    std::array<std::map<std::string, size_t>, 3> before;  // what the landmark's cell held already
    for (size_t l = 0; l < levels.size(); ++l)
        for (const auto& [material, mesh] : *levels[l])
            before[l][material] = mesh.indices.size();
    glm::vec3 at(landmark.at.x, 0.0f, landmark.at.y);
    float h = glm::radians(landmark.heading);
    glm::vec3 along(std::cos(h), 0.0f, std::sin(h)), out = Left(along);
    Footprint claim{landmark.at, {along.x, along.z}, {14.0f, 14.0f}};
    if (landmark.kind == "church") {
        Block(Both("Walls"), at, along, {26.0f, 12.0f, 13.0f}, Rgb(0xcfc3ad));
        Block(Both("Walls"), at, along, {26.1f, 0.9f, 13.1f}, Rgb(0x8a8276));
        glm::vec3 top = at + glm::vec3(0, 12.0f, 0);
        for (float sd : {1.0f, -1.0f})
            Quad(Both("Roofs"), top - along * 13.3f + out * sd * 6.9f, top + along * 13.3f + out * sd * 6.9f,
                 top + along * 13.3f + glm::vec3(0, 8.0f, 0), top - along * 13.3f + glm::vec3(0, 8.0f, 0), Rgb(0x4a5a5e),
                 out * sd + glm::vec3(0, 1, 0));
        for (float sd : {1.0f, -1.0f})
            Triangle(Both("Walls"), top + along * sd * 13.0f - out * 6.5f, top + along * sd * 13.0f + out * 6.5f,
                     top + along * sd * 13.0f + glm::vec3(0, 8.0f, 0), Rgb(0xcfc3ad), along * sd);
        // The tower rises well over the roofs round the square, so that it is seen from the streets about: a
        // plinth, a shaft with narrow windows, a belfry with louvred openings and a clock on every side under
        // its cornice, and a green copper spire with a gilded ball.
        const float shaft = 34.0f;
        glm::vec3 tower = at - along * 16.0f;
        Block(Both("Walls"), tower, along, {7.6f, 2.0f, 7.6f}, Rgb(0x9a8e7a));
        Block(Both("Walls"), tower, along, {7.0f, shaft, 7.0f}, Rgb(0xc6b9a2));
        Block(Both("Walls"), tower + glm::vec3(0, shaft - 0.6f, 0), along, {7.8f, 0.9f, 7.8f}, Rgb(0xa89c86));
        for (float sd : {1.0f, -1.0f})
            for (glm::vec3 face : {out * sd, along * sd}) {
                glm::vec3 across = glm::normalize(glm::cross(face, glm::vec3(0, 1, 0)));
                for (float y : {7.0f, 14.0f})
                    Pane(Both("Glass"), tower + face * 3.52f + glm::vec3(0, y, 0), across, face, 0.9f, 2.6f, 0.0f, Rgb(0x2e3a44));
                for (float u : {-1.3f, 1.3f})  // the belfry's pair of openings
                    Pane(Both("Glass"), tower + face * 3.52f + across * u + glm::vec3(0, shaft - 9.5f, 0), across, face, 1.3f, 4.2f, 0.0f,
                         Rgb(0x1c2024));
                glm::vec3 clock = tower + face * 3.53f + glm::vec3(0, shaft - 3.4f, 0);
                Mesh dial = Cylinder(1.15f, 0.06f, 12, true);
                dial.Colour(Rgb(0xf2eee4));
                glm::mat4 turnDial(1.0f);
                turnDial[0] = glm::vec4(across, 0.0f);
                turnDial[1] = glm::vec4(face, 0.0f);
                turnDial[2] = glm::vec4(glm::cross(across, face), 0.0f);
                turnDial[3] = glm::vec4(clock, 1.0f);
                Both("Walls").Append(dial, turnDial);
                Beam(Near("Metal"), clock + face * 0.08f, clock + face * 0.08f + glm::vec3(0, 0.8f, 0), 0.09f, Rgb(0x1c1f23));
                Beam(Near("Metal"), clock + face * 0.09f, clock + face * 0.09f + across * 0.55f, 0.09f, Rgb(0x1c1f23));
            }
        Mesh spire = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {5.2f, 0.0f}, {0.0f, 20.0f}}, 4);
        spire.Colour(Rgb(0x5f9a86));
        Both("Roofs").Append(
            spire, glm::rotate(glm::translate(glm::mat4(1.0f), tower + glm::vec3(0, shaft + 0.3f, 0)), h + 0.785f, glm::vec3(0, 1, 0)));
        Mesh ball = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {0.45f, 0.35f}, {0.0f, 0.8f}}, 6);
        ball.Colour(Rgb(0xd8b04a));
        Both("Metal").Append(ball, glm::translate(glm::mat4(1.0f), tower + glm::vec3(0, shaft + 19.6f, 0)));
        Block(Near("Metal"), tower + glm::vec3(0, shaft + 20.3f, 0), along, {0.1f, 2.0f, 0.1f}, Rgb(0xd8b04a));
        // The west door under its arch, facing the square.
        Pane(Both("Walls"), tower - along * 3.52f, -out, -along, 2.6f, 4.2f, 0.0f, Rgb(0x9a8e7a));
        Pane(Both("Walls"), tower - along * 3.52f, -out, -along, 2.0f, 3.4f, 0.01f, Rgb(0x4a2f22));
        for (int i = -4; i <= 4; ++i)
            for (float sd : {1.0f, -1.0f})
                Pane(Both("Glass"), at + along * (static_cast<float>(i) * 2.8f) + out * sd * 6.52f + glm::vec3(0, 3.0f, 0), along, out * sd,
                     1.1f, 5.5f, 0.0f, Rgb(0x4b5e7a));
        claim.half = {22.0f, 10.0f};
    } else if (landmark.kind == "market") {
        // Cobbled square with stalls under striped roofs and a fountain, lamps and trees at its corners and
        // benches under them.
        Block(Far("Stone"), at, along, {44.0f, 0.16f, 30.0f}, Rgb(0xa89077));
        Block(Near("Stone"), at, along, {44.0f, 0.155f, 30.0f}, Rgb(0x8e7c66));
        {
            glm::vec3 a = along * 22.0f, b = out * 15.0f, y(0.0f, 0.161f, 0.0f);
            std::array<glm::vec3, 4> corners = {at - a - b + y, at + a - b + y, at + a + b + y, at - a + b + y};
            Mesh& setts = Near("Cobbles");
            auto first = static_cast<uint32_t>(setts.vertices.size());
            Textured(setts, corners, {0, 0}, {1, 1}, SettsTint() * 1.08f, {0, 1, 0});
            for (size_t k = first; k < setts.vertices.size(); ++k)
                setts.vertices[k].uv = glm::vec2(setts.vertices[k].position.x, setts.vertices[k].position.z) / kSettsTile;
        }
        SquareFronts(at, along, out);
        MarketPaving(at, along, out);
        for (float su : {-1.0f, 1.0f})
            for (float sv : {-1.0f, 1.0f}) {
                glm::vec3 corner = at + along * (su * 19.0f) + out * (sv * 12.5f);
                Tree(corner, 1.0f);
                Lamp(corner + along * (-su * 4.0f), -out * sv);
                Bench(corner + out * (-sv * 2.2f), along, -out * sv);
            }
        Fountain(at + glm::vec3(0, 0.16f, 0));
        // Two rows of stalls down the square, a stall's length apart, both open towards the street (`out`): the near
        // row's counters face the pavement, so that a driver passes the wares and the people buying them rather than
        // the stalls' backs, and the far row's face the middle, across the fountain.
        static const uint32_t stripes[] = {0xc23b3b, 0x2f6f9e, 0xe0a030, 0x3f8a4f};
        constexpr int kStallsARow = 5;
        for (int i = 0; i < 2 * kStallsARow; ++i) {
            const int k = i % kStallsARow;
            const float u = -16.0f + 8.0f * static_cast<float>(k), v = i < kStallsARow ? -9.0f : 9.0f;
            glm::vec3 p = at + along * u + out * v + glm::vec3(0, 0.16f, 0);
            MarketStall(p, along, out, Rgb(stripes[i % 4]));
            StallWares(p, along, out, i);
            // The stallholder behind the counter, and a customer before it: one, so that the people at the cafés
            // (`SquareLife`) cost the frame no more than the square's second customers did.
            Stander(p - out * 1.1f, out, 61 + i);
            Stander(p + out * 1.45f + along * (0.4f - 0.8f * static_cast<float>(i % 2)), -out, 71 + i * 2);
            // The day's spare stock stacked on the paving at the stall's end.
            for (int c = 0; c < (k % 2 == 0 ? 2 : 1); ++c)
                Block(Near("Props"),
                      p + along * (1.9f + 0.05f * static_cast<float>(c)) - out * 0.3f + glm::vec3(0, 0.36f * static_cast<float>(c), 0),
                      along, {0.6f, 0.34f, 0.45f}, Rgb(c == 0 ? 0x8a6a48 : 0x9a7a52));
        }
        // Bunting strung round the stalls between the square's four lamps, over the rows and across the ends.
        std::array<glm::vec3, 4> posts;
        for (size_t c = 0; c < posts.size(); ++c) {
            const float su = c == 0 || c == 3 ? -1.0f : 1.0f, sv = c < 2 ? -1.0f : 1.0f;
            posts[c] = at + along * (su * 15.0f) + out * (sv * 12.5f) + glm::vec3(0.0f, kBuntingHeight, 0.0f);
        }
        for (size_t c = 0; c < posts.size(); ++c)
            Bunting(posts[c], posts[(c + 1) % posts.size()], static_cast<int>(c));
        SquareLife(at, along, out);
        claim.half = {24.0f, 17.0f};
    } else if (landmark.kind == "lighthouse") {
        // A tapering tower in bands of white and red, bold enough to be known from across the harbour, under a
        // dark gallery, the lit lantern and its cap.
        constexpr float kHeight = 28.0f, kBand = 4.0f, kFoot = 4.2f, kHead = 2.7f;
        auto radius = [&](float y) { return kFoot + (kHead - kFoot) * y / kHeight; };
        for (int band = 0; band * kBand < kHeight; ++band) {
            const float y0 = static_cast<float>(band) * kBand, y1 = std::min(y0 + kBand, kHeight);
            Mesh ring = Revolve(std::vector<glm::vec2>{{radius(y0), y0}, {radius(y1), y1}}, 14);
            ring.Colour(band % 2 == 0 ? Rgb(0xf1eee6) : Rgb(0xc23b3b));
            Both("Walls").Append(ring, glm::translate(glm::mat4(1.0f), at));
        }
        Mesh gallery = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {kHead + 0.9f, 0.0f}, {kHead + 0.9f, 0.6f}, {0.0f, 0.6f}}, 14);
        gallery.Colour(Rgb(0x2b3b42));
        Both("Roofs").Append(gallery, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, kHeight, 0)));
        Mesh lantern = Cylinder(1.9f, 2.8f, 10, false);
        lantern.Colour(Rgb(0xfff0c0));
        Both("GlassLit").Append(lantern, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, kHeight + 0.6f, 0)));
        Mesh cap = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {2.5f, 0.0f}, {0.0f, 2.4f}}, 10);
        cap.Colour(Rgb(0x2b3b42));
        Both("Roofs").Append(cap, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, kHeight + 3.4f, 0)));
        claim.half = {6.0f, 6.0f};
    } else if (landmark.kind == "crane") {
        Crane(at, along, out);
        claim.half = {10.0f, 10.0f};
    } else if (landmark.kind == "pier") {
        Pier(at, along);
        claim.half = {0.0f, 0.0f};
    } else if (landmark.kind == "hoist") {
        Hoist(at, along);
        claim.half = {2.0f, 2.0f};
    } else if (landmark.kind == "ship" || landmark.kind == "boat") {
        Vessel(at, along, landmark.kind == "ship", static_cast<int>(landmark.at.x * 3.0f + landmark.at.y * 7.0f));
        claim.half = {0.0f, 0.0f};
    } else if (landmark.kind == "warehouses" || landmark.kind == "depot") {
        // Stacks of containers on the quay, or the company's depot hall.
        if (landmark.kind == "depot") {
            DepotYard(at, along, out);
            // The claim keeps houses off the yard between the hall and the street.
            claim.centre += glm::vec2(out.x, out.z) * kDepotYardDepth * 0.5f;
            claim.half = {kDepotHalfWidth + 9.0f, 16.0f + kDepotYardDepth * 0.5f};
        } else {
            ContainerRows(at + glm::vec3(0, kKerbHeight, 0), along, out, 5, 3, static_cast<int>(landmark.at.x + landmark.at.y * 3.0f));
            claim.half = {17.0f, 6.0f};
        }
    } else if (landmark.kind == "tower") {
        OfficeTower(at, along, landmark.height > 0.0f ? landmark.height : 64.0f,
                    landmark.colour ? glm::vec4(*landmark.colour, 1.0f) : Rgb(0x7f97ab));
        claim.half = {12.0f, 12.0f};
    } else if (landmark.kind == "school") {
        School(at, along, out);
        claim.centre += glm::vec2(out.x, out.z) * 7.5f;
        claim.half = {18.0f, 14.5f};
    } else if (landmark.kind == "university") {
        University(at, along, out);
        claim.centre += glm::vec2(out.x, out.z) * 9.0f;
        claim.half = {29.0f, 17.5f};
    } else if (landmark.kind == "station") {
        Station(at, along, out);
        claim.centre -= glm::vec2(out.x, out.z) * 25.0f;
        claim.half = {23.5f, 38.0f};
        // Its square, which keeps the corner before it open, so that the road that leads to it ends in its clock.
        const Footprint square{landmark.at + glm::vec2(out.x, out.z) * 30.0f, claim.axis, {12.0f, 17.0f}};
        KeepOffTheStreets(square, index, fmt::format("the square of the station \"{}\"", landmark.name));
        plots.push_back(square);
    } else if (landmark.kind == "stadium") {
        Stadium(at, along, out, landmark.name);
        claim.half = {61.0f, 42.0f};
    } else if (landmark.kind == "watertower") {
        WaterTower(at, along);
        claim.half = {8.0f, 8.0f};
    } else if (landmark.kind == "chapel") {
        Chapel(at, along, out);
        claim.centre -= glm::vec2(along.x, along.z) * 3.0f;
        claim.half = {17.0f, 7.0f};
    } else if (landmark.kind == "clocktower") {
        // The old town's clock tower, on a little cobbled place of its own: the taller, the stouter, and the
        // steeper its roof, so that one raised to be seen down a street is as broad there as it stands high.
        const float shaft = landmark.height > 0.0f ? landmark.height : 30.0f;
        const float width = std::max(6.4f, shaft * 0.21f);
        const glm::vec4 stone = landmark.colour ? glm::vec4(*landmark.colour, 1.0f) : Rgb(0xcbbb9f);
        ClockTower(at, along, width, shaft, shaft * 0.4f, stone, stone * glm::vec4(glm::vec3(0.8f), 1.0f), Rgb(0x4a5a5e));
        const glm::vec3 a = along * (width * 0.5f + 4.8f), b = out * (width * 0.5f + 4.8f), y(0.0f, kKerbHeight + 0.02f, 0.0f);
        Mesh& setts = Near("Cobbles");
        const auto first = static_cast<uint32_t>(setts.vertices.size());
        Textured(setts, {at - a - b + y, at + a - b + y, at + a + b + y, at - a + b + y}, {0, 0}, {1, 1}, SettsTint(), {0, 1, 0});
        for (size_t k = first; k < setts.vertices.size(); ++k)
            setts.vertices[k].uv = glm::vec2(setts.vertices[k].position.x, setts.vertices[k].position.z) / kSettsTile;
        claim.half = glm::vec2(width * 0.5f + 5.8f);
    }
    static const std::set<std::string, std::less<>> standalone = {"school",  "chapel",     "university", "station",
                                                                  "stadium", "watertower", "clocktower", "tower"};
    if (standalone.contains(landmark.kind))
        KeepOffTheStreets(claim, index, fmt::format("the {} \"{}\"", landmark.kind, landmark.name));
    plots.push_back(claim);
    MeshSet shape;
    for (size_t l = 0; l < levels.size(); ++l)
        for (const auto& [material, mesh] : *levels[l]) {
            Mesh& into = shape[material];
            for (size_t k = before[l].contains(material) ? before[l].at(material) : 0; k + 2 < mesh.indices.size(); k += 3)
                into.AddTriangle(into.AddVertex(mesh.vertices[mesh.indices[k]]), into.AddVertex(mesh.vertices[mesh.indices[k + 1]]),
                                 into.AddVertex(mesh.vertices[mesh.indices[k + 2]]));
        }
    std::erase_if(shape, [](const auto& entry) { return entry.second.Empty(); });
    // What stands over the roofs or open ground is seen from across the town, past the cells that stream round the
    // camera.
    // Its panes, its trees, its lamps' light and what lies low on its square are lost at that distance, or would
    // meet the ground.
    static const std::set<std::string, std::less<>> skipped = {"Glass", "Bark",        "Crowns",  "CrownsAfar", "BarkAfar", "Foliage",
                                                               "Hedge", "CrownShadow", "Cobbles", "LampPool",   "LampGlow"};
    constexpr float kLow = 1.5f;  ///< m: what lies no higher all over stays out
    // From across the town a face of a hand's breadth is under a pixel: a clock's hands, a window's frame, a
    // sill. What is that small stays out, and the landmark keeps its outline, its spire, tower or crown.
    constexpr float kSmallest = 0.5f;  ///< m², twice the area of the smallest triangle kept
    // A low one is seen over the street fronts or across open ground and water by its walls, roofs and
    // containers' sides alone: a face smaller than a container's end is gone there.
    const float smallest = LowOnTheSkyline(landmark) ? 8.0f : kSmallest;
    if (OnTheSkyline(landmark) || LowOnTheSkyline(landmark))
        for (const size_t l : {size_t{0}, size_t{2}})
            for (const auto& [material, mesh] : *levels[l]) {
                if (skipped.contains(material))
                    continue;
                Mesh& into = skyline[material];
                for (size_t k = before[l].contains(material) ? before[l].at(material) : 0; k + 2 < mesh.indices.size(); k += 3) {
                    const Vertex &a = mesh.vertices[mesh.indices[k]], &b = mesh.vertices[mesh.indices[k + 1]],
                                 &c = mesh.vertices[mesh.indices[k + 2]];
                    if (std::max({a.position.y, b.position.y, c.position.y}) <= kLow ||
                        glm::length(glm::cross(b.position - a.position, c.position - a.position)) < smallest)
                        continue;
                    into.AddTriangle(into.AddVertex(ToFile(a)), into.AddVertex(ToFile(c)), into.AddVertex(ToFile(b)));
                }
            }
    return shape;
}

void CityMaker::OfficeTower(glm::vec3 at, glm::vec3 along, float height, const glm::vec4& tint) {
    constexpr float kHalf = 11.0f, kGlass = 10.5f, kPier = 1.1f, kLobby = 5.4f, kStorey = 3.7f, kSpandrel = 1.0f, kProud = 0.32f;
    constexpr float kCore = kHalf - kPier;             // m from the middle to the walls behind the glass: the piers' inner faces
    constexpr float kCrown = 8.0f, kCrownCore = 7.5f;  // m from the middle to the crown's glass and to its walls
    const glm::vec4 stone = Rgb(0x3f4347), glass = glm::mix(tint, glm::vec4(1.0f), 0.35f), trim = Rgb(0xdfe2e4);
    const glm::vec4 cladding = glm::mix(tint, glm::vec4(1.0f), 0.55f), farGlass = tint * glm::vec4(glm::vec3(0.62f), 1.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    Block(Both("Walls"), at, along, {2.0f * kCore, height, 2.0f * kCore}, cladding);
    Block(solids, at, along, {2.0f * kHalf, height, 2.0f * kHalf}, cladding, true);
    Block(Both("Walls"), at, along, {2.0f * kHalf + 0.2f, kLobby, 2.0f * kHalf + 0.2f}, stone);
    for (float su : {-1.0f, 1.0f})
        for (float sv : {-1.0f, 1.0f}) {
            const glm::vec3 corner = at + along * (su * (kHalf - kPier * 0.5f)) + Left(along) * (sv * (kHalf - kPier * 0.5f));
            Block(Both("Walls"), corner, along, {kPier, height + 0.4f, kPier}, cladding * 0.92f);
        }
    const int storeys = static_cast<int>((height - kLobby - 0.4f) / kStorey);
    const float bandWidth = 2.0f * (kHalf - kPier);
    int side = 0;
    for (float sd : {1.0f, -1.0f})
        for (glm::vec3 face : {Left(along) * sd, along * sd}) {
            const glm::vec3 across = glm::normalize(glm::cross(face, up));
            ++side;
            // The lobby: glass doors in the middle of each side under a canopy, and the lit hall behind the glass
            // either side of them.
            for (int b = 0; b < 6; ++b) {
                const float u = -kHalf + 1.5f + 3.17f * (static_cast<float>(b) + 0.5f);
                const bool door = b == 2 || b == 3;
                const float mirror = b < 3 ? 0.0f : 1.0f;
                Picture(Near("Facade"), at + face * (kHalf + 0.12f) + across * u + up * 0.2f, face, 3.17f, kLobby - 1.0f,
                        door ? facades.Door(FacadeLook::Northgate, 1, {0, 1}) : facades.Lobby({mirror, 1}),
                        door ? facades.Door(FacadeLook::Northgate, 1, {1, 0}) : facades.Lobby({1.0f - mirror, 0}),
                        door ? glm::vec4(glm::vec3(stone) * 2.4f, 0.8f) : glm::vec4(1.0f, 1.0f, 1.0f, 0.9f));
            }
            Canopy(at + face * (kHalf + 0.1f) + up * (kLobby - 0.9f), across, face, 7.4f);
            for (int f = 0; f < storeys; ++f) {
                const float floor = kLobby + static_cast<float>(f) * kStorey;
                const int kind = (f * 3 + side * 7) % FacadeAtlas::kTowerBands;
                // Afar the proud spandrels are gone and the atlas's bays blur to their mean, so the storey's glass
                // goes darker there: the tower keeps its bands of window and cladding, in its own colour.
                for (const bool afar : {false, true})
                    Picture(afar ? Far("Facade") : Near("Facade"), at + face * kGlass + up * (floor + kSpandrel), face, bandWidth,
                            kStorey - kSpandrel, facades.TowerBand(kind, {0, 1}), facades.TowerBand(kind, {1, 0}),
                            glm::vec4(glm::vec3(afar ? farGlass : glass), 0.9f));
                // The spandrel over this storey's glass stands proud, its underside in shade.
                const float top = floor + kStorey + kSpandrel;
                const glm::vec3 inner = at + face * kGlass;
                // Of the fronts' material, which casts no shadow: a line of the sun's shadow map under every
                // floor would be a row of steps; the underside's own shade draws the line instead.
                if (f + 1 < storeys)
                    Proud(Near("Facade"), inner + up * (top - kSpandrel), across, face, bandWidth, kSpandrel, kProud, cladding, false);
            }
        }
    // The crown: two storeys of glass set back behind a terrace, under a thin roof that overhangs them.
    const float crown = 2.0f * kStorey;
    // The roofs overhang walls that stand back: their undersides are seen from the street.
    Block(Both("Roofs"), at + up * height, along, {2.0f * kHalf + 0.3f, 0.5f, 2.0f * kHalf + 0.3f}, trim, true);
    Block(Both("Walls"), at + up * (height + 0.5f), along, {2.0f * kCrownCore, crown, 2.0f * kCrownCore}, cladding * 0.8f);
    for (float sd : {1.0f, -1.0f})
        for (glm::vec3 face : {Left(along) * sd, along * sd})
            for (int f = 0; f < 2; ++f)
                Picture(Both("Facade"), at + face * kCrown + up * (height + 0.5f + 0.4f + static_cast<float>(f) * kStorey), face,
                        2.0f * kCrown + 0.05f, kStorey - 0.6f, facades.TowerBand(f + 2, {0, 1}), facades.TowerBand(f + 2, {1, 0}),
                        glm::vec4(glm::vec3(glass), 1.0f));
    Block(Both("Roofs"), at + up * (height + 0.5f + crown), along, {18.5f, 0.5f, 18.5f}, trim, true);
    Block(Both("Roofs"), at + up * (height + 1.0f + crown), along, {6.0f, 1.8f, 6.0f}, Rgb(0x7b8087));
    Block(Both("Metal"), at + up * (height + 2.8f + crown), along, {0.5f, 14.0f, 0.5f}, Rgb(0xc9ccd0));
}

void CityMaker::ClockTower(glm::vec3 foot, glm::vec3 along, float width, float shaft, float roof, const glm::vec4& stone,
                           const glm::vec4& trim, const glm::vec4& cap) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f), x = glm::normalize(glm::vec3(along.x, 0.0f, along.z)), z = Left(x);
    const float half = width * 0.5f, belfry = shaft - 6.5f;
    const glm::vec4 dark = Rgb(0x1e2226), face = Rgb(0xf2eee4), hands = Rgb(0x1c1f23);
    Block(Both("Walls"), foot, x, {width + 0.7f, 2.4f, width + 0.7f}, trim);
    Block(Both("Walls"), foot, x, {width, shaft, width}, stone);
    Block(solids, foot, x, {width + 0.7f, shaft, width + 0.7f}, stone, true);
    Block(Both("Walls"), foot + up * (belfry - 0.5f), x, {width + 0.4f, 0.5f, width + 0.4f}, trim);
    Block(Both("Walls"), foot + up * (shaft - 0.1f), x, {width + 0.9f, 0.9f, width + 0.9f}, trim);
    // The shaft's stone is dressed, or close by it is a blank slab: quoins up its corners, a string course
    // between its stages and a slit window lighting the stair in each stage of every side.
    const glm::vec4 quoin(glm::vec3(stone) * 1.12f, 1.0f);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            Block(Both("Walls"), foot + x * (sx * half) + z * (sz * half), x, {0.7f, belfry - 0.5f, 0.7f}, quoin);
    constexpr int kStages = 3;
    const float stage = (belfry - 0.5f) / kStages;
    for (int k = 1; k < kStages; ++k)
        Block(Both("Walls"), foot + up * (stage * static_cast<float>(k)), x, {width + 0.3f, 0.35f, width + 0.3f}, trim);
    for (const glm::vec3& f : {x, -x, z, -z}) {
        const glm::vec3 across = glm::normalize(glm::cross(f, up)), wall = foot + f * half;
        // Each slit is set in a dressed surround, and the foot of every side opens in a doorway under a stone
        // frame, so that the tower reads as built and entered from the street, where its clock is out of sight.
        for (int k = 0; k < kStages; ++k) {
            const glm::vec3 sill = wall + up * (stage * (static_cast<float>(k) + 0.35f) + (k == 0 ? 1.0f : 0.0f));
            const float tall = std::min(2.2f, stage * 0.4f);
            Pane(Both("Walls"), sill - up * 0.3f, across, f, 1.2f, tall + 0.6f, 0.0f, quoin);
            Pane(Both("Walls"), sill, across, f, 0.6f, tall, 0.01f, dark);
        }
        const glm::vec3 door = foot + f * (half + 0.35f);
        Pane(Both("Walls"), door, across, f, 3.0f, 4.4f, 0.0f, trim);
        Pane(Both("Walls"), door, across, f, 2.2f, 3.7f, 0.01f, Rgb(0x4a2f22));
        for (float u : {-0.24f, 0.24f})
            Pane(Both("Walls"), wall + across * (u * width) + up * (belfry + 0.9f), across, f, width * 0.26f, 4.0f, 0.0f, dark);
        // The dial on a square plate of the trim's stone, its hands at ten to two.
        const glm::vec3 centre = wall + up * (belfry - 2.6f) + f * 0.12f;
        const float r = width * 0.3f;
        Pane(Both("Walls"), wall + up * (belfry - 2.9f - r), across, f, 2.0f * r + 0.6f, 2.0f * r + 0.6f, 0.0f, trim);
        for (int k = 0; k < 8; ++k) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(k) / 8.0f, a1 = a0 + glm::two_pi<float>() / 8.0f;
            Triangle(Both("Walls"), centre, centre + (across * std::cos(a0) + up * std::sin(a0)) * r,
                     centre + (across * std::cos(a1) + up * std::sin(a1)) * r, face, f);
        }
        for (const auto& [angle, length] : {std::pair{2.62f, 0.55f}, std::pair{0.52f, 0.85f}}) {
            const glm::vec3 tip = across * std::cos(angle) + up * std::sin(angle);
            const glm::vec3 side = glm::cross(tip, f) * (r * 0.05f), c = centre + f * 0.04f;
            Quad(Near("Walls"), c - side, c + side, c + side + tip * (r * length), c - side + tip * (r * length), hands, f);
        }
    }
    const glm::vec3 eaves = foot + up * (shaft + 0.8f), apex = eaves + up * roof;
    const float o = half + 0.45f;
    const glm::vec3 corners[] = {eaves + x * o + z * o, eaves - x * o + z * o, eaves - x * o - z * o, eaves + x * o - z * o};
    for (size_t k = 0; k < 4; ++k) {
        const glm::vec3 a = corners[k], b = corners[(k + 1) % 4];
        Triangle(Both("Roofs"), a, b, apex, cap, (a + b) * 0.5f - eaves + up * o);
    }
    Block(Near("Walls"), apex - up * 0.3f, x, {0.18f, 2.2f, 0.18f}, Rgb(0xd8b04a));
}

void CityMaker::GabledHall(glm::vec3 base, glm::vec3 along, glm::vec3 size, float rise, FacadeLook look, const glm::vec4& wall,
                           const glm::vec4& roof) {
    const glm::vec3 x = glm::normalize(glm::vec3(along.x, 0.0f, along.z)), z = Left(x), up(0.0f, 1.0f, 0.0f);
    Block(Both("Walls"), base, x, size, wall);
    Block(solids, base, x, size, wall, true);
    Block(Near("Plinth"), base, x, {size.x + 0.06f, 0.8f, size.z + 0.06f}, wall * 0.55f);
    const glm::vec3 top = base + up * size.y;
    const float o = 0.4f, run = size.x * 0.5f + o;
    const glm::vec3 r0 = top - x * run + up * rise, r1 = top + x * run + up * rise;
    for (float sd : {1.0f, -1.0f}) {
        const glm::vec3 e = z * sd * (size.z * 0.5f + o) - up * (o * rise / (size.z * 0.5f));
        const glm::vec3 e0 = top - x * run + e, e1 = top + x * run + e;
        Textured(Both("RoofTiles"), {e0, e1, r1, r0}, facades.Roof(look, {0, 1}), facades.Roof(look, {1, 0}), roof, z * sd + up);
        Quad(Both("Roofs"), e0 - up * 0.14f, e1 - up * 0.14f, e1, e0, roof * 0.6f, z * sd);
        const glm::vec3 g = top + x * sd * (size.x * 0.5f);
        Triangle(Both("Walls"), g - z * (size.z * 0.5f), g + z * (size.z * 0.5f), g + up * rise, wall, x * sd);
    }
}

void CityMaker::LandmarkWindows(District::Kind kind, int windowKind, glm::vec3 wallPoint, glm::vec3 facing, float width, int floors,
                                float floorHeight, float bay, const glm::vec4& wall, const glm::vec4& trim, int cornice, bool door) {
    Style s{};
    s.wall = wall;
    s.trim = trim;
    s.floors = floors;
    s.floorHeight = floorHeight;
    s.bayWidth = bay;
    s.windowKind = windowKind;
    s.cornice = cornice;
    s.roofKind = Style::GableAlong;
    s.shop = false;
    s.glassy = false;
    s.lights = 0.85f;
    const glm::vec3 along = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), facing));
    Facade(s, wallPoint + facing * 0.02f, along, facing, width, false, kind, door);
}

void CityMaker::School(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    const glm::vec4 brick = Rgb(0x93503c), trim = Rgb(0xe3d8c2), slate = Rgb(0x5f646c), tarmac = Rgb(0x55585c);
    const float height = 0.6f + 2.0f * 3.7f;
    GabledHall(at, along, {30.0f, height, 12.0f}, 5.6f, FacadeLook::Meadowside, brick, slate);
    LandmarkWindows(District::Meadowside, 1, at + out * 6.0f, out, 20.0f, 2, 3.7f, 3.3f, brick, trim, 1, false);
    LandmarkWindows(District::Meadowside, 1, at - out * 6.0f, -out, 30.0f, 2, 3.7f, 3.3f, brick, trim, 1, false);
    for (float sd : {1.0f, -1.0f}) {
        const glm::vec3 wing = at + along * (sd * 13.0f) + out * 3.0f;
        GabledHall(wing, out, {18.0f, height, 8.0f}, 5.0f, FacadeLook::Meadowside, brick, slate);
        LandmarkWindows(District::Meadowside, 0, wing + out * 9.0f, out, 8.0f, 2, 3.7f, 2.6f, brick, trim, -1);
        LandmarkWindows(District::Meadowside, 0, wing + along * (sd * 4.0f), along * sd, 12.0f, 2, 3.7f, 3.0f, brick, trim, -1, false);
    }
    MeadowsideTower(at + out * 8.2f, along, {2.6f, 14.0f, 3.2f, 7.0f}, brick, trim, slate, 4);
    // The playground, and the wall along the pavement with its gate before the door.
    const glm::vec3 lift(0.0f, kKerbHeight + 0.02f, 0.0f), yard = at + out * 15.0f + lift;
    Quad(Near("Stone"), yard - along * 17.0f - out * 5.0f, yard + along * 17.0f - out * 5.0f, yard + along * 17.0f + out * 6.0f,
         yard - along * 17.0f + out * 6.0f, tarmac, {0, 1, 0});
    for (float sd : {1.0f, -1.0f})
        Block(Near("Walls"), at + out * 21.2f + along * (sd * 10.0f), along, {14.0f, 1.0f, 0.4f}, brick);
}

void CityMaker::Chapel(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    const glm::vec4 brick = Rgb(0x8e4b3a), stone = Rgb(0xd9cfbd), slate = Rgb(0x4f555d), dark = Rgb(0x23282e);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    GabledHall(at, along, {20.0f, 6.5f, 10.0f}, 6.5f, FacadeLook::Meadowside, brick, slate);
    for (float sd : {1.0f, -1.0f})
        for (int k = -1; k <= 2; ++k) {
            const glm::vec3 sill = at + out * (sd * 5.0f) + along * (static_cast<float>(k) * 4.4f - 2.2f) + up * 1.5f;
            Pane(Both("Walls"), sill, along, out * sd, 1.5f, 4.3f, 0.0f, stone);
            Pane(Both("Walls"), sill + up * 0.25f, along, out * sd, 1.0f, 3.8f, 0.01f, dark);
        }
    constexpr float kHalf = 2.7f;
    const glm::vec3 foot = at - along * kChapelTower;
    MeadowsideTower(foot, along, {kHalf, 7.6f, 2.8f, 6.6f}, brick, stone, Rgb(0x4d4845), 8);
    // The west door under a stone arch, and a round window over it.
    Pane(Both("Walls"), foot - along * (kHalf + 0.02f), -out, -along, 2.4f, 3.6f, 0.0f, stone);
    Pane(Both("Walls"), foot - along * (kHalf + 0.02f), -out, -along, 1.7f, 3.0f, 0.01f, Rgb(0x4a2f22));
    Pane(Both("Walls"), foot - along * (kHalf + 0.02f) + up * 5.6f, -out, -along, 1.4f, 1.4f, 0.0f, stone);
    Pane(Both("Walls"), foot - along * (kHalf + 0.02f) + up * 5.8f, -out, -along, 1.0f, 1.0f, 0.01f, dark);
}

void CityMaker::MeadowsideTower(glm::vec3 foot, glm::vec3 along, TowerSize size, const glm::vec4& brick, const glm::vec4& stone,
                                const glm::vec4& cap, int sides) {
    const glm::vec4 dark = Rgb(0x23282e), boards = Rgb(0xeeeae0), gilt = Rgb(0xd8b04a);
    const glm::vec3 up(0.0f, 1.0f, 0.0f), x = along, z = Left(along);
    const float width = 2.0f * size.half;
    Block(Both("Walls"), foot, x, {width + 0.6f, 1.0f, width + 0.6f}, stone);
    Block(Both("Walls"), foot, x, {width, size.shaft, width}, brick);
    Block(solids, foot, x, {width + 0.6f, size.shaft + size.belfry + size.spire * 0.5f, width + 0.6f}, brick, true);
    Block(Both("Walls"), foot + up * (size.shaft * 0.55f), x, {width + 0.24f, 0.3f, width + 0.24f}, stone);
    Block(Both("Walls"), foot + up * (size.shaft - 0.4f), x, {width + 0.5f, 0.45f, width + 0.5f}, stone);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            Block(Both("Walls"), foot + x * (sx * size.half) + z * (sz * size.half), x, {0.6f, size.shaft - 1.4f, 0.6f}, stone);
    // The belfry, a little narrower than the brick under it.
    const glm::vec3 belfry = foot + up * size.shaft;
    Block(Both("Walls"), belfry, x, {width - 0.3f, size.belfry, width - 0.3f}, boards);
    const int slats = std::max(2, static_cast<int>((size.belfry - 0.9f) / 0.42f));
    for (const glm::vec3& f : {x, -x, z, -z}) {
        const glm::vec3 across = glm::normalize(glm::cross(f, up)), face = belfry + f * (size.half - 0.15f);
        Pane(Both("Walls"), face + up * 0.45f, across, f, width * 0.32f, size.belfry - 0.9f, 0.0f, dark);
        for (int slat = 0; slat < slats; ++slat)
            Pane(Near("Walls"), face + up * (0.65f + 0.42f * static_cast<float>(slat)), across, f, width * 0.3f, 0.1f, 0.02f,
                 boards * 0.75f);
    }
    // The spire from the belfry's eaves, turned so that its faces lie square to the tower's, and its vane.
    const glm::vec3 eaves = belfry + up * size.belfry;
    Block(Both("Walls"), eaves - up * 0.1f, x, {width, 0.3f, width}, boards * 0.9f);
    const float reach = sides == 4 ? size.half * std::sqrt(2.0f) + 0.2f : size.half + 0.15f;
    Mesh spire = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {reach, 0.0f}, {0.0f, size.spire}}, sides);
    spire.Colour(cap);
    const float turn = std::atan2(along.z, along.x);
    Both("Roofs").Append(
        spire, glm::rotate(glm::translate(glm::mat4(1.0f), eaves + up * 0.2f), -turn + glm::pi<float>() / static_cast<float>(sides), up));
    const glm::vec3 tip = eaves + up * (size.spire + 0.2f);
    Block(Near("Metal"), tip - up * 0.3f, x, {0.08f, 1.9f, 0.08f}, gilt);
    Block(Near("Metal"), tip + up * 1.1f, z, {0.9f, 0.08f, 0.08f}, gilt);
}

void CityMaker::ChapelSquare(const PlanLandmark& landmark) {
    const float h = glm::radians(landmark.heading);
    const glm::vec3 along(std::cos(h), 0.0f, std::sin(h)), out = Left(along), at(landmark.at.x, 0.0f, landmark.at.y);
    constexpr float kFrom = kChapelTower + 2.5f, kDeep = 24.0f, kHalf = 14.0f, kFlag = 2.0f, kLift = 0.04f;
    // The walk round the nave: its half width, and how far back beyond the tower's face it runs (to past the
    // nave's far end), m.
    constexpr float kWalk = 8.0f, kBack = -2.0f * kChapelTower - 3.0f;
    // A point of the square, `u` m out beyond the tower's face (below 0 beside the nave) and `v` m to its side.
    auto point = [&](float u, float v) { return at - along * (kFrom + u) + out * v; };
    const int rows = static_cast<int>((kDeep - kBack) / kFlag), columns = static_cast<int>(2.0f * kHalf / kFlag);
    auto middleOf = [&](int i, int k) {
        return glm::vec2(kBack + (static_cast<float>(i) + 0.5f) * kFlag, (static_cast<float>(k) + 0.5f) * kFlag - kHalf);
    };
    // Which flags are laid: clear of the streets' pavements, the water and what is built about.
    std::vector<bool> laid(static_cast<size_t>(rows * columns), false);
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < columns; ++k) {
            const glm::vec2 m = middleOf(i, k);
            if (m.x < 0.0f && std::abs(m.y) > kWalk)
                continue;
            const glm::vec3 p = point(m.x, m.y);
            const Footprint flag{{p.x, p.z}, {along.x, along.z}, {kFlag * 0.45f, kFlag * 0.45f}};
            const bool built = std::ranges::any_of(
                plots, [&](const Footprint& plot) { return glm::distance(plot.centre, landmark.at) > 30.0f && plot.Overlaps(flag); });
            laid[static_cast<size_t>(i) * static_cast<size_t>(columns) + static_cast<size_t>(k)] =
                StreetClearance(p) > 0.3f && !InWater(plan, {p.x, p.z}) && !built;
        }
    auto isLaid = [&](int i, int k) {
        return i >= 0 && k >= 0 && i < rows && k < columns &&
               laid[static_cast<size_t>(i) * static_cast<size_t>(columns) + static_cast<size_t>(k)];
    };
    auto laidUnder = [&](float u, float v) {
        return isLaid(static_cast<int>(std::floor((u - kBack) / kFlag)), static_cast<int>(std::floor((v + kHalf) / kFlag)));
    };
    const glm::vec4 flags = Rgb(0xc2b8a6), frame = Rgb(0x978d7d);
    const glm::vec3 lift(0.0f, kLift, 0.0f);
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < columns; ++k) {
            if (!isLaid(i, k))
                continue;
            const float u = kBack + static_cast<float>(i) * kFlag, v = static_cast<float>(k) * kFlag - kHalf;
            // The flags' own shades differ a little, and the frame is of darker stone where the paving ends.
            const bool edge = !isLaid(i - 1, k) || !isLaid(i + 1, k) || !isLaid(i, k - 1) || !isLaid(i, k + 1);
            const glm::vec4 stone = edge ? frame : flags * (0.93f + 0.1f * Hash01(i * 31 + k, static_cast<int>(landmark.at.x)));
            Quad(Near("Stone"), point(u, v) + lift, point(u + kFlag, v) + lift, point(u + kFlag, v + kFlag) + lift,
                 point(u, v + kFlag) + lift, stone, {0, 1, 0});
        }
    // The cross on three steps in the middle, made of what casts shadows.
    const glm::vec3 cross = point(kDeep * 0.5f, 0.0f) + lift;
    if (laidUnder(kDeep * 0.5f, 0.0f)) {
        Anchor hold(*this, cross);
        const glm::vec4 stone = Rgb(0xb3aa98);
        for (int step = 0; step < 3; ++step) {
            const float side = 3.0f - 0.8f * static_cast<float>(step);
            Block(Both("Walls"), cross + glm::vec3(0.0f, 0.28f * static_cast<float>(step), 0.0f), along, {side, 0.28f, side},
                  stone * (0.9f + 0.05f * static_cast<float>(step)));
        }
        Block(Both("Walls"), cross + glm::vec3(0.0f, 0.84f, 0.0f), along, {0.45f, 3.4f, 0.45f}, stone);
        Block(Both("Walls"), cross + glm::vec3(0.0f, 3.2f, 0.0f), out, {1.5f, 0.38f, 0.4f}, stone);
        Block(solids, cross, along, {3.0f, 4.2f, 3.0f}, stone, true);
        Occupy(cross, {2.0f, 0.9f});
    }
    // Beds of flowers either side of the way to the door, benches on both sides looking in, lamps at the
    // square's corners and by the nave, their arms over the flags, and limes along the sides.
    for (float sv : {-1.0f, 1.0f}) {
        if (laidUnder(2.6f, sv * 3.4f))
            FlowerBed(point(2.6f, sv * 3.4f), along, {2.8f, 1.8f}, kLift, static_cast<int>(landmark.at.x) + static_cast<int>(sv));
        for (float u : {7.0f, 16.0f})
            if (laidUnder(u, sv * (kHalf - 2.5f)))
                Bench(point(u, sv * (kHalf - 2.5f)), along, -out * sv, u > 10.0f);
        for (const auto& [u, v] : {std::pair{1.0f, kHalf - 1.0f}, std::pair{kDeep - 1.5f, kHalf - 1.0f}, std::pair{-12.0f, kWalk - 1.0f}})
            if (laidUnder(u, sv * v) && Clear(point(u, sv * v), kLampReach))
                Lamp(point(u, sv * v), -out * sv);
        for (const auto& [u, v] : {std::pair{kDeep - 5.0f, kHalf - 0.8f}, std::pair{-6.0f, kWalk + 1.5f}, std::pair{-20.0f, kWalk + 1.5f}})
            if (laidUnder(u, sv * std::min(v, kWalk - 0.5f)))
                Tree(point(u, sv * v), 1.05f, TreeKind::Broadleaf);
    }
    // What the square and the walk take is kept off the houses, so that the street front opens onto them.
    const glm::vec3 square = point(kDeep * 0.5f, 0.0f), walk = point(kBack * 0.5f, 0.0f);
    plots.push_back({{square.x, square.z}, {along.x, along.z}, {kDeep * 0.5f, kHalf}});
    plots.push_back({{walk.x, walk.z}, {along.x, along.z}, {-kBack * 0.5f, kWalk + 2.0f}});
}

void CityMaker::FlowerBed(glm::vec3 centre, glm::vec3 along, glm::vec2 size, float ground, int seed) {
    static const uint32_t blooms[] = {0xc8463c, 0xe0b43a, 0xe8e2d6, 0x8a4f9e, 0xd86a8a};
    Anchor hold(*this, centre);
    const glm::vec3 foot = centre + glm::vec3(0.0f, ground, 0.0f), across = Left(along);
    Block(Near("Stone"), foot, along, {size.x + 0.3f, 0.16f, size.y + 0.3f}, Rgb(0x9d9484));
    Block(Near("Stone"), foot + glm::vec3(0.0f, 0.02f, 0.0f), along, {size.x, 0.16f, size.y}, Rgb(0x4a3a2c));
    const int clumps = std::max(2, static_cast<int>(size.x / 0.9f));
    for (int k = 0; k < clumps; ++k) {
        const float u = (static_cast<float>(k) + 0.5f) / static_cast<float>(clumps) - 0.5f;
        const glm::vec4 bloom = Rgb(blooms[static_cast<size_t>(Hash01(seed, k) * 4.999f)]);
        // A green clump, its flowers on top.
        const glm::vec3 clump = foot + along * (u * size.x) + across * ((Hash01(seed + 3, k) - 0.5f) * size.y * 0.3f);
        Hedge(Near("Hedge"), Far("CrownShadow"), facades, clump + glm::vec3(0.0f, 0.18f, 0.0f), along,
              {size.x / static_cast<float>(clumps) * 0.9f, 0.22f, size.y * 0.8f}, Rgb(0x4f7a3a));
        Hedge(Near("Hedge"), Far("CrownShadow"), facades, clump + glm::vec3(0.0f, 0.4f, 0.0f), along,
              {size.x / static_cast<float>(clumps) * 0.6f, 0.1f + 0.06f * Hash01(seed + 7, k), size.y * 0.55f}, bloom);
    }
    Occupy(centre, {std::max(size.x, size.y) * 0.5f + 0.2f, 0.0f});
}

void CityMaker::University(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    const glm::vec4 stone = Rgb(0xdcd0b8), trim = Rgb(0xf0e9da), slate = Rgb(0x596069), lawn = Rgb(0x5f8a45);
    const float height = 0.6f + 4.0f * 3.9f;
    GabledHall(at, along, {56.0f, height, 16.0f}, 5.0f, FacadeLook::Linden, stone, slate);
    LandmarkWindows(District::Northgate, 2, at + out * 8.0f, out, 56.0f, 4, 3.9f, 3.1f, stone, trim, 0);
    LandmarkWindows(District::Northgate, 2, at - out * 8.0f, -out, 56.0f, 4, 3.9f, 3.1f, stone, trim, 0, false);
    ClockTower(at + out * 10.5f, along, 8.0f, 36.0f, 9.0f, stone, trim, slate);
    const glm::vec3 lift(0.0f, kKerbHeight + 0.02f, 0.0f), front = at + out * 20.0f + lift;
    Quad(Near("Lawn"), front - along * 28.0f - out * 5.5f, front + along * 28.0f - out * 5.5f, front + along * 28.0f + out * 6.0f,
         front - along * 28.0f + out * 6.0f, lawn, {0, 1, 0});
    Quad(Near("Stone"), front - along * 1.6f - out * 5.5f + lift * 0.1f, front + along * 1.6f - out * 5.5f + lift * 0.1f,
         front + along * 1.6f + out * 6.0f + lift * 0.1f, front - along * 1.6f + out * 6.0f + lift * 0.1f, Rgb(0xc9bfa8), {0, 1, 0});
}

void CityMaker::Station(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    const glm::vec4 stone = Rgb(0xcdbb9b), trim = Rgb(0xeee6d6), roof = Rgb(0x6b747c), glass = Rgb(0x8797a3), brick = Rgb(0x7d4637);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const float height = 0.6f + 3.0f * 4.3f;
    Block(Both("Walls"), at, along, {46.0f, height, 14.0f}, stone);
    Block(solids, at, along, {46.0f, height, 14.0f}, stone, true);
    Block(Near("Plinth"), at, along, {46.06f, 0.9f, 14.06f}, stone * 0.55f);
    Block(Both("Roofs"), at + up * height, along, {46.4f, 0.8f, 14.4f}, trim);
    LandmarkWindows(District::Northgate, 2, at + out * 7.0f, out, 46.0f, 3, 4.3f, 3.3f, stone, trim, 0);
    for (float sd : {1.0f, -1.0f})
        LandmarkWindows(District::Northgate, 2, at + along * (sd * 23.0f), along * sd, 14.0f, 3, 4.3f, 3.5f, stone, trim, 0, false);
    ClockTower(at + out * 8.5f, along, 8.0f, 38.0f, 8.0f, stone, trim, roof);
    const glm::vec3 lift(0.0f, kKerbHeight + 0.02f, 0.0f), square = at + out * 30.0f + lift;
    Quad(Near("Stone"), square - along * 12.0f - out * 17.0f, square + along * 12.0f - out * 17.0f, square + along * 12.0f + out * 17.0f,
         square - along * 12.0f + out * 17.0f, Rgb(0xb4aea3), {0, 1, 0});
    // The shed: brick side walls under a vault of six facets, closed at its far end by a glazed gable.
    const float span = 19.0f, spring = 9.0f, rise = 8.0f, from = -7.0f, to = -62.0f;
    Block(solids, at + out * ((from + to) * 0.5f), along, {2.0f * span, spring, from - to}, brick, true);
    auto arc = [&](int k) {
        const float a = glm::pi<float>() * static_cast<float>(k) / 6.0f;
        return along * (span * std::cos(a)) + up * (spring + rise * std::sin(a));
    };
    for (float sd : {1.0f, -1.0f})
        Quad(Both("Walls"), at + along * (sd * span) + out * from, at + along * (sd * span) + out * to,
             at + along * (sd * span) + out * to + up * spring, at + along * (sd * span) + out * from + up * spring, brick, along * sd);
    for (int k = 0; k < 6; ++k) {
        const glm::vec3 a = arc(k), b = arc(k + 1), n = glm::normalize(a + b - up * (2.0f * spring));
        Quad(Both("Roofs"), at + a + out * from, at + a + out * to, at + b + out * to, at + b + out * from, k % 2 ? glass : roof, n);
        Triangle(Both("Walls"), at + out * to + up * spring, at + out * to + a, at + out * to + b, glass, -out);
    }
    Quad(Both("Walls"), at + out * to - along * span, at + out * to + along * span, at + out * to + along * span + up * spring,
         at + out * to - along * span + up * spring, glass, -out);
}

void CityMaker::Stadium(glm::vec3 at, glm::vec3 along, glm::vec3 out, const std::string& name) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Concrete a shade deeper than the ribs and the roof, and masts darker than the sky: from across the park the
    // stands read by their white ribs and the blue band under the roof, and the masts by their outline.
    const glm::vec4 wall = Rgb(0xa9a397), roof = Rgb(0xf2f1ec), seats = Rgb(0x2f6f9e), steel = Rgb(0x6f757c), grass = Rgb(0x4f8a3c);
    const float pitchU = 50.0f, pitchV = 31.0f, deep = 10.0f, back = 12.0f;
    const glm::vec3 lift(0.0f, kKerbHeight + 0.02f, 0.0f);
    Quad(Near("Lawn"), at - along * pitchU - out * pitchV + lift, at + along * pitchU - out * pitchV + lift,
         at + along * pitchU + out * pitchV + lift, at - along * pitchU + out * pitchV + lift, grass, {0, 1, 0});
    struct Stand {
        glm::vec3 run, away;
        float halfLength, offset;
    };
    const Stand stands[] = {{along, out, pitchU - 6.0f, pitchV},
                            {along, -out, pitchU - 6.0f, pitchV},
                            {out, along, pitchV - 4.0f, pitchU},
                            {out, -along, pitchV - 4.0f, pitchU}};
    for (const Stand& s : stands) {
        const glm::vec3 inner = at + s.away * s.offset, outer = inner + s.away * deep, a = s.run * s.halfLength;
        // The back wall rises to the roof's edge, closing the gap under it that the sky showed through from outside.
        Quad(Both("Walls"), outer - a, outer + a, outer + a + up * (back + 1.6f), outer - a + up * (back + 1.6f), wall, s.away);
        StandFront(outer, s.run, s.away, s.halfLength, back);
        if (glm::dot(s.away, out) > 0.9f) {
            std::string capitals = name;
            std::ranges::transform(capitals, capitals.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            const float pixel = std::min(0.42f, 1.6f * s.halfLength / static_cast<float>(std::max(Image::TextWidth(capitals, 1), 1)));
            Lettering(outer + s.away * 0.4f + up * 5.2f, s.run, s.away, capitals, pixel, seats);
        }
        Quad(Both("Walls"), inner - a + up * 1.2f, inner + a + up * 1.2f, outer + a + up * (back - 2.5f), outer - a + up * (back - 2.5f),
             seats, up - s.away);
        for (float sd : {1.0f, -1.0f})
            Triangle(Both("Walls"), inner + a * sd, outer + a * sd, outer + a * sd + up * back, wall, s.run * sd);
        const glm::vec3 eaves = inner - s.away * 2.0f + up * (back + 0.8f);
        Quad(Both("Roofs"), eaves - a, eaves + a, outer + a + up * (back + 1.6f), outer - a + up * (back + 1.6f), roof, up);
        Quad(Both("Roofs"), eaves - a - up * 0.8f, eaves + a - up * 0.8f, eaves + a, eaves - a, steel, -s.away);
        Block(solids, (inner + outer) * 0.5f, s.run, {2.0f * s.halfLength, back, deep}, wall, true);
    }
    // The masts lean in a little towards the pitch; their banks of lamps face it and glow after dark.
    for (float su : {-1.0f, 1.0f})
        for (float sv : {-1.0f, 1.0f}) {
            const glm::vec3 foot = at + along * (su * (pitchU + 4.0f)) + out * (sv * (pitchV + 4.0f));
            const glm::vec3 inward = glm::normalize(at - foot), head = foot + up * 36.0f + inward * 1.5f;
            Beam(Both("Walls"), foot, head, 0.9f, steel);
            Block(solids, foot, along, {1.2f, 20.0f, 1.2f}, steel, true);
            const glm::vec3 across = glm::normalize(glm::cross(inward, up));
            Block(Both("Walls"), head - up * 1.5f, across, {6.0f, 3.4f, 0.6f}, steel * 0.8f);
            Pane(Both("GlassLit"), head - up * 1.3f + inward * 0.3f, across, inward, 5.4f, 3.0f, 0.0f, Rgb(0xfff4d6));
        }
}

void CityMaker::StandFront(glm::vec3 outer, glm::vec3 run, glm::vec3 away, float halfLength, float back) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec4 plinth = Rgb(0x7d776d), gate = Rgb(0x2c2b2a), rib = Rgb(0xf0eee8), band = Rgb(0x245f8c);
    auto panel = [&](float from, float to, float low, float high, float off, const glm::vec4& colour) {
        const glm::vec3 face = outer + away * off;
        Quad(Both("Walls"), face + run * from + up * low, face + run * to + up * low, face + run * to + up * high,
             face + run * from + up * high, colour, away);
    };
    panel(-halfLength, halfLength, 0.0f, 2.8f, 0.15f, plinth);
    for (float u = -halfLength + 8.0f; u < halfLength - 4.0f; u += 14.0f)
        panel(u - 1.6f, u + 1.6f, 0.0f, 2.4f, 0.3f, gate);
    for (float u = -halfLength + 4.0f; u < halfLength - 1.0f; u += 7.0f)
        panel(u - 0.35f, u + 0.35f, 2.8f, back - 2.6f, 0.3f, rib);
    panel(-halfLength, halfLength, back - 2.6f, back - 0.2f, 0.3f, band);
}

void CityMaker::Bunting(glm::vec3 from, glm::vec3 to, int seed) {
    static const uint32_t flags[] = {0xc23b3b, 0xe0a030, 0x2f6f9e, 0xf2eee4, 0x3f8a4f};
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const float length = glm::distance(from, to), sag = length * 0.03f;
    const glm::vec3 side = glm::normalize(glm::cross(to - from, up));
    auto point = [&](float t) { return glm::mix(from, to, t) - up * (sag * 4.0f * t * (1.0f - t)); };
    // The flags and their cord are what the eye reads from the street, and too thin for a shadow worth its draw.
    Mesh& mesh = Near("Fittings");
    constexpr int kPieces = 6;
    // The cord a ribbon seen from either side: a tube's top, underside and ends are lost at its width.
    for (int k = 0; k < kPieces; ++k) {
        const glm::vec3 a = point(static_cast<float>(k) / kPieces), b = point(static_cast<float>(k + 1) / kPieces), thick = up * 0.03f;
        for (float sd : {1.0f, -1.0f})
            Quad(mesh, a, b, b + thick, a + thick, Rgb(0x3a3632), side * sd);
    }
    // Bulbs along the cord between the flags, which light up with the street lamps: at dusk the market's lamps
    // alone left the stalls in the dark.
    const int bulbs = static_cast<int>(length / kBulbSpacing);
    for (int k = 1; k < bulbs; ++k) {
        const glm::vec3 bulb = point((static_cast<float>(k) - 0.5f) / static_cast<float>(bulbs)) - up * 0.2f;
        Block(Near("LampGlow"), bulb, glm::normalize(to - from), {0.18f, 0.18f, 0.18f}, glm::vec4(1.0f), false, false);
    }
    const int count = static_cast<int>(length / kBuntingSpacing);
    const float half = 0.22f / length;
    for (int k = 1; k < count; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(count);
        const glm::vec3 a = point(t - half), b = point(t + half), tip = point(t) - up * 0.36f;
        const glm::vec4 colour = Rgb(flags[static_cast<size_t>(k + seed) % std::size(flags)]);
        Triangle(mesh, a, b, tip, colour, side);
        Triangle(mesh, b, a, tip, colour, -side);
    }
}

void CityMaker::MarketPaving(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    const glm::vec4 granite = Rgb(0xb9ad98), ring = Rgb(0xc4b8a2), planter = Rgb(0x9a8e7a), soil = Rgb(0x4a3d30);
    const glm::vec3 y(0.0f, 0.175f, 0.0f);
    auto band = [&](glm::vec3 from, glm::vec3 to, float width, const glm::vec4& colour) {
        const glm::vec3 d = glm::normalize(to - from), side = Left(d) * (width * 0.5f);
        Quad(Near("Stone"), from - side + y, to - side + y, to + side + y, from + side + y, colour, {0, 1, 0});
    };
    constexpr float kHalfU = 22.0f, kHalfV = 15.0f, kFountain = 5.0f;
    // The frame, 1.2 m wide, its corners overlapping by no more than its own width.
    for (float sv : {-1.0f, 1.0f})
        band(at - along * kHalfU + out * (sv * (kHalfV - 0.6f)), at + along * kHalfU + out * (sv * (kHalfV - 0.6f)), 1.2f, granite);
    for (float su : {-1.0f, 1.0f})
        band(at + along * (su * (kHalfU - 0.6f)) - out * (kHalfV - 1.2f), at + along * (su * (kHalfU - 0.6f)) + out * (kHalfV - 1.2f), 1.2f,
             granite);
    // Bands across and along, broken round the fountain.
    for (float u = -16.5f; u <= 16.6f; u += 5.5f) {
        const float gap = std::abs(u) < kFountain ? std::sqrt(kFountain * kFountain - u * u) : 0.0f;
        for (float sv : {-1.0f, 1.0f}) {
            const glm::vec3 inner = at + along * u + out * (sv * std::max(gap, 0.3f)),
                            outer = at + along * u + out * (sv * (kHalfV - 1.2f));
            if (glm::distance(inner, outer) > 0.5f)
                band(inner, outer, 0.3f, granite);
        }
    }
    for (float v = -10.0f; v <= 10.1f; v += 5.0f) {
        const float gap = std::abs(v) < kFountain ? std::sqrt(kFountain * kFountain - v * v) : 0.0f;
        for (float su : {-1.0f, 1.0f}) {
            const glm::vec3 inner = at + out * v + along * (su * std::max(gap, 0.3f)),
                            outer = at + out * v + along * (su * (kHalfU - 1.2f));
            if (glm::distance(inner, outer) > 0.5f)
                band(inner, outer, 0.3f, granite);
        }
    }
    // The ring round the fountain.
    constexpr int kSegments = 20;
    for (int k = 0; k < kSegments; ++k) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(k) / kSegments,
                    a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / kSegments;
        const glm::vec3 w0 = along * std::cos(a0) + out * std::sin(a0), w1 = along * std::cos(a1) + out * std::sin(a1);
        Quad(Near("Stone"), at + w0 * (kFountain - 0.8f) + y, at + w1 * (kFountain - 0.8f) + y, at + w1 * kFountain + y,
             at + w0 * kFountain + y, ring, {0, 1, 0});
    }
    // Planters with a tree along the sides, between the stalls' rows and the houses.
    for (float su : {-1.0f, 1.0f})
        for (float sv : {-1.0f, 1.0f}) {
            const glm::vec3 p = at + along * (su * 10.0f) + out * (sv * 12.6f);
            Anchor hold(*this, p);
            Block(Both("Walls"), p + glm::vec3(0.0f, 0.16f, 0.0f), along, {2.2f, 0.45f, 2.2f}, planter);
            Block(Near("Stone"), p + glm::vec3(0.0f, 0.6f, 0.0f), along, {1.9f, 0.02f, 1.9f}, soil);
            Tree(p, 0.9f, std::nullopt, 0.61f);
            Bench(p - out * (sv * 1.8f), along, -out * sv, false);
        }
}

void CityMaker::WaterTower(glm::vec3 at, glm::vec3 along) {
    const glm::vec4 brick = Rgb(0x8f4f3c), tank = Rgb(0xcfc7b6), copper = Rgb(0x5f9a86), dark = Rgb(0x1e2226);
    Mesh shaft = Revolve(std::vector<glm::vec2>{{4.2f, 0.0f}, {3.4f, 24.0f}}, 8);
    shaft.Colour(brick);
    const glm::mat4 place = glm::rotate(glm::translate(glm::mat4(1.0f), at), std::atan2(along.z, along.x), glm::vec3(0, 1, 0));
    Both("Walls").Append(shaft, place);
    Mesh top = Revolve(std::vector<glm::vec2>{{3.4f, 24.0f}, {7.0f, 26.0f}, {7.2f, 32.0f}, {7.6f, 32.6f}, {0.0f, 37.0f}}, 12);
    for (auto& v : top.vertices)
        v.colour = v.position.y > 32.3f ? copper : tank;
    Both("Walls").Append(top, place);
    Block(solids, at, along, {8.0f, 24.0f, 8.0f}, brick, true);
    for (int k = 0; k < 4; ++k) {
        const float a = glm::half_pi<float>() * static_cast<float>(k) + std::atan2(along.z, along.x) + glm::pi<float>() / 8.0f;
        const glm::vec3 f(std::cos(a), 0.0f, std::sin(a)), across = glm::normalize(glm::cross(f, glm::vec3(0, 1, 0)));
        for (float y : {7.0f, 15.0f})
            Pane(Both("Walls"), at + f * (4.1f - y * 0.034f) + glm::vec3(0, y, 0), across, f, 0.8f, 2.4f, 0.02f, dark);
    }
}

void CityMaker::Fountain(glm::vec3 at) {
    const glm::vec4 stone = Rgb(0xa79d8c), rim = Rgb(0xbdb3a1), water = Rgb(0x4a8090);
    const glm::mat4 place = glm::rotate(glm::translate(glm::mat4(1.0f), at), glm::pi<float>() / 8.0f, glm::vec3(0, 1, 0));
    // The fountain stands up from the paving, so it is made of what casts shadows; its water lies a hand under the rim.
    Mesh basin =
        Revolve(std::vector<glm::vec2>{{3.2f, 0.0f}, {3.2f, 0.55f}, {3.45f, 0.62f}, {3.45f, 0.72f}, {2.9f, 0.72f}, {2.9f, 0.5f}}, 8);
    basin.Colour(stone);
    for (Vertex& v : basin.vertices)
        if (v.position.y > 0.6f)
            v.colour = rim;
    Both("Walls").Append(basin, place);
    Mesh pool = Revolve(std::vector<glm::vec2>{{2.95f, 0.55f}, {0.0f, 0.55f}}, 8);
    pool.Colour(water);
    Both("Water").Append(pool, place);
    Mesh column = Revolve(
        std::vector<glm::vec2>{
            {0.55f, 0.5f}, {0.5f, 0.8f}, {0.3f, 0.95f}, {0.26f, 1.7f}, {1.15f, 2.0f}, {1.25f, 2.15f}, {1.1f, 2.15f}, {0.0f, 2.1f}},
        8);
    column.Colour(stone);
    Both("Walls").Append(column, place);
    Mesh bowl = Revolve(std::vector<glm::vec2>{{1.12f, 2.12f}, {0.0f, 2.12f}}, 8);
    bowl.Colour(water);
    Near("Water").Append(bowl, place);
    Mesh finial = Revolve(std::vector<glm::vec2>{{0.2f, 2.1f}, {0.12f, 2.6f}, {0.3f, 2.75f}, {0.18f, 2.95f}, {0.0f, 3.2f}}, 6);
    finial.Colour(rim);
    Both("Walls").Append(finial, place);
    // The water brimming over the bowl's lip, a pale sheet falling into the basin.
    Mesh falling = Revolve(std::vector<glm::vec2>{{1.27f, 2.12f}, {1.4f, 1.6f}, {1.5f, 0.56f}}, 8);
    falling.Colour(Rgb(0xb9d6dc));
    Near("Water").Append(falling, place);
    Block(solids, at, {1.0f, 0.0f, 0.0f}, {6.9f, 0.72f, 6.9f}, stone, true);
}

void CityMaker::StallWares(glm::vec3 at, glm::vec3 along, glm::vec3 out, int seed) {
    // Apples, oranges, lettuces and leeks, carrots, plums; or buckets of flowers.
    static const uint32_t wares[] = {0xb8322a, 0xe08a2a, 0x6f9a3a, 0xd9c24a, 0xd86a2a, 0x5a3a6a, 0xc2458a, 0xf2e0a0};
    // Heaped in their crates: from the square a crate's brim is lost under what it holds.
    const glm::vec3 top = at + glm::vec3(0.0f, 0.9f, 0.0f);
    for (int k = 0; k < 3; ++k) {
        const glm::vec3 crate = top + along * (-0.95f + 0.95f * static_cast<float>(k)) + out * (k % 2 == 0 ? 0.2f : -0.15f);
        Block(Near("Props"), crate, along, {0.8f, 0.16f, 0.6f}, Rgb(wares[static_cast<size_t>(seed * 3 + k) % std::size(wares)]));
    }
}

void CityMaker::SquareLife(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    // The cafés along the fronts across the square from the street, their tables a little in from its edge.
    static const uint32_t canvases[] = {0x8e2f2a, 0x2f5f4a, 0xe8dcc0};
    for (int k = 0; k < 3; ++k) {
        const float u = -9.0f + 9.0f * static_cast<float>(k);
        const size_t first = tables.size();
        CafeTables(at + along * u - out * 14.8f, along, out, 8.0f, Rgb(canvases[k]));
        for (size_t t = first; t < tables.size(); ++t)
            Parasol(glm::vec3(tables[t].foot.x, 0.175f, tables[t].foot.z), Rgb(canvases[k]));
    }
    // Bicycles in a row of stands on the street's side, near the stop, one stand empty.
    static const uint32_t paints[] = {0x1f3f6a, 0x202326, 0xa8322a, 0x3f6a4a, 0xd8d4c8};
    for (int k = 0; k < 4; ++k)
        BikeStand(at + out * 13.7f + along * (1.5f + 1.0f * static_cast<float>(k)), along, out, k == 2, Rgb(paints[k]));
}

void CityMaker::Parasol(glm::vec3 foot, const glm::vec4& canvas) {
    constexpr float kHeight = 2.35f, kReach = 1.3f;
    Block(Near("Fittings"), foot + glm::vec3(0.0f, kCafeTableTop, 0.0f), {1.0f, 0.0f, 0.0f}, {0.04f, kHeight - kCafeTableTop, 0.04f},
          Rgb(0xe8e4da));
    // Its top alone: the chase camera looks down on it.
    Mesh canopy = Revolve(std::vector<glm::vec2>{{kReach, 0.0f}, {0.0f, 0.42f}}, 6);
    canopy.Colour(canvas);
    Near("Props").Append(canopy, glm::translate(glm::mat4(1.0f), foot + glm::vec3(0.0f, kHeight - 0.42f, 0.0f)));
}

void CityMaker::BikeStand(glm::vec3 at, glm::vec3 along, glm::vec3 facing, bool empty, const glm::vec4& paint) {
    const glm::vec4 steel = Rgb(0x8d9296), tyre = Rgb(0x1b1c1e);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // The stand: an arch of steel tube, square to the row, its feet set into the paving.
    Mesh bits;
    for (float s : {-0.35f, 0.35f})
        Block(bits, at + facing * s, facing, {0.05f, 0.8f, 0.05f}, steel);
    Block(bits, at + up * 0.78f, facing, {0.75f, 0.05f, 0.05f}, steel);
    if (!empty) {
        // The bicycle beside it: two wheels, a frame in its paint, the saddle and the bar.
        constexpr float kWheel = 0.34f;
        const glm::vec3 side = at + along * 0.22f, back = side - facing * 0.52f, front = side + facing * 0.52f;
        for (glm::vec3 hub : {back, front}) {
            Mesh wheel = Cylinder(kWheel, 0.04f, 6, false);
            wheel.Colour(tyre);
            bits.Append(wheel, AxesFrame(facing, along, glm::cross(facing, along), hub + up * kWheel - along * 0.02f));
        }
        const glm::vec3 crank = side + up * 0.3f, seat = side - facing * 0.18f + up * 0.86f, head = side + facing * 0.4f + up * 0.85f;
        for (auto [a, b] : {std::pair{back + up * kWheel, crank}, std::pair{crank, seat}, std::pair{seat, head}, std::pair{crank, head},
                            std::pair{head, front + up * kWheel}, std::pair{back + up * kWheel, seat}})
            Beam(bits, a, b, 0.035f, paint);
        Block(bits, seat + up * 0.02f, facing, {0.24f, 0.05f, 0.1f}, tyre);
        Block(bits, head + up * 0.12f, along, {0.5f, 0.03f, 0.03f}, tyre);
    }
    WithinRelief(std::move(bits), glm::mat4(1.0f));
}

void CityMaker::SquareFronts(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    const float halfLength = 22.0f, halfWidth = 15.0f, pavement = 1.5f;
    struct Side {
        glm::vec3 start, run, away;
        float length;
    };
    const Side sides[] = {{at - along * halfLength - out * (halfWidth + pavement), along, -out, 2.0f * halfLength},
                          {at - along * (halfLength + pavement) + out * halfWidth, -out, -along, 2.0f * halfWidth}};
    for (const Side& side : sides) {
        for (float u = 0.0f; u + 6.0f <= side.length;) {
            float width = std::min(Uniform(6.5f, 9.0f), side.length - u), depth = Uniform(10.0f, 12.0f);
            if (side.length - u - width < 6.0f)
                width = side.length - u;
            glm::vec3 front = side.start + side.run * (u + width * 0.5f);
            glm::vec3 centre = front + side.away * (depth * 0.5f);
            plots.push_back({{centre.x, centre.z}, {side.run.x, side.run.z}, {width * 0.5f, depth * 0.5f}});
            Building(District::OldTown, front, side.run, side.away, width, depth);
            u += width;
        }
    }
}

void CityMaker::Beam(Mesh& mesh, glm::vec3 a, glm::vec3 b, float thickness, const glm::vec4& colour) {
    glm::vec3 d = b - a;
    float length = glm::length(d);
    if (length < 1e-3f)
        return;
    glm::vec3 x = d / length;
    glm::vec3 helper = std::abs(x.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 z = glm::normalize(glm::cross(x, helper)), y = glm::cross(z, x);
    Mesh box = Box({length, thickness, thickness});
    box.Colour(colour);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4((a + b) * 0.5f, 1.0f);
    mesh.Append(box, m);
}

void CityMaker::Pier(glm::vec3 at, glm::vec3 along) {
    // Its seaward side looks away from the other piers, which close the same harbour.
    glm::vec2 roots(0.0f);
    int piers = 0;
    for (const auto& l : plan.landmarks)
        if (l.kind == "pier") {
            roots += l.at;
            ++piers;
        }
    const glm::vec2 middle = roots / static_cast<float>(std::max(piers, 1)), out2(Left(along).x, Left(along).z);
    const float seaward = glm::dot(glm::vec2(at.x, at.z) - middle, out2) > 0.0f ? 1.0f : -1.0f;
    const glm::vec3 side = Left(along) * -seaward, top(0.0f, kKerbHeight, 0.0f), down(0.0f, kWaterLevel - 0.3f, 0.0f);
    const float half = kPierWidth * 0.5f, from = -3.0f, to = kPierLength;
    auto P = [&](float u, float v) { return at + along * u + side * v; };
    const glm::vec4 stone = Rgb(0x80796e), paving = Rgb(0x8f897e), edge = Rgb(0xa29b8e);
    for (float sv : {1.0f, -1.0f})
        Quad(Both("Walls"), P(from, sv * half) + down, P(to, sv * half) + down, P(to, sv * half) + top, P(from, sv * half) + top, stone,
             side * sv);
    Quad(Both("Walls"), P(to, half) + down, P(to, -half) + down, P(to, -half) + top, P(to, half) + top, stone, along);
    Quad(Both("Stone"), P(from, -half) + top, P(to, -half) + top, P(to, half) + top, P(from, half) + top, paving, {0, 1, 0});
    // The coping along its edges, a shade lighter, and a kerb of timber fenders down the harbour side.
    for (float sv : {1.0f, -1.0f})
        Quad(Near("Stone"), P(from, sv * (half - 0.6f)) + top * 1.06f, P(to, sv * (half - 0.6f)) + top * 1.06f,
             P(to, sv * half) + top * 1.06f, P(from, sv * half) + top * 1.06f, edge, {0, 1, 0});
    for (float u = 4.0f; u < to - 2.0f; u += 8.0f) {
        Block(Near("Props"), P(u, half + 0.12f) + glm::vec3(0, kWaterLevel - 0.2f, 0), along, {0.35f, 1.5f, 0.25f}, Rgb(0x4a3a2c));
        for (float sv : {1.0f, -1.0f}) {
            const glm::vec3 post = P(u + (sv > 0.0f ? 0.0f : 4.0f), sv * (half - 0.5f)) + top;
            Mesh bollard = Cylinder(0.16f, 0.45f, 6, false);
            bollard.Colour(Rgb(0x2a2d31));
            Near("Metal").Append(bollard, glm::translate(glm::mat4(1.0f), post));
            Mesh head = Revolve(std::vector<glm::vec2>{{0.23f, 0.0f}, {0.22f, 0.09f}, {0.0f, 0.18f}}, 6);
            head.Colour(Rgb(0x2a2d31));
            Near("Metal").Append(head, glm::translate(glm::mat4(1.0f), post + glm::vec3(0, 0.45f, 0)));
        }
    }
    // Boulders heaped against the seaward wall, where the sound's waves break.
    for (float u = 1.5f; u < to + 3.0f; u += 3.2f) {
        auto hash = [&](int salt) { return Hash01(static_cast<int>(at.x * 7.0f + u * 10.0f), salt); };
        const glm::vec3 stoneAt = P(std::min(u, to + 1.5f), -half - 1.2f - 1.2f * hash(1)) + glm::vec3(0, kWaterLevel - 0.7f, 0);
        const float size = 1.1f + 1.1f * hash(2);
        Block(Near("Stone"), stoneAt, glm::normalize(along + side * (hash(3) - 0.5f)), {size * 1.3f, size + 0.4f, size},
              Rgb(0x6f6a61) * (0.8f + 0.35f * hash(4)));
    }
    for (float u : {to * 0.35f, to * 0.75f})
        Lamp(P(u, half - 1.2f), -side);
    // The beacon: a round stone foot, a green tower with a white band, a gallery and the lantern under a cap.
    const glm::vec3 head = P(to - 3.0f, 0.0f) + top;
    Mesh tower = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {1.5f, 0.0f}, {1.5f, 1.2f}, {1.0f, 1.3f}, {0.85f, 7.0f}, {0.0f, 7.0f}}, 10);
    for (auto& v : tower.vertices)
        v.colour = v.position.y < 1.25f ? Rgb(0x8a8377) : v.position.y > 4.2f && v.position.y < 5.0f ? Rgb(0xeeebe2) : Rgb(0x2f7a4a);
    Both("Walls").Append(tower, glm::translate(glm::mat4(1.0f), head));
    Mesh gallery = Cylinder(1.25f, 0.12f, 10, true);
    gallery.Colour(Rgb(0x23282d));
    Near("Metal").Append(gallery, glm::translate(glm::mat4(1.0f), head + glm::vec3(0, 7.0f, 0)));
    Mesh lantern = Cylinder(0.55f, 1.1f, 8, false);
    lantern.Colour(Rgb(0x9ff0b8));
    Both("GlassLit").Append(lantern, glm::translate(glm::mat4(1.0f), head + glm::vec3(0, 7.12f, 0)));
    Mesh cap = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {0.75f, 0.0f}, {0.0f, 0.7f}}, 8);
    cap.Colour(Rgb(0x2f7a4a));
    Both("Roofs").Append(cap, glm::translate(glm::mat4(1.0f), head + glm::vec3(0, 8.22f, 0)));
}

void CityMaker::Hoist(glm::vec3 at, glm::vec3 out) {
    const glm::vec4 paint = Rgb(0x2f5f8e), dark = Rgb(0x2a2d31);
    at.y = kKerbHeight;
    Block(Both("Walls"), at, out, {1.6f, 0.5f, 1.6f}, Rgb(0x8a8377));
    Mesh post = Cylinder(0.22f, 5.6f, 8, true);
    post.Colour(paint);
    Both("Metal").Append(post, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, 0.5f, 0)));
    const glm::vec3 root = at + glm::vec3(0, 5.4f, 0), tip = root + out * 6.5f + glm::vec3(0, 0.8f, 0);
    Beam(Both("Metal"), root, tip, 0.28f, paint);
    Beam(Near("Metal"), at + glm::vec3(0, 3.2f, 0), root + out * 3.2f + glm::vec3(0, 0.35f, 0), 0.14f, paint);
    Block(Near("Metal"), at + glm::vec3(0, 6.1f, 0) - out * 0.6f, out, {0.9f, 0.6f, 0.6f}, Rgb(0xe0a424));  // the winch
    Beam(Near("Metal"), tip, tip - glm::vec3(0, 4.2f, 0), 0.04f, dark);
    Block(Near("Metal"), tip - glm::vec3(0, 4.6f, 0), out, {0.3f, 0.4f, 0.22f}, Rgb(0xe0a424));
}

void CityMaker::Crane(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    const glm::vec4 yellow = Rgb(0xe0a424), dark = Rgb(0x2a2d31), white = Rgb(0xe9e4d8);
    Mesh& steel = Both("Metal");
    const float portal = 22.0f, half = 5.0f;
    for (float a : {-half, half})
        for (float b : {-half, half}) {
            glm::vec3 foot = at + along * a + out * b;
            Block(steel, foot, along, {0.9f, portal, 0.9f}, yellow);
            Block(Near("Metal"), foot, along, {1.6f, 0.9f, 1.6f}, dark);  // the bogie on its rail
        }
    // Cross braces between the legs on both sides, and a girder across the portal's top.
    for (float a : {-half, half}) {
        Beam(steel, at + along * a - out * half + glm::vec3(0, 4, 0), at + along * a + out * half + glm::vec3(0, portal - 2, 0), 0.45f,
             yellow);
        Beam(steel, at + along * a + out * half + glm::vec3(0, 4, 0), at + along * a - out * half + glm::vec3(0, portal - 2, 0), 0.45f,
             yellow);
    }
    Block(steel, at + glm::vec3(0, portal, 0), along, {2 * half + 1.2f, 1.4f, 2 * half + 1.2f}, yellow);
    // The machine house with the counterweight behind it, the cab under the boom, the A-frame and the boom.
    Block(steel, at + glm::vec3(0, portal + 1.4f, 0) - out * 3.0f, along, {6.0f, 3.6f, 7.0f}, white);
    Block(steel, at + glm::vec3(0, portal + 1.4f, 0) - out * 8.5f, along, {4.0f, 2.4f, 3.0f}, dark);
    Block(steel, at + glm::vec3(0, portal - 3.2f, 0) + out * (half + 1.4f), along, {2.2f, 2.4f, 2.2f}, white);
    Pane(Both("Glass"), at + glm::vec3(0, portal - 2.6f, 0) + out * (half + 2.5f), along, out, 2.0f, 1.4f, 0.0f, Rgb(0x2e3a44));
    const glm::vec3 apex = at + glm::vec3(0, portal + 13.0f, 0) - out * 1.0f;
    for (float a : {-1.6f, 1.6f}) {
        Beam(steel, at + along * a + glm::vec3(0, portal + 1.0f, 0) + out * 1.5f, apex + along * a * 0.3f, 0.5f, yellow);
        Beam(steel, at + along * a + glm::vec3(0, portal + 1.0f, 0) - out * 6.0f, apex + along * a * 0.3f, 0.5f, yellow);
    }
    const glm::vec3 root = at + glm::vec3(0, portal + 1.6f, 0), tip = root + out * 44.0f + glm::vec3(0, 1.0f, 0);
    Beam(steel, root - out * 10.0f, tip, 1.5f, yellow);
    Beam(Near("Metal"), apex, root + out * 22.0f, 0.2f, dark);  // the ties
    Beam(Near("Metal"), apex, tip, 0.2f, dark);
    // The spreader hanging on its ropes over a ship's hold.
    glm::vec3 trolley = root + out * 30.0f;
    Beam(Near("Metal"), trolley, trolley - glm::vec3(0, 14.0f, 0), 0.08f, dark);
    Block(Near("Metal"), trolley - glm::vec3(0, 15.0f, 0), out, {2.6f, 0.6f, 6.2f}, yellow);
}

void CityMaker::Vessel(glm::vec3 at, glm::vec3 along, bool ship, int seed) {
    auto hash = [&](int salt) { return Hash01(seed, salt); };
    const glm::vec3 side = Left(along);
    const float length = ship ? 58.0f + 14.0f * hash(1) : 9.0f + 4.0f * hash(1), beam = ship ? 11.0f : 3.4f;
    const float freeboard = ship ? 4.2f : 1.5f, bottom = kWaterLevel - 0.4f, deck = kWaterLevel + freeboard;
    static const uint32_t hulls[] = {0x1f3347, 0x2b2f33, 0x5a1e1e, 0x1e4a3a, 0xe9e6df, 0x2d5e8c};
    const glm::vec4 hull = Rgb(hulls[static_cast<size_t>(hash(2) * 5.99f)]), band = Rgb(0x9a2a22), white = Rgb(0xf0ede6);
    if (!ship) {
        FishingBoat(at, along, length, hull, hash(3));
        return;
    }
    auto P = [&](float u, float v, float y) { return at + along * u + side * v + glm::vec3(0.0f, y, 0.0f); };
    const float l = length * 0.5f, b = beam * 0.5f, bow = ship ? beam * 1.4f : beam * 1.1f;
    const std::vector<glm::vec2> outline = {
        {-l, -b * 0.85f}, {-l + 1.0f, -b}, {l - bow, -b},  {l - bow * 0.35f, -b * 0.55f}, {l, 0.0f}, {l - bow * 0.35f, b * 0.55f},
        {l - bow, b},     {-l + 1.0f, b},  {-l, b * 0.85f}};
    // A ship's lines rather than a box's: its deck rises over the forecastle ahead of the containers, its sides fall in
    // towards the keel, and its stem is raked back under the water. Below the red band at the waterline the hull
    // is the band's, above it the hull's paint up to a pale stripe along the sheer.
    auto deckAt = [&](float u) { return deck + 1.8f * glm::smoothstep(l - bow * 0.6f, l, u); };
    auto keel = [&](glm::vec2 p) { return glm::vec2(p.x > l - bow ? p.x - 0.45f * (p.x - (l - bow)) : p.x * 0.97f, p.y * 0.72f); };
    const float waterline = kWaterLevel + 0.9f;
    auto hullAt = [&](glm::vec2 p, float y) {
        const float t = (y - bottom) / (deckAt(p.x) - bottom);
        const glm::vec2 q = glm::mix(keel(p), p, std::min(t * 1.6f, 1.0f));
        return P(q.x, q.y, y);
    };
    Mesh& hullMesh = Both("Walls");
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
        const glm::vec3 outward = glm::normalize(P(p.x, p.y, 0) + P(q.x, q.y, 0) - 2.0f * at);
        const float stripeP = deckAt(p.x) - 0.7f, stripeQ = deckAt(q.x) - 0.7f;
        Quad(hullMesh, hullAt(p, bottom), hullAt(q, bottom), hullAt(q, waterline), hullAt(p, waterline), band, outward);
        Quad(hullMesh, hullAt(p, waterline), hullAt(q, waterline), hullAt(q, stripeQ), hullAt(p, stripeP), hull, outward);
        Quad(hullMesh, hullAt(p, stripeP), hullAt(q, stripeQ), P(q.x, q.y, deckAt(q.x)), P(p.x, p.y, deckAt(p.x)),
             glm::mix(hull, white, 0.75f), outward);
        // The bulwark's cap, a lighter rim along the deck's edge.
        Quad(Near("Walls"), P(p.x, p.y, deckAt(p.x)), P(q.x, q.y, deckAt(q.x)), P(q.x, q.y, deckAt(q.x) + 0.25f),
             P(p.x, p.y, deckAt(p.x) + 0.25f), hull * 1.3f, outward);
    }
    for (size_t i = 1; i + 1 < outline.size(); ++i)
        Triangle(Both("Stone"), P(outline[0].x, outline[0].y, deckAt(outline[0].x)), P(outline[i].x, outline[i].y, deckAt(outline[i].x)),
                 P(outline[i + 1].x, outline[i + 1].y, deckAt(outline[i + 1].x)), Rgb(0x6b4a3a), {0, 1, 0});
    // The bridge at the stern: three decks of cabins, the wheelhouse with its wings, a mast and the funnel.
    const float aft = -l + 8.0f;
    Block(Both("Walls"), P(aft, 0, deck), along, {10.0f, 7.2f, beam - 1.2f}, white);
    Block(Both("Walls"), P(aft + 0.5f, 0, deck + 7.2f), along, {5.0f, 2.6f, beam + 2.0f}, white);
    for (int k = 0; k < 3; ++k)
        Pane(Both("Glass"), P(aft + 5.02f, 0, deck + 0.8f + 2.4f * static_cast<float>(k)), side, along, beam - 2.4f, 0.9f, 0.0f,
             Rgb(0x2e3a44));
    Pane(Both("Glass"), P(aft + 3.02f, 0, deck + 8.0f), side, along, beam + 1.6f, 1.3f, 0.0f, Rgb(0x2e3a44));
    static const uint32_t funnels[] = {0xc23b3b, 0x2f6f9e, 0xe0a030, 0x3f8a4f};
    Block(Both("Metal"), P(aft - 3.0f, 0, deck + 7.2f), along, {3.0f, 4.5f, 3.4f}, Rgb(funnels[static_cast<size_t>(hash(4) * 3.99f)]));
    Block(Both("Metal"), P(aft - 3.0f, 0, deck + 11.7f), along, {3.05f, 0.9f, 3.45f}, Rgb(0x1c1f23));
    Block(Near("Metal"), P(aft + 1.0f, 0, deck + 9.8f), along, {0.2f, 5.0f, 0.2f}, white);
    // Containers in bays along the deck, stacked two or three high, and a foremast at the bow: corrugated and with
    // their doors as those on the quay, where plain boxes read as a ship's load of painted blocks.
    static const uint32_t boxes[] = {0x2f6f9e, 0xc23b3b, 0x3f8a4f, 0xe0a030, 0x7a7f86, 0x8a4a38, 0xd9d4c8};
    int bay = 0;
    for (float u = aft + 7.5f; u + 6.5f < l - bow * 0.6f; u += 6.6f, ++bay)
        for (int row = -1; row <= 1; ++row) {
            int high = 1 + static_cast<int>(hash(10 + bay * 3 + row) * 2.99f);
            for (int y = 0; y < high; ++y)
                Container(P(u + 3.2f, static_cast<float>(row) * 2.55f, deck + 0.25f + static_cast<float>(y) * 2.6f), along,
                          Rgb(boxes[(bay * 5 + row * 3 + y + seed) % 7]), y + 1 == high);
        }
    Block(Near("Metal"), P(l - bow * 0.7f, 0, deck), along, {0.3f, 9.0f, 0.3f}, Rgb(0xe0a424));
    MooringLines(at, along, l, b, deck);
}

std::optional<std::pair<glm::vec2, glm::vec2>> CityMaker::QuayEdgeNear(glm::vec2 p, float reach) const {
    std::optional<std::pair<glm::vec2, glm::vec2>> found;
    float best = reach;
    for (const auto& body : plan.water)
        for (size_t i = 0; i < body.outline.size(); ++i) {
            if (i < body.shores.size() && body.shores[i] != PlanShore::Quay)
                continue;
            const glm::vec2 a = body.outline[i], ab = body.outline[(i + 1) % body.outline.size()] - a;
            if (glm::length(ab) < 1.0f)
                continue;
            const glm::vec2 nearest = a + ab * std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            if (const float apart = glm::distance(p, nearest); apart < best) {
                best = apart;
                found = std::pair{nearest, glm::normalize(ab)};
            }
        }
    return found;
}

void CityMaker::MooringLines(glm::vec3 at, glm::vec3 along, float l, float b, float deck) {
    const glm::vec3 side = Left(along);
    // The side that lies alongside a quay, the nearer if both do.
    float towards = 0.0f, nearest = 1e9f;
    std::optional<std::pair<glm::vec2, glm::vec2>> edge;
    for (float sd : {1.0f, -1.0f}) {
        const glm::vec2 beside = glm::vec2(at.x, at.z) + glm::vec2(side.x, side.z) * (sd * b);
        if (const auto near = QuayEdgeNear(beside, 12.0f); near && glm::distance(near->first, beside) < nearest) {
            nearest = glm::distance(near->first, beside);
            edge = near;
            towards = sd;
        }
    }
    if (!edge)
        return;  // lying off at anchor
    const glm::vec2 run = edge->second, shoreEdge = edge->first;
    glm::vec2 land(-run.y, run.x);
    if (glm::dot(land, shoreEdge - glm::vec2(at.x, at.z)) < 0.0f)
        land = -land;
    const glm::vec2 ahead(along.x, along.z);
    // Fairleads along the ship from its middle, and how far along the quay from them each line runs.
    const std::array<std::pair<float, float>, 4> lines = {{{l - 7.0f, 11.0f}, {l - 18.0f, -9.0f}, {-l + 14.0f, 9.0f}, {-l + 3.0f, -11.0f}}};
    const glm::vec4 rope = Rgb(0xd8c48e);
    for (const auto& [u, reach] : lines) {
        const glm::vec3 fairlead = at + along * u + side * (towards * (b - 0.3f)) + glm::vec3(0, deck + 0.6f, 0);
        // The bollard on the edge abreast of the fairlead and `reach` m further on, the way the line leads.
        const glm::vec2 abreast = shoreEdge + run * glm::dot(glm::vec2(fairlead.x, fairlead.z) - shoreEdge, run);
        const glm::vec2 foot = abreast + run * (reach * (glm::dot(run, ahead) < 0.0f ? -1.0f : 1.0f)) + land * 1.1f;
        if (InWater(plan, foot) || NearLandmark({foot.x, 0.0f, foot.y}, 8.0f))
            continue;
        const glm::vec3 post(foot.x, kKerbHeight, foot.y);
        Bollard(post, true);
        const glm::vec3 head = post + glm::vec3(0, 0.62f, 0);
        constexpr int kPieces = 6;
        const float sag = glm::distance(fairlead, head) * 0.04f;
        glm::vec3 last = fairlead;
        for (int k = 1; k <= kPieces; ++k) {
            const float t = static_cast<float>(k) / kPieces;
            const glm::vec3 next = glm::mix(fairlead, head, t) - glm::vec3(0, sag * 4.0f * t * (1.0f - t), 0);
            Beam(Near("Props"), last, next, 0.07f, rope);
            last = next;
        }
    }
}

void CityMaker::FishingBoat(glm::vec3 at, glm::vec3 along, float length, const glm::vec4& paint, float pick) {
    const glm::vec3 side = Left(along), up(0.0f, 1.0f, 0.0f);
    const float l = length * 0.5f, beam = 3.4f, waterline = kWaterLevel + 0.25f, keel = kWaterLevel - 0.45f;
    const glm::vec4 bottom = Rgb(0x9a2a22), strake = Rgb(0xf0ede6), deckWood = Rgb(0x9a8468), white = Rgb(0xeeebe4), glass = Rgb(0x2a3642),
                    trim = Rgb(0x2b3036);
    // Along the hull, t from the transom (0) to the stem (1): the half beam, fullest a little aft of the middle
    // and drawn in to nothing at the stem, and the deck's edge, which rises towards the bow. At the stem the cosine
    // of a float's half pi is a hair below zero, whose power is no number: it is held at zero there.
    auto halfBeam = [&](float t) {
        return t < 0.5f ? beam * 0.5f * (0.86f + 0.14f * std::sin(t / 0.5f * glm::half_pi<float>()))
                        : beam * 0.5f * std::pow(std::max(std::cos((t - 0.5f) / 0.5f * glm::half_pi<float>()), 0.0f), 0.75f);
    };
    auto sheer = [&](float t) { return kWaterLevel + 1.25f + 0.55f * t * t * t; };
    // Each station's outline on one side, from the deck's edge down to the keel: (out, up) as shares of the half
    // beam and of the height from the keel.
    constexpr glm::vec2 kSection[] = {{1.0f, 1.0f}, {1.0f, 0.88f}, {0.93f, 0.5f}, {0.62f, 0.16f}, {0.0f, 0.0f}};
    auto hullAt = [&](float t, float v, int k) {
        const float top = sheer(t), u = -l + 2.0f * l * t;
        return at + along * u + side * (v * kSection[k].x * halfBeam(t)) + up * (keel + (top - keel) * kSection[k].y);
    };
    for (const auto& [level, stations] : {std::pair{0, 7}, std::pair{1, 3}}) {
        Mesh& walls = level == 0 ? Near("Walls") : Far("Walls");
        Mesh& deck = level == 0 ? Near("Stone") : Far("Stone");
        for (int i = 0; i + 1 < stations; ++i) {
            const float t0 = static_cast<float>(i) / static_cast<float>(stations - 1),
                        t1 = static_cast<float>(i + 1) / static_cast<float>(stations - 1);
            for (float v : {-1.0f, 1.0f}) {
                for (int k = 0; k + 1 < static_cast<int>(std::size(kSection)); ++k) {
                    const glm::vec4 colour = k == 0 ? strake : k == 1 ? paint : bottom;
                    const glm::vec3 a = hullAt(t0, v, k), b = hullAt(t1, v, k), c = hullAt(t1, v, k + 1), d = hullAt(t0, v, k + 1);
                    const glm::vec3 middle = at + up * waterline + along * (-l + l * (t0 + t1));
                    Quad(walls, a, b, c, d, colour, (a + b + c + d) * 0.25f - middle);
                }
            }
            Quad(deck, hullAt(t0, -1.0f, 0) - up * 0.2f, hullAt(t1, -1.0f, 0) - up * 0.2f, hullAt(t1, 1.0f, 0) - up * 0.2f,
                 hullAt(t0, 1.0f, 0) - up * 0.2f, deckWood, up);
            // The bulwark's inside, above the deck, seen from across the boat.
            if (level == 0)
                for (float v : {-1.0f, 1.0f})
                    Quad(walls, hullAt(t0, v, 0), hullAt(t1, v, 0), hullAt(t1, v, 0) - up * 0.2f, hullAt(t0, v, 0) - up * 0.2f,
                         strake * 0.85f, -side * v);
        }
        // The transom: the stern's flat face, in the hull's paint over its red bottom.
        for (int k = 0; k + 1 < static_cast<int>(std::size(kSection)); ++k)
            Quad(walls, hullAt(0.0f, -1.0f, k), hullAt(0.0f, 1.0f, k), hullAt(0.0f, 1.0f, k + 1), hullAt(0.0f, -1.0f, k + 1),
                 k == 0   ? strake
                 : k == 1 ? paint
                          : bottom,
                 -along);
    }
    // The wheelhouse, a little aft of the middle: white walls, windows all round, a roof that overhangs its
    // front as a visor, in the hull's paint.
    const float deckTop = sheer(0.4f) - 0.2f, house = 2.4f, wide = beam * 0.62f, high = 1.85f;
    const glm::vec3 foot = at + along * (-l * 0.18f) + up * deckTop;
    Block(Both("Walls"), foot, along, {house, high, wide}, white);
    Block(Both("Roofs"), foot + up * high + along * 0.15f, along, {house + 0.5f, 0.12f, wide + 0.25f}, paint);
    Pane(Near("Glass"), foot + along * (house * 0.5f) + up * 1.05f, side, along, wide * 0.8f, 0.55f, 0.0f, glass);
    for (float v : {-1.0f, 1.0f})
        Pane(Near("Glass"), foot + side * (v * wide * 0.5f) + up * 1.05f + along * 0.3f, along, side * v, house * 0.55f, 0.5f, 0.0f, glass);
    Pane(Near("Walls"), foot + along * (-house * 0.5f) + up * 0.95f, side, -along, 0.5f, 0.5f, 0.0f, Rgb(0xe2582a));  // a lifebuoy
    // The mast forward of it with a cross-tree and a lamp on top, stayed to the stern, and a fish box on the
    // after deck.
    const float mastHigh = 4.6f + 1.6f * pick;
    const glm::vec3 mast = at + along * (l * 0.28f) + up * (sheer(0.64f) - 0.2f);
    Block(Near("Metal"), mast, along, {0.12f, mastHigh, 0.12f}, Rgb(0xdedbd2));
    Block(Near("Metal"), mast + up * (mastHigh * 0.72f), along, {0.08f, 0.08f, 1.5f}, trim);
    Block(Near("Metal"), mast + up * mastHigh, along, {0.16f, 0.18f, 0.16f}, Rgb(0xf2efe6));
    Beam(Near("Metal"), mast + up * (mastHigh - 0.3f), at - along * (l * 0.85f) + up * (sheer(0.0f) - 0.1f), 0.04f, trim);
    Block(Near("Props"), at - along * (l * 0.62f) + side * 0.4f + up * (sheer(0.1f) - 0.2f), along, {1.1f, 0.55f, 0.85f}, Rgb(0xe2582a));
}

void CityMaker::DepotYard(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
    const float w = kDepotHalfWidth, d = kDepotHalfDepth, wallTop = 8.5f, ridge = 11.0f;
    const glm::vec4 cladding = Rgb(0xc3c9c6), plinth = Rgb(0x6f5448), trim = Rgb(0x2f3a46), roof = Rgb(0x4d545c);
    // The hall: brick plinth, light cladding, dark corner posts.
    Block(Both("Walls"), at, along, {2 * w, 1.2f, 2 * d}, plinth);
    Block(Both("Walls"), P(0, 0, 1.2f), along, {2 * w - 0.1f, wallTop - 1.2f, 2 * d - 0.1f}, cladding);
    for (float su : {-1.0f, 1.0f})
        for (float sv : {-1.0f, 1.0f})
            Block(Both("Walls"), P(su * (w - 0.25f), sv * (d - 0.25f)), along, {0.7f, wallTop + 0.2f, 0.7f}, trim);
    // The roof: two slopes meeting at a ridge along the hall, overhanging the walls, with gables at both ends and
    // a band of roof lights on each slope.
    for (float sv : {-1.0f, 1.0f}) {
        glm::vec3 eaveA = P(-w - 0.6f, sv * (d + 0.8f), wallTop - 0.2f), eaveB = P(w + 0.6f, sv * (d + 0.8f), wallTop - 0.2f);
        glm::vec3 ridgeA = P(-w - 0.6f, 0, ridge), ridgeB = P(w + 0.6f, 0, ridge);
        Quad(Both("Roofs"), eaveA, eaveB, ridgeB, ridgeA, roof, out * sv + glm::vec3(0, 1.5f, 0));
        for (int k = 0; k < 5; ++k) {
            float u = -w + 6.0f + static_cast<float>(k) * 12.0f;
            glm::vec3 lo0 = glm::mix(P(u - 3.5f, sv * d, wallTop), P(u - 3.5f, 0, ridge), 0.35f) + glm::vec3(0, 0.06f, 0);
            glm::vec3 lo1 = glm::mix(P(u + 3.5f, sv * d, wallTop), P(u + 3.5f, 0, ridge), 0.35f) + glm::vec3(0, 0.06f, 0);
            glm::vec3 hi0 = glm::mix(P(u - 3.5f, sv * d, wallTop), P(u - 3.5f, 0, ridge), 0.75f) + glm::vec3(0, 0.06f, 0);
            glm::vec3 hi1 = glm::mix(P(u + 3.5f, sv * d, wallTop), P(u + 3.5f, 0, ridge), 0.75f) + glm::vec3(0, 0.06f, 0);
            Quad(Both("Glass"), lo0, lo1, hi1, hi0, Rgb(0x52687a), out * sv + glm::vec3(0, 1.5f, 0));
        }
        // A gutter along the eave.
        Block(Near("Metal"), P(0, sv * (d + 0.75f), wallTop - 0.45f), along, {2 * w + 1.2f, 0.25f, 0.2f}, trim);
    }
    for (float su : {-1.0f, 1.0f})
        Triangle(Both("Walls"), P(su * w, -d, wallTop), P(su * w, d, wallTop), P(su * w, 0, ridge), cladding, along * su);
    DepotFront(at, along, out, wallTop);
    DepotOffice(P(-w - 7.0f, -d + 8.0f), along, out);
    DepotGrounds(at, along, out);
}

void CityMaker::DepotFront(glm::vec3 at, glm::vec3 along, glm::vec3 out, float wallTop) {
    auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
    const float w = kDepotHalfWidth, d = kDepotHalfDepth;
    const glm::vec4 trim = Rgb(0x2f3a46), door = Rgb(0xd9dcd8), slat = Rgb(0xaeb3b2), dark = Rgb(0x16191d);
    const float doorWidth = 7.6f, doorHeight = 5.4f;
    for (int k = 0; k <= 5; ++k)  // posts between the bays
        Block(Both("Walls"), P(-w + static_cast<float>(k) * 12.0f, d + 0.2f), along, {0.8f, wallTop - 1.8f, 0.4f}, trim);
    for (int k = 0; k < 5; ++k) {
        float u = -w + 6.0f + static_cast<float>(k) * 12.0f;
        bool open = k != 2 && k != 4;  // where the depot's own buses look out or stand ready, clear of the stands
        // The frame, then the door itself or the dark hall behind an open one.
        Pane(Both("Walls"), P(u, d), along, out, doorWidth + 0.5f, doorHeight + 0.3f, 0.0f, trim);
        if (open) {
            Pane(Both("Walls"), P(u, d), along, out, doorWidth, doorHeight, 0.01f, dark);
            Doorway(P(u, d), along, out, doorWidth, doorHeight);
            // The door rolled up into its box, its last slats still hanging in the opening.
            Block(Near("Metal"), P(u, d + 0.35f, doorHeight - 0.1f), along, {doorWidth + 0.2f, 0.6f, 0.6f}, slat);
            Pane(Near("Walls"), P(u, d, doorHeight - 0.75f), along, out, doorWidth, 0.75f, 0.08f, door);
            for (float y : {0.25f, 0.5f})
                Pane(Near("Walls"), P(u, d, doorHeight - y - 0.04f), along, out, doorWidth, 0.08f, 0.1f, slat);
        } else {
            Pane(Both("Walls"), P(u, d), along, out, doorWidth, doorHeight, 0.01f, door);
            for (int r = 1; r < 9; ++r)  // the slats of a roller door
                Pane(Near("Walls"), P(u, d, static_cast<float>(r) * doorHeight / 9.0f - 0.04f), along, out, doorWidth, 0.08f, 0.02f, slat);
            Pane(Near("Walls"), P(u, d, 1.0f), along, out, 0.5f, 0.5f, 0.03f, Rgb(0xc8a22c));  // a warning panel
        }
        // Roof lights over each door.
        Pane(Both("Glass"), P(u, d, doorHeight + 0.6f), along, out, doorWidth, 1.0f, 0.0f, Rgb(0x3e5163));
        // The bay's number on a white board beside the door, and a lamp over it.
        glm::vec3 board = P(u - doorWidth * 0.5f - 1.05f, d, doorHeight - 1.3f);
        Pane(Near("Walls"), board, along, out, 1.1f, 1.1f, 0.02f, Rgb(0xf4f2ec));
        Lettering(board + out * 0.05f + glm::vec3(0, 0.17f, 0), along, out, std::string(1, static_cast<char>('1' + k)), 0.11f,
                  Rgb(0x1f4a7a));
        Block(Near("Metal"), P(u, d + 0.45f, doorHeight + 0.32f), along, {1.2f, 0.12f, 0.7f}, trim);
        glm::vec3 glow = P(u, d + 0.6f, doorHeight + 0.31f);
        Quad(Near("LampGlow"), glow - along * 0.5f - out * 0.2f, glow + along * 0.5f - out * 0.2f, glow + along * 0.5f + out * 0.2f,
             glow - along * 0.5f + out * 0.2f, glm::vec4(1.0f), {0, -1, 0});
    }
    // Yellow and black bollards guard the posts between the doors.
    for (int k = 0; k <= 5; ++k) {
        glm::vec3 post = P(-w + static_cast<float>(k) * 12.0f, d + 0.9f);
        Block(Near("Metal"), post, along, {0.24f, 1.0f, 0.24f}, Rgb(0xe0b12a));
        Block(Near("Metal"), post + glm::vec3(0, 0.62f, 0), along, {0.26f, 0.14f, 0.26f}, Rgb(0x1c1f23));
    }
    // The fascia along the top of the front, in the depot's blue, with its name in white letters.
    Block(Both("Walls"), P(0, d + 0.15f, wallTop - 1.55f), along, {2 * w - 0.8f, 1.5f, 0.35f}, Rgb(0x1f4a7a));
    Block(Near("Walls"), P(0, d + 0.15f, wallTop - 1.65f), along, {2 * w - 0.8f, 0.1f, 0.45f}, Rgb(0xe8b82c));
    // The name board stands towards the office's end, where both the garage's and the new company's cameras
    // see it whole, a few centimetres proud of the fascia so that it stays in front from across the yard.
    Picture(Near("Facade"), P(-14.0f, d + 0.36f, wallTop - 1.33f), out, 11.4f, 0.95f, facades.DepotSign({0, 1}), facades.DepotSign({1, 0}),
            glm::vec4(1.0f));
}

void CityMaker::Doorway(glm::vec3 foot, glm::vec3 along, glm::vec3 out, float width, float height) {
    auto At = [&](float x, float y, float offset) { return foot + along * x + out * (0.02f + offset) + glm::vec3(0, y, 0); };
    auto Face = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 e, const glm::vec4& nearColour, const glm::vec4& farColour,
                    float offset) {
        // a and b at the door, c and e inside
        Triangle(Near("Walls"), At(a.x, a.y, offset), At(b.x, b.y, offset), At(c.x, c.y, offset), nearColour, nearColour, farColour, out);
        Triangle(Near("Walls"), At(a.x, a.y, offset), At(c.x, c.y, offset), At(e.x, e.y, offset), nearColour, farColour, farColour, out);
    };
    const float x = width * 0.5f, backX = width * 0.3f, backFloor = 1.3f, backTop = 3.9f;
    const glm::vec2 doorLo[2] = {{-x, 0.0f}, {x, 0.0f}}, doorHi[2] = {{-x, height}, {x, height}};
    const glm::vec2 backLo[2] = {{-backX, backFloor}, {backX, backFloor}}, backHi[2] = {{-backX, backTop}, {backX, backTop}};
    Face(doorLo[0], doorLo[1], backLo[1], backLo[0], Rgb(0x57534c), Rgb(0x262522), 0.02f);  // floor
    Face(doorHi[0], doorHi[1], backHi[1], backHi[0], Rgb(0x2c3035), Rgb(0x1b1d21), 0.02f);  // ceiling
    for (int side = 0; side < 2; ++side)
        Face(doorLo[side], doorHi[side], backHi[side], backLo[side], Rgb(0x3d4247), Rgb(0x212428), 0.02f);
    // The back wall, with a dark door of its own to the workshop.
    Face(backLo[0], backLo[1], backHi[1], backHi[0], Rgb(0x3a3f46), Rgb(0x454b53), 0.02f);
    Pane(Near("Walls"), At(-backX * 0.45f, backFloor, 0.0f) - out * 0.02f, along, out, 0.9f, 1.7f, 0.04f, Rgb(0x16181b));
    // The yellow line down the middle of the floor.
    Face({-0.09f, 0.0f}, {0.09f, 0.0f}, {0.035f, backFloor}, {-0.035f, backFloor}, Rgb(0xa88a2c), Rgb(0x4f4320), 0.04f);
    // Two rows of lamps along the ceiling, the nearer one the larger.
    for (float t : {0.3f, 0.7f}) {
        float y = glm::mix(height, backTop, t), half = glm::mix(x, backX, t) * 0.55f, thick = glm::mix(0.16f, 0.07f, t);
        Pane(Near("GlassLit"), At(0.0f, y - thick, 0.0f) - out * 0.02f, along, out, 2.0f * half, thick, 0.04f, Rgb(0xfff1cf));
    }
}

void CityMaker::Lettering(glm::vec3 bottom, glm::vec3 along, glm::vec3 out, const std::string& text, float pixel, const glm::vec4& colour) {
    int width = Image::TextWidth(text, 1);
    Image picture(width, 7);
    picture.Text(0, 0, text, 1, glm::vec4(1.0f));
    // Seen from in front, the text runs against `along` (the frame is left-handed).
    along = -along;
    glm::vec3 left = bottom - along * (static_cast<float>(width) * pixel * 0.5f);
    for (int row = 0; row < 7; ++row) {
        for (int x = 0; x < width;) {
            if (picture.At(x, row).a < 0.5f) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && picture.At(end, row).a >= 0.5f)
                ++end;
            glm::vec3 a = left + along * (static_cast<float>(x) * pixel) + glm::vec3(0, static_cast<float>(6 - row) * pixel, 0);
            glm::vec3 b = left + along * (static_cast<float>(end) * pixel) + glm::vec3(0, static_cast<float>(6 - row) * pixel, 0);
            Quad(Near("Walls"), a, b, b + glm::vec3(0, pixel, 0), a + glm::vec3(0, pixel, 0), colour, out);
            x = end;
        }
    }
}

void CityMaker::DepotOffice(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
    const glm::vec4 brick = Rgb(0x8c4f3c), frame = Rgb(0xe6e1d6);
    Block(Both("Walls"), at, along, {14.0f, 7.0f, 16.0f}, brick);
    Block(Both("Roofs"), P(0, 0, 7.0f), along, {14.4f, 0.4f, 16.4f}, Rgb(0x3b4148));
    for (int floor = 0; floor < 2; ++floor)
        for (int k = 0; k < 3; ++k) {
            glm::vec3 lo = P(-4.5f + static_cast<float>(k) * 4.5f, 8.0f, 1.0f + static_cast<float>(floor) * 3.2f);
            Pane(Both("Walls"), lo, along, out, 2.3f, 1.9f, 0.0f, frame);
            bool lit = (floor + k) % 2 == 0;
            Pane(Both(lit ? "GlassLit" : "Glass"), lo + glm::vec3(0, 0.1f, 0), along, out, 2.0f, 1.7f, 0.01f,
                 lit ? Rgb(0xe9d8a8) : Rgb(0x3c4e5e));
        }
    // The side door on the yard, under a small canopy.
    glm::vec3 side = P(-7.0f, 2.0f);
    Pane(Both("Walls"), side, out, -along, 1.4f, 2.4f, 0.0f, frame);
    Pane(Both("Walls"), side, out, -along, 1.1f, 2.2f, 0.01f, Rgb(0x2f4f6f));
    Block(Near("Metal"), side - along * 0.6f + glm::vec3(0, 2.6f, 0), out, {2.0f, 0.12f, 1.2f}, Rgb(0x2f3a46));
}

void CityMaker::DepotGrounds(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
    const float w = kDepotHalfWidth + 8.0f, d = kDepotHalfDepth, far = d + kDepotYardDepth;
    const glm::vec4 concrete = Rgb(0x9d9a93), white = Rgb(0xe9e7e0), yellow = Rgb(0xe0b12a);
    auto flat = [&](Mesh& mesh, float u0, float u1, float v0, float v1, float y, const glm::vec4& colour) {
        Quad(mesh, P(u0, v0, y), P(u1, v0, y), P(u1, v1, y), P(u0, v1, y), colour, {0, 1, 0});
    };
    flat(Both("Stone"), -w, w, d, far, 0.02f, concrete);
    // A darker apron before the doors, worn by the wheels, and the walkway along the front in yellow lines.
    flat(Both("Stone"), -kDepotHalfWidth, kDepotHalfWidth, d, d + 7.0f, 0.025f, Rgb(0x8a8780));
    for (float v : {d + 0.4f, d + 1.6f})
        flat(Near("Markings"), -kDepotHalfWidth, kDepotHalfWidth, v, v + 0.15f, 0.035f, yellow);
    // The concrete's joints, a slab every six metres, and the painted stands where the company's buses are shown.
    const glm::vec4 joint = Rgb(0x918e87);
    for (float u = -w + 6.0f; u < w; u += 6.0f)
        flat(Near("Markings"), u - 0.04f, u + 0.04f, d + 7.0f, far, 0.03f, joint);
    for (float v = d + 13.0f; v < far; v += 6.0f)
        flat(Near("Markings"), -w, w, v - 0.04f, v + 0.04f, 0.03f, joint);
    for (float u0 : {-7.5f, -23.5f}) {  // the company's bus and the garage's, side on before the hall
        float u1 = u0 + 15.0f, v0 = d + 7.3f, v1 = d + 10.7f;
        for (auto [a, b, c, e] : {std::array{u0, u1, v0, v0 + 0.12f}, std::array{u0, u1, v1 - 0.12f, v1},
                                  std::array{u0, u0 + 0.12f, v0, v1}, std::array{u1 - 0.12f, u1, v0, v1}})
            flat(Near("Markings"), a, b, c, e, 0.036f, white);
    }
    // Parking bays on the far side of the yard, square to the hall, with the lines' ends squared off.
    for (int k = 0; k <= kDepotBays; ++k) {
        float u = kDepotBaysFrom + static_cast<float>(k) * kDepotBayWidth;
        flat(Near("Markings"), u - 0.07f, u + 0.07f, d + 12.0f, d + 27.0f, 0.035f, white);
    }
    flat(Near("Markings"), kDepotBaysFrom, kDepotBaysFrom + kDepotBays * kDepotBayWidth, d + 26.85f, d + 27.0f, 0.035f, white);
    // A lane line to the gate, with arrows in and out.
    flat(Near("Markings"), -1.0f, 1.0f, d + 30.0f, d + 30.15f, 0.035f, white);
    for (float su : {-1.0f, 1.0f}) {
        glm::vec3 tip = P(su * 3.0f, d + 38.0f + su * 3.0f, 0.036f), dir = out * -su;
        glm::vec3 side = Left(dir) * 0.6f;
        Triangle(Near("Markings"), tip + dir * 1.2f, tip + side, tip - side, white, {0, 1, 0});
        Quad(Near("Markings"), tip + side * 0.35f, tip - side * 0.35f, tip - side * 0.35f - dir * 2.0f, tip + side * 0.35f - dir * 2.0f,
             white, {0, 1, 0});
    }
    // Lamps along the yard, their heads leaning over it.
    for (float u : {-22.0f, 0.0f, 22.0f})
        Lamp(P(u, far - 3.0f), -out);
    for (float su : {-1.0f, 1.0f})
        Lamp(P(su * (w - 2.0f), d + 20.0f), -along * su);
    // The fence: a low kerb, posts and two rails, round the sides and along the street with a gate in the middle.
    const glm::vec4 green = Rgb(0x2f4a3c);
    auto fence = [&](glm::vec3 a, glm::vec3 b) {
        glm::vec3 dir = b - a;
        float length = glm::length(dir);
        dir /= length;
        glm::vec3 mid = (a + b) * 0.5f;
        Block(Near("Stone"), mid, dir, {length, 0.3f, 0.3f}, Rgb(0x8f8b84));
        for (float y : {0.9f, 1.9f})
            Block(Near("Metal"), mid + glm::vec3(0, y, 0), dir, {length, 0.06f, 0.06f}, green);
        int posts = std::max(1, static_cast<int>(length / 3.0f));
        for (int k = 0; k <= posts; ++k)
            Block(Near("Metal"), glm::mix(a, b, static_cast<float>(k) / static_cast<float>(posts)), dir, {0.1f, 2.1f, 0.1f}, green);
    };
    fence(P(-w, d - 4.0f), P(-w, far));
    fence(P(w, d - 4.0f), P(w, far));
    fence(P(-w, far), P(-7.0f, far));
    fence(P(7.0f, far), P(w, far));
    for (float su : {-1.0f, 1.0f})  // the gate's pillars
        Block(Both("Walls"), P(su * 7.3f, far), along, {0.7f, 2.4f, 0.7f}, Rgb(0x8c4f3c));
    // Lawns, hedges and trees between the fence and the yard's edge, and behind the bays.
    for (float su : {-1.0f, 1.0f}) {
        flat(Both("Lawn"), su > 0 ? w - 5.0f : -w, su > 0 ? w : -w + 5.0f, d + 2.0f, far - 1.0f, 0.03f, Rgb(0x5f8a45));
        SolidHedge(P(su * (w - 0.9f), (d + far) * 0.5f + 0.5f), out, {far - d - 4.0f, 1.2f, 0.9f}, Rgb(0x3f6a34));
        for (int k = 0; k < 3; ++k)
            Tree(P(su * (w - 3.0f), d + 8.0f + static_cast<float>(k) * 15.0f), 1.0f);
    }
    constexpr float kLawn = 0.03f;  ///< m the strip of lawn behind the bays lies over the yard
    flat(Both("Lawn"), kDepotBaysFrom, kDepotBaysFrom + kDepotBays * kDepotBayWidth, d + 27.5f, d + 30.0f, kLawn, Rgb(0x5f8a45));
    for (int k = 0; k < 2; ++k)
        Bench(P(kDepotBaysFrom + 3.0f + static_cast<float>(k) * 8.0f, d + 28.8f), along, -out, true);
    DepotLanes(at, along, out);
    DepotYardKit(at, along, out);
}

void CityMaker::DepotYardKit(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
    const float d = kDepotHalfDepth, far = d + kDepotYardDepth, lane0 = d + 11.6f, lane1 = d + 19.0f;
    const glm::vec4 steel = Rgb(0x8e979e), navy = Rgb(0x1f4a7a), amber = Rgb(0xe8b82c);
    // The wash: a portal across the lane with a light box on its beam and a brush on each side.
    const float wash = -27.0f;
    for (float v : {lane0 - 0.5f, lane1 + 0.5f}) {
        Block(Near("Metal"), P(wash - 1.6f, v), along, {0.3f, 4.6f, 0.3f}, steel);
        Block(Near("Metal"), P(wash + 1.6f, v), along, {0.3f, 4.6f, 0.3f}, steel);
    }
    Block(Near("Metal"), P(wash, (lane0 + lane1) * 0.5f, 4.6f), out, {lane1 - lane0 + 1.6f, 0.5f, 3.6f}, navy);
    Block(Near("Metal"), P(wash, (lane0 + lane1) * 0.5f, 4.3f), out, {lane1 - lane0 + 1.0f, 0.3f, 3.0f}, steel);
    for (float v : {lane0 + 0.6f, lane1 - 0.6f}) {
        Mesh brush = Cylinder(0.45f, 3.6f, 8, true);
        brush.Colour(Rgb(0x3a78c4));
        Near("Props").Append(brush, glm::translate(glm::mat4(1.0f), P(wash, v, 0.4f)));
    }
    // Bins, a grit box and the notice board at the office end of the front.
    for (int k = 0; k < 3; ++k)
        Block(Near("Props"), P(-31.5f + static_cast<float>(k) * 0.9f, d + 1.2f), along, {0.7f, 1.1f, 0.7f},
              k == 2 ? Rgb(0x3f6d3a) : Rgb(0x2c3036));
    Block(Near("Props"), P(-28.4f, d + 1.2f), along, {1.2f, 0.8f, 0.8f}, amber);
    Block(Near("Metal"), P(-26.2f, d + 1.0f), along, {0.08f, 1.9f, 0.08f}, steel);
    Block(Near("Metal"), P(-24.6f, d + 1.0f), along, {0.08f, 1.9f, 0.08f}, steel);
    Block(Near("Props"), P(-25.4f, d + 1.0f, 1.1f), along, {1.8f, 1.0f, 0.08f}, navy);
    Block(Near("Props"), P(-25.4f, d + 1.05f, 1.25f), along, {1.5f, 0.7f, 0.06f}, Rgb(0xf4f2ec));
    // Cones round the garage's stand, where a bus is looked over.
    for (float u : {-24.0f, -20.0f, -12.0f, -8.0f}) {
        Mesh cone = Revolve(std::vector<glm::vec2>{{0.2f, 0.0f}, {0.0f, 0.75f}}, 6);
        cone.Colour(Rgb(0xe2582a));
        Near("Props").Append(cone, glm::translate(glm::mat4(1.0f), P(u, d + 6.6f, 0.03f)));
        Block(Near("Props"), P(u, d + 6.6f, 0.03f), along, {0.5f, 0.05f, 0.5f}, Rgb(0x2a2d31));
    }
    // Planters with clipped shrubs at the hall's corners.
    for (float su : {-1.0f, 1.0f}) {
        glm::vec3 box = P(su * (kDepotHalfWidth + 1.4f), d + 1.6f);
        Block(Near("Stone"), box, along, {1.6f, 0.6f, 1.6f}, Rgb(0x8f8b84));
        Mesh shrub = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {0.75f, 0.25f}, {0.6f, 1.0f}, {0.0f, 1.3f}}, 6);
        shrub.Colour(Rgb(0x4c7a3a));
        for (Vertex& v : shrub.vertices)
            v.uv = facades.White();
        Near("Foliage").Append(shrub, glm::translate(glm::mat4(1.0f), box + glm::vec3(0, 0.55f, 0)));
    }
    // Three flags on masts inside the gate: the company's navy, amber and white.
    const glm::vec4 flags[] = {navy, amber, Rgb(0xf4f2ec)};
    for (int k = 0; k < 3; ++k) {
        glm::vec3 mast = P(9.5f + static_cast<float>(k) * 1.6f, far - 2.0f);
        Block(Near("Metal"), mast, along, {0.1f, 7.0f, 0.1f}, Rgb(0xe9e7e0));
        Block(Near("Props"), mast + glm::vec3(0, 5.6f, 0) + along * 0.8f, along, {1.5f, 1.0f, 0.03f}, flags[k]);
    }
}

void CityMaker::DepotLanes(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
    auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
    auto flat = [&](Mesh& mesh, float u0, float u1, float v0, float v1, float y, const glm::vec4& colour) {
        Quad(mesh, P(u0, v0, y), P(u1, v0, y), P(u1, v1, y), P(u0, v1, y), colour, {0, 1, 0});
    };
    const float d = kDepotHalfDepth, far = d + kDepotYardDepth, w = kDepotHalfWidth + 3.0f;
    const glm::vec4 tarmac = Rgb(0x5d5a55), white = Rgb(0xe9e7e0), yellow = Rgb(0xe0b12a);
    const float lane0 = d + 11.6f, lane1 = d + 19.0f, gate = 5.0f, bays = kDepotBaysFrom - 0.8f;
    flat(Both("Stone"), -w, bays, lane0, lane1, 0.031f, tarmac);
    flat(Both("Stone"), -gate, gate, lane1, far, 0.031f, tarmac);
    // Edge lines, broken where the gate lane leaves, and a dashed middle.
    for (auto [u0, u1] : {std::pair{-w, -gate}, std::pair{gate, bays}})
        flat(Near("Markings"), u0, u1, lane1 - 0.25f, lane1 - 0.13f, 0.037f, white);
    flat(Near("Markings"), -w, bays, lane0 + 0.13f, lane0 + 0.25f, 0.037f, white);
    for (float u = -w + 1.0f; u + 2.0f < bays; u += 5.0f)
        flat(Near("Markings"), u, u + 2.5f, (lane0 + lane1) * 0.5f - 0.06f, (lane0 + lane1) * 0.5f + 0.06f, 0.037f, white);
    for (float su : {-1.0f, 1.0f})
        flat(Near("Markings"), su * (gate - 0.25f) - 0.06f, su * (gate - 0.25f) + 0.06f, lane1, far - 0.5f, 0.037f, white);
    // The zebra from the office's side across the lane, to the walkway along the hall.
    for (float v = lane0 + 0.5f; v < lane1 - 0.5f; v += 1.0f)
        flat(Near("Markings"), -w + 1.0f, -w + 4.0f, v, v + 0.5f, 0.038f, white);
    // Yellow hatching before the closed end door: a frame and diagonal bars.
    const float h0 = kDepotHalfWidth - 10.0f, h1 = kDepotHalfWidth - 2.0f, v0 = d + 2.2f, v1 = d + 6.4f;
    for (auto [a, b, c, e] : {std::array{h0, h1, v0, v0 + 0.15f}, std::array{h0, h1, v1 - 0.15f, v1}, std::array{h0, h0 + 0.15f, v0, v1},
                              std::array{h1 - 0.15f, h1, v0, v1}})
        flat(Near("Markings"), a, b, c, e, 0.038f, yellow);
    for (float u = h0 + 0.4f; u + 1.3f < h1; u += 1.0f)
        Quad(Near("Markings"), P(u, v0 + 0.15f, 0.038f), P(u + 0.3f, v0 + 0.15f, 0.038f), P(u + 1.3f, v1 - 0.15f, 0.038f),
             P(u + 1.0f, v1 - 0.15f, 0.038f), yellow, {0, 1, 0});
}

}  // namespace Bake::Town
