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

/// Writes one save file in memory: the UTF-8 byte-order mark, then one compact JSON object whose first member is
/// "FileFormatVersion" and whose further members are the entries in call order, and nothing after its brace. The
/// storage puts the finished bytes on the disk; a writer dropped before `End` leaves nothing there.
class FileStreamStorageContainerWriter final : public IStorageContainerWrite {
public:
    static constexpr int32_t CurrentVersion = 0;

    /// `fileName` is the context's file name (without folder or extension) that the finished bytes are saved as.
    explicit FileStreamStorageContainerWriter(std::string fileName = {});

    [[nodiscard]] int32_t FileFormatVersion() const override { return CurrentVersion; }
    /// Writes the mark and the version member.
    void Begin();
    /// Closes the object: the file is finished.
    void End();
    /// The finished file's bytes, once; throws before `End`.
    [[nodiscard]] std::string TakeFile();

    [[nodiscard]] const std::string& FileName() const { return fileName; }

protected:
    void WriteRaw(std::string_view key, EntryShape shape, const std::function<void(JsonWriter&)>& write) override;

private:
    std::string fileName;
    std::string buffer;
    JsonWriter json{buffer};
    bool ended = false;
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
