// kelvor-view MODEL.gltf OUT.png [--angle N]... [--pitch N] [--size WxH] [--night] [--no-floor] [--no-figure]
// Renders a model in daylight from a few angles (or the ones given) into one PNG, and prints its size and cost.

#include <cstdio>
#include <regex>

#include <CLI/CLI.hpp>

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
    CLI11_PARSE(app, argc, argv);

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
