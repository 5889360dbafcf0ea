/*
 * Turns the asset sources into the files the game loads. BakeAll gathers a Job for each source it
 * finds, skips those whose stamp still matches, and runs the others in parallel, each through the
 * baker its flag selects. A baker reads a description, builds and checks the model, writes its
 * files and returns a line for the report; trouble is thrown and caught per job, so the others
 * carry on. The stamp is written after the baker has returned, which is what makes a skip on the
 * next run valid. Checks across files follow once the jobs are done.
 */
#include "Baker.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <tuple>

#include <fmt/format.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for_each.h>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "art/SvgBake.h"
#include "buses/BusBuilder.h"
#include "cars/CarBuilder.h"
#include "city/Buildings.h"
#include "city/CityBake.h"
#include "kit/BakeError.h"
#include "kit/Check.h"
#include "kit/Output.h"
#include "kit/Source.h"
#include "kit/TextTables.h"
#include "people/PersonBuilder.h"
#include "people/PersonClips.h"
#include "preview/Preview.h"
#include "sound/SoundBake.h"

namespace Bake {

namespace {

/// The passenger mirror's picture and its camera's view, as the game's camera there has them.
constexpr glm::ivec2 kSaloonMirrorSize{512, 160};
constexpr float kSaloonMirrorFieldOfView = 24.0f;  ///< degrees, vertical

// One source and what is made from it. At most one of the flags is set, and a job with none of
// them is a bus.
struct Job {
    std::filesystem::path source;
    std::filesystem::path outDirectory;
    std::filesystem::path output;  ///< the main file made
    // Holds the text StampOf gave when the output was last baked.
    std::filesystem::path stamp;
    // Hashed one after another, so their order is part of the stamp and has to be the same on each
    // run.
    std::vector<std::filesystem::path> inputs;  ///< other sources the output is made from
    bool city = false;                          ///< the building kit's sample streets
    bool plan = false;                          ///< the city plan: network, catalogues and cells
    bool art = false;                           ///< a drawing turned into a picture
    bool person = false;                        ///< a figure's look
    bool car = false;                           ///< a car
    bool sound = false;                         ///< synthesis recipes turned into sound files and a bank
};

// A hash over the bake version and the program's own file, so that a rebuilt tool bakes everything
// again. It is worked out once, on first use; the static makes that sound when several jobs ask at
// the same time. If the link to the program cannot be read, the version alone counts.
uint64_t ToolFingerprint() {
    static const uint64_t fingerprint = [] {
        std::error_code error;
        auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        uint64_t hash = Fingerprint(std::to_string(kBakeVersion));
        if (!error) {
            std::ifstream in(self, std::ios::binary);
            std::vector<char> buffer(1 << 16);
            // The last read comes up short and fails, yet leaves its bytes in the buffer, so
            // gcount keeps the loop going for them. A file of 70000 bytes is hashed as 65536 and
            // then 4464, and the next read gives 0 and ends it.
            while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
                hash = Fingerprint(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())), hash);
        }
        return hash;
    }();
    return fingerprint;
}

// Chains the tool, the source and the other inputs into one hash, each starting from the result of
// the one before, so a change in any of them changes the stamp.
std::string StampOf(const Job& job) {
    uint64_t hash = Fingerprint(ReadFile(job.source), ToolFingerprint());
    for (const auto& input : job.inputs) {
        std::error_code error;
        // A missing input counts as an empty text instead of an error. The wardrobe, for one, need
        // not exist, and the stamp changes once it appears with something in it.
        hash = Fingerprint(std::filesystem::exists(input, error) ? ReadFile(input) : std::string(), hash);
    }
    // The newline is part of the stamp: the file is read back whole and compared as it stands.
    return fmt::format("{:016x}\n", hash);
}

bool UpToDate(const Job& job) {
    std::error_code error;
    // Tested before any hashing, as it is cheap, and because a deleted output must be baked again
    // even if its stamp still matches.
    if (!std::filesystem::exists(job.output, error) || !std::filesystem::exists(job.stamp, error))
        return false;
    std::ifstream in(job.stamp);
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return stored == StampOf(job);
}

}  // namespace

// Bakes one bus: the model, its pictures, the dealership icons and the mirror's still. The model
// is checked before the first file is written, so one that fails leaves nothing new behind.
std::string BakeBus(const std::filesystem::path& source, const std::filesystem::path& outDirectory) {
    auto start = std::chrono::steady_clock::now();
    BusDescription description = ReadBusDescription(source);
    BakedBus bus = BuildBus(description);
    std::string file = source.string();
    CheckModel(bus.model, file, static_cast<size_t>(description.triangleBudget));
    CheckNodes(bus.model, file, RequiredBusNodes(description));
    std::filesystem::create_directories(outDirectory);
    auto output = outDirectory / (description.name + ".gltf");
    for (const auto& [name, image] : bus.images)
        image.WritePng(outDirectory / name);
    WriteGltf(bus.model, output);
    // Read it back as the game would: what was written must load and hold what was built.
    Preview check(output);
    // Only the near level, 0, is compared.
    if (check.TriangleCount() != bus.model.TriangleCount(0))
        throw BakeError(output.string(), description.name, "the written file does not hold the triangles that were built");
    // The dealership's pictures of the model: a small and a large icon, from the front quarter, on nothing.
    PreviewSettings icon;
    icon.transparent = true;
    icon.shadowSize = 1024;
    // Both sizes are 16 to 9, the large one three times the small, so the same pose frames the bus
    // alike in the two.
    for (auto [suffix, width, height] : {std::tuple{"IconSmall", 256, 144}, std::tuple{"IconLarge", 768, 432}}) {
        icon.width = width;
        icon.height = height;
        check.Render(check.Named("icon"), icon).WritePng(outDirectory / (description.name + suffix + ".png"));
    }
    // The small icon's light and shade and its paint mask, from which the game paints it in a bus's own colours.
    icon.width = 256;
    // The loop left the size at 768 by 432, so it is set back. Shade and mask have to match the
    // small icon pixel for pixel, hence the same pose, size and settings apart from the paint.
    icon.height = 144;
    icon.paint = PreviewSettings::Paint::White;
    check.Render(check.Named("icon"), icon).WritePng(outDirectory / (description.name + "IconSmallShade.png"));
    icon.paint = PreviewSettings::Paint::Mask;
    check.Render(check.Named("icon"), icon).WritePng(outDirectory / (description.name + "IconSmallMask.png"));
    // The passenger mirror's still picture, for the settings that give it no camera: the saloon as its camera sees
    // it, from inside, stored bottom row first as that camera's own picture is, so that the glass shows either alike.
    PreviewPose inside;
    inside.inside = true;
    // A second preview of the same file is loaded, because the one above was not posed for a view
    // from inside.
    const Preview saloon(output, inside);
    // A bus without that camera node gets no mirror picture, and that is no error.
    if (auto view = saloon.FromNode("MirrorCameraPassenger", kSaloonMirrorFieldOfView)) {
        PreviewSettings still;
        still.width = kSaloonMirrorSize.x;
        still.height = kSaloonMirrorSize.y;
        still.shadowSize = 1024;
        Image picture = saloon.Render(*view, still);
        // Render gives the top row first; after the flip, row 0 of the 160 is the one that was
        // 159.
        picture.FlipRows();
        picture.WritePng(outDirectory / (description.name + "SaloonMirror.png"));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return fmt::format("{}: {} triangles near, {} far, {:.2f} s", output.filename().string(), bus.model.TriangleCount(0),
                       bus.model.TriangleCount(1), seconds);
}

std::string BakePerson(const std::filesystem::path& source, const std::filesystem::path& outDirectory) {
    auto start = std::chrono::steady_clock::now();
    PersonDescription description = ReadPersonDescription(source);
    Model model = BuildPerson(description);
    // A figure has a fixed limit of 2500 triangles, where buses and cars bring their own budget in
    // the description.
    CheckModel(model, source.string(), 2500);
    CheckNodes(model, source.string(), RequiredPersonNodes());
    std::filesystem::create_directories(outDirectory);
    auto output = outDirectory / (description.name + ".gltf");
    // BakeAll lists this same path among the job's inputs, so an edit to the wardrobe bakes the
    // figures again. Keep the two in step.
    const auto wardrobeFile = WardrobeBeside(source.parent_path());
    std::optional<Wardrobe> wardrobe;
    if (std::filesystem::exists(wardrobeFile))
        wardrobe = ReadWardrobe(wardrobeFile);
    // With no wardrobe file BuildOutfits gets a null pointer and works from the description alone.
    BuildOutfits(description, wardrobe ? &*wardrobe : nullptr).WritePng(outDirectory / OutfitsFile(description));
    WriteGltf(model, output);
    // The clips the figure idles, walks and sits with, on its parts by name.
    auto clips = BuildPersonClips(description);
    // The game looks the clips up by name, so one that is missing stops the bake here. The model
    // is already written by then, but without a stamp the next run bakes the figure again.
    for (const auto& name : RequiredPersonClips()) {
        if (std::ranges::none_of(clips["clips"], [&](const auto& clip) { return clip["name"] == name; }))
            throw BakeError(source.string(), name, "the figure has no such clip");
    }
    WriteFile(outDirectory / (description.name + ".clips.json"), clips.dump(1) + "\n");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return fmt::format("{}: {} triangles near, {} far, {:.2f} s", output.filename().string(), model.TriangleCount(0),
                       model.TriangleCount(1), seconds);
}

// As for a bus, but with no pictures and no reading back.
std::string BakeCar(const std::filesystem::path& source, const std::filesystem::path& outDirectory) {
    auto start = std::chrono::steady_clock::now();
    CarDescription description = ReadCarDescription(source);
    Model model = BuildCar(description);
    CheckModel(model, source.string(), static_cast<size_t>(description.triangleBudget));
    CheckNodes(model, source.string(), RequiredCarNodes());
    std::filesystem::create_directories(outDirectory);
    auto output = outDirectory / (description.name + ".gltf");
    WriteGltf(model, output);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return fmt::format("{}: {} triangles, {:.2f} s", output.filename().string(), model.TriangleCount(0), seconds);
}

// One source gives a model for each street in it, all written to the same directory.
std::string BakeCity(const std::filesystem::path& source, const std::filesystem::path& outDirectory) {
    auto start = std::chrono::steady_clock::now();
    CityDescription city = ReadCityDescription(source);
    std::filesystem::create_directories(outDirectory);
    std::string notes;
    for (const auto& street : city.streets) {
        BakedStreet baked = BuildStreet(city, street);
        // The limit of 20000 triangles holds for each street by itself, not for the city.
        CheckModel(baked.model, source.string(), 20000);
        for (const auto& [name, image] : baked.images)
            image.WritePng(outDirectory / name);
        WriteGltf(baked.model, outDirectory / (street.name + ".gltf"));
        // The separator goes before every entry but the first, so two streets read "a.gltf: 900
        // triangles, b.gltf: 1200 triangles".
        notes += fmt::format("{}{}.gltf: {} triangles", notes.empty() ? "" : ", ", street.name, baked.model.TriangleCount());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return fmt::format("{}, {:.2f} s", notes, seconds);
}

// Collects the jobs folder by folder, bakes them and reports. A folder or file that is not there
// simply adds no job. Failures end up in report.errors, sorted, and do not stop the run.
BakeReport BakeAll(const BakeOptions& options) {
    std::vector<Job> jobs;
    auto buses = options.assets / "buses";
    if (std::filesystem::is_directory(buses)) {
        for (const auto& entry : std::filesystem::directory_iterator(buses)) {
            if (entry.path().extension() != ".json")
                continue;
            Job job;
            job.source = entry.path();
            job.outDirectory = options.out / "buses";
            // The name is taken from the source file, while BakeBus names its model after the
            // description. The two must agree, or UpToDate would not find the output and the bus
            // would be baked on each run.
            job.output = job.outDirectory / (entry.path().stem().string() + ".gltf");
            job.stamp = options.out / ".bake" / "buses" / (entry.path().stem().string() + ".stamp");
            jobs.push_back(job);
        }
    }
    // People and cars are laid out alike on disk, so one loop serves both and the pair's second
    // value picks the baker.
    for (auto [folder, person] : {std::pair{"people", true}, std::pair{"cars", false}}) {
        auto sources = options.assets / folder;
        if (!std::filesystem::is_directory(sources))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(sources)) {
            if (entry.path().extension() != ".json")
                continue;
            Job job;
            job.source = entry.path();
            job.outDirectory = options.out / folder;
            job.output = job.outDirectory / (entry.path().stem().string() + ".gltf");
            job.stamp = options.out / ".bake" / folder / (entry.path().stem().string() + ".stamp");
            job.person = person;
            job.car = !person;
            // Added whether or not the file exists; StampOf copes with a missing one.
            if (person)
                job.inputs.push_back(WardrobeBeside(sources));
            jobs.push_back(job);
        }
    }
    if (auto city = options.assets / "city" / "buildings.json"; std::filesystem::exists(city)) {
        Job job;
        job.source = city;
        job.outDirectory = options.out / "city";
        // The streets give several models, so a marker file stands for them all. It is not the
        // stamp: that one lies under .bake and holds the hash.
        job.output = job.outDirectory / "buildings.stamp";
        job.stamp = options.out / ".bake" / "city" / "buildings.stamp";
        job.city = true;
        jobs.push_back(job);
    }
    if (auto plan = options.assets / "city" / "plan.json"; std::filesystem::exists(plan)) {
        Job job;
        job.source = plan;
        job.outDirectory = options.out;
        job.output = options.out / "eri_network.json";
        job.stamp = options.out / ".bake" / "city" / "plan.stamp";
        // The plan is built from the route catalogue and the cars as well, so a change to either
        // must count as a change to the plan.
        job.inputs.push_back(RouteCatalogueSource(plan));
        for (const auto& car : CarSources(plan))
            job.inputs.push_back(car);
        job.plan = true;
        jobs.push_back(job);
    }
    if (auto art = options.assets / "art"; std::filesystem::is_directory(art)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(art)) {
            if (entry.path().extension() != ".svg")
                continue;
            Job job;
            job.source = entry.path();
            // The path below the assets is kept, so art/signs/stop.svg becomes art/signs/stop.png
            // in the output.
            auto relative = std::filesystem::relative(entry.path(), options.assets).replace_extension(".png");
            job.output = options.out / relative;
            job.outDirectory = job.output.parent_path();
            // This replace_extension changes relative itself, so it has to come after job.output
            // was made from it; otherwise the picture would be named .stamp.
            job.stamp = options.out / ".bake" / relative.replace_extension(".stamp");
            job.art = true;
            jobs.push_back(job);
        }
    }
    if (auto sound = options.assets / "sound"; std::filesystem::is_directory(sound)) {
        for (const auto& entry : std::filesystem::directory_iterator(sound)) {
            if (entry.path().extension() != ".json")
                continue;
            Job job;
            job.source = entry.path();
            job.outDirectory = options.out / "sound";
            // The bank keeps the name of its recipe file, .json included.
            job.output = job.outDirectory / entry.path().filename();
            job.stamp = options.out / ".bake" / "sound" / (entry.path().stem().string() + ".stamp");
            job.sound = true;
            // Spoken lines read their texts from the string tables.
            if (auto text = options.assets / "text"; std::filesystem::is_directory(text)) {
                for (const auto& table : std::filesystem::recursive_directory_iterator(text)) {
                    if (table.path().extension() == ".json") {
                        job.inputs.push_back(table.path());
                    }
                }
                // The order in which a directory is listed is not fixed. Unsorted, the same tables
                // could hash to another stamp and bake the sound again for nothing.
                std::sort(job.inputs.begin(), job.inputs.end());
            }
            jobs.push_back(job);
        }
    }
    // Puts the jobs in one order whatever order the directories were listed in.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.source < b.source; });

    BakeReport report;
    // Guards report, which the jobs share; the baking itself runs without it, so that jobs do not
    // wait for each other.
    std::mutex guard;
    // The limit holds only while this object lives, so it is declared outside the branch and
    // outlasts the parallel loop. With options.jobs at 0 or below TBB chooses for itself.
    std::unique_ptr<tbb::global_control> limit;
    if (options.jobs > 0)
        limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(options.jobs));
    // Every standard exception is caught inside the job: one that got out would make TBB cancel
    // the jobs not yet started.
    tbb::parallel_for_each(jobs.begin(), jobs.end(), [&](const Job& job) {
        try {
            // With force set, UpToDate is not even asked, which saves the hashing.
            if (!options.force && UpToDate(job)) {
                std::lock_guard lock(guard);
                ++report.skipped;
                return;
            }
            // The first flag that is set decides, and a job with no flag falls through to BakeBus.
            // A new kind of job needs its own branch before that last one.
            std::string note = job.sound    ? BakeSound(job.source, job.outDirectory)
                               : job.plan   ? BakeCityPlan(job.source, job.outDirectory)
                               : job.art    ? BakeSvg(job.source, job.output)
                               : job.person ? BakePerson(job.source, job.outDirectory)
                               : job.car    ? BakeCar(job.source, job.outDirectory)
                               : job.city   ? BakeCity(job.source, job.outDirectory)
                                            : BakeBus(job.source, job.outDirectory);
            // BakeCity does not write the marker that UpToDate looks for, so it is made here, once
            // all streets are done.
            if (job.city)
                std::ofstream(job.output) << "baked\n";
            std::filesystem::create_directories(job.stamp.parent_path());
            // Comes last, so a baker that throws does not get this far and leaves no new stamp.
            std::ofstream(job.stamp) << StampOf(job);
            std::lock_guard lock(guard);
            ++report.baked;
            report.notes.push_back(note);
        } catch (const BakeError& error) {
            std::error_code ignored;
            // A forced bake can fail while an old stamp still matches the source; were it kept,
            // the next run would skip the job and the error would vanish. The overload with an
            // error code keeps a stamp that is not there from throwing in the handler.
            std::filesystem::remove(job.stamp, ignored);
            std::lock_guard lock(guard);
            report.errors.push_back(error.what());
        } catch (const std::exception& error) {
            // Anything else (a full atlas, a disk that refuses a file) still names the source that was baking.
            std::error_code ignored;
            std::filesystem::remove(job.stamp, ignored);
            std::lock_guard lock(guard);
            // A BakeError says itself where it arose; other exceptions do not, so the source is
            // put in front.
            report.errors.push_back(fmt::format("{}: (bake): {}", job.source.string(), error.what()));
        }
    });
    // The game copies the tables as written; here they are held against each other, so that no language lacks a text.
    for (auto& error : CheckTextTables(options.assets / "text")) {
        // The parallel loop is over, so report is used without the lock from here on.
        report.errors.push_back(std::move(error));
    }
    // The badge on a bus and its name on the screens must name the same maker.
    for (const auto& job : jobs) {
        if (job.source.parent_path().filename() != "buses")
            continue;
        try {
            // Read again for each bus, skipped ones included. The text tables and the catalogue
            // are not among a bus's inputs, so a change there leaves the bus up to date and shows
            // only in these checks.
            const BusDescription bus = ReadBusDescription(job.source);
            for (auto& error : CheckMakerAgainstTexts(bus, options.assets / "text"))
                report.errors.push_back(std::move(error));
            // What the model is built to run on and what the catalogue sells it as must be the same engine.
            for (auto& error : CheckEngineAgainstCatalogue(bus, options.assets / "catalogues" / "BusData.json"))
                report.errors.push_back(std::move(error));
        } catch (const BakeError&) {
            // a bus file that cannot be read was reported by its own job
        }
    }
    // Jobs finish in any order; sorting makes the errors and notes read the same way from run to
    // run.
    std::sort(report.errors.begin(), report.errors.end());
    std::sort(report.notes.begin(), report.notes.end());
    return report;
}

}  // namespace Bake
