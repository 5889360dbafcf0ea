#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

namespace Taviq::Kelvor {

/// Who a passenger is: its age group and gender. It also chooses the voice of its lines.
struct CharacterInfo {
    enum class Age : int32_t { Young = 0, Old = 1 };
    enum class Gender : int32_t { Male = 0, Female = 1 };
    Age age = Age::Young;
    Gender gender = Gender::Male;
    bool operator==(const CharacterInfo&) const = default;
};
BOOST_DESCRIBE_ENUM(CharacterInfo::Age, Young, Old)
BOOST_DESCRIBE_ENUM(CharacterInfo::Gender, Male, Female)
BOOST_DESCRIBE_STRUCT(CharacterInfo, (), (age, gender))

/// One character of the catalogue: the address of its object template and who it is.
struct CharacterAsset {
    std::string templateAddress;  ///< a registered template with the figure, its animator and a `PassengerComponent`
    CharacterInfo characterInfo;
};
BOOST_DESCRIBE_STRUCT(CharacterAsset, (), (templateAddress, characterInfo))

/// The characters that passengers and pedestrians are drawn from, read from the catalogue "CharacterDB".
struct CharacterAssetDatabase {
    static constexpr const char* Address = "CharacterDB";
    std::vector<CharacterAsset> characterAssets;

    /// A character drawn uniformly from the game's random generator; none when the list is empty.
    [[nodiscard]] std::optional<CharacterAsset> GetRandomCharacterAsset() const;
};
BOOST_DESCRIBE_STRUCT(CharacterAssetDatabase, (), (characterAssets))

}  // namespace Taviq::Kelvor

template <>
struct std::hash<Taviq::Kelvor::CharacterInfo> {
    size_t operator()(const Taviq::Kelvor::CharacterInfo& info) const noexcept {
        return static_cast<size_t>(info.age) * 2u + static_cast<size_t>(info.gender);
    }
};
