#pragma once

#include <string>

namespace Taviq::Kelvor {

/// A text of a string table, named by its table and key, as content refers to texts.
struct LocalizedString {
    std::string table = "LocaStrings";
    std::string key;
};

class LocalizationUtils {
public:
    /// The key of the entry that `text` names in its table.
    [[nodiscard]] static const std::string& GetLocaKey(const LocalizedString& text) { return text.key; }
};

}  // namespace Taviq::Kelvor
