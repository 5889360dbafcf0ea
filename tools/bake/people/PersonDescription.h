#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace Bake {

/// One look of a passenger or pedestrian, read from assets/people/NAME.json: a figure of rigid parts whose
/// sizes follow its height and build.
struct PersonDescription {
    std::string name;      ///< the look, e.g. "Anneli"; also the output's name
    float height = 1.75f;  ///< m, soles to crown
    float build = 1.0f;    ///< widths relative to an average figure, 0.8 slim to 1.3 broad

    enum class Hair { Bald, Short, Long, Bun, Cap } hair = Hair::Short;
    enum class Top { Shirt, Coat } top = Top::Shirt;  ///< a coat reaches over the hips
    enum class Bottom { Trousers, Skirt } bottom = Bottom::Trousers;
    bool old = false;  ///< dressed from the wardrobe's grey and white hair

    glm::vec3 skin{0.6f, 0.4f, 0.3f};  ///< linear
    glm::vec3 hairColour{0.1f};        ///< linear; also the cap's
    glm::vec3 topColour{0.2f, 0.3f, 0.5f};
    glm::vec3 bottomColour{0.1f};
    glm::vec3 shoes{0.05f};
};

/// Reads and checks a description; a wrong member throws a BakeError naming the file and the member.
[[nodiscard]] PersonDescription ReadPersonDescription(const std::filesystem::path& path);

/// The colours that every look may be dressed in besides its own, read from assets/people/wardrobe/Wardrobe.json, so
/// that two people of one look are rarely dressed alike. Linear colours.
struct Wardrobe {
    std::vector<glm::vec3> skin, youngHair, oldHair, shirts, coats, trousers, skirts, shoes, hats;
};

/// Reads and checks a wardrobe; a list that is missing, empty or holds a wrong colour throws a BakeError naming it.
[[nodiscard]] Wardrobe ReadWardrobe(const std::filesystem::path& path);
/// Where the wardrobe of the looks in `lookFolder` lies.
[[nodiscard]] std::filesystem::path WardrobeBeside(const std::filesystem::path& lookFolder);

}  // namespace Bake
