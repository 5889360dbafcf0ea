#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"

namespace Taviq::Kelvor {

/// A remote tree of values, read by node.
class IRemoteDatabase {
public:
    using Values = std::map<std::string, std::string>;
    virtual ~IRemoteDatabase() = default;
    /// The named children of the node under `parentKey`; none when the node is missing or has no children. The
    /// task may fail (sign-in or read failure).
    virtual Engine::Task<std::optional<Values>> RetrieveData(std::string parentKey, std::vector<std::string> children) = 0;
};

/// Holds nothing.
class NullRemoteDatabase : public IRemoteDatabase {
public:
    Engine::Task<std::optional<Values>> RetrieveData(std::string, std::vector<std::string>) override {
        return Engine::Task<std::optional<Values>>::FromResult(std::nullopt);
    }
};

}  // namespace Taviq::Kelvor
