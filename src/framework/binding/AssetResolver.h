#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/ui/Sprite.h"

namespace Taviq::Bindings {

/// The company catalogues as the interface sees them: avatars, colours and logos by identifier.
class IAssetResolver {
public:
    virtual ~IAssetResolver() = default;
    [[nodiscard]] virtual std::vector<int32_t> CompanyAvatarIDs() const = 0;
    [[nodiscard]] virtual std::vector<int32_t> CompanyColorIDs() const = 0;
    [[nodiscard]] virtual std::vector<int32_t> CompanyLogIDs() const = 0;
    [[nodiscard]] virtual std::optional<Engine::Sprite> GetCompanyAvatar(int32_t id) const = 0;
    [[nodiscard]] virtual std::optional<Engine::Sprite> GetCompanyAvatarMask(int32_t id) const = 0;
    [[nodiscard]] virtual glm::vec4 GetCompanyColor(int32_t id) const = 0;
    /// The colour's name as a key of the string tables; empty for a colour without one.
    [[nodiscard]] virtual std::string GetCompanyColorName(int32_t id) const = 0;
    [[nodiscard]] virtual std::optional<Engine::Sprite> GetCompanyLogo(int32_t id) const = 0;
};

/// Empty catalogues and white, until start-up installs the asset resolver.
class NullAssetResolverProxy final : public IAssetResolver {
public:
    [[nodiscard]] std::vector<int32_t> CompanyAvatarIDs() const override { return {}; }
    [[nodiscard]] std::vector<int32_t> CompanyColorIDs() const override { return {}; }
    [[nodiscard]] std::vector<int32_t> CompanyLogIDs() const override { return {}; }
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyAvatar(int32_t) const override { return std::nullopt; }
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyAvatarMask(int32_t) const override { return std::nullopt; }
    [[nodiscard]] glm::vec4 GetCompanyColor(int32_t) const override { return glm::vec4(1.0f); }
    [[nodiscard]] std::string GetCompanyColorName(int32_t) const override { return {}; }
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyLogo(int32_t) const override { return std::nullopt; }
};

/// What interface components hold: it forwards to the installed resolver, a service that outlives the screens.
class AssetResolverProxy final : public IAssetResolver {
public:
    [[nodiscard]] static const IAssetResolver& Instance();
    /// Null goes back to the empty catalogues.
    static void Install(const IAssetResolver* resolver);

    [[nodiscard]] std::vector<int32_t> CompanyAvatarIDs() const override { return Instance().CompanyAvatarIDs(); }
    [[nodiscard]] std::vector<int32_t> CompanyColorIDs() const override { return Instance().CompanyColorIDs(); }
    [[nodiscard]] std::vector<int32_t> CompanyLogIDs() const override { return Instance().CompanyLogIDs(); }
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyAvatar(int32_t id) const override { return Instance().GetCompanyAvatar(id); }
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyAvatarMask(int32_t id) const override {
        return Instance().GetCompanyAvatarMask(id);
    }
    [[nodiscard]] glm::vec4 GetCompanyColor(int32_t id) const override { return Instance().GetCompanyColor(id); }
    [[nodiscard]] std::string GetCompanyColorName(int32_t id) const override { return Instance().GetCompanyColorName(id); }
    [[nodiscard]] std::optional<Engine::Sprite> GetCompanyLogo(int32_t id) const override { return Instance().GetCompanyLogo(id); }
};

}  // namespace Taviq::Bindings
