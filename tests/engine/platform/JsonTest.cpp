/*
 * Pins down the JSON text that stored values are written as, and what reading accepts, converts or
 * refuses. Values go through Serialize, which tags the outermost value with its stored type name,
 * or through ToJson and PrintJson, which leave that outer tag out; Deserialize and FromJson take
 * them back. Expected texts are compared character by character, so member order, number format
 * and the numbering of references are all part of the contract. The stored types must be
 * registered before use, which the fixture does. Tests that build object graphs with owning loops
 * take them apart at the end.
 */
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "engine/platform/Json.h"
#include "tests/support/StoredTypes.h"

using engine::Json;
using engine::JsonCastError;
using engine::JsonError;
using engine::JsonType;
using engine::Vector3;


namespace {

using namespace standin;

// Registration is repeated before each test, so RegisterStoredTypes must tolerate being called
// again in one process. The number tests do without this fixture because formatting involves no
// stored type.
class JsonTest : public testing::Test {
protected:
    void SetUp() override { RegisterStoredTypes(); }
};

// Floats are cut to 7 significant digits and doubles to 15. For example, 16777217.0f is held as
// 16777216, which at 7 digits prints as 16777220.0, and 0.1 + 0.2 prints as 0.3. Finite numbers in
// fixed notation always show a decimal point. The doubles mark the borders of that notation:
// 123456789012345.0 and 0.00001 are still fixed, while 1E+15 and 1.5E-06 use an exponent of at
// least two digits.
TEST(JsonNumbers, AreWrittenInTheStoredFormat) {
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    } cases[] = {
        {"float 1", engine::FormatJsonFloat(1.0f), "1.0"},
        {"float 0.7", engine::FormatJsonFloat(0.7f), "0.7"},
        {"double from float 0.7", engine::FormatJsonDouble(static_cast<double>(0.7f)), "0.699999988079071"},
        {"float max", engine::FormatJsonFloat(FLT_MAX), "3.402823E+38"},
        {"float needing 8 digits", engine::FormatJsonFloat(16777217.0f), "16777220.0"},
        {"float 100", engine::FormatJsonFloat(100.0f), "100.0"},
        {"float 12.5", engine::FormatJsonFloat(12.5f), "12.5"},
        {"float 1e20", engine::FormatJsonFloat(1e20f), "1E+20"},
        {"float 0.1", engine::FormatJsonFloat(0.1f), "0.1"},
        {"negative", engine::FormatJsonDouble(-2.5), "-2.5"},
        {"15 digits", engine::FormatJsonDouble(1.0 / 3.0), "0.333333333333333"},
        {"rounds to 15 digits", engine::FormatJsonDouble(0.1 + 0.2), "0.3"},
        {"largest fixed", engine::FormatJsonDouble(123456789012345.0), "123456789012345.0"},
        {"exponent 15", engine::FormatJsonDouble(1e15), "1E+15"},
        {"exponent -5 stays fixed", engine::FormatJsonDouble(1e-5), "0.00001"},
        {"exponent -6", engine::FormatJsonDouble(1.5e-6), "1.5E-06"},
        {"big exponent", engine::FormatJsonDouble(1e300), "1E+300"},
        {"zero", engine::FormatJsonDouble(0.0), "0.0"},
        {"infinity", engine::FormatJsonFloat(std::numeric_limits<float>::infinity()), "Infinity"},
        {"minus infinity", engine::FormatJsonDouble(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {"nan", engine::FormatJsonDouble(std::nan("")), "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

// Single values and lists have no members to put a tag beside, so they are wrapped as "$content"
// with "$type" after it. Records and string-keyed dictionaries carry "$type" as their last member.
// JSON member names must be text, so int keys become a list of Key and Value pairs. A null pointer
// is written as a bare null without a tag.
TEST_F(JsonTest, StoredValuesAreTaggedExactly) {
    Achievement::SaveLoadAchievmentStruct achievement{false, 3, 10};
    auto loadout = std::make_shared<Loadout>();
    loadout->Weapons = {{"WeaponSlot0", 12}};
    loadout->Skin = {{"BodyID", 0}, {"HeadID", 31}};
    loadout->ActiveSuperpowers = {0, 0, 0};
    loadout->PasiveSuperpowers = {0, 0, 0, 0, 0};
    // std::map keeps its keys sorted, which makes the order in the expected text predictable.
    std::map<std::string, bool> questStatus = {{"FirstBlood", true}, {"Taxi Driver", true}};
    std::map<int, int> sales = {{101, 20}, {205, 50}};

    struct Case {
        const char* kind;
        std::string text;
        const char* expected;
    } cases[] = {
        {"int 5", engine::Serialize(5), R"({"$content":5,"$type":"System.Int32"})"},
        {"long 0", engine::Serialize(std::int64_t{0}), R"({"$content":0,"$type":"System.Int64"})"},
        {"bool", engine::Serialize(true), R"({"$content":true,"$type":"System.Boolean"})"},
        {"float 1", engine::Serialize(1.0f), R"({"$content":1.0,"$type":"System.Single"})"},
        {"float 0.7", engine::Serialize(0.7f), R"({"$content":0.7,"$type":"System.Single"})"},
        {"double 1", engine::Serialize(1.0), R"({"$content":1.0,"$type":"System.Double"})"},
        {"double made from the float 0.7", engine::Serialize(static_cast<double>(0.7f)),
         R"({"$content":0.699999988079071,"$type":"System.Double"})"},
        {"string", engine::Serialize(std::string("Shooting")), R"({"$content":"Shooting","$type":"System.String"})"},
        {"enumeration", engine::Serialize(VehicleList::Taxi), R"({"$content":"Taxi","$type":"Game.Vehicle.VehicleList"})"},
        {"nested enumeration", engine::Serialize(SuicideAchievment::DethType::Falling),
         R"({"$content":"Falling","$type":"SuicideAchievment+DethType"})"},
        {"record", engine::Serialize(achievement),
         R"({"isDone":false,"achiveCounter":3,"achiveTarget":10,"$type":"Achievement+SaveLoadAchievmentStruct"})"},
        {"class held by a shared pointer", engine::Serialize(loadout),
         R"({"Weapons":{"WeaponSlot0":12},"Skin":{"BodyID":0,"HeadID":31},"ActiveSuperpowers":[0,0,0],)"
         R"("PasiveSuperpowers":[0,0,0,0,0],"$type":"Game.Shop.Loadout"})"},
        {"dictionary, string keys", engine::Serialize(questStatus),
         R"({"FirstBlood":true,"Taxi Driver":true,"$type":"System.Collections.Generic.Dictionary<System.String,System.Boolean>"})"},
        {"dictionary, int keys", engine::Serialize(sales),
         R"({"$content":[{"Key":101,"Value":20},{"Key":205,"Value":50}],)"
         R"("$type":"System.Collections.Generic.Dictionary<System.Int32,System.Int32>"})"},
        {"null", engine::Serialize(std::shared_ptr<Loadout>()), "null"},
        {"text with quotes and a line break", engine::Serialize(std::string("say \"hi\"\n\\")),
         R"({"$content":"say \"hi\"\n\\","$type":"System.String"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.kind;
}

TEST_F(JsonTest, StoredValuesReadBackWithConversions) {
    // The tag names the type that was written, not the one asked for. Numeric types convert into
    // each other as long as the value fits.
    EXPECT_EQ(engine::Deserialize<int>(R"({"$content":0,"$type":"System.Int64"})"), 0);
    EXPECT_EQ(engine::Deserialize<std::int64_t>(R"({"$content":5,"$type":"System.Int32"})"), 5);
    // The double is the 15-digit form of 0.7f, and narrowing it gives exactly the same float
    // again.
    EXPECT_EQ(engine::Deserialize<float>(R"({"$content":0.699999988079071,"$type":"System.Double"})"), 0.7f);
    EXPECT_EQ(engine::Deserialize<double>(R"({"$content":1.0,"$type":"System.Single"})"), 1.0);
    // The fraction is dropped without an error, unlike an integer that is out of range, which is
    // refused.
    EXPECT_EQ(engine::Deserialize<int>(R"({"$content":2.5,"$type":"System.Double"})"), 2);
    EXPECT_EQ(engine::Deserialize<VehicleList>(R"({"$content":"Tank","$type":"Game.Vehicle.VehicleList"})"), VehicleList::Tank);
    EXPECT_EQ(engine::Deserialize<std::optional<int>>("null"), std::nullopt);
    EXPECT_EQ(engine::Deserialize<std::optional<int>>(engine::Serialize(std::optional<int>(4))), 4);
    // The elements of std::vector<bool> are proxies, not bool objects, so code that takes a
    // reference to each element does not work for it. That is why it has checks of its own, in
    // both directions.
    EXPECT_EQ(engine::Serialize(std::vector<bool>{true, false}), R"({"$content":[true,false],"$type":"System.Boolean[]"})");
    // The bare array has no "$content" wrapper and no tag, and is read as the requested type.
    EXPECT_EQ(engine::Deserialize<std::vector<bool>>(R"([false,true])"), (std::vector<bool>{false, true}));

    auto sales = engine::Deserialize<std::map<int, int>>(engine::Serialize(std::map<int, int>{{7, 30}, {9, 10}}));
    EXPECT_EQ(sales, (std::map<int, int>{{7, 30}, {9, 10}}));
    auto status = engine::Deserialize<std::map<std::string, bool>>(
        R"({"A":true,"B":false,"$type":"System.Collections.Generic.Dictionary<System.String,System.Boolean>"})");
    EXPECT_EQ(status, (std::map<std::string, bool>{{"A", true}, {"B", false}}));

    // Member order does not matter, missing members keep defaults, unknown ones are ignored.
    auto a = engine::Deserialize<Achievement::SaveLoadAchievmentStruct>(
        R"({"achiveTarget":10,"future":{"x":[1]},"isDone":true,"$type":"Achievement+SaveLoadAchievmentStruct"})");
    EXPECT_TRUE(a.isDone);
    // This member is absent from the text, so it keeps the 0 of a freshly made record.
    EXPECT_EQ(a.achiveCounter, 0);
    EXPECT_EQ(a.achiveTarget, 10);
}

// The writer prints infinities and NaN bare; they must read back as the numbers they were, also
// inside arrays and records, while the same words inside strings stay text.
TEST_F(JsonTest, NonFiniteNumbersReadBackAsWritten) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(engine::Deserialize<float>(engine::Serialize(inf)), inf);
    EXPECT_EQ(engine::Deserialize<float>(engine::Serialize(-inf)), -inf);
    // NaN is unequal to itself, so EXPECT_EQ could never succeed here.
    EXPECT_TRUE(std::isnan(engine::Deserialize<float>(engine::Serialize(std::nanf("")))));
    const std::vector<float> list{1.5f, inf, -inf, 2};
    EXPECT_EQ(engine::Deserialize<std::vector<float>>(engine::Serialize(list)), list);
    // The last entry holds escaped quotes around NaN. A reader that took an escaped quote for the
    // end of the string would treat the words after it as numbers.
    const std::vector<std::string> words{"Infinity", "-Infinity", "NaN", "say \"NaN\" Infinity"};
    EXPECT_EQ(engine::Deserialize<std::vector<std::string>>(engine::Serialize(words)), words);

    // Here one of the words is a member name, and the text value has NaN right after an escaped
    // quote. Only the three array elements may turn into numbers.
    const engine::Json parsed = engine::ParseJson(R"({"a":[Infinity,-Infinity,NaN],"Infinity":"x\"NaN"})");
    EXPECT_EQ(parsed["a"][0].get<double>(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parsed["a"][1].get<double>(), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(parsed["a"][2].get<double>()));
    EXPECT_EQ(parsed["Infinity"].get<std::string>(), "x\"NaN");
    // A bare word that is not one of the three is still an error.
    EXPECT_THROW(engine::ParseJson("[Infinit]"), engine::JsonError);
    // The word begins with a valid NaN, so matching a prefix is not enough; the whole word has to
    // be one of the three.
    EXPECT_THROW(engine::ParseJson("[NaNa]"), engine::JsonError);
}

// Each case holds its read in a function, so the exception is thrown inside the try block of the
// loop and not while the table is built. In the case cut short, the text has five characters, so
// the error is reported at column 6. The integer 3000000000 is above the int maximum of
// 2147483647.
TEST_F(JsonTest, BadTextOrShapeGivesAClearError) {
    struct Case {
        const char* what;
        std::function<void()> read;
        const char* message;  // exact, or a prefix when ending in '*'
        // True when the stored type and the requested type do not fit together, which raises
        // JsonCastError. Bad text, unknown names, failed conversions and dangling references raise
        // a plain JsonError.
        bool cast;
    } cases[] = {
        {"empty text", [] { engine::Deserialize<int>(""); }, "No input", false},
        {"blank text", [] { engine::ParseJson(" \n\t"); }, "No input", false},
        {"cut short", [] { engine::ParseJson(R"({"a":)"); }, "parse error at line 1, column 6*", false},
        {"not JSON", [] { engine::ParseJson("v1_3_"); }, "parse error*", false},
        {"unknown $type",
         [] { engine::Deserialize<std::shared_ptr<BaseTask>>(R"({"TaskText":"x","$type":"Game.GlobalComponent.Qwest.FlyTask"})"); },
         "Could not resolve type 'Game.GlobalComponent.Qwest.FlyTask'", false},
        {"another class",
         [] { engine::Deserialize<Achievement::SaveLoadAchievmentStruct>(R"({"Weapons":{},"$type":"Game.Shop.Loadout"})"); },
         "Type 'Game.Shop.Loadout' is not compatible with 'Achievement+SaveLoadAchievmentStruct'", true},
        {"a number read as a class", [] { engine::Deserialize<Loadout>(engine::Serialize(5)); },
         "Type 'System.Int32' is not compatible with 'Game.Shop.Loadout'", true},
        {"a class read as a number", [] { engine::Deserialize<int>(engine::Serialize(Loadout{})); },
         "Type 'Game.Shop.Loadout' is not compatible with 'System.Int32'", true},
        {"a subclass that is not one",
         [] { engine::Deserialize<std::shared_ptr<ReachPointTask>>(R"({"$type":"Game.GlobalComponent.Qwest.BaseTask"})"); },
         "Type 'Game.GlobalComponent.Qwest.BaseTask' is not compatible with 'Game.GlobalComponent.Qwest.ReachPointTask'", true},
        {"text as a number", [] { engine::Deserialize<int>(R"({"$content":"abc","$type":"System.String"})"); },
         "Could not convert a string to System.Int32", false},
        {"too big for int", [] { engine::Deserialize<int>(R"({"$content":3000000000,"$type":"System.Int64"})"); },
         "Could not convert the integer 3000000000 to System.Int32", false},
        {"unknown member name", [] { engine::Deserialize<VehicleList>(R"({"$content":"Plane","$type":"Game.Vehicle.VehicleList"})"); },
         "Requested value 'Plane' was not found in Game.Vehicle.VehicleList", false},
        {"dangling reference", [] { engine::Deserialize<std::vector<std::shared_ptr<BaseTask>>>(R"([{"$ref":"9"}])"); },
         "Unresolved reference '9'", false},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure reported in this round of the loop.
        SCOPED_TRACE(c.what);
        try {
            c.read();
            ADD_FAILURE() << "no error";
        } catch (const JsonError& e) {
            std::string m = c.message;
            // rfind with start position 0 can only match at the very beginning, so a result of 0
            // means that the message starts with the given prefix.
            if (!m.empty() && m.back() == '*') EXPECT_EQ(std::string(e.what()).rfind(m.substr(0, m.size() - 1), 0), 0u) << e.what();
            else EXPECT_EQ(std::string(e.what()), m);
            // The exception was caught by reference to the base class, so its real type is still
            // there to test. The check works both ways: a plain JsonError must not turn out to be
            // a cast error.
            EXPECT_EQ(dynamic_cast<const JsonCastError*>(&e) != nullptr, c.cast) << e.what();
        }
    }
}

TEST_F(JsonTest, AFailedReadKeepsWhatWasReadBefore) {
    Achievement::SaveLoadAchievmentStruct out;
    // FromJson fills an existing object, so what was read before the throw stays visible. isDone
    // is already set when achiveCounter fails on a text, and achiveTarget is never reached and
    // remains 0 instead of 10.
    EXPECT_THROW(engine::FromJson(engine::ParseJson(R"({"isDone":true,"achiveCounter":"x","achiveTarget":10})"), out),
                 JsonError);
    EXPECT_TRUE(out.isDone);
    EXPECT_EQ(out.achiveTarget, 0);
}

// Two points link to each other. An object that occurs more than once gets an "$id" where it is
// first written, and a "$ref" everywhere else. The first point is 1; the second is met inside the
// first one's link and becomes 2 there, so the list's own second entry is only a reference.
// LineCount of the first point therefore comes after the whole second point.
TEST_F(JsonTest, RoadGraphIsWrappedAndLinksPointsByReference) {
    auto a = std::make_shared<RoadPoint>();
    auto b = std::make_shared<RoadPoint>();
    a->LineCount = 2;
    b->Point = {0, 0, 60.5f};
    b->LineCount = 1;
    a->RoadLinks = {{b, 0.5f}};
    b->RoadLinks = {{a, 0.5f}};
    std::vector<std::shared_ptr<RoadPoint>> graph = {a, b};

    const std::string text = engine::Serialize(graph);
    EXPECT_EQ(text,
              R"({"$content":[{"$id":"1","Point":{"x":0.0,"y":0.0,"z":0.0},"RoadLinks":[{"Link":{"$id":"2",)"
              R"("Point":{"x":0.0,"y":0.0,"z":60.5},"RoadLinks":[{"Link":{"$ref":"1"},"SpacerLineWidth":0.5}],)"
              R"("LineCount":1,"SpeedLimit":3.402823E+38},"SpacerLineWidth":0.5}],"LineCount":2,)"
              R"("SpeedLimit":3.402823E+38},{"$ref":"2"}],"$type":"Game.Traffic.RoadPoint[]"})");

    auto back = engine::Deserialize<std::vector<std::shared_ptr<RoadPoint>>>(text);
    ASSERT_EQ(back.size(), 2u);
    // Compares pointers, not contents: the link and the list entry must be one and the same
    // object.
    EXPECT_EQ(back[0]->RoadLinks.at(0).Link, back[1]);
    EXPECT_EQ(back[1]->RoadLinks.at(0).Link, back[0]);
    EXPECT_FLOAT_EQ(back[0]->SpeedLimit, 3.402823e38f);
    // SpeedLimit was read back from its 7-digit form and must print as those digits again, so
    // writing, reading and writing once more changes nothing.
    EXPECT_EQ(engine::Serialize(back), text);

    // The points own each other through their links, so neither graph would be freed when its list
    // goes out of scope.
    for (auto* g : {&graph, &back})
        for (auto& p : *g) p->RoadLinks.clear();
}

// Two kinds of loop are covered. Tasks point forward with an owning NextTask and back with a weak
// PrevTask, while a parent quest and its child own each other through QwestTree and ParentQwest.
TEST_F(JsonTest, QuestTreeWithCyclesRoundTripsToTheSameObjects) {
    auto go = std::make_shared<ReachPointTask>();
    go->TaskText = "go";
    go->AdditionalTimer = 12.9f;
    go->PointPosition = {1.5f, 0, -2};
    go->AdditionalPointRadius = 3;
    auto wait = std::make_shared<BaseTask>();
    wait->TaskText = "wait";
    go->NextTask = wait;
    wait->PrevTask = go;
    auto parent = std::make_shared<Qwest>();
    parent->Name = "P";
    parent->TasksList = {go, wait};
    auto child = std::make_shared<Qwest>();
    child->Name = "C";
    child->ParentQwest = parent;
    parent->QwestTree = {child};
    auto lone = std::make_shared<Qwest>();  // occurs once: no "$id"
    lone->Name = "L";
    lone->TasksList = {std::make_shared<BaseTask>()};
    std::vector<std::shared_ptr<Qwest>> list = {parent, child, lone};

    // ToJson adds no outer wrapper, so the text is a bare array. Inside it, "$type" appears only
    // where an object's class differs from the declared one: the ReachPointTask in a list of
    // BaseTask has it, the plain tasks do not.
    const std::string text = engine::PrintJson(engine::ToJson(list));
    EXPECT_EQ(text,
              R"([{"$id":"1","Name":"P","TasksList":[{"$id":"2","TaskText":"go","NextTask":{"$id":"3","TaskText":"wait",)"
              R"("NextTask":null,"PrevTask":{"$ref":"2"},"AdditionalTimer":0.0},"PrevTask":null,"AdditionalTimer":12.9,)"
              R"("PointPosition":{"x":1.5,"y":0.0,"z":-2.0},"AdditionalPointRadius":3.0,)"
              R"("$type":"Game.GlobalComponent.Qwest.ReachPointTask"},{"$ref":"3"}],"ParentQwest":null,)"
              R"("QwestTree":[{"$id":"4","Name":"C","TasksList":[],"ParentQwest":{"$ref":"1"},"QwestTree":[],)"
              R"("TimerValue":0.0}],"TimerValue":0.0},{"$ref":"4"},{"Name":"L","TasksList":[{"TaskText":"",)"
              R"("NextTask":null,"PrevTask":null,"AdditionalTimer":0.0}],"ParentQwest":null,"QwestTree":[],"TimerValue":0.0}])");

    auto back = engine::Deserialize<std::vector<std::shared_ptr<Qwest>>>(text);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1], back[0]->QwestTree.at(0));
    EXPECT_EQ(back[1]->ParentQwest, back[0]);
    // The list is declared with BaseTask, so the cast succeeds only if the reader built the
    // subclass named by "$type".
    auto reach = std::dynamic_pointer_cast<ReachPointTask>(back[0]->TasksList.at(0));
    ASSERT_TRUE(reach);
    EXPECT_EQ(reach->PointPosition, Vector3(1.5f, 0, -2));
    EXPECT_FLOAT_EQ(reach->AdditionalTimer, 12.9f);
    EXPECT_EQ(reach->NextTask, back[0]->TasksList.at(1));
    // PrevTask is a weak pointer and has to be locked before it can be compared.
    EXPECT_EQ(reach->NextTask->PrevTask.lock(), back[0]->TasksList.at(0));
    // typeid of the dereferenced pointer gives the class of the object itself, so this rules out
    // any subclass of BaseTask.
    EXPECT_EQ(typeid(*back[0]->TasksList.at(1)), typeid(BaseTask));
    EXPECT_EQ(engine::PrintJson(engine::ToJson(back)), text);

    // Parent and child quests own each other in both graphs, so the written one and the one read
    // back each need their loops taken apart.
    Cut(list);
    Cut(back);
}

// In all three refused texts, reference 1 occurs inside object 1, which is still being read at
// that moment, and an owning link there would close a loop.
TEST_F(JsonTest, OutsideInputMayNotMakeAnObjectOwnItself) {
    // A mission in its own sub-mission tree (directly or two levels down), or holding its parent
    // through an owning link: read as the binding's own texts are, it owns itself and is never
    // freed; read as outside input, it is refused.
    const std::string direct = R"([{"$id":"1","Name":"A","QwestTree":[{"$ref":"1"}]}])";
    const std::string twoDown = R"([{"$id":"1","Name":"A","QwestTree":[{"$id":"2","Name":"B","QwestTree":[{"$ref":"1"}]}]}])";
    const std::string ownedParent = R"([{"$id":"1","Name":"A","QwestTree":[{"Name":"B","ParentQwest":{"$ref":"1"}}]}])";
    for (const std::string& text : {direct, twoDown, ownedParent}) {
        SCOPED_TRACE(text);
        try {
            engine::DeserializeAcyclic<std::vector<std::shared_ptr<Qwest>>>(text);
            ADD_FAILURE() << "no error";
        } catch (const JsonError& e) {
            EXPECT_STREQ(e.what(), "Reference '1' would make an object own itself");
        }
    }
    // A weak link back (a task's previous task) and owning links to objects already read are fine.
    const std::string fine = R"([{"$id":"1","Name":"A","TasksList":[{"$id":"2","TaskText":"a","NextTask":{"$id":"3",)"
                             R"("TaskText":"b","PrevTask":{"$ref":"2"}}},{"$ref":"3"}],"QwestTree":[{"$id":"4",)"
                             R"("Name":"B"}]},{"$ref":"4"}])";
    // Reference 2 also points at a task still being read, but through the weak PrevTask, so it is
    // allowed. References 3 and 4 come after their objects are complete. The result has no owning
    // loop, so nothing needs to be cut here.
    auto list = engine::DeserializeAcyclic<std::vector<std::shared_ptr<Qwest>>>(fine);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], list[0]->QwestTree.at(0));
    EXPECT_EQ(list[0]->TasksList.at(1)->PrevTask.lock(), list[0]->TasksList.at(0));
    EXPECT_EQ(list[0]->TasksList.at(0)->NextTask, list[0]->TasksList.at(1));
}

TEST_F(JsonTest, QuestListAsAuthoredReads) {
    // Tags and references where an authoring tool may put them: "$type" first, "$id" as a
    // number, members in another order, null and unknown members.
    const char* text = R"([
      {"$id": 1, "MarkForMiniMap": null, "Name": "P", "TimerValue": 30,
       "TasksList": [{"$type": "Game.GlobalComponent.Qwest.ReachPointTask", "$id": "t1", "TaskText": "go",
                      "PointPosition": {"x": 1, "z": 2}}],
       "QwestTree": [{"$id": "2", "Name": "C", "ParentQwest": {"$ref": 1}}]},
      {"$ref": "2"}
    ])";
    // Read with Deserialize because the child's ParentQwest refers to the quest around it, an
    // owning loop that DeserializeAcyclic would refuse. An id may be a number or any text, as in 1
    // and "t1", and the numeric reference finds the numeric id.
    auto list = engine::Deserialize<std::vector<std::shared_ptr<Qwest>>>(text);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[0]->TimerValue, 30);
    auto reach = std::dynamic_pointer_cast<ReachPointTask>(list[0]->TasksList.at(0));
    ASSERT_TRUE(reach);
    // The text gives x and z only, so y keeps its default of 0.
    EXPECT_EQ(reach->PointPosition, Vector3(1, 0, 2));
    EXPECT_EQ(list[1], list[0]->QwestTree.at(0));
    EXPECT_EQ(list[1]->ParentQwest, list[0]);
    // The ParentQwest loop checked just above would otherwise keep both quests alive after the
    // test.
    Cut(list);
}

}  // namespace
