// Quality presets: what they store, how the Game scene applies them behind the waiting panel, the
// settings widgets, and the first-run benchmark from the menu and back.

#include <map>
#include <optional>

#include "engine/platform/AppInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/PerformanceDetecting.h"
#include "game/core/QualityManager.h"
#include "game/core/SystemSettingsList.h"
#include "game/ui/MenuPanelManager.h"
#include "tests/support/GameTest.h"

namespace {

using Game::QualityLvls;
using Game::QualityManager;

// Stored settings are keyed by the enum member's own name, so renaming a member also moves its
// stored value to a new key.
std::string Key(Game::SystemSettingsList k) { return std::string(engine::ToString(k)); }
// A missing key gives -1, a value no preset stores, so a setting that was never written cannot
// pass for a real level or distance.
int StoredInt(Game::SystemSettingsList k) { return Game::BaseProfile::ResolveValue<int>(Key(k), -1); }
bool Detected() { return Game::BaseProfile::ResolveValue<bool>(Key(Game::SystemSettingsList::PerformanceDetected), false); }

// The tests share the stored profile, the static engine settings and the static QualityManager.
// They write a preset, step frames by hand and then compare what is stored with what the engine
// and the camera use, because the two may differ until the Game scene applies the preset.
class QualityTest : public skyline_test::PlayTest {
protected:
    // Memory size and time scale are static engine state that would reach the next test: the
    // small-memory case, for one, leaves 512 behind. Both are put back before the base class takes
    // the world down.
    void TearDown() override {
        engine::AppInfo::SetSystemMemorySize(0);
        engine::Time::SetTimeScale(1);
        PlayTest::TearDown();
    }
    static std::string ActiveScene() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    // Checks the engine's side of a preset: level, camera and fog must agree. ASSERT_NE returns
    // from this helper only, so with no main camera the calling test records a failure but carries
    // on with its next line.
    static void ExpectApplied(int level, int farClip) {
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), level);
        ASSERT_NE(engine::Camera::main(), nullptr);
        EXPECT_EQ(engine::Camera::main()->farClipPlane, static_cast<float>(farClip));
        const auto& fog = engine::RenderSettings::Current();
        // The lowest preset turns the fog off, so its distances are not looked at; every other
        // level needs linear fog that ends exactly at the far clip.
        if (level == QualityManager::LowQualityLevelIndex) {
            EXPECT_FALSE(fog.fog);
        } else {
            EXPECT_TRUE(fog.fog);
            EXPECT_EQ(fog.fogMode, engine::FogMode::Linear);
            EXPECT_EQ(fog.fogEndDistance, static_cast<float>(farClip));
            // The division is done on integers before the cast: 450 / 4 gives 112, not 112.5, and
            // 650 / 4 gives 162.
            EXPECT_EQ(fog.fogStartDistance, static_cast<float>(farClip / 4));
        }
    }
};

TEST_F(QualityTest, PresetsStoreTheirLevelFarClipAndReadBack) {
    struct Case {
        int asked, level, farClip;
        QualityLvls read;
    };
    // 6 to 9 are the four presets. 5 and 10 lie just outside on either side, and both must fall
    // back to level 6 with a far clip of 50.
    for (const Case& c : std::vector<Case>{{5, 6, 50, QualityLvls::Low},
                                           {6, 6, 50, QualityLvls::Low},
                                           {7, 7, 250, QualityLvls::Mid},
                                           {8, 8, 450, QualityLvls::High},
                                           {9, 9, 650, QualityLvls::Ultra},
                                           {10, 6, 50, QualityLvls::Low}}) {
        // The second argument is the "at once" switch. With false only the profile changes, which
        // is why this test needs neither a camera nor a waiting panel.
        QualityManager::ChangeQuality(c.asked, false);
        EXPECT_EQ(StoredInt(Game::SystemSettingsList::QualityLevel), c.level) << c.asked;
        EXPECT_EQ(StoredInt(Game::SystemSettingsList::FarClipPlane), c.farClip) << c.asked;
        EXPECT_EQ(QualityManager::QualityLvl(), c.read) << c.asked;
        // The enum form gives the same, and without "at once" the engine keeps its level.
        QualityManager::ChangeQuality(c.read, false);
        EXPECT_EQ(StoredInt(Game::SystemSettingsList::QualityLevel), c.level) << c.asked;
        // 6 is the level the engine holds before any preset is applied, so even after storing 9 it
        // must still be 6 here.
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 6);
    }
    // A stored level outside the presets reads as Low.
    Game::BaseProfile::StoreValue(5, Key(Game::SystemSettingsList::QualityLevel));
    // The 5 was written straight into the profile, past the fallback in ChangeQuality, so this
    // covers the reading side by itself.
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Low);

    int raised = 0;
    // The event is static and the handler holds a reference to a local variable, so it has to be
    // removed before the test returns; a later raise would otherwise write to a dead stack slot.
    auto token = QualityManager::updateQuality.Add([&] { ++raised; });
    QualityManager::ChangeQuality(QualityLvls::High, false);
    QualityManager::ChangeCameraCliping(300.7f);
    QualityManager::updateQuality.Remove(token);
    EXPECT_EQ(raised, 1);  // presets raise it; the view distance alone does not
    // The distance is stored as an integer with the fraction cut off: 300.7 becomes 300. It also
    // replaces the 450 that the High preset stored just before.
    EXPECT_EQ(QualityManager::FarClipPlane(), 300);
}

// Both counts start at 5 and are held to a minimum of 3 and a maximum of 10.
TEST_F(QualityTest, TrafficLimitsAreStoredClampedAndLowPinsThemAtTheMinimum) {
    EXPECT_EQ(QualityManager::CountVehicles(), 5);
    EXPECT_EQ(QualityManager::CountPedestrians(), 5);
    // 15 is cut to 10 and 1 is raised to 3, so one call tests each end of the range.
    QualityManager::SetCountVehicles(15);
    QualityManager::SetCountPedestrians(1);
    EXPECT_EQ(QualityManager::CountVehicles(), 10);
    EXPECT_EQ(QualityManager::CountPedestrians(), 3);
    // Lifts the pedestrians off the minimum first; otherwise the 3 expected after Low would prove
    // nothing.
    QualityManager::SetCountPedestrians(8);
    QualityManager::ChangeQuality(QualityLvls::Low, false);
    EXPECT_EQ(QualityManager::CountVehicles(), 3);
    EXPECT_EQ(QualityManager::CountPedestrians(), 3);
    // Low overwrites the stored counts instead of masking them, so going back to High does not
    // bring the earlier 10 and 8 back.
    QualityManager::ChangeQuality(QualityLvls::High, false);
    EXPECT_EQ(QualityManager::CountVehicles(), 3);
    EXPECT_EQ(QualityManager::CountPedestrians(), 3);
}

TEST_F(QualityTest, AChangeAtOnceWithoutWaitingPanelOrCameraLogsAndStores) {
    // With no panel to wait behind, the request is logged as an error. The preset is stored all
    // the same, while the engine's level stays at 6 however many of the next frames pass.
    QualityManager::SetQuality(8, 450, true);
    EXPECT_GT(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::High);
    Frames(3);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 6);
    // With a panel but no camera the switch still happens; the far clip is reported missing.
    auto* waiting = engine::GameObject::Create("Waiting")->AddComponent<Game::WaitingPanelController>();
    // The first half has already logged errors, so the second half must be measured against this
    // count, not against zero.
    const int errors = log.Count(engine::LogLevel::Error);
    QualityManager::SetQuality(9, 650, true);
    Frames(3);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 9);
    EXPECT_GT(log.Count(engine::LogLevel::Error), errors);
    // Three frames are enough for the level to switch but not for the panel to finish, so it is
    // still waiting.
    EXPECT_TRUE(waiting->Waiting());
}

TEST_F(QualityTest, GameStartAppliesTheStoredPresetAfterTheWaitingPanelAndPauseSettingsChangeIt) {
    // Stored before the scene loads and not applied at once: the scene's own start has to pick it
    // up.
    QualityManager::ChangeQuality(QualityLvls::High, false);
    engine::SceneManager::LoadScene("Game");
    auto* waiting = Game::WaitingPanelController::Instance();
    ASSERT_NE(waiting, nullptr);
    engine::GameObject* panel = waiting->PanelWaiting.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform()->parent()->gameObject(), engine::GameObject::Find("UI/Canvas"));
    // The first frame starts it; level, fog and camera stay until the second end of frame.
    Frame();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 6);
    // 1500 is the far clip the camera has before the preset reaches it, so it shows that the
    // change has not come early.
    EXPECT_EQ(engine::Camera::main()->farClipPlane, 1500);
    Frame();
    ExpectApplied(8, 450);
    // Ten frames from the start the panel goes.
    Frames(7);
    // Nine frames have run by now, 1 + 1 + 7, and the panel must still be up. The next two make
    // eleven, past its ten.
    EXPECT_TRUE(panel->activeSelf());
    Frames(2);
    EXPECT_FALSE(panel->activeSelf());

    Frames(20);
    Tap("UI/Canvas/Game/PauseButton");
    Tap("UI/Canvas/Pause/Settings");
    Tap("UI/Canvas/SettingsPanel/Presets/QualityUltra");
    // A preset chosen from the pause settings takes the same delayed way as the one at the start,
    // so it too is checked after two frames.
    Frames(2);
    ExpectApplied(9, 650);
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Ultra);
    engine::GameObject* settings = engine::GameObject::Find("UI/Canvas/SettingsPanel");
    ASSERT_NE(settings, nullptr);
    // Both marks are checked, as choosing Ultra must also clear the mark of the High preset that
    // was active until now.
    EXPECT_TRUE(settings->transform()->Find("Presets/QualityUltra/On")->gameObject()->activeSelf());
    EXPECT_FALSE(settings->transform()->Find("Presets/QualityHigh/On")->gameObject()->activeSelf());
    // The view distance applies at once here.
    auto* slider = engine::FindObjectOfType<Game::QualitySlider>();
    ASSERT_TRUE(slider && slider->slider());
    // Choosing a preset moves the slider as well, so it shows Ultra's 650 before it is dragged.
    EXPECT_EQ(slider->slider()->value(), 650);
    // No frame is stepped between this call and the checks: camera, fog and stored value must all
    // have changed by the time it returns. The fog starts at 300 / 4 = 75.
    slider->slider()->SetValue(300);
    EXPECT_EQ(engine::Camera::main()->farClipPlane, 300);
    EXPECT_EQ(engine::RenderSettings::Current().fogStartDistance, 75);
    EXPECT_EQ(QualityManager::FarClipPlane(), 300);
}

TEST_F(QualityTest, MenuSettingsStoreForTheNextStartAndOutliveTheirScene) {
    engine::SceneManager::LoadScene("Menu");
    Frames(3);
    Tap("UI/Canvas/MainPanel/Settings");
    // The button that clears the preferences exists in development builds only; comparing two
    // booleans checks both kinds of build with one line.
    EXPECT_EQ(engine::AppInfo::IsDevelopmentBuild(), engine::GameObject::Find("UI/Canvas/SettingsPanel/ClearPrefs") != nullptr);
    Tap("UI/Canvas/SettingsPanel/Presets/QualityMid");
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Mid);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 6);  // waits for the Game start
    auto* slider = engine::FindObjectOfType<Game::QualitySlider>();
    ASSERT_TRUE(slider && slider->slider());
    EXPECT_EQ(slider->slider()->minValue(), 100);
    EXPECT_EQ(slider->slider()->maxValue(), 650);
    // 250 is the distance of the Mid preset just tapped, and it lies inside the slider's range of
    // 100 to 650.
    EXPECT_EQ(slider->slider()->value(), 250);
    // Moved after the preset, so the distance stored last is 400, with the fraction cut off, while
    // the level stays at Mid.
    slider->slider()->SetValue(400.6f);
    EXPECT_EQ(QualityManager::FarClipPlane(), 400);

    // The menu's slider is gone when the Game start raises the change; nothing reaches it.
    engine::SceneManager::LoadScene("Game");
    Frames(3);
    // Level 7 comes from the preset and 400 from the slider. The start applies the two stored
    // values separately and does not put Mid's own 250 back.
    ExpectApplied(7, 400);
}

// A test that ends on its own after a few steps with a fixed result.
class FixedTest : public Game::PerformanceTest {
public:
    // The score handed to the listeners when the countdown ends.
    float Gives = 0;
    // The number of fixed steps after Init before the score is reported. At 0 the countdown never
    // passes through the reporting step, so the test would not end by itself.
    int Steps = 1;
    // Counts the starts, so a test can tell a group that never ran from one that did.
    int inits = 0;
    // Starts the countdown afresh, so the same object can be run again after it has ended.
    void Init() override {
        ++inits;
        left = Steps;
        IsEnd = false;
    }
    // Stopping from outside disarms the countdown without reporting a score.
    void EndTesting() override { left = -1; }

protected:
    void FixedUpdate() override {
        // Reports exactly once. With Steps at 2, left goes 2, 1, 0 and the event is raised on the
        // second step; from then on the first condition fails and nothing is counted down.
        if (left > 0 && --left == 0) CallEndTestingEvent(Gives, this);
    }

private:
    // Not positive until Init runs, so fixed steps that pass before the start do nothing.
    int left = -1;
};

TEST_F(QualityTest, BenchmarkGroupsStopBelowTheThresholdAndShowProgress) {
    struct Case {
        float first, second;
        bool secondRuns;
    };
    // The threshold lies between the two first scores: 40 ends the benchmark after its first
    // group, 60 lets the second group run.
    for (const Case& c : std::vector<Case>{{40, 80, false}, {60, 80, true}}) {
        // Clears the previous case's objects, so its tests and its benchmark do not run on beside
        // the new ones.
        engine::World::Reset();
        auto* a = engine::GameObject::Create("A")->AddComponent<FixedTest>();
        a->DetectingTime = 5;
        a->Gives = c.first;
        a->Steps = 2;
        auto* uncounted = engine::GameObject::Create("B")->AddComponent<FixedTest>();
        uncounted->DetectingTime = 2;
        // This test still takes its turn in the group, but its score must appear neither in the
        // results nor in the average.
        uncounted->IsNotReturnResults = true;
        uncounted->Steps = 3;
        auto* second = engine::GameObject::Create("C")->AddComponent<FixedTest>();
        second->DetectingTime = 3;
        second->Gives = c.second;
        auto* d = engine::GameObject::Create("Bench")->AddComponent<Game::PerformanceDetecting>();
        d->TestGroups = {{"first", {engine::Ptr<Game::PerformanceTest>(a), engine::Ptr<Game::PerformanceTest>(uncounted)}},
                         {"second", {engine::Ptr<Game::PerformanceTest>(second)}}};
        d->IsDebug = true;
        Frame();
        EXPECT_EQ(d->ExpectedDuration(), 10);  // 5 for the first group, 5 again for the second
        EXPECT_EQ(a->inits, 1);
        Frames(5);
        EXPECT_EQ(second->inits, c.secondRuns ? 1 : 0) << c.first;
        EXPECT_TRUE(d->Concluded());
        EXPECT_EQ(d->TestResults().size(), c.secondRuns ? 2u : 1u);
        EXPECT_EQ(d->TestResults().count(uncounted), 0u);
        // For 60 and 80 the average is 70. For 40 it is the first score alone, since the skipped
        // group adds neither a score nor a share in the divisor.
        EXPECT_EQ(d->Average(), c.secondRuns ? (c.first + c.second) / 2 : c.first);
        EXPECT_TRUE(Detected());
        // The overlay: the three lines, each in black under white.
        int results = 0;
        // rfind with position 0 matches only at the very start of the text. The result line is
        // drawn once in black and once in white, so it must be found twice.
        for (const auto& r : engine::GUI::DrawLog())
            if (r.text.rfind("Result: ", 0) == 0) ++results;
        EXPECT_EQ(results, 2);
    }
}

TEST_F(QualityTest, BenchmarkProgressCountsThePhysicsSteps) {
    auto* t = engine::GameObject::Create("A")->AddComponent<FixedTest>();
    t->DetectingTime = 1;
    t->Gives = 90;
    // Far more steps than fit into the one second of DetectingTime, so the test never ends by
    // itself and the progress has to come from the elapsed time.
    t->Steps = 1000;
    auto* ui = engine::GameObject::Create("Bar");
    auto* bar = ui->AddComponent<engine::Slider>();
    auto* text = engine::GameObject::Create("Text")->AddComponent<engine::Text>();
    auto* d = engine::GameObject::Create("Bench")->AddComponent<Game::PerformanceDetecting>();
    d->TestGroups = {{"only", {engine::Ptr<Game::PerformanceTest>(t)}}};
    d->ProgressBar = bar;
    d->ProgressText = text;
    Frames(26);  // 0.52 s of 1
    // The time is a sum of float steps that may land just under 0.52. Cutting the fraction off
    // then gives 51, so both texts are accepted.
    EXPECT_TRUE(text->text() == "51%" || text->text() == "52%") << text->text();  // truncated
    EXPECT_NEAR(bar->value(), 0.52f, 1e-4f);
    EXPECT_EQ(bar->maxValue(), 1);
    // 51 frames make 1.02 s, just past the duration: the text must stop at 100% and the bar's
    // object must be switched off.
    Frames(25);
    EXPECT_EQ(text->text(), "100%");
    EXPECT_FALSE(ui->activeSelf());
}

TEST_F(QualityTest, InstantiateTestSpreadsItsCopiesOverTheStepsAndKeepsTheNewest) {
    // An empty builder is enough, as only the creation matters. The second name in the list below
    // is never registered, so choosing it is what makes a copy fail.
    engine::Templates::Register("BenchProp", [](engine::GameObject&) {});
    auto* point = engine::GameObject::Create("Point");
    point->transform()->SetPosition({1, 2, 3});
    auto* t = engine::GameObject::Create("Spawn")->AddComponent<Game::InstantiateTest>();
    t->DetectingTime = 1;
    t->InstantiateObjectsCount = 100;  // one per 0.01 s: two per 0.02 s step
    t->MaxObjectOnScene = 20;
    t->InstantiateObjects = {"BenchProp", "NoSuchTemplate"};
    t->InstantiatePoints = {point->transform()};
    // Empty until the event is raised, which keeps "no report yet" apart from a reported score of
    // zero.
    std::optional<float> reported;
    t->EndTestingEvent.Add([&](float r, Game::PerformanceTest*) { reported = r; });
    t->Init();
    // The copies per fixed step: 100 in one second is one every 0.01 s, so two for each step of
    // 0.02 s.
    EXPECT_EQ(t->Counter(), 2);
    Frame();  // the first interval is not spent yet
    EXPECT_EQ(t->Count(), 0);
    Frames(10);
    // Ten further steps of two copies each. The opening step added none, so the count is 20 and
    // not 22.
    EXPECT_EQ(t->Count(), 20);
    Frames(60);
    ASSERT_TRUE(reported.has_value());
    // The steps run past the end of the test, yet the count stops at the number asked for.
    EXPECT_EQ(t->Count(), 100);
    // The cap is on the copies alive at one time, not on those created: 100 were made, but at most
    // 20 may remain.
    EXPECT_LE(t->OnScene(), 20u);
    // Every failed copy (the unknown template) costs ten points.
    EXPECT_LT(*reported, 0);
    EXPECT_EQ(static_cast<int>(*reported) % 10, 0);
    EXPECT_TRUE(t->IsEnd);
}

TEST_F(QualityTest, FirstRunGoesMenuBenchmarkMenuAndTheNextStartStays) {
    std::vector<std::vector<float>> runs;
    for (int run = 0; run < 2; ++run) {
        // The first pass leaves the flag set, and with it set the menu would stay where it is
        // instead of going to the benchmark.
        Game::BaseProfile::ClearValue(Key(Game::SystemSettingsList::PerformanceDetected));
        // The same seed before each pass is what allows the scores of the two runs to be compared
        // for exact equality at the end.
        engine::Random::InitState(777);
        engine::SceneManager::LoadScene("Menu");
        ASSERT_TRUE(Until([] { return ActiveScene() == "PerformanceDetecting"; }, 10));
        auto* detecting = engine::FindObjectOfType<Game::PerformanceDetecting>();
        ASSERT_NE(detecting, nullptr);
        // The durations can be changed only while the testing has not begun; this makes sure the
        // scene was caught in time.
        ASSERT_FALSE(detecting->StartTesting());
        // Shorter runs than the game's; the same steps.
        std::vector<float> results;
        for (auto* test : engine::FindObjectsOfType<Game::PerformanceTest>()) {
            test->DetectingTime = 1;
            // The handler writes to a vector that lives for this pass only. The wait for the menu
            // below comes before the vector goes out of scope, so the benchmark scene has been
            // left by then.
            test->EndTestingEvent.Add([&results](float r, Game::PerformanceTest* t) {
                if (!t->IsNotReturnResults) results.push_back(r);
            });
        }
        ASSERT_TRUE(Until([] { return ActiveScene() == "Menu"; }, 400));
        EXPECT_TRUE(Detected());
        EXPECT_EQ(results.size(), 2u);  // both frame-rate tests; the creation test is not counted
        runs.push_back(results);
        Frames(2);
        auto* menu = engine::FindObjectOfType<Game::MenuPanelManager>();
        ASSERT_TRUE(menu && menu->GetCurrentPanel());
        EXPECT_EQ(menu->GetCurrentPanel()->gameObject()->name(), "MainPanel");
    }
    // Scores and their order must match exactly, with no tolerance: the benchmark runs on stepped
    // time, so equal seeds must give equal results.
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_GT(runs[0][0], 50);
    // The flag is set: the menu stays.
    engine::SceneManager::LoadScene("Menu");
    Frames(10);
    EXPECT_EQ(ActiveScene(), "Menu");
}

// The frame-rate test counts its last frame too: MaxFps frames a second give 100, half as many 50.
TEST_F(QualityTest, TheFrameRateTestCountsItsLastFrame) {
    struct Case {
        float maxFps;
        float result;
    };
    // Every frame lasts 0.25 s, so the measured rate is 4 a second: 4 of 4 scores 100 and 4 of 8
    // scores 50. If the last frame were left out, 3 of 4 would give 75.
    for (const Case c : {Case{4, 100}, Case{8, 50}}) {
        SCOPED_TRACE(c.maxFps);
        auto* fps = engine::GameObject::Create("Fps")->AddComponent<Game::FpsTest>();
        fps->DetectingTime = 1;
        fps->MaxFps = c.maxFps;
        std::vector<float> reported;
        fps->EndTestingEvent.Add([&reported](float r, Game::PerformanceTest*) { reported.push_back(r); });
        fps->Init();
        Frames(6, 0.25f);  // 4 frames a second, exact in binary: the countdown ends on the 4th
        // Two frames more than needed were run. Comparing the whole list therefore checks the
        // score and also that it was reported only once.
        EXPECT_EQ(reported, std::vector<float>{c.result});
        EXPECT_FLOAT_EQ(fps->Result, c.result);
        // The frame after the destruction lets the object go before the next case creates its own.
        engine::Destroy(fps->gameObject());
        Frame();
    }
}

TEST_F(QualityTest, ASmallMemoryConcludesTheBenchmarkAtOnce) {
    Game::BaseProfile::ClearValue(Key(Game::SystemSettingsList::PerformanceDetected));
    // Has to be set before the scene gets its first frame, in which the benchmark looks at the
    // memory and concludes.
    engine::AppInfo::SetSystemMemorySize(512);
    engine::SceneManager::LoadScene("PerformanceDetecting");
    // These are Ptr handles and not raw pointers because the frame below may already unload the
    // scene; a handle to a destroyed object then tests false instead of dangling.
    engine::Ptr<Game::PerformanceDetecting> detecting(engine::FindObjectOfType<Game::PerformanceDetecting>());
    ASSERT_TRUE(detecting);
    engine::Ptr<engine::Text> memory(detecting->Test);
    engine::Ptr<Game::FpsTest> fps(engine::FindObjectOfType<Game::FpsTest>());
    Frame();
    EXPECT_TRUE(Detected());
    if (detecting) {  // it may have gone with its scene already
        EXPECT_TRUE(detecting->Concluded());
        // Concluding this way sets the flag without running a single test, so there are no scores.
        EXPECT_TRUE(detecting->TestResults().empty());
    }
    if (memory) {
        EXPECT_EQ(memory->text(), "512 MB");
    }
    if (fps) {
        EXPECT_EQ(fps->Frames(), 0);  // never started
    }
    EXPECT_TRUE(Until([] { return ActiveScene() == "Menu"; }, 10));
}

}  // namespace
