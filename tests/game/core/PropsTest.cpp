// Props with real contacts: a body hitting a prop hard makes it a body of its own and keeps its
// speed, a soft touch leaves it standing, pushes add impulses without a second body or a fresh
// speed cap, and switching its object off puts it back. Also the pose copy between hierarchies and
// the old-save converter on a made-up old save and a fresh profile.

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/BaseProfile.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/core/SyncStoredData.h"
#include "game/economy/PlayerInfoManager.h"
#include "tests/game/core/SoundFixture.h"

namespace sound_test {
namespace {

using engine::Vector3;
using Game::PseudoDynamicObject;

class PropsTest : public SoundTest {
protected:
    PseudoDynamicObject* Prop(const Vector3& at) {
        auto* go = engine::GameObject::Create("Bin");
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1, 0.6f});
        return go->AddComponent<PseudoDynamicObject>();
    }
    // A 1200 kg block sliding along +x at `speed` without friction, aimed at the prop at the origin.
    engine::Rigidbody* Ram(float speed) {
        auto* go = engine::GameObject::Create("Ram");
        go->transform()->SetPosition({-3, 0, 0});
        go->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 1.5f});
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetMass(1200);
        body->SetUseGravity(false);
        body->SetVelocity({speed, 0, 0});
        return body;
    }
};

TEST_F(PropsTest, AHardHitMakesThePropABodyAndTheHitterKeepsItsSpeed) {
    auto* prop = Prop({0, 0, 0});
    auto* ram = Ram(20);
    prop->IsDebug = true;
    for (int i = 0; i < 10 && !prop->AlreadyDynamic(); ++i) Frame();
    ASSERT_TRUE(prop->AlreadyDynamic());
    ASSERT_NE(prop->Body(), nullptr);
    EXPECT_FLOAT_EQ(prop->Body()->mass(), 100);
    EXPECT_FALSE(log.Texts(engine::LogLevel::Log).empty());
    EXPECT_EQ(log.Texts(engine::LogLevel::Log)[0].rfind("PDO collision impule = ", 0), 0u);
    EXPECT_NEAR(ram->velocity().x, 20, 0.5f) << "the prop does not stop the hitter";
    Frames(10);
    EXPECT_GT(prop->transform()->position().x, 1.0f) << "it flies";
    EXPECT_LE(engine::Vec3::Magnitude(prop->Body()->velocity()), prop->MaxVelocity + 0.01f);
}

TEST_F(PropsTest, ASoftTouchLeavesItStanding) {
    auto* prop = Prop({0, 0, 0});
    Ram(0.3f);
    Frames(100);
    EXPECT_FALSE(prop->AlreadyDynamic());
    EXPECT_EQ(prop->Body(), nullptr);
    EXPECT_EQ(prop->transform()->position(), Vector3(0, 0, 0));
}

TEST_F(PropsTest, PushesAddImpulsesToOneBodyWithOneSpeedCap) {
    auto* prop = Prop({0, 0.5f, 0});
    prop->MaxVelocity = 10;
    prop->ReplaceOnDynamic({0, 0, 500}, {0, 0, 0});
    auto* body = prop->Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(prop->GetComponents<engine::Rigidbody>().size(), 1u);
    Frame();
    EXPECT_NEAR(body->velocity().z, 5, 0.2f);
    Run(4);
    prop->ReplaceOnDynamic({0, 0, 3000}, {0, 0, 0});  // 30 m/s asked for
    EXPECT_EQ(prop->GetComponents<engine::Rigidbody>().size(), 1u) << "no second body";
    Frame();
    EXPECT_LE(engine::Vec3::Magnitude(body->velocity()), 10.01f) << "capped";
    Run(1.2f);
    prop->ReplaceOnDynamic({0, 0, 3000}, {0, 0, 0});
    Frame();
    EXPECT_GT(engine::Vec3::Magnitude(body->velocity()), 20) << "the cap ran 5 s from the first push";
}

TEST_F(PropsTest, SwitchingTheObjectOffPutsThePropBackButDisablingTheComponentDoesNot) {
    auto* prop = Prop({2, 0.5f, 3});
    prop->ReplaceOnDynamic({0, 500, 200}, {10, 0, 0});
    Run(0.5f);
    prop->SetEnabled(false);
    EXPECT_TRUE(prop->AlreadyDynamic()) << "only the component";
    prop->SetEnabled(true);
    prop->gameObject()->SetActive(false);
    EXPECT_FALSE(prop->AlreadyDynamic());
    EXPECT_EQ(prop->gameObject()->GetComponent<engine::Rigidbody>(), nullptr);
    prop->gameObject()->SetActive(true);
    EXPECT_EQ(prop->transform()->position(), Vector3(2, 0.5f, 3));
    EXPECT_EQ(prop->transform()->rotation(), engine::Quat::Identity());
    Frames(20);
    EXPECT_EQ(prop->transform()->position(), Vector3(2, 0.5f, 3)) << "standing again";
}

TEST_F(PropsTest, APoseIsCopiedByIndexWhereNamesAgreeElseByName) {
    auto tree = [](const char* root, std::vector<const char*> children) {
        auto* r = engine::GameObject::Create(root);
        for (const char* c : children) engine::GameObject::Create(c, r->transform());
        return r->transform();
    };
    engine::Transform* from = tree("From", {"Door", "Hood", "Trunk"});
    engine::Transform* to = tree("To", {"Hood", "Door", "Wheel"});
    from->Find("Door")->SetLocalPosition({1, 0, 0});
    from->Find("Hood")->SetLocalPosition({0, 2, 0});
    from->Find("Trunk")->SetLocalScale({3, 3, 3});
    from->SetLocalRotation(engine::Quat::Euler(0, 90, 0));
    Game::Utils::CopyTransforms(from, to);
    EXPECT_EQ(to->Find("Door")->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(to->Find("Hood")->localPosition(), Vector3(0, 2, 0));
    EXPECT_EQ(to->Find("Wheel")->localScale(), Vector3(1, 1, 1)) << "no partner: untouched";
    EXPECT_NEAR(to->localEulerAngles().y, 90, 1e-3f);
}

class ConverterTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        content::RegisterAll();  // the progress wipe's keys
        engine::GameObject::Create("Values")->AddComponent<Game::Economy::PlayerInfoManager>();
    }
    Game::SyncStoredData* Start(bool work = true) {
        auto* go = engine::GameObject::Create("Sync");
        go->SetActive(false);
        auto* sync = go->AddComponent<Game::SyncStoredData>();
        sync->work = work;
        sync->VersionKey = "v2";
        sync->MoneyExchangeRate = 0.5f;
        sync->ExpExchangeRate = 0.3f;
        auto* text = engine::GameObject::Create("Text")->AddComponent<engine::Text>();
        sync->debug = text;
        sync->Panel = engine::GameObject::Create("Panel");
        go->SetActive(true);
        Frame();
        return sync;
    }
    static int StoredInt(const std::string& key) { return Game::BaseProfile::ResolveValue<int>(key, -1); }
};

TEST_F(ConverterTest, AnOldSaveIsConvertedOnceAndShowsTheOutcome) {
    Game::Economy::PlayerInfoManager::SetMoney(1000);
    Game::Economy::PlayerInfoManager::SetExperience(333);
    Game::Economy::PlayerInfoManager::SetUpgradePoints(4);
    Game::BaseProfile::StoreValue(true, "Glock");
    Game::BaseProfile::StoreValue(true, "Ak74");
    Game::BaseProfile::StoreValue(7, "Health");  // a stat upgrade: wiped
    auto* sync = Start();
    EXPECT_EQ(sync->CurrentMoney(), 7000);
    EXPECT_EQ(sync->NewMoney(), 3500);
    EXPECT_EQ(sync->NewExp(), 99) << "333 x 0.3 truncated toward zero";
    EXPECT_EQ(sync->debug->text(), "old money 7000, new money 3500 \n old exp 333, new exp 99");
    EXPECT_EQ(engine::PreferenceStore::Default().GetString("VersionKey"), "v2");
    EXPECT_EQ(StoredInt("MoneyPlayerInfo"), 3500);
    EXPECT_EQ(StoredInt("UpgradePointsPlayerInfo"), 4);
    EXPECT_FALSE(Game::BaseProfile::ResolveValue<bool>("Glock", false)) << "the legacy flags are wiped";
    EXPECT_TRUE(sync->Panel->activeSelf());
    Run(5.1f);
    EXPECT_FALSE(sync->Panel->activeSelf()) << "hidden 5 s later";
    // A second start changes nothing.
    Game::Economy::PlayerInfoManager::SetMoney(10);
    auto* again = Start();
    EXPECT_EQ(again->debug->text(), "User already have version actual key");
    EXPECT_EQ(Game::Economy::PlayerInfoManager::Money(), 10);
}

TEST_F(ConverterTest, ALoweredBalanceIsStoredBeforeTheSaveIsMarked) {
    // Money and experience only store a large enough gain on their own; the conversion lowers
    // them, and a crash right after it must not find the wiped save marked with the old values.
    Game::Economy::PlayerInfoManager::SetMoney(1000);
    Game::Economy::PlayerInfoManager::SetExperience(1500);
    auto* sync = Start();
    EXPECT_EQ(sync->NewMoney(), 500);
    EXPECT_EQ(sync->NewExp(), 450);
    EXPECT_EQ(StoredInt("MoneyPlayerInfo"), 500);
    EXPECT_EQ(StoredInt("ExperiencePlayerInfo"), 450);
    EXPECT_EQ(engine::PreferenceStore::Default().GetString("VersionKey"), "v2");
}

TEST_F(ConverterTest, AFreshProfileIsMarkedSoLaterProgressIsNeverConverted) {
    auto* sync = Start();
    EXPECT_EQ(sync->debug->text(), "");
    EXPECT_EQ(engine::PreferenceStore::Default().GetString("VersionKey"), "v2") << "marked though nothing converted";
    Game::Economy::PlayerInfoManager::SetMoney(5000);
    auto* later = Start();
    EXPECT_EQ(later->debug->text(), "User already have version actual key");
    EXPECT_EQ(Game::Economy::PlayerInfoManager::Money(), 5000) << "progress kept";
}

TEST_F(ConverterTest, ConversionIsComputedWideAndKeptInRange) {
    struct Case {
        std::int64_t value;
        float rate;
        int result;
    };
    for (const Case& c : std::vector<Case>{{7, 0.5f, 3}, {-7, 0.5f, -3}, {3000000000LL, 1.0f, 2147483647},
                                           {2147000000, 2.0f, 2147483647}, {100, 0.0f, 0}})
        EXPECT_EQ(Game::SyncStoredData::Convert(c.value, c.rate), c.result) << c.value << " x " << c.rate;
    auto* idle = Start(false);
    EXPECT_TRUE(idle->Panel->activeSelf());
    Run(6);
    EXPECT_TRUE(idle->Panel->activeSelf()) << "without work nothing runs";
    EXPECT_FALSE(engine::PreferenceStore::Default().HasKey("VersionKey"));
}

}  // namespace
}  // namespace sound_test
