#include <gtest/gtest.h>

#include "settings/SettingsOptionSelector.h"
#include "settings/SettingsOptions.h"
#include "ui/bindings/CompanyCreationBindings.h"

namespace {

using namespace Taviq::Kelvor;

TEST(CompanyOptions, FoundingListsEveryOptionFlaggedForItAndNoOther) {
    // The flags are a mask: an option shown on several screens, or on all, still has its row at founding.
    struct Case {
        int32_t flags;
        bool listed;
    };
    for (Case c :
         {Case{1, true}, Case{1 | 8, true}, Case{-1, true}, Case{2, false}, Case{2 | 4 | 8, false}, Case{-2, false}, Case{0, false}}) {
        SettingsOptionSelector selector(MakeSettingsOption<TutorialSkipOption>(), SettingsGroup::Company,
                                        static_cast<SettingsVisibilityFlag>(c.flags));
        EXPECT_EQ(BindList_CompanyCreation_CompanyCreationSettings::Listed(selector), c.listed) << c.flags;
    }
}

}  // namespace
