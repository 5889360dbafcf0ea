/*
 * Turns two kinds of JSON file into checked values: the description of one look, and the wardrobe
 * of colours that looks share. Both readers fetch members by key through a SourceReader, and a
 * nested object or list gets a reader of its own. Words become enum values or flags by one table
 * look-up, and a value refused here ends in Fail with its key and a message.
 */
#include "people/PersonDescription.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "kit/Source.h"

namespace Bake {

namespace {

/// Looks a word up in a short table of (word, value); an unknown word fails with the words that are allowed.
template <typename T, size_t N>
T Choice(const SourceReader& source, const std::string& key, const std::array<std::pair<const char*, T>, N>& table) {
    // The table's first word is handed to the reader as well, so the order of the entries matters
    // and not only their content.
    std::string word = source.Text(key, table.front().first);
    std::string allowed;
    for (const auto& [name, value] : table) {
        if (word == name)
            return value;
        allowed += fmt::format("{}\"{}\"", allowed.empty() ? "" : ", ", name);
    }
    // Nothing is returned after this, so Fail has to leave by throwing. The loop has by now
    // gathered the whole list, such as "shirt", "coat".
    source.Fail(key, fmt::format("is \"{}\"; it may be {}", word, allowed));
}

}  // namespace

PersonDescription ReadPersonDescription(const std::filesystem::path& path) {
    using P = PersonDescription;
    SourceReader source(path);
    PersonDescription d;
    d.name = source.Text("name");
    // The stem drops folder and extension: Anneli.json has to hold "Anneli", in the same case.
    if (d.name != path.stem().string())
        source.Fail("name", fmt::format("is \"{}\" but the file is named after \"{}\"", d.name, path.stem().string()));
    d.height = source.Number("height", 1.2f, 2.1f);
    d.build = source.Number("build", 0.8f, 1.3f, d.build);
    d.hair = Choice(source, "hair",
                    std::array{std::pair{"short", P::Hair::Short}, std::pair{"long", P::Hair::Long}, std::pair{"bun", P::Hair::Bun},
                               std::pair{"cap", P::Hair::Cap}, std::pair{"bald", P::Hair::Bald}});
    d.top = Choice(source, "top", std::array{std::pair{"shirt", P::Top::Shirt}, std::pair{"coat", P::Top::Coat}});
    d.bottom = Choice(source, "bottom", std::array{std::pair{"trousers", P::Bottom::Trousers}, std::pair{"skirt", P::Bottom::Skirt}});
    // The file holds a word, the struct a flag; the table maps one to the other.
    d.old = Choice(source, "age", std::array{std::pair{"young", false}, std::pair{"old", true}});
    SourceReader colours = source.At("colours");
    d.skin = colours.Colour("skin");
    d.hairColour = colours.Colour("hair");
    d.topColour = colours.Colour("top");
    d.bottomColour = colours.Colour("bottom");
    d.shoes = colours.Colour("shoes");
    return d;
}

Wardrobe ReadWardrobe(const std::filesystem::path& path) {
    SourceReader source(path);
    Wardrobe w;
    auto list = [&](const char* key, std::vector<glm::vec3>& into) {
        SourceReader colours = source.At(key);
        // Refusing an empty list here means that whoever picks from a returned wardrobe finds at
        // least one colour in each.
        if (colours.Size() == 0)
            source.Fail(key, "lists no colour");
        for (size_t i = 0; i < colours.Size(); ++i)
            into.push_back(colours.At(i).Colour());
    };
    list("skin", w.skin);
    list("youngHair", w.youngHair);
    list("oldHair", w.oldHair);
    list("shirts", w.shirts);
    list("coats", w.coats);
    list("trousers", w.trousers);
    list("skirts", w.skirts);
    list("shoes", w.shoes);
    list("hats", w.hats);
    return w;
}

std::filesystem::path WardrobeBeside(const std::filesystem::path& lookFolder) { return lookFolder / "wardrobe" / "Wardrobe.json"; }

}  // namespace Bake
