#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/text/TextArgs.h"

namespace Engine::Localization {

inline constexpr std::string_view kDefaultTable = "LocaStrings";
/// Where a key missing from the selected locale is looked up next.
inline constexpr std::string_view kFallbackLocale = "en";

/// The folder that holds one folder per locale, each with string tables as JSON objects of key and text
/// (`en/LocaStrings.json`, `en/BusData.json`).
void SetFolder(std::filesystem::path folder);
[[nodiscard]] std::vector<std::string> AvailableLocales();

/// Loads the tables of `locale` and makes it current; raises `LocaleChanged` when it changed. A locale without
/// tables, or a broken table, logs one error naming the file; the tables that could be read stay usable.
bool SelectLocale(std::string_view locale);
[[nodiscard]] const std::string& SelectedLocale();
[[nodiscard]] Event<>& LocaleChanged();

/// The text of `key`, filled with `args` (see `TextFormat::Format`). A key is looked up in its own table, then in
/// the default table, and the default table also sees the keys of every other table; then the same in the fallback
/// locale. An empty key gives an empty text. A missing key gives the key itself and logs one error naming the key
/// and the table (once for each key).
[[nodiscard]] std::string Get(std::string_view key, const TextArgs& args = {}, std::string_view table = kDefaultTable);
[[nodiscard]] bool Has(std::string_view key, std::string_view table = kDefaultTable);
/// The text of `key` in `locale` whatever locale is selected (then the fallback locale), unfilled; the key itself
/// when neither has it. For texts that leave the game in one language, such as reports.
[[nodiscard]] std::string GetInLocale(std::string_view locale, std::string_view key, std::string_view table = kDefaultTable);

/// Fills a pattern in the selected locale, with the variable groups.
[[nodiscard]] std::string Format(std::string_view pattern, const TextArgs& args = {});

/// Variables that every text can show as `{group.name}`; replaces a group of the same name.
void SetVariableGroup(std::string group, std::map<std::string, TextArg, std::less<>> variables);

}  // namespace Engine::Localization
