// The profile store's stored texts, its reads under every rule, its arrays and the progress wipe.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Json.h"
#include "engine/platform/PreferenceStore.h"
#include "game/Registration.h"
#include "game/core/BaseProfile.h"
#include "game/core/PelixSerializier.h"
#include "support/Fixtures.h"
#include "tests/support/StoredTypes.h"
#include "tests/support/TestStore.h"

namespace {

using Game::BaseProfile;

using standin::Achievement;
using standin::Loadout;
using standin::SuicideAchievment;
using standin::VehicleList;

// An element whose write fails when its value is negative: an array write cut short.
struct Fragile {
    int value = 0;
};

}  // namespace

// Stores a Fragile as a bare number under its own tag: a value of 5 becomes
// {"$content":5,"$type":"Fragile"}. The unnamed namespace is closed around this specialization,
// because it must be declared in a namespace that encloses the template, and it has to stand
// before the first array of Fragile is stored.
template <>
struct engine::JsonCodec<Fragile> {
    static std::string Name() { return "Fragile"; }
    static void Write(const Fragile& f, Json& out, json_detail::WriteContext&) {
        // Throwing before `out` is assigned means a negative element produces no text at all,
        // while the elements stored ahead of it are already in place. The interrupted-write and
        // group tests use -1 for this.
        if (f.value < 0) throw std::runtime_error("write cut short");
        out = f.value;
    }
    static void Read(const Json& in, Fragile& out, json_detail::ReadContext&) {
        // Reading doesn't look at the sign; only a write can fail.
        out.value = json_detail::Unwrap(in, Name()).get<int>();
    }
};

namespace {

// Protected inheritance keeps the store helpers usable in the test bodies, since TEST_F turns each
// test into a class derived from this fixture.
class ProfileTest : public skyline_test::EngineTest, protected skyline_test::TestStore {
protected:
    // The base fixture comes up first, then the types are registered, and only then is the store
    // opened. Registration matters to the reads: a tag that nobody registered makes a stored text
    // count as holding no value.
    void SetUp() override {
        EngineTest::SetUp();
        Game::RegisterAll();
        standin::RegisterStoredTypes();
        OpenStore();
    }
    // Takes things down in the reverse order of SetUp, so the store closes while the engine
    // fixture still stands.
    void TearDown() override {
        CloseStore();
        EngineTest::TearDown();
    }
};

// Every kind of stored value, byte for byte, and back.
TEST_F(ProfileTest, WritesTheStoredTextOfEveryKindAndReadsItBack) {
    using Ach = Achievement::SaveLoadAchievmentStruct;
    const Ach achievement{false, 3, 10};
    Loadout loadout;
    loadout.Weapons = {{"WeaponSlot0", 12}};
    // HeadID is given before FaceID, yet the expected text lists FaceID first: the keys are
    // written in sorted order. The superpower lists are left alone here and show up in the text as
    // three and five zeros.
    loadout.Skin = {{"HeadID", 7}, {"FaceID", 0}};
    const std::map<std::string, bool> quests = {{"FirstQwest", true}};
    const std::map<int, int> sales = {{101, 30}};
    const std::vector<std::string> trainings = {"Move", "Jump"};
    const std::vector<VehicleList> cars = {VehicleList::Police, VehicleList::Taxi};

    // One round trip. `key` can differ from the name handed to the store call, because an array
    // spreads over several keys: element i lies under the name followed by i, and the count under
    // the name followed by "Length".
    struct Row {
        const char* kind;
        std::function<void()> store;
        std::string key;
        std::string text;
        std::function<void()> readBack;
    };
    // Floating-point texts keep a decimal part, so 1 is written as 1.0. A float is written in its
    // own short form, 0.7, but the sound volume is widened to a double first and shows 15 digits,
    // 0.699999988079071; narrowed again on reading, that gives exactly 0.7f. The lambdas capturing
    // by reference rely on the locals above outliving this table.
    const std::vector<Row> rows = {
        {"int 5", [] { BaseProfile::StoreValue(5, "MainVehicle"); }, "MainVehicle", R"({"$content":5,"$type":"System.Int32"})",
         [] { EXPECT_EQ(BaseProfile::GetValue<int>("MainVehicle"), 5); }},
        {"long 0", [] { BaseProfile::StoreValue<std::int64_t>(0, "SalesUpdateTime"); }, "SalesUpdateTime",
         R"({"$content":0,"$type":"System.Int64"})", [] { EXPECT_EQ(BaseProfile::GetValue<std::int64_t>("SalesUpdateTime"), 0); }},
        {"bool", [] { BaseProfile::StoreValue(true, "AutoAim"); }, "AutoAim", R"({"$content":true,"$type":"System.Boolean"})",
         [] { EXPECT_TRUE(BaseProfile::ResolveValue("AutoAim", false)); }},
        {"float 1", [] { BaseProfile::SetMusicVolume(1.0f); }, "MusicVolume", R"({"$content":1.0,"$type":"System.Single"})",
         [] { EXPECT_EQ(BaseProfile::MusicVolume(), 1.0f); }},
        {"float 0.7", [] { BaseProfile::SetMusicVolume(0.7f); }, "MusicVolume", R"({"$content":0.7,"$type":"System.Single"})",
         [] { EXPECT_EQ(BaseProfile::MusicVolume(), 0.7f); }},
        {"double 1", [] { BaseProfile::StoreValue(1.0, "SoundVolume"); }, "SoundVolume", R"({"$content":1.0,"$type":"System.Double"})",
         [] { EXPECT_EQ(BaseProfile::SoundVolume(), 1.0f); }},
        {"double made from the float 0.7", [] { BaseProfile::SetSoundVolume(0.7f); }, "SoundVolume",
         R"({"$content":0.699999988079071,"$type":"System.Double"})", [] { EXPECT_EQ(BaseProfile::SoundVolume(), 0.7f); }},
        {"string element 0", [&] { BaseProfile::StoreArray(trainings, "CompletedTrainingsArray"); }, "CompletedTrainingsArray0",
         R"({"$content":"Move","$type":"System.String"})",
         [&] { EXPECT_EQ(BaseProfile::ResolveArray<std::string>("CompletedTrainingsArray"), trainings); }},
        {"enumeration element 1", [&] { BaseProfile::StoreArray(cars, "KillTaxiCarsList"); }, "KillTaxiCarsList1",
         R"({"$content":"Taxi","$type":"Game.Vehicle.VehicleList"})",
         [&] { EXPECT_EQ(BaseProfile::ResolveArray<VehicleList>("KillTaxiCarsList"), cars); }},
        {"nested enumeration",
         [] { BaseProfile::StoreArray(std::vector{SuicideAchievment::DethType::Falling}, "SuicidedeathYouNeed"); },
         "SuicidedeathYouNeed0", R"({"$content":"Falling","$type":"SuicideAchievment+DethType"})",
         [] {
             // An array element can also be read alone, like a plain value, by spelling out its
             // indexed key.
             EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<SuicideAchievment::DethType>("SuicidedeathYouNeed0"),
                       SuicideAchievment::DethType::Falling);
         }},
        {"record", [&] { BaseProfile::StoreValue(achievement, "KillTaxi"); }, "KillTaxi",
         R"({"isDone":false,"achiveCounter":3,"achiveTarget":10,"$type":"Achievement+SaveLoadAchievmentStruct"})",
         [&] { EXPECT_EQ(BaseProfile::ResolveValue("KillTaxi", Ach{}), achievement); }},
        {"class", [&] { BaseProfile::StoreValue(loadout, "Loadout"); }, "Loadout",
         R"({"Weapons":{"WeaponSlot0":12},"Skin":{"FaceID":0,"HeadID":7},"ActiveSuperpowers":[0,0,0],)"
         R"("PasiveSuperpowers":[0,0,0,0,0],"$type":"Game.Shop.Loadout"})",
         [&] {
             // The object was stored by value and is read through a shared_ptr; the text is the
             // same for both. A failed ASSERT_TRUE leaves only this lambda, which is enough to
             // keep the null pointer from being dereferenced.
             auto read = BaseProfile::ResolveValueWitoutDefault<std::shared_ptr<Loadout>>("Loadout");
             ASSERT_TRUE(read);
             EXPECT_EQ(*read, loadout);
         }},
        {"dictionary, string keys", [&] { BaseProfile::StoreValue(quests, "QwestStatus"); }, "QwestStatus",
         R"({"FirstQwest":true,"$type":"System.Collections.Generic.Dictionary<System.String,System.Boolean>"})",
         [&] { EXPECT_EQ(BaseProfile::ResolveValue("QwestStatus", std::map<std::string, bool>{}), quests); }},
        {"dictionary, int keys", [&] { BaseProfile::StoreValue(sales, "CurrentSales"); }, "CurrentSales",
         R"({"$content":[{"Key":101,"Value":30}],"$type":"System.Collections.Generic.Dictionary<System.Int32,System.Int32>"})",
         [&] { EXPECT_EQ((BaseProfile::GetValue<std::map<int, int>>("CurrentSales")), sales); }},
        {"array count", [] { BaseProfile::StoreArray(std::vector<bool>{true, false, true}, "Collections"); }, "CollectionsLength",
         R"({"$content":3,"$type":"System.Int32"})",
         [] { EXPECT_EQ(BaseProfile::ResolveArray<bool>("Collections"), (std::vector<bool>{true, false, true})); }},
    };
    // Rows run in order on one store, and some reuse a key, such as MusicVolume, so each row has
    // to store, compare and read back before the next one overwrites its text.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        row.store();
        EXPECT_EQ(Raw(row.key), row.text);
        row.readBack();
        // No group is open here, so each store must already have been flushed by the time the row
        // ends.
        EXPECT_FALSE(engine::PreferenceStore::Default().HasUnflushedChanges());
    }
}

TEST_F(ProfileTest, ResolvingAnAbsentKeyStoresTheDefault) {
    // The read itself writes: after it the key holds 7 with the Int32 tag, as if it had been
    // stored directly.
    EXPECT_EQ(BaseProfile::ResolveValue("Fresh", 7), 7);
    EXPECT_EQ(Raw("Fresh"), R"({"$content":7,"$type":"System.Int32"})");
    // A string literal as default is stored under the System.String tag.
    EXPECT_EQ(BaseProfile::ResolveValue("FreshName", "none"), "none");
    EXPECT_EQ(Raw("FreshName"), R"({"$content":"none","$type":"System.String"})");
}

// Texts that hold no value: what each of the three reads makes of them.
TEST_F(ProfileTest, TextWithoutAValueFallsBackOrFailsByTheReadUsed) {
    struct Case {
        const char* text;
        bool logged;  // absent or unparsable, as opposed to a null value
    };
    // The last three texts are well-formed JSON, so they aren't logged as loading errors, yet none
    // gives a value. In the last one, 5000000000 exceeds 2147483647, the largest Int32, so the
    // number doesn't fit the type its own tag names.
    const Case cases[] = {
        {nullptr, true},  // never stored
        {"", true},
        {"not json", true},
        {R"({"$content":)", true},
        {"null", false},
        {R"({"$content":"x","$type":"System.Int32"})", false},  // cannot be rebuilt
        {R"({"a":1,"$type":"Nobody.Knows"})", false},           // a type nobody registered
        {R"({"$content":5000000000,"$type":"System.Int32"})", false},  // out of its tag's range
    };
    // The logged key is the one really used in the preferences, with its v1_3_ prefix, not the
    // bare name passed by the caller.
    const std::string message = "BaseProfile: Error loading value with key = v1_3_Broken";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "<absent>");
        // Each round ends with a 4 stored under this key, so it has to be deleted first; otherwise
        // the "never stored" case would find the 4 of an earlier round.
        engine::Prefs::DeleteKey(BaseProfile::StoredKey("Broken"));
        if (c.text) SetRaw("Broken", c.text);
        const std::string before = Raw("Broken");
        // Cleared right before the first read, so that a message from an earlier case can't
        // satisfy the check below, nor spoil it for the cases that must stay silent.
        log.Clear();

        // The type asked for decides how a missing value shows: optional and shared_ptr can
        // express it and come back empty, while a plain int can't, so the same read throws.
        // GetValue reports it with an exception type of its own.
        EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<std::optional<int>>("Broken"), std::nullopt);
        EXPECT_EQ(log.Contains(engine::LogLevel::Log, message), c.logged);
        EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<std::shared_ptr<Loadout>>("Broken"), nullptr);
        EXPECT_THROW(BaseProfile::ResolveValueWitoutDefault<int>("Broken"), BaseProfile::NullValueException);
        EXPECT_THROW(BaseProfile::GetValue<int>("Broken"), BaseProfile::NullValueStoredExeption);
        EXPECT_EQ(Raw("Broken"), before);  // reads without default write nothing

        // This read must come last: it replaces the broken text with the default, and the checks
        // above need that text unchanged.
        EXPECT_EQ(BaseProfile::ResolveValue("Broken", 4), 4);
        EXPECT_EQ(Raw("Broken"), IntText(4));
    }
}

// The standard conversions between stored and asked-for types; failures fall back to the default.
TEST_F(ProfileTest, ConvertsBetweenNumbersBooleansTextsAndEnumerations) {
    struct Case {
        const char* name;
        std::function<void()> store;
        std::function<void()> check;
    };
    // Two kinds of read are compared: GetValue and ResolveValueWitoutDefault let a failed
    // conversion escape as ConversionException, while ResolveValue returns the default and stores
    // it. In the "int read as enumeration" case the stored 1 is Taxi's number, so getting Police
    // shows that the default was taken, not a conversion. Doubles round halves to the even
    // neighbour, so 2.5 becomes 2.
    const std::vector<Case> cases = {
        {"int read as long", [] { BaseProfile::StoreValue(5, "K"); },
         [] { EXPECT_EQ(BaseProfile::GetValue<std::int64_t>("K"), 5); }},
        {"long read as int", [] { BaseProfile::StoreValue<std::int64_t>(7, "K"); },
         [] { EXPECT_EQ(BaseProfile::ResolveValue("K", 0), 7); }},
        {"long too big for int", [] { BaseProfile::StoreValue<std::int64_t>(5'000'000'000, "K"); },
         [] {
             // The throwing read goes first, because the ResolveValue after it overwrites the long
             // with an Int32 of -1 and there would be nothing left to fail on.
             EXPECT_THROW(BaseProfile::GetValue<int>("K"), BaseProfile::ConversionException);
             EXPECT_EQ(BaseProfile::ResolveValue("K", -1), -1);
             EXPECT_EQ(Raw("K"), IntText(-1));
         }},
        {"double read as float", [] { BaseProfile::StoreValue(2.25, "K"); },
         [] { EXPECT_EQ(BaseProfile::ResolveValue("K", 0.0f), 2.25f); }},
        {"float read as double", [] { BaseProfile::StoreValue(0.7f, "K"); },
         [] { EXPECT_EQ(BaseProfile::GetValue<double>("K"), static_cast<double>(0.7f)); }},
        {"float and double read as text", [] { BaseProfile::SetMusicVolume(0.7f); BaseProfile::SetSoundVolume(0.7f); },
         [] {
             // The same 0.7f gives two texts: the music volume is kept as a float, the sound
             // volume as a double, and each is formatted with the digits of its stored type.
             EXPECT_EQ(BaseProfile::GetValue<std::string>("MusicVolume"), "0.7");
             EXPECT_EQ(BaseProfile::GetValue<std::string>("SoundVolume"), "0.699999988079071");
         }},
        {"double read as int rounds halves to even", [] { BaseProfile::StoreValue(2.5, "K"); },
         [] { EXPECT_EQ(BaseProfile::GetValue<int>("K"), 2); }},
        {"text read as int", [] { BaseProfile::StoreValue(std::string(" +12 "), "K"); },
         [] { EXPECT_EQ(BaseProfile::GetValue<int>("K"), 12); }},
        {"text with two signs", [] { BaseProfile::StoreValue(std::string("+-5"), "K"); },
         [] {
             // One leading sign and surrounding blanks are accepted, as " +12 " shows above; a
             // second sign makes the text no number for integers and doubles alike.
             EXPECT_THROW(BaseProfile::GetValue<int>("K"), BaseProfile::ConversionException);
             EXPECT_THROW(BaseProfile::GetValue<double>("K"), BaseProfile::ConversionException);
         }},
        {"text that is no number", [] { BaseProfile::StoreValue(std::string("abc"), "K"); },
         [] {
             // As in the long case, the failing read has to precede the one that stores its
             // default.
             EXPECT_THROW(BaseProfile::ResolveValueWitoutDefault<int>("K"), BaseProfile::ConversionException);
             EXPECT_EQ(BaseProfile::ResolveValue("K", 3), 3);
             EXPECT_EQ(Raw("K"), IntText(3));
         }},
        {"bool read as int and as text", [] { BaseProfile::StoreValue(true, "K"); },
         [] {
             // The text form of a bool is capitalized, "True", unlike the lowercase true in the
             // stored JSON.
             EXPECT_EQ(BaseProfile::GetValue<int>("K"), 1);
             EXPECT_EQ(BaseProfile::GetValue<std::string>("K"), "True");
         }},
        {"enumeration read as its number and name", [] { BaseProfile::StoreValue(VehicleList::Taxi, "K"); },
         [] {
             EXPECT_EQ(BaseProfile::GetValue<int>("K"), 1);
             EXPECT_EQ(BaseProfile::GetValue<std::string>("K"), "Taxi");
         }},
        {"int read as enumeration", [] { BaseProfile::StoreValue(1, "K"); },
         [] { EXPECT_EQ(BaseProfile::ResolveValue("K", VehicleList::Police), VehicleList::Police); }},
        {"nullable reads its underlying type", [] { BaseProfile::StoreValue<std::int64_t>(9, "K"); },
         [] { EXPECT_EQ(BaseProfile::ResolveValue<std::optional<int>>("K", std::nullopt), 9); }},
        {"number stored as a value, read as a class", [] { BaseProfile::StoreValue(5, "K"); },
         [] {
             // A bare number can't become an object, but it counts as a failed conversion, not as
             // an invalid cast, so ResolveValue still falls back and replaces the 5 with the
             // default Loadout.
             EXPECT_THROW(BaseProfile::GetValue<Loadout>("K"), BaseProfile::ConversionException);
             EXPECT_EQ(BaseProfile::ResolveValue("K", Loadout{}), Loadout{});
             EXPECT_EQ(Raw("K"), engine::Serialize(Loadout{}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.store();
        c.check();
    }
}

// Here the stored value is itself an object or a list with a different type tag. That raises
// JsonCastError from every read used below, ResolveValue included, so the default never replaces
// data that belongs to another type.
TEST_F(ProfileTest, AValueOfAnotherClassIsAnInvalidCastAndNothingIsWritten) {
    BaseProfile::StoreValue(Achievement::SaveLoadAchievmentStruct{true, 1, 2}, "Ach");
    BaseProfile::StoreValue(std::vector<int>{1, 2}, "Ints");
    // Taken before the failing reads, to prove afterwards that none of them touched the stored
    // text.
    const std::string ach = Raw("Ach"), ints = Raw("Ints");

    EXPECT_THROW(BaseProfile::ResolveValue("Ach", 0), engine::JsonCastError);
    EXPECT_THROW(BaseProfile::ResolveValue("Ach", Loadout{}), engine::JsonCastError);
    EXPECT_THROW(BaseProfile::ResolveValueWitoutDefault<std::shared_ptr<Loadout>>("Ach"), engine::JsonCastError);
    EXPECT_THROW(BaseProfile::GetValue<std::string>("Ach"), engine::JsonCastError);
    // Lists aren't widened element by element: a vector of int is refused as a vector of int64,
    // although a single int reads as an int64 without trouble.
    EXPECT_THROW(BaseProfile::ResolveValue("Ints", std::vector<std::int64_t>{}), engine::JsonCastError);
    EXPECT_EQ(Raw("Ach"), ach);
    EXPECT_EQ(Raw("Ints"), ints);
    EXPECT_EQ(BaseProfile::GetValue<std::vector<int>>("Ints"), (std::vector<int>{1, 2}));
}

TEST_F(ProfileTest, AnArrayNeverStoredReadsAsNullAndGetsACountOf0) {
    // Reading isn't free of effects: looking up the absent count stores its default, 0.
    EXPECT_EQ(BaseProfile::ResolveArray<int>("Never"), std::nullopt);
    EXPECT_EQ(Raw("NeverLength"), IntText(0));
    // Placed by hand where element 0 would lie. With a count of 0 it is outside the array, so
    // clearing must leave it alone.
    SetRaw("Never0", "stray");
    BaseProfile::ClearArray<int>("Never");  // a count of 0 clears nothing
    EXPECT_EQ(Raw("Never0"), "stray");
}

TEST_F(ProfileTest, AHugeDamagedCountEndsAtTheFirstMissingElementWithoutTakingItsRoom) {
    // The count a fuzzed store held (tests/data/fuzz/stored_value/huge-array-count): 1354978049
    // elements would want 5 GB up front.
    SetRaw("ArrLength", IntText(1354978049));
    // Only element 0 exists, so the read gets the 4 and then fails at index 1, long before the
    // claimed count. The result has to grow as elements arrive, not be sized from the count.
    SetRaw("Arr0", IntText(4));
    EXPECT_THROW(BaseProfile::ResolveArray<int>("Arr"), BaseProfile::NullValueException);
}

// Storing writes the new elements and the count but deletes nothing. After five elements and then
// three, indices 0 to 2 are new, 3 and 4 still hold 13 and 14, and only the count of 3 keeps them
// out of the result.
TEST_F(ProfileTest, AShorterArrayLeavesTheOlderTailInPlace) {
    BaseProfile::StoreArray(std::vector<int>{10, 11, 12, 13, 14}, "Arr");
    BaseProfile::StoreArray(std::vector<int>{20, 21, 22}, "Arr");
    EXPECT_EQ(Raw("ArrLength"), IntText(3));
    EXPECT_EQ(Raw("Arr3"), IntText(13));
    EXPECT_EQ(Raw("Arr4"), IntText(14));
    EXPECT_EQ(BaseProfile::ResolveArray<int>("Arr"), (std::vector<int>{20, 21, 22}));
}

TEST_F(ProfileTest, AppendingStoresTheElementUnderTheCountAndCountsIt) {
    BaseProfile::StoreArray(std::vector<int>{20, 21, 22}, "Arr");
    // With a count of 3 the new element goes to Arr3 and the count becomes 4.
    BaseProfile::StoreLastElementOfArray(23, "Arr");
    EXPECT_EQ(Raw("Arr3"), IntText(23));
    EXPECT_EQ(Raw("ArrLength"), IntText(4));
    // An array that was never stored counts as empty, so its first appended element lands at index
    // 0.
    BaseProfile::StoreLastElementOfArray(std::string("first"), "Fresh");
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("Fresh"), std::vector<std::string>{"first"});
}

TEST_F(ProfileTest, ClearingDeletesTheCountedElementsAndKeepsACountOf0) {
    BaseProfile::StoreArray(std::vector<int>{10, 11, 12, 13, 14}, "Arr");
    // Leaves a count of 4 with an older fifth element behind it, so the test can tell "all counted
    // elements" from "all elements ever stored".
    BaseProfile::StoreArray(std::vector<int>{20, 21, 22, 23}, "Arr");
    BaseProfile::ClearArray<int>("Arr");
    EXPECT_EQ(Raw("ArrLength"), IntText(0));
    for (const char* gone : {"Arr0", "Arr1", "Arr2", "Arr3"}) EXPECT_EQ(Raw(gone), "<absent>") << gone;
    EXPECT_EQ(Raw("Arr4"), IntText(14));  // beyond the count: not the array's any more
    // A count of 0 reads as no array, just like one never stored; callers can't tell a cleared
    // array from an absent one.
    EXPECT_EQ(BaseProfile::ResolveArray<int>("Arr"), std::nullopt);
}

TEST_F(ProfileTest, AMissingElementFailsAValueTypeAndIsEmptyForANullableOne) {
    // The count is stored by hand as 2 with only Hole0 present, which leaves a hole at index 1.
    BaseProfile::StoreValue(2, "HoleLength");
    BaseProfile::StoreValue(std::string("a"), "Hole0");
    EXPECT_THROW(BaseProfile::ResolveArray<std::string>("Hole"), BaseProfile::NullValueException);
    // An optional element type turns the hole into an empty entry, so the result keeps both its
    // length and its positions.
    EXPECT_EQ(BaseProfile::ResolveArray<std::optional<std::string>>("Hole"),
              (std::vector<std::optional<std::string>>{"a", std::nullopt}));
}

// A write cut short leaves a count that names only elements that are there.
TEST_F(ProfileTest, AnInterruptedArrayWriteNeverCountsAMissingElement) {
    BaseProfile::StoreArray(std::vector<Fragile>{{1}, {2}}, "Fr");

    // Elements are written before the count. 3, 4 and 5 go in, -1 throws, and the count stays at
    // the old 2; written first, it would now claim 4 elements with only 3 present.
    EXPECT_THROW(BaseProfile::StoreArray(std::vector<Fragile>{{3}, {4}, {5}, {-1}}, "Fr"), std::runtime_error);
    EXPECT_EQ(Raw("FrLength"), IntText(2));
    EXPECT_EQ(Raw("Fr2"), R"({"$content":5,"$type":"Fragile"})");  // written, but not yet counted
    // Guards the dereference on the next line: an empty optional ends the test here.
    ASSERT_TRUE(BaseProfile::ResolveArray<Fragile>("Fr"));
    EXPECT_EQ(BaseProfile::ResolveArray<Fragile>("Fr")->size(), 2u);

    // The append looks up the absent count, which stores 0, then fails on the element before the
    // count is raised, so the array still reads as absent.
    EXPECT_THROW(BaseProfile::StoreLastElementOfArray(Fragile{-1}, "Fresh"), std::runtime_error);
    EXPECT_EQ(Raw("FreshLength"), IntText(0));
    EXPECT_EQ(BaseProfile::ResolveArray<Fragile>("Fresh"), std::nullopt);
}

// Stores that stand together reach the disk in one flush: none of a group's writes is durable
// before the outermost group closes, and a group left by an exception keeps what was written.
TEST_F(ProfileTest, AGroupOfStoresIsFlushedOnceWhenTheOutermostCloses) {
    auto& store = engine::PreferenceStore::Default();
    {
        // Flushing is held back while any group is open. Closing the inner group only ends its own
        // level; the close of the outer one writes everything out. The flag is checked after each
        // step to pin down which close does it.
        BaseProfile::StoreGroup outer;
        BaseProfile::StoreValue(5, "Price");
        EXPECT_TRUE(store.HasUnflushedChanges()) << "a write inside a group waits for it";
        {
            BaseProfile::StoreGroup inner;
            BaseProfile::StoreArray(std::vector<int>{1, 2}, "Owned");
            inner.Close();
        }
        EXPECT_TRUE(store.HasUnflushedChanges()) << "an inner group leaves the flush to the outer one";
        outer.Close();
        EXPECT_FALSE(store.HasUnflushedChanges());
    }
    EXPECT_EQ(Raw("Price"), IntText(5));
    EXPECT_EQ(Raw("OwnedLength"), IntText(2));

    BaseProfile::StoreValue(6, "Alone");
    EXPECT_FALSE(store.HasUnflushedChanges()) << "outside a group every write flushes";

    // The braces give the group a scope of its own, so its destructor has run during unwinding
    // before the checks below. Nothing is rolled back: the price of 7 stays although the array
    // after it failed.
    EXPECT_THROW(
        {
            BaseProfile::StoreGroup cut;
            BaseProfile::StoreValue(7, "Price");
            BaseProfile::StoreArray(std::vector<Fragile>{{1}, {-1}}, "Fr");
        },
        std::runtime_error);
    EXPECT_FALSE(store.HasUnflushedChanges()) << "a group left by an exception flushes what it wrote";
    EXPECT_EQ(Raw("Price"), IntText(7));
    // Were the abandoned group still counted as open, this store would remain unflushed.
    BaseProfile::StoreValue(8, "After");
    EXPECT_FALSE(store.HasUnflushedChanges()) << "no group stays open after one was left";
}

TEST_F(ProfileTest, TheProgressWipeClearsProgressAndKeepsEverythingElse) {
    // Wiped.
    BaseProfile::StoreValue(3, "Health");
    BaseProfile::StoreValue(2, "SpecialStat3");
    BaseProfile::StoreValue(1, "none");
    BaseProfile::StoreValue(true, "Glock");
    BaseProfile::StoreValue(true, "SuperKick");
    BaseProfile::StoreValue(true, "PlasmaBlades");
    BaseProfile::StoreValue(std::map<std::string, bool>{{"FirstQwest", true}}, "QwestStatus");
    BaseProfile::StoreValue(false, "QwestArrow");
    BaseProfile::StoreArray(std::vector<std::string>{"Move"}, "CompletedTrainingsArray");
    // Similar names are told apart: BoughtItemsKeys is wiped, while BoughtItemsValues and
    // GemsBoughtItemsKeys below must survive.
    BaseProfile::StoreArray(std::vector<int>{5, 6}, "BoughtItemsKeys");
    BaseProfile::StoreValue(Loadout{}, "Loadout");
    BaseProfile::StoreArray(std::vector<int>{3, 4}, "PlayerRelationsFactions");
    BaseProfile::StoreArray(std::vector<float>{0.5f, -1}, "PlayerRelationsValues");
    // Kept.
    BaseProfile::StoreValue(1500, "MoneyPlayerInfo");
    BaseProfile::StoreValue(40, "GemsPlayerInfo");
    BaseProfile::StoreValue(Achievement::SaveLoadAchievmentStruct{true, 10, 10}, "KillTaxi");
    BaseProfile::StoreArray(std::vector<int>{5, 6}, "BoughtItemsValues");
    BaseProfile::StoreArray(std::vector<int>{7}, "GemsBoughtItemsKeys");
    BaseProfile::StoreArray(std::vector<int>{1}, "GemsBoughtItemsValues");
    BaseProfile::SetSoundVolume(0.5f);
    BaseProfile::StoreValue(2, "QualityLevel");
    BaseProfile::SetSkipTraining(true);
    // Written straight to the preferences, without the profile's key prefix or type tag, so it is
    // also read back that way at the end.
    engine::Prefs::SetString("lang", "en");
    const std::vector<std::string> kept = {"MoneyPlayerInfo",      "GemsPlayerInfo",       "KillTaxi",
                                           "BoughtItemsValues0",   "BoughtItemsValuesLength", "GemsBoughtItemsKeys0",
                                           "GemsBoughtItemsKeysLength", "GemsBoughtItemsValues0", "SoundVolume",
                                           "QualityLevel",         "SkipTraining"};
    // The raw texts are compared, not the values, so even a rewrite in another form would show.
    std::map<std::string, std::string> before;
    for (const std::string& k : kept) before[k] = Raw(k);

    BaseProfile::ClearBaseProfileWithoutSystemSettings();

    for (const char* gone : {"Health", "SpecialStat3", "none", "Glock", "SuperKick", "PlasmaBlades", "QwestStatus",
                             "QwestArrow", "CompletedTrainingsArray0", "BoughtItemsKeys0", "BoughtItemsKeys1", "Loadout",
                             "PlayerRelationsFactions0", "PlayerRelationsValues1"})
        EXPECT_EQ(Raw(gone), "<absent>") << gone;
    // A wiped array loses its elements but keeps its count key, now at 0, whereas a wiped single
    // value disappears altogether.
    for (const char* zero : {"CompletedTrainingsArrayLength", "BoughtItemsKeysLength", "PlayerRelationsFactionsLength",
                             "PlayerRelationsValuesLength"})
        EXPECT_EQ(Raw(zero), IntText(0)) << zero;
    for (const std::string& k : kept) EXPECT_EQ(Raw(k), before[k]) << k;
    EXPECT_EQ(engine::Prefs::GetString("lang"), "en");
    // False was stored before the wipe, so getting the default true proves the key is gone. This
    // read stores true again, which is why it follows the checks for absence.
    EXPECT_TRUE(BaseProfile::ResolveValue("QwestArrow", true));
    EXPECT_EQ(BaseProfile::ResolveArray<int>("GemsBoughtItemsKeys"), (std::vector<int>{7}));
}

// Each subsystem registers its keys under its step; the steps keep their order whatever the order
// of registration, so the last step's array clear flushes every delete before it.
TEST_F(ProfileTest, TheProgressWipeRunsStepByStepAndEndsOnDisk) {
    BaseProfile::RegisterWipedValue(BaseProfile::WipeStep::StatUpgrades, "LateRegisteredStat");
    // The same name under the same step may be given twice.
    BaseProfile::RegisterWipedValue(BaseProfile::WipeStep::StatUpgrades, "LateRegisteredStat");  // once
    BaseProfile::StoreValue(5, "LateRegisteredStat");
    BaseProfile::StoreValue(Loadout{}, "Loadout");
    BaseProfile::StoreValue(3, "Health");
    BaseProfile::StoreArray(std::vector<float>{0.5f}, "PlayerRelationsValues");

    BaseProfile::ClearBaseProfileWithoutSystemSettings();
    // Must be checked before reopening, while the store still shows what the wipe itself left
    // pending.
    EXPECT_FALSE(engine::PreferenceStore::Default().HasUnflushedChanges());
    // From here on the checks see what reached the disk; a delete that stayed in memory would
    // bring its key back.
    Reopen();

    for (const char* gone : {"LateRegisteredStat", "Loadout", "Health", "PlayerRelationsValues0"})
        EXPECT_EQ(Raw(gone), "<absent>") << gone;
    EXPECT_EQ(Raw("PlayerRelationsValuesLength"), IntText(0));
}

}  // namespace
