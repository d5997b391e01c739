// The player's death sequence frame by frame on the yard with a death screen of its own: the
// fades counted in frames (also while paused), the respawn behind the black screen at the
// nearest point, the typed message, the second fade, the progress wipe and the scene change; one
// sequence per death; the police standing reset; the ragdoll a damage type calls for.

#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/LoadSceneController.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/factions/FactionsManager.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/PlayerDieManager.h"
#include "game/ui/MenuPanelManager.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Factions::Faction;
using Game::Factions::Relations;
using Game::Players::PlayerDieManager;
using skyline_test::Journal;

// What the sequence showed at the end of a frame.
struct Shot {
    float black = 0, black2 = 0;
    std::string text;
    bool panelOpen = false;
    bool alive = false;
};

class DeathTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        LoadYard([] {
            GameObject::Create("PlayerValues")->AddComponent<Game::Economy::PlayerInfoManager>();
            auto* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<RectTransform>();
            canvas->AddComponent<Canvas>();
            canvas->AddComponent<Game::MenuPanelManager>();
            auto* panel = GameObject::Create("Dead", canvas->transform());
            panel->AddComponent<RectTransform>();
            auto* animator = panel->AddComponent<Animator>();
            animator->SetRuntimeAnimatorController(AnimatorController::Load("MenuPanel"));
            animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
            panel->SetActive(false);
            for (const char* name : {"BlackScreen", "DeadMessage", "BlackScreen2"})
                GameObject::Create(name, panel->transform())->AddComponent<RectTransform>();
            panel->transform()->Find("BlackScreen")->gameObject()->AddComponent<Image>()->SetColor({0, 0, 0, 0});
            panel->transform()->Find("DeadMessage")->gameObject()->AddComponent<Text>();
            panel->transform()->Find("BlackScreen2")->gameObject()->AddComponent<Image>()->SetColor({0, 0, 0, 0});
            auto* reload = GameObject::Create("Reload")->AddComponent<Game::LoadSceneController>();
            reload->SceneToLoad = Game::Constants::Scenes::Menu;
            reload->Delay = 1000;  // asked for, never carried out within a test
        });
        deaths = PlayerDieManager::Instance();
        GameObject* panel = GameObject::Find("Canvas")->transform()->Find("Dead")->gameObject();
        deaths->Links.MenuManager = GameObject::Find("Canvas")->GetComponent<Game::MenuPanelManager>();
        deaths->Links.DeadPanel = panel->GetComponent<Animator>();
        deaths->Links.BlackScreen = panel->transform()->Find("BlackScreen")->GetComponent<Image>();
        deaths->Links.DeadMessageText = panel->transform()->Find("DeadMessage")->GetComponent<Text>();
        deaths->Links.BlackScreen2 = panel->transform()->Find("BlackScreen2")->GetComponent<Image>();
        deaths->LoadSceneController = GameObject::Find("Reload")->GetComponent<Game::LoadSceneController>();
        deaths->DeadMessage = "Dead";
        deaths->PlayerDiedEvent.Add([](float t) { Journal().push_back("died " + std::to_string(Time::frameCount()) + " " + Num(t)); });
        deaths->PlayerResurrectEvent.Add([](float) { Journal().push_back("resurrected " + std::to_string(Time::frameCount())); });
        Frames(30);  // standing
    }

    static std::string Num(float v) { return std::to_string(static_cast<int>(v * 100 + 0.5f)); }

    Shot Look() const {
        Shot s;
        s.black = deaths->Links.BlackScreen->color().a;
        s.black2 = deaths->Links.BlackScreen2->color().a;
        s.text = deaths->Links.DeadMessageText->text();
        s.panelOpen = deaths->Links.DeadPanel->gameObject()->activeInHierarchy();
        s.alive = !body->IsDead();
        return s;
    }
    // Steps frames until `done` (at most `limit`), keeping what each frame showed.
    std::vector<Shot> Run(int limit, float dt = 0.02f) {
        std::vector<Shot> shots;
        for (int i = 0; i < limit; ++i) {
            Frame(dt);
            shots.push_back(Look());
            if (!deaths->deadEventTriggered) break;
        }
        return shots;
    }
    static int FramesWhere(const std::vector<Shot>& shots, bool (*pred)(const Shot&)) {
        int n = 0;
        for (const Shot& s : shots) n += pred(s);
        return n;
    }

    PlayerDieManager* deaths = nullptr;
};

TEST_F(DeathTest, TheSequenceRunsFrameByFrameToTheWipeAndTheSceneChange) {
    Game::BaseProfile::StoreValue(3, "Health");  // a stat upgrade: progress the wipe deletes
    Game::BaseProfile::StoreValue(0.5f, "MusicVolume");
    const float diedAt = Time::time();
    body->Die();
    std::vector<Shot> shots = Run(400);
    ASSERT_FALSE(deaths->deadEventTriggered) << "the sequence ends";

    // The first fade: 0.1 a frame at the end of each frame from the frame after the death, ten
    // frames to black; the panel is open from that frame on.
    ASSERT_GE(shots.size(), 12u);
    EXPECT_FLOAT_EQ(shots[0].black, 0.1f);
    EXPECT_TRUE(shots[0].panelOpen);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(shots[static_cast<std::size_t>(i)].black, 0.1f * static_cast<float>(i + 1), 1e-5f) << i;
    EXPECT_EQ(FramesWhere(shots, [](const Shot& s) { return s.black < 0.999f; }), 9) << "black from the tenth frame";
    // The respawn behind the black screen, in the frame the fade reached black.
    EXPECT_FALSE(shots[8].alive);
    EXPECT_TRUE(shots[9].alive);
    const int deathFrame = Time::frameCount() - static_cast<int>(shots.size());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"died " + std::to_string(deathFrame) + " " + Num(diedAt),
                                                    "resurrected " + std::to_string(deathFrame + 10)}));

    // "Dead" typed a character every 0.2 s (10 frames) from the respawn.
    EXPECT_EQ(shots[9].text, "D");
    EXPECT_EQ(shots[18].text, "D");
    EXPECT_EQ(shots[19].text, "De");
    EXPECT_EQ(shots[39].text, "Dead");
    // After the last character's 0.2 s and WaitingTime's 1 s, the second fade: 0.2 a frame.
    const std::size_t fadeStart = 39 + 10 + 50;
    EXPECT_FLOAT_EQ(shots[fadeStart - 1].black2, 0);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(shots[fadeStart + static_cast<std::size_t>(i)].black2, 0.2f * static_cast<float>(i + 1), 1e-5f) << i;
    EXPECT_EQ(shots.size(), fadeStart + 5) << "the wipe and the load in the fifth frame of the second fade";

    // The wipe kept the device settings and asked for the scene change.
    EXPECT_EQ(Game::BaseProfile::ResolveValue("Health", -1), -1);
    EXPECT_FLOAT_EQ(Game::BaseProfile::ResolveValue("MusicVolume", 1.0f), 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(DeathTest, FadesStepByFrameAtAnyLevelAndWhilePausedWhileTypingWaitsForGameTime) {
    struct Case {
        float level, speed;
        int firstFadeFrames, secondFadeFrames;
    };
    for (const Case c : {Case{1, 0.1f, 10, 5}, Case{0.5f, 0.1f, 5, 5}, Case{1, 0.25f, 4, 2}, Case{1, 0.3f, 4, 2}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " speed " << c.speed);
        deaths->BlackScreenLevel = c.level;
        deaths->FadeSpeed = c.speed;
        deaths->DeadMessage = "";
        deaths->WaitingTime = 0.5f;
        deaths->Links.BlackScreen2->SetColor({0, 0, 0, 0});
        body->Die();
        Time::SetTimeScale(0);  // paused: the fades go on, the wait stands still
        std::vector<Shot> paused = Run(60);
        EXPECT_EQ(FramesWhere(paused, [](const Shot& s) { return s.alive; }), 60 - c.firstFadeFrames + 1);
        EXPECT_EQ(paused.back().black2, 0) << "the wait of game time stands still";
        EXPECT_TRUE(deaths->deadEventTriggered);
        Time::SetTimeScale(1);
        std::vector<Shot> rest = Run(100);
        EXPECT_EQ(FramesWhere(rest, [](const Shot& s) { return s.black2 == 0; }), 24) << "only WaitingTime: nothing typed";
        EXPECT_EQ(static_cast<int>(rest.size()) - 24, c.secondFadeFrames);
        EXPECT_FALSE(deaths->deadEventTriggered);
    }
}

TEST_F(DeathTest, TwoDeathsInOneFrameRunOneSequence) {
    int sequences = 0;
    deaths->PlayerDiedEvent.Add([&](float) { ++sequences; });
    body->Die();                 // on foot
    deaths->dieInCar = true;     // and at the wheel, in the same frame
    deaths->OnPlayerDie();
    deaths->OnPlayerDie();
    Frames(400);
    EXPECT_EQ(sequences, 1);
    EXPECT_EQ(Journal().size(), 2u) << "one death, one respawn";
    // A later death runs a sequence of its own.
    body->Die();
    Frames(5);
    EXPECT_EQ(sequences, 2);
}

TEST_F(DeathTest, TheMessageIsTypedByCharacterNotByByte) {
    deaths->DeadMessage = "你死了";
    body->Die();
    std::vector<Shot> shots = Run(400);
    std::vector<std::string> texts;
    for (const Shot& s : shots)
        if (texts.empty() || texts.back() != s.text) texts.push_back(s.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"", "你", "你死", "你死了"}));
}

TEST_F(DeathTest, TheRespawnPicksTheNearestPointTheFirstOfEqualOnes) {
    auto point = [&](const char* name, Vector3 at, float yaw) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
        return go;
    };
    deaths->RessurectPoints.clear();
    GameObject* far = point("Far", {0, 0, 50}, 0);
    GameObject* east = point("East", {10, 0, 0}, 90);
    GameObject* west = point("West", {-10, 0, 0}, 270);
    deaths->RessurectPoints = {far, east, west};
    EXPECT_EQ(deaths->NearestRessurectPoint({0, 0, 0}), east) << "tie: the one listed first";
    EXPECT_EQ(deaths->NearestRessurectPoint({-1, 0, 0}), west);
    EXPECT_EQ(deaths->NearestRessurectPoint({0, 0, 40}), far);

    body->transform()->SetPosition({-2, 0, 3});
    Frames(2);
    auto* values = Game::Economy::PlayerInfoManager::Instance();
    values->SetInfoValue(Game::Economy::PlayerInfoType::Money, 250);
    std::vector<int> shown;
    values->AddOnValueChangedEvent(Game::Economy::PlayerInfoType::Money, nullptr, [&](int v) { shown.push_back(v); });
    body->Die();
    Frames(12);
    EXPECT_FALSE(body->IsDead());
    EXPECT_NEAR(Vec3::Distance(body->transform()->position(), west->transform()->position()), 0, 0.2f);
    EXPECT_NEAR(Quat::EulerAngles(body->transform()->rotation()).y, 270, 0.5f);
    auto* guard = body->GetComponent<Game::Players::DontGoThroughThings>();
    // The guard follows the body from the respawn point: the jump was no pass through a wall.
    EXPECT_LT(Vec3::Distance(guard->previousPosition, west->transform()->position() + guard->offset), 0.01f);
    EXPECT_FLOAT_EQ(body->Health.Current, body->Health.Max);
    EXPECT_EQ(shown, std::vector<int>{250}) << "the money written back, unchanged, tells its displays";
}

TEST_F(DeathTest, TheDeathResetsThePoliceAndItsFriendsToNeutral) {
    auto* factions = Game::Factions::FactionsManager::Instance();
    factions->NpcRelationsList = {{Faction::Police, Faction::Military, Relations::Friendly}};
    factions->ChangePlayerRelations(Faction::Police, Relations::Hostile);
    factions->ChangePlayerRelations(Faction::Military, Relations::Hostile);
    factions->ChangePlayerRelations(Faction::Gang, Relations::Hostile);
    ASSERT_EQ(factions->GetRelations(Faction::Police, Faction::Military), Relations::Friendly);
    body->Die();
    EXPECT_EQ(factions->GetPlayerRelations(Faction::Police), Relations::Neutral);
    EXPECT_EQ(factions->GetPlayerRelations(Faction::Military), Relations::Neutral);
    EXPECT_EQ(factions->GetPlayerRelations(Faction::Gang), Relations::Hostile) << "not a friend of the police";
}

TEST_F(DeathTest, TheKillingDamageTypeChoosesTheRagdoll) {
    Template special("SpecialTestRagdoll", [](GameObject& g) { g.AddComponent<Game::Ragdolls::RagdollStatus>(); });
    EXPECT_EQ(deaths->GetSpecificRagdoll(Game::Damage::DamageType::Explosion), nullptr) << "no entries";
    deaths->RagdolChangers = {{Game::Damage::DamageType::Water, &special},
                              {Game::Damage::DamageType::Explosion, &special},
                              {Game::Damage::DamageType::Explosion, nullptr}};
    EXPECT_EQ(deaths->GetSpecificRagdoll(Game::Damage::DamageType::Explosion), &special) << "the first that matches";
    EXPECT_EQ(deaths->GetSpecificRagdoll(Game::Damage::DamageType::Bullet), nullptr);
}

}  // namespace
}  // namespace player_test
