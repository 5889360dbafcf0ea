/*
 * Turns the text of a tuning file into readers that each stand on one JSON object, and logs what
 * cannot be used. `Section` parses the text and gives the first reader; `Object`, `Entries` and
 * `Members` derive further ones that share the parsed document and lengthen the path shown in
 * messages. Lookups go through `Find`, which notes the name asked for, so `ReportUnknown` belongs
 * after all other reads of the same reader.
 */
#include "app/common/TuningReader.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Taviq::Kelvor {

TuningReader::TuningReader(std::shared_ptr<const Engine::Json::Document> document, const Engine::Json::Value* value, std::string file,
                           std::string where)
    : document(std::move(document)), value(value), file(std::move(file)), where(std::move(where)) {}

TuningReader TuningReader::Section(std::string_view text, std::string file, std::string section) {
    // Gets copies of `file` and `section`, because the messages below and the final return still
    // need both.
    TuningReader empty(nullptr, nullptr, file, section);
    if (text.empty()) {
        return empty;
    }
    std::shared_ptr<const Engine::Json::Document> document;
    try {
        document = std::make_shared<const Engine::Json::Document>(text, file);
    } catch (const Engine::Json::Error& error) {
        LogError(fmt::format("{}; the tuning of {} keeps its defaults", error.what(), section));
        return empty;
    }
    const Engine::Json::Value& root = document->Root();
    if (!root.is_object()) {
        LogError(fmt::format("{}: expected an object at the top; the tuning of {} keeps its defaults", file, section));
        return empty;
    }
    auto found = root.find(section);
    if (found == root.end() || !found->is_object()) {
        LogError(fmt::format("{}: {} {}; its tuning keeps its defaults", file, section,
                             found == root.end() ? "is missing" : "is not an object"));
        return empty;
    }
    // `found` points into the document, so the reader takes a share of it and stays valid after
    // this function's own pointer is gone.
    return TuningReader(document, &*found, std::move(file), std::move(section));
}

const Engine::Json::Value* TuningReader::Find(std::string_view name) const {
    // Noted before the checks, so a name counts as asked for even when the member is missing. The
    // set sits behind a shared pointer: this const method can add to it, and copies of a reader
    // share it, while a derived reader starts with its own.
    asked->emplace(name);
    if (value == nullptr) {
        return nullptr;
    }
    auto found = value->find(name);
    return found == value->end() ? nullptr : &*found;
}

Engine::Json::Detail::Path TuningReader::PathOf(std::string_view name) const {
    Engine::Json::Detail::Path path(file);
    path.Push("." + Named(name));
    return path;
}

std::string TuningReader::Named(std::string_view name) const { return fmt::format("{}.{}", where, name); }

// The message goes in as an argument, not as the format string, so braces in a file's names or
// values stay plain text.
void TuningReader::LogError(std::string_view message) { Engine::Log::Error("{}", message); }

TuningReader TuningReader::Object(std::string_view name) const {
    const Engine::Json::Value* found = Find(name);
    if (found == nullptr) {
        // The empty reader still carries its path, and every `Find` on it gives null, so callers
        // can read through it without checking first.
        return {nullptr, nullptr, file, Named(name)};
    }
    if (!found->is_object()) {
        LogError(fmt::format("{}: {}: expected an object; it keeps its defaults", file, Named(name)));
        return {nullptr, nullptr, file, Named(name)};
    }
    return {document, found, file, Named(name)};
}

std::vector<TuningReader> TuningReader::Entries(std::string_view name) const {
    std::vector<TuningReader> entries;
    const Engine::Json::Value* found = Find(name);
    if (found == nullptr) {
        return entries;
    }
    if (!found->is_array()) {
        LogError(fmt::format("{}: {}: expected an array; it keeps its defaults", file, Named(name)));
        return entries;
    }
    for (size_t i = 0; i < found->size(); ++i) {
        // The index is the position in the file, counting entries that are left out: the third
        // entry of `configs` in `DriveEventGameplay` is "DriveEventGameplay.configs[2]".
        const std::string at = fmt::format("{}[{}]", Named(name), i);
        const Engine::Json::Value& entry = (*found)[i];
        if (entry.is_object()) {
            entries.push_back({document, &entry, file, at});
        } else {
            LogError(fmt::format("{}: {}: expected an object; the entry is left out", file, at));
        }
    }
    return entries;
}

std::vector<std::pair<std::string, TuningReader>> TuningReader::Members(std::string_view name) const {
    std::vector<std::pair<std::string, TuningReader>> members;
    const Engine::Json::Value* found = Find(name);
    if (found == nullptr) {
        return members;
    }
    if (!found->is_object()) {
        LogError(fmt::format("{}: {}: expected an object; it keeps its defaults", file, Named(name)));
        return members;
    }
    for (auto it = found->begin(); it != found->end(); ++it) {
        // The member's name becomes part of the path, so messages from the derived reader name the
        // record they concern.
        const std::string at = fmt::format("{}.{}", Named(name), it.key());
        if (it->is_object()) {
            members.emplace_back(it.key(), TuningReader(document, &*it, file, at));
        } else {
            LogError(fmt::format("{}: {}: expected an object; it is left out", file, at));
        }
    }
    return members;
}

void TuningReader::Fault(std::string_view what) const { LogError(fmt::format("{}: {}: {}", file, where, what)); }

void TuningReader::Warn(std::string_view what) const { Engine::Log::Warning("{}: {}: {}", file, where, what); }

void TuningReader::ReportUnknown() const {
    if (value == nullptr) {
        return;
    }
    // Covers only the direct members of this object. What lies inside a nested object is reported
    // by the reader made for it, which needs its own call.
    for (auto it = value->begin(); it != value->end(); ++it) {
        if (!asked->contains(it.key())) {
            LogError(fmt::format("{}: {}: no such tuning value; it is ignored", file, Named(it.key())));
        }
    }
}

}  // namespace Taviq::Kelvor
