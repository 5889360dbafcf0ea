/*
 * Builds a save file in memory as one JSON object and reads one back through a parsed document.
 * The writer expects Begin, then the entries, then End, then TakeFile, and throws when an entry
 * comes after End or the bytes are asked for before it. The reader parses in Begin and answers
 * lookups from the result.
 */
#include "persistence/FileStreamStorageContainer.h"

#include <utility>

namespace Taviq::Kelvor {

FileStreamStorageContainerWriter::FileStreamStorageContainerWriter(std::string fileName) : fileName(std::move(fileName)) {}

void FileStreamStorageContainerWriter::Begin() {
    buffer += "\xEF\xBB\xBF";
    json.BeginObject();
    json.Key("FileFormatVersion");
    json.Int(CurrentVersion);
}

void FileStreamStorageContainerWriter::WriteRaw(std::string_view key, EntryShape, const std::function<void(JsonWriter&)>& write) {
    if (ended) {
        throw std::logic_error(fmt::format("'{}' was written after the save file was finished", key));
    }
    // The depth before and after the callback must match, so a value that opens an object without
    // closing it is reported under its own key.
    size_t depth = json.Depth();
    json.Key(key);
    write(json);
    if (json.Depth() != depth) {
        throw std::logic_error(fmt::format("the value of '{}' left its objects open", key));
    }
}

void FileStreamStorageContainerWriter::End() {
    json.EndObject();
    ended = true;
}

std::string FileStreamStorageContainerWriter::TakeFile() {
    if (!ended) {
        throw std::logic_error("an unfinished save file was asked for");
    }
    // The exchange empties the buffer, so a second call returns an empty string.
    return std::exchange(buffer, {});
}

FileStreamStorageContainerReader::FileStreamStorageContainerReader(std::string bytes) : bytes(std::move(bytes)) {}

void FileStreamStorageContainerReader::Begin() {
    std::string text = std::move(bytes);
    bytes = {};
    json = JsonDocument::ParseObject(text);
    // A missing member, another kind or a number outside 32 bits ends as version 0.
    fileFormatVersion = 0;
    if (auto version = json->Root().Find("FileFormatVersion"); version && version->Kind() == JsonKind::Integer) {
        try {
            fileFormatVersion = static_cast<int32_t>(version->GetInteger(INT32_MIN, INT32_MAX));
        } catch (const SaveFormatError&) {
            fileFormatVersion = 0;
        }
    }
}

bool FileStreamStorageContainerReader::ReadRaw(std::string_view key, EntryShape, const std::function<void(JsonValue)>& read) {
    if (!json) {
        throw std::logic_error("the save file was read before it was opened");
    }
    auto stored = json->Root().Find(key);
    if (!stored) {
        return false;
    }
    read(*stored);
    return true;
}

}  // namespace Taviq::Kelvor
