#pragma once

#include <cstdint>
#include <string_view>

#include "framework/application/NotifyPropertyChangedComponent.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/SaveManager.h"
#include "services/AnalyticsSystem.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

/// The company's money and its sandbox flag, saved whole.
struct CompanyData {
    static constexpr std::string_view MoneyStringFromat = "N0";

    int64_t Money = 0;         ///< money units
    bool SandboxMode = false;  ///< purchases cost nothing; everything counts as unlocked and bought

    bool operator==(const CompanyData&) const = default;
};

/// Holds the company's money: every purchase goes through `TryBuy`, every refund or sale through `Payout`, every
/// reward through `GrantMoney`.
class CompanyManager : public Application::NotifyPropertyChangedComponent, public IAsyncSaveLoadHandler, public IProfileMetaDataSource {
public:
    /// Where its reports go: the analytics of the moment.
    AnalyticsLink analytics;
    static constexpr std::string_view SaveKey = "CompanyData";
    static constexpr std::string_view DefaultRouteName = "IntroRoute";
    static constexpr std::string_view DefaultRouteGuid = "6044240f-b96e-4bcb-9f80-d7e00b7b9d06";
    static constexpr int64_t DefaultCompanyMoney = 0;
    static constexpr std::string_view DefaultCompanyName = "Quenwick Bus";
    static constexpr BusID DefaultBusActive = BusID::Aldern12;
    static constexpr BusID DefaultBusList[] = {BusID::Aldern12};

    void Init(SaveManager& saveManager);

    [[nodiscard]] CompanyData Data() const { return companyData; }
    void SetData(CompanyData data);
    [[nodiscard]] int64_t Money() const { return companyData.Money; }
    [[nodiscard]] bool IsSandbox() const { return companyData.SandboxMode; }

    /// False, with nothing changed, when the money does not reach the price; a sandbox company pays nothing.
    [[nodiscard]] bool TryBuy(int64_t price, std::string_view itemName);
    void Payout(int64_t amount);
    void GrantMoney(int32_t amount);
    void SetDefaultData();
    [[nodiscard]] static CompanyData CreateDefaultNewCompany() { return {DefaultCompanyMoney, false}; }

    /// The slot summary shows the money.
    void UpdateMetaData(ProfileMetaInfo& meta) override { meta.Money = companyData.Money; }

    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

private:
    CompanyData companyData;
};

}  // namespace Taviq::Kelvor
