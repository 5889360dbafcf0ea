/*
 * Checks the folders of JSON string tables, one folder per language, against each other and
 * returns the problems as messages. It first gathers the keys of every table, then looks for keys
 * repeated within a language, and last compares each language with the union of all of them.
 * Problems are collected rather than thrown, so one run reports them together.
 */
#include "kit/TextTables.h"

#include <fstream>
#include <map>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "kit/BakeError.h"

namespace Bake {
namespace {

constexpr size_t kKeysNamed = 5;  ///< a table that lacks more says how many more

std::set<std::string> KeysOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    // With exceptions off, a file that can't be opened or parsed yields a discarded value, which
    // is no object, so the test below covers those cases as well.
    auto table = nlohmann::json::parse(in, nullptr, false);
    if (!table.is_object()) {
        throw BakeError(file.string(), "(file)", "a string table is an object of keys and texts");
    }
    std::set<std::string> keys;
    // Only the top-level keys count; the texts themselves aren't looked at.
    for (const auto& item : table.items()) {
        keys.insert(item.key());
    }
    return keys;
}

}  // namespace

std::vector<std::string> CheckTextTables(const std::filesystem::path& textFolder) {
    std::vector<std::string> errors;
    if (!std::filesystem::is_directory(textFolder)) {
        // Without the folder there is nothing to compare, which counts as no errors.
        return errors;
    }
    // language -> table -> keys
    std::map<std::string, std::map<std::string, std::set<std::string>>> languages;
    for (const auto& language : std::filesystem::directory_iterator(textFolder)) {
        if (!language.is_directory()) {
            continue;
        }
        // Makes the entry even when the folder holds no tables, so that such a language is still
        // told below which ones it lacks.
        auto& tables = languages[language.path().filename().string()];
        for (const auto& table : std::filesystem::directory_iterator(language.path())) {
            if (table.path().extension() != ".json") {
                continue;
            }
            try {
                // `KeysOf` runs before the entry is made, so a table that throws leaves none
                // behind.
                tables[table.path().stem().string()] = KeysOf(table.path());
            } catch (const BakeError& error) {
                errors.emplace_back(error.what());
            }
        }
    }
    // A text is found by its key in whichever table holds it, so a key in two tables of one language names two texts
    // and the game would show the first table's.
    for (const auto& [language, tables] : languages) {
        std::map<std::string, std::string> owner;  // key -> the first table that has it
        for (const auto& [table, keys] : tables) {
            for (const auto& key : keys) {
                // `emplace` keeps the earlier owner. Tables are visited in name order, so a key in
                // a, b and c gives two errors, both naming a.
                auto [first, fresh] = owner.emplace(key, table);
                if (!fresh) {
                    errors.push_back(fmt::format("{}: {}: the table {} has this key too; a key belongs to one table",
                                                 (textFolder / language / (table + ".json")).string(), key, first->second));
                }
            }
        }
    }
    // No language serves as the reference: if one has keys a and b and another b and c, the first
    // is told it lacks c and the second that it lacks a.
    std::map<std::string, std::set<std::string>> everyKey;  // table -> the keys of all its languages
    for (const auto& [language, tables] : languages) {
        for (const auto& [table, keys] : tables) {
            everyKey[table].insert(keys.begin(), keys.end());
        }
    }
    for (const auto& [language, tables] : languages) {
        for (const auto& [table, keys] : everyKey) {
            const auto file = textFolder / language / (table + ".json");
            const auto own = tables.find(table);
            if (own == tables.end()) {
                errors.push_back(fmt::format("{}: (file): another language has this table and this one has not", file.string()));
                continue;
            }
            std::vector<std::string> missing;
            for (const auto& key : keys) {
                if (!own->second.contains(key)) {
                    missing.push_back(key);
                }
            }
            if (missing.empty()) {
                continue;
            }
            // Must be counted before the list is cut. With 8 keys missing, `more` is 3, five are
            // named, and the message adds "and 3 more"; the sum of both still tells one key from
            // several.
            const size_t more = missing.size() > kKeysNamed ? missing.size() - kKeysNamed : 0;
            missing.resize(std::min(missing.size(), kKeysNamed));
            errors.push_back(fmt::format("{}: {}{}: another language has {} and this one has not", file.string(), fmt::join(missing, ", "),
                                         more > 0 ? fmt::format(" and {} more", more) : "",
                                         missing.size() + more == 1 ? "this key" : "these keys"));
        }
    }
    return errors;
}

}  // namespace Bake
