/*
 * Keeps save entries as single values in a key-value preferences store, with JSON as the common
 * form between the store's typed slots and the callers' callbacks. A container puts its prefix
 * before each entry's key, and the entry's shape picks the integer, float or text slot. Numbers
 * pass through JSON text too, so the read and write callbacks need not know which slot is used.
 * Containers opened by one storage system share its serializer and store: entries go to the store
 * as they are written, and closing a write then calls the store's Save.
 */
#include "persistence/KeyValueStorage.h"

namespace Taviq::Kelvor {

void JSONSerializer::Deserialize(std::string_view text, const std::function<void(JsonValue)>& read) {
    auto document = JsonDocument::ParseValue(text);
    read(document.Root());
}

std::string JSONSerializer::Seialize(const std::function<void(JsonWriter&)>& write) {
    std::string text;
    JsonWriter out(text);
    write(out);
    return text;
}

int32_t MemoryKeyValueStore::GetInt(const std::string& key) const {
    auto found = values.find(key);
    // A missing key and a value of another type both give 0; std::get alone would throw on the
    // wrong type. A key last set with SetFloat therefore reads as 0 here, although HasKey reports
    // it.
    return found != values.end() && std::holds_alternative<int32_t>(found->second) ? std::get<int32_t>(found->second) : 0;
}

float MemoryKeyValueStore::GetFloat(const std::string& key) const {
    auto found = values.find(key);
    return found != values.end() && std::holds_alternative<float>(found->second) ? std::get<float>(found->second) : 0;
}

std::string MemoryKeyValueStore::GetString(const std::string& key) const {
    auto found = values.find(key);
    return found != values.end() && std::holds_alternative<std::string>(found->second) ? std::get<std::string>(found->second) : "";
}

PlayerPrefsStorageContainer::PlayerPrefsStorageContainer(std::string prefix, std::shared_ptr<ISerializer> serializer,
                                                         std::shared_ptr<IKeyValueStore> store)
    : prefix(std::move(prefix)), serializer(std::move(serializer)), store(std::move(store)) {
    // This key has no "_" after the prefix, unlike the entries: with the prefix "a" it is
    // "aFileFormatVersion", while an entry "Name" is stored as "a_Name".
    std::string versionKey = this->prefix + "FileFormatVersion";
    fileFormatVersion = this->store->HasKey(versionKey) ? this->store->GetInt(versionKey) : -1;
}

bool PlayerPrefsStorageContainer::ReadRaw(std::string_view key, EntryShape shape, const std::function<void(JsonValue)>& read) {
    std::string stored = prefix + "_" + std::string(key);
    // The store's getters give a default for an absent key, so without this check a missing entry
    // would be read as a real 0.
    if (!store->HasKey(stored)) {
        return false;
    }
    switch (shape) {
        case EntryShape::Integer:
            read(JsonDocument::ParseValue(std::to_string(store->GetInt(stored))).Root());
            break;
        case EntryShape::Float: {
            std::string text;
            JsonWriter(text).Float(store->GetFloat(stored));
            read(JsonDocument::ParseValue(text).Root());
            break;
        }
        case EntryShape::Text:
            serializer->Deserialize(store->GetString(stored), read);
            break;
    }
    return true;
}

void PlayerPrefsStorageContainer::WriteRaw(std::string_view key, EntryShape shape, const std::function<void(JsonWriter&)>& write) {
    std::string stored = prefix + "_" + std::string(key);
    // The callback can only produce JSON, so a number is first written as text and then parsed
    // again to get the value for its native slot.
    std::string text = serializer->Seialize(write);
    switch (shape) {
        case EntryShape::Integer: {
            auto document = JsonDocument::ParseValue(text);
            store->SetInt(stored, static_cast<int32_t>(document.Root().GetInteger(INT32_MIN, INT32_MAX)));
            break;
        }
        case EntryShape::Float: {
            auto document = JsonDocument::ParseValue(text);
            store->SetFloat(stored, static_cast<float>(document.Root().GetDouble()));
            break;
        }
        case EntryShape::Text:
            store->SetString(stored, std::move(text));
            break;
    }
}

Engine::Task<OpenResult<IStorageContainerRead>> PlayerPrefsStorageSystem::OpenRead(std::string fileName, int) {
    // The file name becomes the key prefix, and the index is ignored because this store has no
    // copies. Opening succeeds even when no entry has that prefix; the reads then report their
    // keys as missing.
    return Engine::Task<OpenResult<IStorageContainerRead>>::FromResult(
        {SaveOperationResult::Sucess, std::make_shared<PlayerPrefsStorageContainer>(fileName, serializer, store)});
}

Engine::Task<OpenResult<IStorageContainerWrite>> PlayerPrefsStorageSystem::OpenWrite(std::string fileName) {
    return Engine::Task<OpenResult<IStorageContainerWrite>>::FromResult(
        {SaveOperationResult::Sucess, std::make_shared<PlayerPrefsStorageContainer>(fileName, serializer, store)});
}

Engine::Task<> PlayerPrefsStorageSystem::CloseWrite(std::shared_ptr<IStorageContainerWrite>) {
    // WriteRaw has already put the entries in the store, so the container itself is not needed
    // here.
    store->Save();
    return Engine::Task<>::Completed();
}

}  // namespace Taviq::Kelvor
