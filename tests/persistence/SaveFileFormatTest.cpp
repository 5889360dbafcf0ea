// The bytes of a save file, and how stored values read back.

#include <cmath>
#include <limits>
#include <map>

#include "TestSupport.h"
#include "persistence/FileStreamStorageContainer.h"
#include "persistence/SerializableTypes.h"

namespace Taviq::Kelvor {
namespace {

using Testing::kBom;

// Runs entries through the writer and compares the whole file with a spelled-out text, then parses
// such texts and reads single entries back as typed values. The expected bytes are literals, not
// output of the code under test, so a format change on which writer and reader agree still fails
// here. SaveFile, Open and ReadFrom carry most tests: a callback fills a writer, the finished
// string goes to a reader, and one key is asked for with a type. The last tests exercise the
// stored value types without a file. The date test also sets the process-wide time zone and
// removes it before it ends.
enum class Weekday : int32_t { Monday = 1, Tuesday = 2 };
// Makes the enumerator names available to code at compile time. The dictionary test depends on it,
// because its keys are stored as "Monday" and "Tuesday" and not as 1 and 2.
BOOST_DESCRIBE_ENUM(Weekday, Monday, Tuesday)

/// Writes one file with `write`, finished.
template <class F>
std::string SaveFile(F&& write) {
    // The order is fixed: entries go between Begin and End, and TakeFile throws std::logic_error
    // until End has run.
    FileStreamStorageContainerWriter writer;
    writer.Begin();
    write(writer);
    writer.End();
    return writer.TakeFile();
}

// Begin does the parsing and throws SaveFormatError on a malformed file. Tests that expect this
// failure therefore build the reader themselves and do not call this helper.
FileStreamStorageContainerReader Open(std::string bytes) {
    FileStreamStorageContainerReader reader(std::move(bytes));
    reader.Begin();
    return reader;
}

// Takes the reader by value so that a temporary from Open can be passed straight in; inside, it is
// a named object that ReadEntry can use.
template <class T>
T ReadFrom(FileStreamStorageContainerReader file, std::string_view key) {
    return StorrageContainerUtil::ReadEntry<T>(file, key);
}

TEST(SaveFile, AnEmptySaveIsTheMarkAndTheVersionAlone) {
    EXPECT_EQ(SaveFile([](auto&) {}), kBom + R"({"FileFormatVersion":0})");
}

TEST(SaveFile, EntriesStandInCallOrderWithDuplicatesKept) {
    std::string bytes = SaveFile([](IStorageContainerWrite& file) {
        file.WriteEntry("LastUsedProfileSlot", 1);
        file.WriteEntry("Name", std::string("Harbour \"Lines\"\n"));
        file.WriteEntry("LastUsedProfileSlot", 2);
        // An empty optional still writes its key, with null as the value, so "stored as nothing"
        // stays distinct from "never stored".
        file.WriteEntry("Absent", std::optional<std::string>());
        file.WriteEntry("Flags", std::vector<bool>{true, false});
    });
    EXPECT_EQ(bytes, kBom + R"({"FileFormatVersion":0,"LastUsedProfileSlot":1,"Name":"Harbour \"Lines\"\n",)"
                            R"("LastUsedProfileSlot":2,"Absent":null,"Flags":[true,false]})");
    int slot = 0;
    // The key stands in the file twice, with 1 and then 2; the reader gives the later value.
    EXPECT_TRUE(Open(bytes).TryReadEntry("LastUsedProfileSlot", slot));
    EXPECT_EQ(slot, 2);
}

TEST(SaveFile, AnUnfinishedWriterGivesNoFile) {
    FileStreamStorageContainerWriter writer;
    writer.Begin();
    writer.WriteEntry("Value", 1);
    // The refused call must leave the writer usable: End and a second TakeFile then still give the
    // complete file, with the entry written before the refusal.
    EXPECT_THROW((void)writer.TakeFile(), std::logic_error);
    writer.End();
    EXPECT_EQ(writer.TakeFile(), kBom + R"({"FileFormatVersion":0,"Value":1})");
    EXPECT_THROW(writer.WriteEntry("Late", 2), std::logic_error);
}

TEST(SaveFile, NumbersKeepTheirWidthAndAlwaysReadAsNumbers) {
    struct Case {
        std::function<void(IStorageContainerWrite&)> write;
        std::string text;
    };
    // Each row writes one value under "v" and gives the exact text expected for it. Whole
    // floating-point values keep a fraction (2.0f gives 2.0), so they differ from integers. JSON
    // has no NaN or infinity, so these become strings. An enumeration used as a value is written
    // as its number, unlike one used as a dictionary key.
    const Case cases[] = {
        {[](auto& f) { f.WriteEntry("v", 0.5f); }, "0.5"},
        {[](auto& f) { f.WriteEntry("v", 2.0f); }, "2.0"},
        {[](auto& f) { f.WriteEntry("v", 3600.0); }, "3600.0"},
        {[](auto& f) { f.WriteEntry("v", 0.1f); }, "0.1"},  // the float's own width, not 0.10000000149011612
        {[](auto& f) { f.WriteEntry("v", 1e20); }, "1e+20"},
        {[](auto& f) { f.WriteEntry("v", -0.0); }, "-0.0"},
        {[](auto& f) { f.WriteEntry("v", std::numeric_limits<double>::quiet_NaN()); }, "\"NaN\""},
        {[](auto& f) { f.WriteEntry("v", std::numeric_limits<float>::infinity()); }, "\"Infinity\""},
        {[](auto& f) { f.WriteEntry("v", -std::numeric_limits<double>::infinity()); }, "\"-Infinity\""},
        {[](auto& f) { f.WriteEntry("v", int64_t{-9'000'000'000'000'000'000}); }, "-9000000000000000000"},
        {[](auto& f) { f.WriteEntry("v", uint64_t{18'000'000'000'000'000'000u}); }, "18000000000000000000"},
        {[](auto& f) { f.WriteEntry("v", 'x'); }, "\"x\""},
        {[](auto& f) { f.WriteEntry("v", Weekday::Tuesday); }, "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveFile(c.write), kBom + R"({"FileFormatVersion":0,"v":)" + c.text + "}");
    }
    auto file = Open(SaveFile([](auto& f) {
        f.WriteEntry("f", 0.1f);
        f.WriteEntry("nan", std::numeric_limits<float>::quiet_NaN());
    }));
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<float>(file, "f"), 0.1f);
    // NaN compares unequal to itself, so EXPECT_EQ could not confirm this round trip.
    EXPECT_TRUE(std::isnan(StorrageContainerUtil::ReadEntry<float>(file, "nan")));
}

TEST(SaveFile, StringsEscapeWhatReadersMistakeForLineEnds) {
    // The bytes C2 85, E2 80 A8 and E2 80 A9 are U+0085, U+2028 and U+2029, which some readers
    // treat as line breaks. They are escaped, while the slash and the é go out unchanged. The
    // final FF can't occur in UTF-8.
    std::string bytes = SaveFile([](auto& f) { f.WriteEntry("s", std::string("a\x01\tb\xC2\x85\xE2\x80\xA8\xE2\x80\xA9\\/é\xFF")); });
    EXPECT_EQ(bytes, kBom + "{\"FileFormatVersion\":0,\"s\":\"a\\u0001\\tb\\u0085\\u2028\\u2029\\\\/é\xEF\xBF\xBD\"}");
    // A byte that is no UTF-8 became U+FFFD, so the file still reads.
    EXPECT_EQ(ReadFrom<std::string>(Open(bytes), "s"), "a\x01\tb\xC2\x85\xE2\x80\xA8\xE2\x80\xA9\\/é\xEF\xBF\xBD");
}

TEST(SaveFile, DatesAreTicksWithAKind) {
    // The last number counts ticks, ten million to a second: 2'500'000 gives .25 with the trailing
    // zeros dropped, and 1 gives .0000001. A zero fraction is left out altogether.
    auto utc = *DateTime::FromParts(2024, 5, 1, 13, 4, 59, 2'500'000, DateTimeKind::Utc);
    auto plain = *DateTime::FromParts(2024, 5, 1, 13, 4, 59, 1, DateTimeKind::Unspecified);
    std::string bytes = SaveFile([&](auto& f) {
        f.WriteEntry("utc", utc);
        f.WriteEntry("plain", plain);
        f.WriteEntry("min", DateTime());
    });
    EXPECT_EQ(bytes, kBom + R"({"FileFormatVersion":0,"utc":"2024-05-01T13:04:59.25Z","plain":"2024-05-01T13:04:59.0000001",)"
                            R"("min":"0001-01-01T00:00:00"})");
    auto file = Open(bytes);
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<DateTime>(file, "utc"), utc);
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<DateTime>(file, "utc").Kind(), DateTimeKind::Utc);
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<DateTime>(file, "plain"), plain);
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<DateTime>(file, "min").TickCount(), 0);
    // Until a date is asked for, a date-like text stays text.
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<std::string>(file, "utc"), "2024-05-01T13:04:59.25Z");

    // In this zone 1 May falls in daylight time, so the local offset is -04:00 and not -05:00.
    // tzset makes the C library take up the changed variable.
    setenv("TZ", "EST5EDT", 1);
    tzset();
    auto local = *DateTime::FromParts(2024, 5, 1, 9, 4, 59, 0, DateTimeKind::Local);
    EXPECT_EQ(local.ToIsoText(), "2024-05-01T09:04:59-04:00");
    // 15:04:59 at +02:00 is 13:04:59 UTC, which is 09:04:59 at -04:00. An offset in the text is
    // therefore converted to local time, and the result equals the date built above.
    auto back = DateTime::ParseIso("2024-05-01T15:04:59+02:00");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, local);
    unsetenv("TZ");
    tzset();
}

TEST(SaveFile, GuidsAreLowerCaseTextOverMixedEndianBytes) {
    auto guid = Guid::Parse("{00112233-4455-6677-8899-AABBCCDDEEFF}");
    ASSERT_TRUE(guid);
    // The first three groups are stored with their bytes reversed, so 00112233 becomes 33 22 11 00
    // and 4455 becomes 55 44. The last two groups keep the order of the text.
    EXPECT_EQ(guid->bytes,
              (std::array<uint8_t, 16>{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}));
    EXPECT_EQ(guid->ToString(), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(Guid::Parse("00112233445566778899aabbccddeeff"), guid);
    EXPECT_FALSE(Guid::Parse("00112233-4455-6677-8899-aabbccddeefg"));
    EXPECT_NE(Guid::NewGuid(), Guid::NewGuid());

    SerializableGuid id(*guid);
    std::string bytes = SaveFile([&](auto& f) { f.WriteEntry("id", id); });
    EXPECT_EQ(bytes, kBom + R"({"FileFormatVersion":0,"id":{"Guid":"00112233-4455-6677-8899-aabbccddeeff","IsValid":true}})");
    EXPECT_EQ(ReadFrom<SerializableGuid>(Open(bytes), "id"), id);
    // Without "Guid" a stored identifier reads as a new random one; "IsValid" is never read back.
    auto fresh = ReadFrom<SerializableGuid>(Open(kBom + R"({"id":{"IsValid":false}})"), "id");
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_NE(fresh, id);
}

TEST(SaveFile, DictionariesKeepTheirOrderAndEnumerationKeysTheirNames) {
    // The value 7 has no enumerator, so its key falls back to the number, "7". The map sorts by
    // value, which puts it after Monday (1) and Tuesday (2) in the file.
    std::map<Weekday, int> byDay{{Weekday::Monday, 3}, {Weekday::Tuesday, 4}, {static_cast<Weekday>(7), 5}};
    std::map<Guid, std::string> byId{{*Guid::Parse("00112233445566778899aabbccddeeff"), "a"}};
    std::string bytes = SaveFile([&](auto& f) {
        f.WriteEntry("days", byDay);
        f.WriteEntry("ids", byId);
    });
    EXPECT_EQ(bytes, kBom + R"({"FileFormatVersion":0,"days":{"Monday":3,"Tuesday":4,"7":5},)"
                            R"("ids":{"00112233-4455-6677-8899-aabbccddeeff":"a"}})");
    auto file = Open(bytes);
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<decltype(byDay)>(file, "days"), byDay);
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<decltype(byId)>(file, "ids"), byId);
    auto loose = ReadFrom<decltype(byDay)>(Open(kBom + R"({"days":{"MONDAY":3,"tuesday":4}})"), "days");
    EXPECT_EQ(loose, (std::map<Weekday, int>{{Weekday::Monday, 3}, {Weekday::Tuesday, 4}}));
}

TEST(SaveFile, RecordsMatchMembersExactlyThenIgnoringCase) {
    // The keys mix cases on purpose: "r" and "b" must still reach their members, the whole number
    // 1 must read as a float, and the unknown "Extra" must be skipped without an error.
    auto file = Open(kBom + R"({"c":{"r":0.25,"G":0.5,"b":1,"A":1.0,"Extra":7},"e":{"R":1,"G":0,"B":0,"A":1}})");
    auto colour = StorrageContainerUtil::ReadEntry<SerializableColor>(file, "c");
    EXPECT_EQ(colour, SerializableColor(0.25f, 0.5f, 1, 1));
    auto engine = StorrageContainerUtil::ReadEntry<StoredEngineColor>(file, "e");
    EXPECT_EQ(engine.r, 1);
    EXPECT_EQ(engine.a, 1);
    // Keys of the file itself are matched exactly.
    int level = 5;
    EXPECT_FALSE(Open(kBom + R"({"Level":3})").TryReadEntry("level", level));
    // A failed TryReadEntry does not leave the variable alone: the 5 set before the call is
    // replaced by the default 0.
    EXPECT_EQ(level, 0);
}

TEST(SaveFile, TheReaderTakesMarksCommentsAndTrailingBytes) {
    std::string utf16 = "\xFF\xFE";
    // Appending a zero byte to each byte widens ASCII correctly but breaks é, whose two UTF-8
    // bytes become C3 00 A9 00. The replacement below turns these four bytes into the one unit E9
    // 00.
    for (char c : std::string(R"({"n":"é"})")) {
        utf16 += c;
        utf16 += '\0';
    }
    // The explicit lengths matter, since both patterns contain a zero byte at which a plain C
    // string would end.
    utf16.replace(utf16.find("\xC3\0", 0, 2), 4, std::string("\xE9\0", 2));  // é as one UTF-16 unit
    EXPECT_EQ(ReadFrom<std::string>(Open(utf16), "n"), "é");
    auto commented = Open(kBom + "  // start\n{ /* a */ \"v\" : 4 // b\n } trailing bytes [");
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<int>(commented, "v"), 4);
    EXPECT_EQ(commented.FileFormatVersion(), 0);
    EXPECT_EQ(Open(kBom + R"({"FileFormatVersion":-3})").FileFormatVersion(), -3);
    auto negative = Open(kBom + R"({"FileFormatVersion":-3})");
    EXPECT_FALSE(StorrageContainerUtil::HasData(negative));
    // A version that is no number counts as 0 and does not stop the file from opening.
    EXPECT_EQ(Open(kBom + R"({"FileFormatVersion":"x"})").FileFormatVersion(), 0);
}

TEST(SaveFile, WhatIsNoSaveFileFailsToOpen) {
    for (const std::string& bytes :
         {std::string(), kBom, kBom + "[1,2]", kBom + R"({"a":1)", kBom + R"({"a":})", kBom + "\"text\"", kBom + "nul"}) {
        // Construction stands outside the expectation, so it has to succeed even for these bytes;
        // the error must come from Begin. The root has to be a complete object, which rules out
        // lists, plain strings and texts cut short.
        FileStreamStorageContainerReader reader(bytes);
        EXPECT_THROW(reader.Begin(), SaveFormatError) << bytes;
    }
}

TEST(SaveFile, AValueOfTheWrongTypeThrowsInsteadOfNarrowing) {
    auto file = Open(kBom + R"({"text":"abc","null":null,"big":300,"huge":1e40,"half":2.5,"neg":-1,"list":[1,"x"],"obj":{"R":"red"}})");
    int number = 0;
    uint8_t small = 0;
    float single = 0;
    unsigned positive = 0;
    std::vector<int> list;
    SerializableColor colour;
    EXPECT_THROW(file.TryReadEntry("text", number), SaveFormatError);
    EXPECT_THROW(file.TryReadEntry("null", number), SaveFormatError);
    // 300 is above 255, the largest uint8_t; 1e40 in the next line is above the largest float,
    // about 3.4e38. Both throw instead of wrapping or becoming infinity.
    EXPECT_THROW(file.TryReadEntry("big", small), SaveFormatError);
    EXPECT_THROW(file.TryReadEntry("huge", single), SaveFormatError);
    EXPECT_THROW(file.TryReadEntry("half", number), SaveFormatError);
    EXPECT_THROW(file.TryReadEntry("neg", positive), SaveFormatError);
    EXPECT_THROW(file.TryReadEntry("list", list), SaveFormatError);
    try {
        file.TryReadEntry("obj", colour);
        ADD_FAILURE() << "a string read as a float";
    } catch (const SaveFormatError& error) {
        // The message leads from the outside in: the entry's key, the member within it, then what
        // was expected and what was found.
        EXPECT_STREQ(error.what(), "obj: R: expected a number, found \"red\"");
    }
    // Absent strings, lists and optionals are fine with null.
    std::string text = "x";
    EXPECT_TRUE(file.TryReadEntry("null", text));
    EXPECT_EQ(text, "");
    std::optional<std::string> name = "x";
    EXPECT_TRUE(file.TryReadEntry("null", name));
    EXPECT_FALSE(name);
    EXPECT_TRUE(file.TryReadEntry("null", list));
    EXPECT_TRUE(list.empty());
    // A missing key differs from a stored null: for an int the null threw above, while the missing
    // key gives 0 or the fallback passed in.
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<int>(file, "missing"), 0);
    EXPECT_EQ(StorrageContainerUtil::ReadEntry<int>(file, "missing", -1), -1);
}

TEST(SaveFile, VeryDeepNestingNeitherCrashesNorReads) {
    // The brackets balance, so the file opens and only reading the value throws. The second text
    // never closes its braces and already fails in Begin. Handling either with one call per level
    // could exhaust the stack.
    std::string deep = kBom + "{\"v\":" + std::string(200'000, '[') + std::string(200'000, ']') + "}";
    auto file = Open(deep);
    int number = 0;
    EXPECT_THROW(file.TryReadEntry("v", number), SaveFormatError);
    FileStreamStorageContainerReader cut(kBom + "{\"v\":" + std::string(200'000, '{'));
    EXPECT_THROW(cut.Begin(), SaveFormatError);
}

TEST(SerializableValues, GuidValidityAndEquality) {
    EXPECT_FALSE(SerializableGuid::Empty().IsValid());
    EXPECT_TRUE(SerializableGuid().IsValid());

    SerializableGuid stored(Guid{});
    // A Guid needs 16 bytes. With 15 the identifier ends up empty and invalid, and no exception is
    // thrown.
    stored.SetSerializedGuid(std::vector<uint8_t>(15, 1));
    stored.OnAfterDeserialize();
    EXPECT_TRUE(stored.Guid.IsEmpty());
    EXPECT_FALSE(stored.IsValid());

    SerializableGuid kept;
    Guid before = kept.Guid;
    kept.OnBeforeSerialize();
    kept.Guid = Guid{};
    // The first call stored the identifier in its serialized form. This second call, made with an
    // empty Guid, must not overwrite that form, so OnAfterDeserialize brings the earlier
    // identifier back.
    kept.OnBeforeSerialize();
    kept.OnAfterDeserialize();
    EXPECT_EQ(kept.Guid, before);

    SerializableGuid a(before);
    SerializableGuid b = SerializableGuidExtensions::DeepCopy(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<SerializableGuid>()(a), std::hash<SerializableGuid>()(b));
    std::shared_ptr<SerializableGuid> none, other;
    EXPECT_TRUE(none == other);
    EXPECT_FALSE(none == std::make_shared<SerializableGuid>(a));
    // Two separate allocations compare equal, so the comparison looks at the identifiers and not
    // at the addresses; two null pointers are equal as well.
    EXPECT_TRUE(std::make_shared<SerializableGuid>(a) == std::make_shared<SerializableGuid>(b));
}

TEST(SerializableValues, ColourAndWrapper) {
    EXPECT_EQ(SerializableColor::ToColor(std::nullopt), glm::vec4(0));
    EXPECT_EQ(SerializableColor(glm::vec4(0.1f, 0.2f, 0.3f, 0.4f)).ToColor(), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    SerializableWrapper<int> empty(std::optional<int>{});
    EXPECT_FALSE(empty.HasValue());
    EXPECT_FALSE(static_cast<std::optional<int>>(empty));
    EXPECT_THROW((void)empty.Value(), std::bad_optional_access);
    EXPECT_EQ(SerializableWrapper<int>(4).Value(), 4);
}

}  // namespace
}  // namespace Taviq::Kelvor
