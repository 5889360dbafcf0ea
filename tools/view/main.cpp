// kelvor-view MODEL.gltf OUT.png [--angle N]... [--pitch N] [--size WxH] [--night] [--no-floor] [--no-figure] [--also MODEL]...
//             [--eye X Y Z --look X Y Z [--fov N]] [--city DIR] [--place X Z HEADING]
// Renders a model in daylight from a few angles (or the ones given) into one PNG, and prints its size and cost.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "ModelView.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Renders a glTF model to a PNG from a few angles, to judge how it looks."};
    std::string model;
    std::string output;
    std::vector<float> angles;
    std::string size = "1600x1000";
    Taviq::Kelvor::ViewOptions options;
    app.add_option("model", model, "the .gltf or .glb file")->required();
    app.add_option("output", output, "the PNG to write")->required();
    app.add_option("--angle", angles, "degrees round the model, 0 in front, 90 on its right; may repeat");
    app.add_option("--pitch", options.pitch, "degrees looking down (18)");
    app.add_option("--size", size, "picture size WxH (1600x1000)");
    app.add_flag("--night", options.night, "dusk light, with the night glow on");
    app.add_flag("!--no-floor", options.ground, "leave out the floor");
    app.add_flag("!--no-figure", options.figure, "leave out the 1.75 m figure that shows the scale");
    std::vector<std::string> also;
    std::vector<float> eye, look;
    std::string city;
    app.add_option("--also", also, "another model drawn with the first; may repeat");
    app.add_option("--eye", eye, "one view from this point, x y z (m)")->expected(3);
    app.add_option("--look", look, "the point the eye looks at, x y z (m)")->expected(3);
    std::vector<float> place;
    app.add_option("--place", place, "stand the model at x z (m) turned by a heading (degrees), for a view in the city")->expected(3);
    app.add_option("--quality", options.quality, "the quality level to draw with (Ultra)");
    app.add_option("--fov", options.fieldOfView, "degrees of the view from an eye (55)");
    app.add_option("--city", city, "a baked city folder: draws its ground and the 5 x 5 cells round the eye, as the game streams them");
    CLI11_PARSE(app, argc, argv);
    if (eye.size() == 3) {
        options.eye = glm::vec3(eye[0], eye[1], eye[2]);
        options.look = look.size() == 3 ? glm::vec3(look[0], look[1], look[2]) : *options.eye + glm::vec3(0.0f, 0.0f, 1.0f);
    }
    if (!city.empty()) {
        if (!options.eye) {
            std::fprintf(stderr, "--city needs --eye\n");
            return 2;
        }
        int cx = static_cast<int>(std::floor(options.eye->x / 100.0f)), cz = static_cast<int>(std::floor(options.eye->z / 100.0f));
        // From above, more of the city is in view than the game streams round a bus.
        int reach = 2 + static_cast<int>(options.eye->y / 60.0f);
        for (int x = cx - reach; x <= cx + reach; ++x) {
            for (int z = cz - reach; z <= cz + reach; ++z) {
                // As the game streams them: the full cells round the eye, the distant level in the ring beyond.
                bool near = std::abs(x - cx) <= 1 && std::abs(z - cz) <= 1;
                std::string cell = city + "/cell_" + std::to_string(x) + "_" + std::to_string(z) + (near ? ".gltf" : "_lod.gltf");
                if (std::filesystem::exists(cell)) {
                    also.push_back(cell);
                }
            }
        }
        // The tall landmarks past the streamed cells.
        if (std::filesystem::exists(city + "/city_skyline.gltf")) {
            also.push_back(city + "/city_skyline.gltf");
        }
        // The lamps of the full cells, which light the street at night.
        std::ifstream in(city + "/lamps.json");
        auto lamps = nlohmann::json::parse(in, nullptr, false);
        if (!lamps.is_discarded() && lamps.contains("cells")) {
            for (const auto& cell : lamps["cells"]) {
                if (std::abs(cell.value("x", -9) - cx) <= 1 && std::abs(cell.value("y", -9) - cz) <= 1) {
                    for (const auto& p : cell["lamps"]) {
                        options.lamps.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
                    }
                }
            }
        }
    }
    options.also = also;
    if (place.size() == 3) {
        options.place = glm::vec3(place[0], 0.0f, place[1]);
        options.heading = place[2];
    }

    std::smatch match;
    static const std::regex pattern(R"((\d+)x(\d+))");
    if (!std::regex_match(size, match, pattern) || std::stoi(match[1]) < 16 || std::stoi(match[2]) < 16 || std::stoi(match[1]) > 8192 ||
        std::stoi(match[2]) > 8192) {
        std::fprintf(stderr, "--size must be WxH, each 16 to 8192, not \"%s\"\n", size.c_str());
        return 2;
    }
    options.size = {std::stoi(match[1]), std::stoi(match[2])};
    if (!angles.empty()) {
        options.angles = angles;
    }
    std::string report;
    auto picture = Taviq::Kelvor::RenderModelViews(model, options, report);
    if (!picture || !picture->SavePng(output)) {
        return 1;
    }
    std::printf("%s\n", report.c_str());
    return 0;
}
