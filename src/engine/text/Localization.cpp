/*
 * Finds the text of a key in string tables, which are read from disk when a locale is first
 * needed, and fills it with arguments. One shared state holds the folder, the selected locale, the
 * loaded tables, the variable groups and the missing keys already logged. Get and Has search the
 * selected locale and then the fallback, while GetInLocale starts from the locale it is given.
 * SetFolder drops the loaded tables, so the next lookup reads from the new folder.
 */
#include "engine/text/Localization.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/text/Json.h"
#include "engine/text/TextFormat.h"

namespace Engine::Localization {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;
using Tables = std::map<std::string, Table, std::less<>>;

struct State {
    std::filesystem::path folder;
    std::string locale{kFallbackLocale};
    std::map<std::string, Tables, std::less<>> loaded;  // by locale
    // Group name, then variable name, then value. Groups belong to no locale, so SetFolder and
    // SelectLocale leave them in place.
    std::map<std::string, std::map<std::string, TextArg, std::less<>>, std::less<>> groups;
    std::set<std::string, std::less<>> reported;  // missing keys already logged
    Event<> localeChanged;
};

Global<State> state;

/// Reads every table of a locale once; returns false when the locale has no folder.
bool EnsureLoaded(std::string_view locale) {
    if (state->loaded.contains(locale)) {
        return true;
    }
    // The entry is made before the folder is tested, so the locale has a set of tables, perhaps an
    // empty one, whatever this call returns. The callers that use `loaded.find(...)->second`
    // without a check rely on that.
    Tables& tables = state->loaded[std::string(locale)];
    std::filesystem::path folder = state->folder / locale;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return false;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting keeps the order of loading, and of any logged
    // errors, stable.
    std::ranges::sort(files);
    for (const auto& file : files) {
        // `ReadFile` has already logged a broken file, so it is simply skipped here. The stem
        // names the table: `en/BusData.json` becomes `BusData`.
        if (auto table = Json::ReadFile<Table>(file)) {
            tables[file.stem().string()] = std::move(*table);
        }
    }
    return true;
}

// Gives a pointer into `tables`, or null. Loading further locales leaves it valid, but SetFolder
// clears the maps it points into.
const std::string* Lookup(const Tables& tables, std::string_view key, std::string_view table) {
    auto find = [&](std::string_view name) -> const std::string* {
        auto t = tables.find(name);
        if (t == tables.end()) {
            return nullptr;
        }
        auto entry = t->second.find(key);
        return entry == t->second.end() ? nullptr : &entry->second;
    };
    if (const auto* text = find(table)) {
        return text;
    }
    // A key asked for in `BusData` is tried there, then in the default table, and the search ends.
    // Only a request for the default table itself goes on to the loop below, where the first match
    // in order of table name wins.
    if (table != kDefaultTable) {
        return find(kDefaultTable);
    }
    for (const auto& [name, entries] : tables) {
        if (const auto* text = find(name)) {
            return text;
        }
    }
    return nullptr;
}

const std::string* Lookup(std::string_view key, std::string_view table) {
    for (std::string_view locale : {std::string_view(state->locale), kFallbackLocale}) {
        EnsureLoaded(locale);
        if (const auto* text = Lookup(state->loaded.find(locale)->second, key, table)) {
            return text;
        }
    }
    return nullptr;
}

}  // namespace

void SetFolder(std::filesystem::path folder) {
    state->folder = std::move(folder);
    state->loaded.clear();
    state->reported.clear();
}

std::vector<std::string> AvailableLocales() {
    std::vector<std::string> locales;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(state->folder, error)) {
        if (entry.is_directory()) {
            locales.push_back(entry.path().filename().string());
        }
    }
    std::ranges::sort(locales);
    return locales;
}

bool SelectLocale(std::string_view locale) {
    // Loading comes before any change, so a failure leaves the current locale selected.
    if (!EnsureLoaded(locale)) {
        Log::Error("there are no texts for the locale '{}' in {}", locale, state->folder.string());
        return false;
    }
    if (state->locale == locale) {
        return true;
    }
    // Set before the event is raised, so that a handler calling Get already sees the new locale.
    // Clearing `reported` lets a key be logged again for this locale.
    state->locale = std::string(locale);
    state->reported.clear();
    state->localeChanged.Raise();
    return true;
}

const std::string& SelectedLocale() { return state->locale; }

Event<>& LocaleChanged() { return state->localeChanged; }

std::string Get(std::string_view key, const TextArgs& args, std::string_view table) {
    if (key.empty()) {
        return {};
    }
    const std::string* text = Lookup(key, table);
    if (text == nullptr) {
        // The table is part of the id, so a key missing from two tables is logged once for each.
        std::string id = fmt::format("{}\n{}", table, key);
        if (!state->reported.contains(id)) {
            state->reported.insert(std::move(id));
            Log::Error("the text '{}' is missing from the table '{}' ({})", key, table, state->locale);
        }
        return std::string(key);
    }
    return Format(*text, args);
}

bool Has(std::string_view key, std::string_view table) { return !key.empty() && Lookup(key, table) != nullptr; }

std::string GetInLocale(std::string_view locale, std::string_view key, std::string_view table) {
    if (key.empty()) {
        return {};
    }
    for (std::string_view source : {locale, kFallbackLocale}) {
        if (!EnsureLoaded(source)) {
            continue;
        }
        if (const auto* text = Lookup(state->loaded.find(source)->second, key, table)) {
            return *text;
        }
    }
    return std::string(key);
}

std::string Format(std::string_view pattern, const TextArgs& args) {
    // The pointer leads into `groups`, so it holds only until that group is replaced.
    auto variables = [](std::string_view group, std::string_view name) -> const TextArg* {
        auto g = state->groups.find(group);
        if (g == state->groups.end()) {
            return nullptr;
        }
        auto v = g->second.find(name);
        return v == g->second.end() ? nullptr : &v->second;
    };
    return TextFormat::Format(pattern, args, state->locale, variables);
}

void SetVariableGroup(std::string group, std::map<std::string, TextArg, std::less<>> variables) {
    state->groups.insert_or_assign(std::move(group), std::move(variables));
}

}  // namespace Engine::Localization
