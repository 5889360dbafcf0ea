/*
 * Reads one car's JSON into a CarDescription, checking each member in turn; the members that may
 * be left out keep the struct's defaults.
 */
#include "cars/CarDescription.h"

#include <fmt/format.h>

#include "kit/Source.h"

namespace Bake {

CarDescription ReadCarDescription(const std::filesystem::path& path) {
    using S = CarDescription::Shape;
    SourceReader source(path);
    CarDescription d;
    d.name = source.Text("name");
    // The name also names the output, so the two must agree: "Firra" belongs in Firra.json.
    if (d.name != path.stem().string())
        source.Fail("name", fmt::format("is \"{}\" but the file is named after \"{}\"", d.name, path.stem().string()));
    std::string shape = source.Text("shape");
    const std::pair<const char*, S> shapes[] = {
        {"hatchback", S::Hatchback}, {"saloon", S::Saloon}, {"estate", S::Estate}, {"van", S::Van}, {"suv", S::Suv}};
    // Needed because the struct starts as a hatchback, which an unknown word would otherwise leave
    // in place.
    bool known = false;
    for (const auto& [word, value] : shapes)
        if (shape == word) {
            d.shape = value;
            known = true;
        }
    if (!known)
        source.Fail("shape", fmt::format("is \"{}\"; a car is a \"hatchback\", \"saloon\", \"estate\", \"van\" or \"suv\"", shape));
    d.length = source.Number("length", 3.0f, 6.0f);
    d.width = source.Number("width", 1.5f, 2.1f);
    d.height = source.Number("height", 1.2f, 2.6f);
    d.wheelRadius = source.Number("wheelRadius", 0.25f, 0.45f, d.wheelRadius);
    d.frontOverhang = source.Number("frontOverhang", 0.5f, 1.3f, d.frontOverhang);
    d.wheelbase = source.Number("wheelbase", 2.0f, 3.8f);
    // Each number may be in range and still not fit: an overhang of 0.8 and a wheelbase of 2.55
    // need 3.8 m of length.
    if (d.frontOverhang + d.wheelbase + 0.45f > d.length)
        source.Fail("wheelbase", "leaves less than 0.45 m behind the rear axle");
    d.paint = source.Colour("paint");
    d.triangleBudget = source.Integer("triangleBudget", 500, 6000, d.triangleBudget);
    return d;
}

}  // namespace Bake
