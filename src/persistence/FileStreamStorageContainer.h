#pragma once

#include <memory>
#include <string>

#include "persistence/JsonValue.h"
#include "persistence/StorageContainer.h"

namespace Taviq::Kelvor {

/// Where the bytes of a file being written go. `Commit` puts them on the disk and closes the file; a sink dropped
/// without it leaves an unfinished file.
class IFileSink {
public:
    virtual ~IFileSink() = default;
    virtual void Write(std::string_view bytes) = 0;
    virtual void Commit() = 0;
};

/// Writes one save file: the UTF-8 byte-order mark, then one compact JSON object whose first member is
/// "FileFormatVersion" and whose further members are the entries in call order, and nothing after its brace.
class FileStreamStorageContainerWriter final : public IStorageContainerWrite {
public:
    static constexpr int32_t CurrentVersion = 0;

    /// `writtenPath` is the file the sink writes; the storage renames it to `mainPath` once it is finished.
    FileStreamStorageContainerWriter(std::unique_ptr<IFileSink> sink, std::string writtenPath, std::string mainPath);

    [[nodiscard]] int32_t FileFormatVersion() const override { return CurrentVersion; }
    /// Writes the mark and the version member.
    void Begin();
    /// Closes the object and commits the file.
    void End();

    [[nodiscard]] const std::string& WrittenPath() const { return writtenPath; }
    [[nodiscard]] const std::string& MainPath() const { return mainPath; }

protected:
    void WriteRaw(std::string_view key, EntryShape shape, const std::function<void(JsonWriter&)>& write) override;

private:
    void Drain(bool always);

    std::unique_ptr<IFileSink> sink;
    std::string writtenPath;
    std::string mainPath;
    std::string buffer;
    JsonWriter json{buffer};
};

/// Reads one save file whole, at `Begin`, and answers entries from memory.
class FileStreamStorageContainerReader final : public IStorageContainerRead {
public:
    explicit FileStreamStorageContainerReader(std::string bytes);

    [[nodiscard]] int32_t FileFormatVersion() const override { return fileFormatVersion; }
    /// Parses the file; throws `SaveFormatError` when it is no save file. The version is that of the member
    /// "FileFormatVersion" when it holds an integer, else 0.
    void Begin();
    void End() {}

protected:
    bool ReadRaw(std::string_view key, EntryShape shape, const std::function<void(JsonValue)>& read) override;

private:
    std::string bytes;
    std::optional<JsonDocument> json;
    int32_t fileFormatVersion = 0;
};

}  // namespace Taviq::Kelvor
