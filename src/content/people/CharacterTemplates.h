#pragma once

#include <memory>
#include <string>

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {
struct CharacterAssetDatabase;
}

namespace Taviq::Kelvor::Content {

/// The catalogue "CharacterDB", read once; none when the file is missing or wrong, which is logged naming it.
[[nodiscard]] std::shared_ptr<const CharacterAssetDatabase> CharacterCatalogue();

/// Builds one character under `root` from its baked figure `people/{look}.gltf` and clips `people/{look}.clips.json`:
/// the figure with its animator (four idles, two walks, sitting), a capsule round it and the passenger component that
/// fades it.
void BuildCharacter(Engine::Object& root, const std::string& look);

/// Registers the catalogue "CharacterDB" and a template "Character{look}" for every look it names.
void RegisterCharacterTemplates();

}  // namespace Taviq::Kelvor::Content
