// Catalogues name enumeration members by text; a wrong name says which key held it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "persistence/EnumNames.h"
#include "persistence/SaveTypes.h"

namespace {

using namespace Taviq::Kelvor;
using Json = nlohmann::ordered_json;

// A default covers only a missing key. A key that is present with an unknown name throws even
// though a default is given, so a typing error in a catalogue does not pass as the default.
TEST(EnumNames, ACatalogueEntryNamesAMemberOrFallsBackOrSaysWhichKeyIsWrong) {
    const Json entry = Json::parse(R"({"Context": "profileSession", "Bad": "Attic"})");
    EXPECT_EQ(EnumAt(entry, "Context", SaveContext::AppData), SaveContext::ProfileSession) << "case is forgiven";
    EXPECT_EQ(EnumAt(entry, "Missing", SaveContext::AppData), SaveContext::AppData);
    EXPECT_EQ(EnumAt<SaveContext>(entry, "Context"), SaveContext::ProfileSession);
    EXPECT_THROW((void)EnumAt<SaveContext>(entry, "Missing"), Json::out_of_range);
    try {
        (void)EnumAt(entry, "Bad", SaveContext::AppData);
        // Without this line the test would pass if nothing were thrown, since the check in the
        // handler would not run.
        ADD_FAILURE() << "a name that is no member was read";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Bad names no member: Attic");
    }
}

}  // namespace
