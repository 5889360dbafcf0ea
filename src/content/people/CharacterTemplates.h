#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {
struct CharacterAssetDatabase;
}

namespace Taviq::Kelvor::Content {

/// The catalogue "CharacterDB", read once; none when the file is missing or wrong, which is logged naming it.
[[nodiscard]] std::shared_ptr<const CharacterAssetDatabase> CharacterCatalogue();

/// The looks of the game's people, each a baked figure and a template of each kind.
inline constexpr std::array<const char*, 9> kLooks{"Anneli", "Bertil", "Cerys", "Dario", "Elin", "Fergus", "Greta", "Hamid", "Ines"};

/// The catalogue's characters as passers-by: the same looks, through the templates "Pedestrian{look}".
[[nodiscard]] std::shared_ptr<const CharacterAssetDatabase> PedestrianCatalogue();
/// "CharacterAnneli" gives "PedestrianAnneli".
[[nodiscard]] std::string PedestrianAddressOf(std::string_view characterAddress);

/// Builds one figure under `root` from its baked figure `people/{look}.gltf` and clips `people/{look}.clips.json`:
/// the parts with their animator (four idles, two walks, sitting) and a capsule round it.
void BuildFigure(Engine::Object& root, const std::string& look);

/// Reads every look's figure and clips now, once a run, so that the first passer-by or passenger of a look costs a
/// drive's frame no file reading; the drive's loading calls it.
void PreloadFigures();

/// Builds one passenger under `root`: the figure and the passenger component that fades it.
void BuildCharacter(Engine::Object& root, const std::string& look);

/// Registers the catalogue "CharacterDB", and a passenger template "Character{look}" and a passer-by's "Pedestrian{look}"
/// for every look.
void RegisterCharacterTemplates();

}  // namespace Taviq::Kelvor::Content
