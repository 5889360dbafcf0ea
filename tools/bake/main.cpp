// kelvor-bake: turns the hand-written sources in assets/ into the game's data, and draws previews of what it made.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "Baker.h"
#include "kit/BakeError.h"
#include "preview/Preview.h"

namespace {

// Draws every view at one size and pastes them into one sheet. A bad size or a node that the model
// lacks returns 2 before the PNG is written, so a picture from an earlier run stays as it was;
// exceptions pass up to main, which turns them into 1. When `placed` is set it stands in for every
// name in `views`, which then only sets how many pictures the sheet holds.
int RunPreview(const std::string& model, const std::string& out, const std::string& views, const std::string& size, bool night, bool noCull,
               const Bake::PreviewPose& pose, const std::optional<Bake::PreviewView>& placed) {
    Bake::Preview preview(model, pose);
    Bake::PreviewSettings settings;
    settings.night = night;
    settings.cullBackFaces = !noCull;
    // Both numbers must be read: "960" alone gives one and is refused. The limits hold for each
    // view, not the sheet, so two views 4096 wide make a sheet 8192 wide.
    if (std::sscanf(size.c_str(), "%dx%d", &settings.width, &settings.height) != 2 || settings.width < 16 || settings.height < 16 ||
        settings.width > 4096 || settings.height > 4096) {
        fmt::print(stderr, "--size: \"{}\" is not a size like 960x540\n", size);
        return 2;
    }
    std::vector<std::string> names;
    std::stringstream list(views);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    // Several views make a sheet, two across.
    int columns = names.size() > 1 ? 2 : 1;
    // Rounded up, so that an odd last view gets a row: five views in two columns give (5 + 2 - 1)
    // / 2 = 3 rows, with the last cell left unpasted.
    int rows = static_cast<int>((names.size() + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
    Bake::Image sheet(settings.width * columns, settings.height * rows);
    for (size_t i = 0; i < names.size(); ++i) {
        // "node:NAME" looks from a node of the model as a camera there would, such as the seat's "DriverView".
        std::optional<Bake::PreviewView> view = placed                          ? placed
                                                : names[i].starts_with("node:") ? preview.FromNode(names[i].substr(5), 60.0f)
                                                                                : preview.Named(names[i]);
        if (!view) {
            fmt::print(stderr, "--views: the model has no node {}\n", names[i].substr(5));
            return 2;
        }
        Bake::Image picture = preview.Render(*view, settings);
        // Cells fill left to right, then down: at 960x540 in two columns, view 3 lands at x = 960,
        // y = 540.
        sheet.Paste(picture, static_cast<int>(i % static_cast<size_t>(columns)) * settings.width,
                    static_cast<int>(i / static_cast<size_t>(columns)) * settings.height);
    }
    sheet.WritePng(out);
    fmt::print("{}: {} triangles drawn\n", out, preview.TriangleCount());
    return 0;
}

}  // namespace

// Parses the arguments, then either draws a preview or bakes. Exit codes past the parsing: 0 for
// success, 1 for failed bakes or an exception, 2 for a preview argument that RunPreview refuses.
int main(int argc, char** argv) {
    CLI::App app{"Bakes the game's data from the sources in assets/."};
    Bake::BakeOptions options;
    std::string assets = "assets", out = "build/data", stamp;
    // The options write straight into these variables, so an option that isn't given leaves the
    // default set above.
    app.add_option("--assets", assets, "the sources");
    app.add_option("--out", out, "where the baked data goes");
    app.add_option("--stamp", stamp, "a file touched when everything is baked (for the build)");
    app.add_option("--jobs", options.jobs, "parallel jobs; 0 for all cores");
    app.add_flag("--force", options.force, "bake even what is up to date");

    auto* preview = app.add_subcommand("preview", "draws a model to a PNG, from one or more views");
    std::string model, picture = "preview.png", views = "front", size = "960x540";
    bool night = false, noCull = false;
    Bake::PreviewPose pose;
    preview->add_option("model", model, "the .gltf file")->required();
    // Separate from the bake's own --out: after the word "preview" the option names the picture,
    // before it the data folder.
    preview->add_option("--out", picture, "the PNG to write");
    preview->add_option("--views", views,
                        "front, rear, back, side, top, interior, cockpit, wheel, frontal, chase, or node:NAME; comma-separated");
    preview->add_option("--size", size, "each view's size, as WIDTHxHEIGHT");
    preview->add_flag("--night", night, "a dark sky, with lamps and displays lit");
    preview->add_flag("--no-cull", noCull, "draw the back faces too");
    preview->add_flag("--open-doors", pose.openDoors, "swing or slide the doors open");
    preview->add_option("--steer", pose.steer, "turn the front wheels, degrees");
    preview->add_option("--bend", pose.bend, "turn an articulated bus's rear about its joint, degrees");
    preview->add_option("--lod", pose.lod, "draw this distance level (0 the nearest)");
    preview->add_option("--distance", pose.distance, "draw each part as from this many metres off");
    preview->add_flag("--inside", pose.inside, "draw what an eye inside the model draws");
    // A figure is too small for the vehicles' views: stand the eye where it shows what is being looked at.
    std::vector<float> eye, target;
    // Exactly three numbers or a parse error, so below a list that isn't empty can be indexed up
    // to 2.
    preview->add_option("--eye", eye, "stand the eye here instead of the views: X Y Z in metres, glTF axes")->expected(3);
    preview->add_option("--target", target, "with --eye, look at this point: X Y Z")->expected(3);
    // Returns from main on a bad argument and also after printing --help, so nothing below runs
    // then.
    CLI11_PARSE(app, argc, argv);

    try {
        // True only when the subcommand was given; nothing is baked in that case.
        if (*preview) {
            std::optional<Bake::PreviewView> placed;
            // The eye decides: --target alone changes nothing, and an eye without a target keeps
            // PreviewView's own default target.
            if (!eye.empty()) {
                placed.emplace();
                placed->eye = {eye[0], eye[1], eye[2]};
                if (!target.empty())
                    placed->target = {target[0], target[1], target[2]};
            }
            return RunPreview(model, picture, views, size, night, noCull, pose, placed);
        }
        options.assets = assets;
        options.out = out;
        auto start = std::chrono::steady_clock::now();
        Bake::BakeReport report = Bake::BakeAll(options);
        for (const auto& note : report.notes)
            fmt::print("baked {}\n", note);
        // Flushed before the errors go to the other stream, so that in a shared log the notes come
        // first.
        std::fflush(stdout);
        for (const auto& error : report.errors)
            fmt::print(stderr, "error: {}\n", error);
        std::fflush(stderr);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fmt::print("kelvor-bake: {} baked, {} up to date, {} failed, {:.2f} s\n", report.baked, report.skipped, report.errors.size(),
                   seconds);
        // Leaves before the stamp is touched, so a build that watches it doesn't take a failed
        // bake for a finished one.
        if (!report.errors.empty())
            return 1;
        if (!stamp.empty()) {
            std::filesystem::create_directories(std::filesystem::path(stamp).parent_path());
            std::ofstream(stamp) << "baked\n";
        }
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "error: {}\n", error.what());
        return 1;
    }
}
