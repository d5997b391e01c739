/*
 * Runs groups of benchmark tests one after the other, records their scores and then loads the main
 * menu. Start checks memory, sizes the progress bar and opens group 0; StartGroup subscribes to
 * the tests and calls their Init, the tests run on their own Update or FixedUpdate, and each
 * reports back through EndTestingEvent to OnTestEnded, which opens the next group. Conclude closes
 * the run when the groups are used up, memory is too low or the average drops below the threshold.
 * The progress bar follows the clock alone, not the tests.
 */
#include "game/core/PerformanceDetecting.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/platform/AppInfo.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Gui.h"
#include "game/bridge/Analytics.h"
#include "game/core/BaseProfile.h"
#include "game/core/SystemSettingsList.h"

namespace Game {

namespace {
void StoreDetected() { BaseProfile::StoreValue(true, std::string(engine::ToString(SystemSettingsList::PerformanceDetected))); }
}  // namespace

// IsEnd is set before the event goes out because OnTestEnded reads it on all tests of the group,
// this one included; the other way round, the last test to finish would still look unfinished and
// the next group would not start.
void PerformanceTest::CallEndTestingEvent(float result, PerformanceTest* test) {
    IsEnd = true;
    EndTestingEvent.Invoke(result, test);
}

// ---------------------------------------------------------------- frame rate

void FpsTest::Init() {
    IsEnd = false;
    running = true;
    timer = DetectingTime;
    frames = 0;
}

void FpsTest::Update() {
    if (!running) return;
    // The last frame counts as well: MaxFps frames a second give 100.
    ++frames;
    timer -= engine::Time::deltaTime();
    if (timer <= 0) {
        running = false;
        // With DetectingTime 5 and MaxFps 58, 145 frames give 145 / 5 * 100 / 58 = 50. A zero
        // DetectingTime gives 0 instead of a division by zero.
        Result = DetectingTime > 0 ? static_cast<float>(frames) / DetectingTime * 100.0f / MaxFps : 0;
        CallEndTestingEvent(Result, this);
    }
}

// ---------------------------------------------------------------- object creation

void InstantiateTest::Init() {
    IsEnd = false;
    running = true;
    count = 0;
    const float interval = InstantiateObjectsCount > 0 ? DetectingTime / InstantiateObjectsCount : DetectingTime;
    timer = interval;
    const float step = engine::Time::fixedDeltaTime();
    // The counter exceeds 1 only when copies are due faster than physics steps: 500 objects in 5
    // seconds make the interval 0.01, so a step of 0.02 gives 2. FixedUpdate drops the fraction,
    // so 1.5 still makes one copy a step.
    counter = interval < step && interval > 0 ? step / interval : 1;
}

void InstantiateTest::FixedUpdate() {
    if (!running) return;
    // Once the first interval is spent every step makes Counter copies: the timer is not reset,
    // so the copies spread over the test only through Counter.
    if (timer <= 0) {
        const int n = std::max(1, static_cast<int>(counter));
        for (int i = 0; i < n && static_cast<float>(count) < InstantiateObjectsCount; ++i) MakeOne();
    }
    timer -= engine::Time::fixedDeltaTime();
    if (static_cast<float>(count) >= InstantiateObjectsCount) {
        running = false;
        engine::Debug::Log(gameObject()->name() + " " + std::to_string(Result));
        CallEndTestingEvent(Result, this);
    }
}

void InstantiateTest::MakeOne() {
    // Failed attempts count too, so the test still reaches InstantiateObjectsCount and ends when
    // templates or points are missing.
    ++count;
    engine::GameObject* copy = nullptr;
    if (!InstantiateObjects.empty() && !InstantiatePoints.empty()) {
        const std::string& name = InstantiateObjects[engine::Random::Range(0, static_cast<int>(InstantiateObjects.size()))];
        engine::Transform* at = InstantiatePoints[engine::Random::Range(0, static_cast<int>(InstantiatePoints.size()))].get();
        if (at) copy = engine::Instantiate(name, at->position(), at->rotation());
    }
    if (!copy) {
        Result -= 10;
        return;
    }
    copy->SetName(std::to_string(count));
    made.emplace_back(copy);
    // At the default limit of 20 the 21st copy pushes out the first. The entry is erased even when
    // its object has already gone, so dead handles do not hold a place at the front.
    if (static_cast<float>(made.size()) > MaxObjectOnScene) {
        if (auto* oldest = made.front().get()) engine::Destroy(oldest);
        made.erase(made.begin());
    }
}

void InstantiateTest::OnDestroy() {
    for (auto& go : made)
        if (go) engine::Destroy(go.get());
    made.clear();
}

// ---------------------------------------------------------------- the run

float PerformanceDetecting::Average() const {
    if (testResults.empty()) return 0;
    float sum = 0;
    for (const auto& [test, result] : testResults) sum += result;
    return sum / static_cast<float>(testResults.size());
}

void PerformanceDetecting::Start() {
    startTesting = true;
    const int memory = engine::AppInfo::SystemMemorySize();
    memoryText = std::to_string(memory) + " MB";
    if (auto* text = Test.get()) text->SetText(memoryText);
    // Too little memory ends the run before any test; detectingMax is still 0 then, which keeps
    // FixedUpdate from touching the bar.
    if (static_cast<float>(memory) < MinRam) {
        Conclude();
        return;
    }
    // The progress bar's span: every group takes as long as its longest test, and never less
    // than the longest one before it.
    float m = 0;
    if (!TestGroups.empty() && !TestGroups[0].PerformanceTests.empty() && TestGroups[0].PerformanceTests[0])
        m = TestGroups[0].PerformanceTests[0]->DetectingTime;
    float total = 0;
    for (const auto& group : TestGroups) {
        for (const auto& test : group.PerformanceTests)
            if (test) m = std::max(m, test->DetectingTime);
        // m carries over between groups: longest tests of 5 and then 3 seconds add 5 + 5 = 10.
        total += m;
    }
    detectingMax = total;
    detectingTime = total;
    if (auto* bar = ProgressBar.get()) {
        bar->SetMaxValue(total);
        bar->SetValueWithoutNotify(0);
    }
    StartGroup(0);
}

void PerformanceDetecting::StartGroup(int group) {
    // index moves even past the last group; OnTestEnded checks it before indexing TestGroups.
    index = group;
    if (group >= static_cast<int>(TestGroups.size()) || BelowThreshold()) {
        Conclude();
        return;
    }
    for (const auto& test : TestGroups[static_cast<std::size_t>(group)].PerformanceTests) {
        if (!test) continue;
        test->EndTestingEvent.Add({this, &PerformanceDetecting::OnTestEnded});
        test->Init();
    }
}

void PerformanceDetecting::OnTestEnded(float result, PerformanceTest* test) {
    if (concluded) return;
    test->EndTestingEvent.Remove(this, &PerformanceDetecting::OnTestEnded);
    // A test left out of the average is still waited for below.
    if (!test->IsNotReturnResults) testResults[test] = result;
    if (index >= static_cast<int>(TestGroups.size())) return;
    bool allEnded = true;
    for (const auto& t : TestGroups[static_cast<std::size_t>(index)].PerformanceTests)
        if (t && !t->IsEnd) allEnded = false;
    if (!allEnded && !BelowThreshold()) return;
    // The group is over (or the average fell): the others stop with it.
    for (const auto& t : TestGroups[static_cast<std::size_t>(index)].PerformanceTests)
        if (t && !t->IsEnd) {
            // Unsubscribed first, so that a test cut short cannot report into a later group.
            t->EndTestingEvent.Remove(this, &PerformanceDetecting::OnTestEnded);
            t->EndTesting();
        }
    // After a drop below the threshold this call concludes at once, since StartGroup tests the
    // average again.
    StartGroup(index + 1);
}

void PerformanceDetecting::FixedUpdate() {
    if (!startTesting || detectingMax <= 0) return;
    detectingTime -= engine::Time::fixedDeltaTime();
    auto* bar = ProgressBar.get();
    auto* text = ProgressText.get();
    if (detectingTime > 0) {
        // With 7.5 of 10 seconds left, done is 0.25: the bar stands at 2.5 and the text reads 25%.
        const float done = 1 - detectingTime / detectingMax;
        if (bar) bar->SetValueWithoutNotify(detectingMax * done);
        if (text) text->SetText(std::to_string(static_cast<int>(done * 100)) + "%");
    } else {
        if (text) text->SetText("100%");
        if (bar) {
            bar->SetValueWithoutNotify(detectingMax);
            bar->gameObject()->SetActive(false);
        }
    }
}

void PerformanceDetecting::Conclude() {
    if (concluded) return;
    concluded = true;
    StoreDetected();
    if (auto* panel = ResultPanel.get()) panel->SetActive(false);
    if (auto* loader = MainMenuLoader.get()) loader->Load();
}

void PerformanceDetecting::PlayAnyway() {
    if (auto* panel = ResultPanel.get()) panel->SetActive(false);
    Analytics::PlayOnSlowDevice();
    StoreDetected();
    if (auto* loader = MainMenuLoader.get()) loader->Load();
}

// Unlike PlayAnyway, this does not call StoreDetected, so the stored flag stays as it was.
void PerformanceDetecting::PlayBonusGame() {
    if (auto* panel = ResultPanel.get()) panel->SetActive(false);
    Analytics::PlayBonusGame();
    if (auto* loader = BonusGameLoader.get()) loader->Load();
}

void PerformanceDetecting::OnGUI() {
    if (!IsDebug) return;
    engine::GUI::Box(engine::Rect(15, 60, 500, 200), "");
    const std::string lines[3] = {"Result: " + engine::Format("{0}", Average()),
                                  "Test ended: " + std::to_string(testResults.size()), "RAM: " + memoryText};
    engine::GUIStyle shadow;
    shadow.fontSize = 62;
    shadow.normal.textColor = engine::Color::black();
    engine::GUIStyle front;
    front.fontSize = 60;
    front.normal.textColor = engine::Color::white();
    for (int i = 0; i < 3; ++i) {
        const float y = 60.0f * static_cast<float>(i + 1);
        engine::GUI::Label(engine::Rect(17, y + 2, 500, 70), lines[i], shadow);
        engine::GUI::Label(engine::Rect(15, y, 500, 70), lines[i], front);
    }
}

}  // namespace Game
