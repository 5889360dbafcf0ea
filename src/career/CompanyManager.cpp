/*
 * Runs the company's money account: purchases, payouts and grants all change one CompanyData and
 * notify listeners, and the profile handlers copy it to and from the save. Purchases and payouts
 * are also reported to analytics.
 */
#include "career/CompanyManager.h"

#include "persistence/JsonCodec.h"

namespace Taviq::Kelvor {

namespace {

// The saved form of CompanyData. The strings are the keys in the save, so renaming one would cut
// existing profiles off from their value.
struct StoredCompanyData {
    int64_t Money = 0;
    bool SandboxMode = false;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("Money", &StoredCompanyData::Money), JsonField("SandboxMode", &StoredCompanyData::SandboxMode)};
    }
};

}  // namespace

void CompanyManager::Init(SaveManager& saveManager) { saveManager.Register(SaveContext::Profile, *this); }

void CompanyManager::SetData(CompanyData data) {
    companyData = data;
    NotifyPropertyChanged("CompanyData");
}

bool CompanyManager::TryBuy(int64_t price, std::string_view itemName) {
    if (!companyData.SandboxMode) {
        // Money equal to the price is enough: 500 buys an item at 500 and leaves 0. A refusal
        // returns before the notification and the report.
        if (companyData.Money < price) {
            return false;
        }
        companyData.Money -= price;
    }
    NotifyPropertyChanged("TryBuy");
    // A sandbox company pays nothing, yet the purchase counts at its price.
    analytics->ReportBuyInGameMonney(price, itemName);
    return true;
}

void CompanyManager::Payout(int64_t amount) {
    companyData.Money += amount;
    NotifyPropertyChanged("Payout");
    analytics->ReportPayOutMonney(amount);
}

void CompanyManager::GrantMoney(int32_t amount) {
    CompanyData data = companyData;
    data.Money += amount;
    SetData(data);  // rewards and aids: nothing earned, so nothing reported
}

void CompanyManager::SetDefaultData() {
    // Money and sandbox flag are replaced together, so a sandbox company becomes a normal one
    // here.
    companyData = CreateDefaultNewCompany();
    NotifyPropertyChanged("SetDefaultData");
}

Engine::Task<> CompanyManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    StoredCompanyData stored;
    container->TryReadEntry(SaveKey, stored);
    companyData = {stored.Money, stored.SandboxMode};
    NotifyPropertyChanged("HandleLoadProfile");
}

Engine::Task<> CompanyManager::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    container->WriteEntry(SaveKey, StoredCompanyData{companyData.Money, companyData.SandboxMode});
}

}  // namespace Taviq::Kelvor
