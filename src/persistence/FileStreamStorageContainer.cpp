#include "persistence/FileStreamStorageContainer.h"

namespace Taviq::Kelvor {
namespace {

constexpr size_t kDrainSize = size_t{64} * 1024;  // bytes gathered before they go to the file

}  // namespace

FileStreamStorageContainerWriter::FileStreamStorageContainerWriter(std::unique_ptr<IFileSink> sink, std::string writtenPath,
                                                                   std::string mainPath)
    : sink(std::move(sink)), writtenPath(std::move(writtenPath)), mainPath(std::move(mainPath)) {}

void FileStreamStorageContainerWriter::Begin() {
    buffer += "\xEF\xBB\xBF";
    json.BeginObject();
    json.Key("FileFormatVersion");
    json.Int(CurrentVersion);
    Drain(false);
}

void FileStreamStorageContainerWriter::WriteRaw(std::string_view key, EntryShape, const std::function<void(JsonWriter&)>& write) {
    size_t depth = json.Depth();
    json.Key(key);
    write(json);
    if (json.Depth() != depth) {
        throw std::logic_error(fmt::format("the value of '{}' left its objects open", key));
    }
    Drain(false);
}

void FileStreamStorageContainerWriter::End() {
    json.EndObject();
    Drain(true);
    sink->Commit();
    sink.reset();
}

void FileStreamStorageContainerWriter::Drain(bool always) {
    if (!buffer.empty() && (always || buffer.size() >= kDrainSize)) {
        sink->Write(buffer);
        buffer.clear();
    }
}

FileStreamStorageContainerReader::FileStreamStorageContainerReader(std::string bytes) : bytes(std::move(bytes)) {}

void FileStreamStorageContainerReader::Begin() {
    std::string text = std::move(bytes);
    bytes = {};
    json = JsonDocument::ParseObject(text);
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
