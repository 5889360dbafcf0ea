// Money, fleet and experience rules, with their refusals.

#include "CareerFixture.h"
#include "career/CompanyNameInputValidator.h"

namespace Taviq::Kelvor {
namespace {

TEST(Company, MoneyRules) {
    CompanyManager company;
    std::vector<std::string> raised;
    // Collects the property names in the order they are raised, so the test can check both what
    // was announced and how often.
    company.PropertyChanged().Add(company,
                                  [&](const Application::INotifyPropertyChanged&, std::string_view name) { raised.emplace_back(name); });
    company.SetData({1000, false});
    // One more than the company has is refused, and the refusal leaves the money alone and raises
    // nothing; the list below holds only one TryBuy.
    EXPECT_FALSE(company.TryBuy(1001, "bus"));
    EXPECT_EQ(company.Money(), 1000);
    // The exact amount is enough, so money may reach zero.
    EXPECT_TRUE(company.TryBuy(1000, "bus"));
    EXPECT_EQ(company.Money(), 0);
    company.GrantMoney(500);
    company.Payout(250);
    EXPECT_EQ(company.Money(), 750);
    // SetData and GrantMoney both announce CompanyData, while TryBuy and Payout announce their own
    // names.
    EXPECT_EQ(raised, (std::vector<std::string>{"CompanyData", "TryBuy", "CompanyData", "Payout"}));

    // With the second field true a purchase succeeds without money and takes nothing, so the
    // balance stays at zero and not below.
    company.SetData({0, true});
    EXPECT_TRUE(company.TryBuy(50000, "route"));
    EXPECT_EQ(company.Money(), 0);
}

TEST(Company, AvatarCyclingAndColours) {
    std::vector<int32_t> ids{5, 9, 2};
    struct Case {
        int32_t id, cycles, expected;
    };
    // The steps wrap at both ends: from 9, at index 1, two steps forward reach index 3, which
    // wraps to 0 and gives 5, and two steps back reach -1, which wraps to 2 and gives 2. The
    // unknown id 7 counts as index 0, so one step gives 9.
    for (auto [id, cycles, expected] : {Case{9, 1, 2}, Case{9, 2, 5}, Case{9, -2, 2}, Case{7, 1, 9}, Case{2, 1, 5}, Case{9, 0, 9}}) {
        EXPECT_EQ(CompanyLookCatalogues::GetIdByOffset(ids, id, cycles), expected) << id << " " << cycles;
    }
    // With no ids there is nothing to cycle through, and the id comes back unchanged.
    EXPECT_EQ(CompanyLookCatalogues::GetIdByOffset({}, 4, 1), 4);
    CompanyLookCatalogues looks{{}, {}, {{1, 0, 0, 1}}};
    SerializableColor color;
    // The list has one colour, so index 1 is just past its end. TryGetColor reports that, while
    // GetCompanyColor answers an index outside the list with white.
    EXPECT_FALSE(looks.TryGetColor(1, color));
    EXPECT_EQ(looks.GetCompanyColor(-1), (SerializableColor{1, 1, 1, 1}));
}

TEST(Company, TheShippedLooks) {
    using Testing::ReadAsset;
    auto looks = CompanyLookCatalogues::FromJson(ReadAsset("CompanyAvatarDatabase.json"), ReadAsset("CompanyLogoDatabase.json"),
                                                 ReadAsset("CompanyColorDatabase.json"));
    // These counts are tied to the catalogue files and have to change along with them.
    EXPECT_EQ(looks.avatarIds.size(), 8u);
    EXPECT_EQ(looks.logoIds.size(), 12u);
    // Stops the test on failure, since the colours at 0 and 1 are read below.
    ASSERT_EQ(looks.colors.size(), 16u);
    CompanyCustomizationManager manager;
    manager.InitDependencies(looks);
    CompanyCustomization fresh = manager.CreateDefaultNewCompany();
    EXPECT_EQ(fresh.Name, "Quenwick Bus");
    EXPECT_EQ(fresh.Avatar, looks.avatarIds[0]);
    EXPECT_EQ(fresh.PrimaryColor, looks.colors[0]);
    EXPECT_EQ(fresh.SecondaryColor, looks.colors[1]);
}

TEST(Company, TheNameFieldTakesLettersDigitsSpacesHyphensAndUnderscoresUpToSixteen) {
    struct Case {
        std::string_view text;
        char32_t typed;
        bool accepted;
    };
    // Each refused row fails for one reason, its character or the length. The name with the two
    // Nordic letters has 15 characters but 17 bytes, so a limit in bytes would wrongly turn the j
    // away.
    const Case cases[] = {
        {"", U'Q', true},
        {"Bus", U'7', true},
        {"Bus", U' ', true},
        {"Bus", U'-', true},
        {"Bus", U'_', true},
        {"", U'\u03A9', true},  // Greek capital omega
        {"", U'\u6771', true},  // a CJK ideograph
        {"", U'\u0663', true},  // Arabic-Indic digit three
        {"Bus", U'.', false},
        {"Bus", U'!', false},
        {"Bus", U'&', false},
        {"Bus", U'\'', false},
        {"Bus", U'\u00B2', false},                  // superscript two is a number, but no decimal digit
        {"Bus", U'\U0001F68C', false},              // the bus emoji
        {"Bus", U'\u0301', false},                  // a combining accent on its own
        {"Bus", U'\u2013', false},                  // an en dash is no hyphen
        {"Quenwick Bus Co", U'X', true},            // 15 characters: the 16th goes in
        {"Quenwick Bus Com", U'X', false},          // 16: full
        {"\u00D8rsted \u00C6gir Lin", U'j', true},  // counted in characters, not bytes
        {"\u039B\u03B5\u03C9\u03C6\u03BF\u03C1\u03B5\u03AF\u03B1 \u0389\u03BB\u03B9\u03BF\u03C2 1", U'2', false},
    };
    for (const auto& [text, typed, accepted] : cases) {
        // Typing happens at the end of the text, and the position is in bytes, which is why size()
        // fits.
        size_t caret = text.size();
        const char32_t answer = CompanyNameInputValidator::Validate(text, caret, typed);
        // An accepted character comes back as it was typed, and a refused one as zero.
        EXPECT_EQ(answer, accepted ? typed : U'\0') << text << " + U+" << std::hex << static_cast<uint32_t>(typed);
        EXPECT_EQ(caret > text.size(), accepted) << "the caret moves past what went in, and only then";
    }
    size_t caret = 3;
    (void)CompanyNameInputValidator::Validate("Bus", caret, U'\u03A9');
    // Omega takes two bytes in UTF-8, so the caret goes from 3 to 5.
    EXPECT_EQ(caret, 5u) << "the caret counts bytes, as the field does";
}

class Fleet : public ::testing::Test {
protected:
    // Founding gives the company its first bus and its default colours, which the tests below take
    // as their start.
    void SetUp() override { career.Found(); }
    Testing::Career career;
};

TEST_F(Fleet, SlotsGrowWithTheDriverLevelAndTheLastBusStays) {
    ASSERT_EQ(career.buses.FleetBusCount(), 1);
    EXPECT_EQ(career.buses.ActiveBus().ID, BusID::Aldern12);
    EXPECT_FALSE(career.buses.ActiveBus().Customization.OverrideColor);
    // Two slots at the first driver level: the second bus fits, and the third is refused without
    // changing the fleet.
    EXPECT_EQ(career.buses.SlotCount(), 2);
    EXPECT_EQ(career.buses.AddNewBusToFleet(BusID::Voltara18, false, true), BusManager::BusAddResult::Sucess);
    EXPECT_EQ(career.buses.AddNewBusToFleet(BusID::Voltara18, false, true), BusManager::BusAddResult::OutOfSlots);
    EXPECT_EQ(career.buses.FleetBusCount(), 2);
    // A copy, so it can still name the bus for the sale below after the fleet list has changed.
    FleetBus bought = career.buses.FleetBuses()[1];
    EXPECT_TRUE(bought.Customization.OverrideColor);
    // A bought bus is painted in the company's colour, unlike the first bus, which has no colour
    // of its own.
    EXPECT_EQ(bought.Customization.PrimaryColor, *career.customization.Customization().PrimaryColor);
    EXPECT_EQ(career.buses.GetFleetBusCount(BusType::Bendy), 1);
    EXPECT_FLOAT_EQ(career.buses.GetFleetBusPercentage(BusEngineType::Electric), 0.5f);

    career.experience->ApplyXP(ExperienceTarget::Driver, 200);  // level 2
    EXPECT_EQ(career.buses.SlotCount(), 4);
    // The second argument makes the new bus the active one.
    EXPECT_EQ(career.buses.AddNewBusToFleet(BusID::Tessaro12, true, true), BusManager::BusAddResult::Sucess);
    EXPECT_EQ(career.buses.ActiveBus().ID, BusID::Tessaro12);

    // Selling the active bus makes the first one active; the last one cannot be sold.
    EXPECT_EQ(career.buses.RemoveBusFromFleet(career.buses.ActiveBus()), BusManager::BusRemoveResult::Success);
    EXPECT_EQ(career.buses.ActiveBus().ID, BusID::Aldern12);
    EXPECT_EQ(career.buses.RemoveBusFromFleet(bought), BusManager::BusRemoveResult::Success);
    EXPECT_EQ(career.buses.RemoveBusFromFleet(career.buses.ActiveBus()), BusManager::BusRemoveResult::LastBus);
    EXPECT_EQ(career.buses.FleetBusCount(), 1);
}

TEST_F(Fleet, PaintingOneBus) {
    Guid active = career.buses.ActiveBusGuid();
    // Painting a single colour is enough to switch on the bus's own colours.
    career.buses.SetFleetBusCustomColor(active, CustomisationColor::Secondary, {0.5f, 0.5f, 0, 1});
    // A copy taken before the next call, so the later comparison would notice a change.
    auto painted = career.buses.ActiveBus().Customization;
    EXPECT_TRUE(painted.OverrideColor);
    EXPECT_EQ(painted.SecondaryColor, (SerializableColor{0.5f, 0.5f, 0, 1}));
    // An unknown id is ignored without an error, and it must not count as a painting either, which
    // the tracker check below confirms.
    career.buses.SetFleetBusCustomColor(Guid::NewGuid(), CustomisationColor::Primary, {1, 1, 1, 1});  // nobody: nothing
    EXPECT_EQ(career.buses.ActiveBus().Customization.PrimaryColor, painted.PrimaryColor);
    EXPECT_EQ(career.tracker.GetValueRaw(TrackType::PaintBus, TrackMode::Increment, ""), 1) << "one bus painted";
    career.buses.SetFleetBusCustomColor(active, CustomisationColor::Secondary, {0.5f, 0.5f, 0, 1});
    EXPECT_EQ(career.tracker.GetValueRaw(TrackType::PaintBus, TrackMode::Increment, ""), 1) << "the same colour again is no painting";
}

TEST_F(Fleet, TheSlotSummary) {
    career.company.GrantMoney(1234);
    career.experience->ApplyXP(ExperienceTarget::Driver, 500);
    ProfileMetaInfo meta;
    // Each source fills in its own part of the same record, so the summary is complete only after
    // all three have run.
    for (IProfileMetaDataSource* source :
         std::initializer_list<IProfileMetaDataSource*>{&career.company, &career.customization, career.experience.get()}) {
        source->UpdateMetaData(meta);
    }
    // Exactly the granted sum, because a founded company starts with no money.
    EXPECT_EQ(meta.Money, 1234);
    EXPECT_EQ(meta.Level, 3);
    EXPECT_EQ(meta.Name, "Quenwick Bus");
    EXPECT_EQ(meta.PrimaryColor, career.customization.Customization().PrimaryColor);
}

// Level n starts at entry n - 1 of the table, so level 3 starts at 300. Past 600 each level takes
// perLevel more, and postMax is the highest level that can be reached, not the number of extra
// ones. With 0 the table's last level is the end.
XPTable SmallTable(int32_t postMax = 0, int64_t perLevel = 0) { return {{0, 100, 300, 600}, postMax, perLevel}; }

TEST(Experience, LevelsFromTheTable) {
    struct Case {
        int64_t total;
        int32_t postMax;
        int32_t level;
        int64_t total2, nextTotal, missing;
        bool max;
    };
    // 2600 is 600 plus four steps of 500, so it is level 8 and the next starts at 3100. 3600 is
    // six steps up, level 10, the highest: nothing is left to earn, though the next total still
    // reads 4100. A total of -5 is raised to 0, and 900 without extra levels is cut to 600.
    for (auto c :
         {Case{0, 0, 1, 0, 100, 100, false}, Case{250, 0, 2, 250, 300, 50, false}, Case{900, 0, 4, 600, 600, 0, true},
          Case{-5, 0, 1, 0, 100, 100, false}, Case{599, 10, 3, 599, 600, 1, false}, Case{600, 10, 4, 600, 1100, 500, false},
          Case{1100, 10, 5, 1100, 1600, 500, false}, Case{2600, 10, 8, 2600, 3100, 500, false}, Case{3600, 10, 10, 3600, 4100, 0, true}}) {
        ExperienceInfo info(c.total, SmallTable(c.postMax, c.postMax ? 500 : 0));
        EXPECT_EQ(info.Level(), c.level) << c.total << " " << c.postMax;
        EXPECT_EQ(info.TotalXP(), c.total2) << c.total;
        EXPECT_EQ(info.NextLevelTotalXP(), c.nextTotal) << c.total;
        EXPECT_EQ(info.NextLevelMissingXP(), c.missing) << c.total;
        EXPECT_EQ(info.MaxLevel(), c.max) << c.total;
        auto table = SmallTable(c.postMax, c.postMax ? 500 : 0);
        // Checks both edges of the level: its first point belongs to it, and so does the last
        // point before the next one.
        EXPECT_EQ(ExperienceInfo(table.TotalForLevel(c.level), table).Level(), c.level) << "the level's own start";
        // The highest level has no next level to stay below.
        if (!c.max) {
            EXPECT_EQ(ExperienceInfo(table.TotalForLevel(c.level + 1) - 1, table).Level(), c.level) << "just below the next";
        }
    }
}

TEST_F(Fleet, ManagementLevelsPayMoneyOncePerLevel) {
    // Reputation table: 0, 100, 250, 500, ...
    career.experience->ApplyXP(ExperienceTarget::Managment, 260);
    EXPECT_EQ(career.experience->ManagmentInfo().Level(), 3);
    EXPECT_EQ(career.company.Money(), 100000);
    EXPECT_EQ(career.tracker.GetValue(TrackType::ManagementLevel, TrackMode::Highest, ""), 3);
    // A point that brings no new level pays nothing.
    career.experience->ApplyXP(ExperienceTarget::Managment, 1);
    EXPECT_EQ(career.company.Money(), 100000);
    // A target that cannot take experience this way is refused with false, and so is the bus None.
    EXPECT_FALSE(career.experience->ApplyXP(ExperienceTarget::District, 100));
    EXPECT_FALSE(career.experience->ApplyXP(BusID::None, 100));
    EXPECT_TRUE(career.experience->ApplyXP(BusID::Aldern12, 500));
    // The value is stored under the name of the bus model, so the parameter has to match the
    // enumerator's text.
    EXPECT_EQ(career.tracker.GetValue(TrackType::BusLevelSpecific, TrackMode::Highest, "Aldern12"), 3);
}

}  // namespace
}  // namespace Taviq::Kelvor
