#pragma once
// The first-run benchmark: test groups run one after the other, the run stops early once the
// average result falls below ResultToMidQuality, and at the end the profile remembers that it ran
// and the menu comes back. The results choose no preset; they are kept for the debug overlay.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/core/LoadSceneController.h"

namespace Game {

// One measurement; it reports its result once through EndTestingEvent.
class PerformanceTest : public engine::Behaviour {
public:
    using CalcOfResults = engine::Event<float, PerformanceTest*>;

    float DetectingTime = 5;
    float Result = 0;
    bool IsEnd = false;
    // Its result is not counted in the average.
    bool IsNotReturnResults = false;
    CalcOfResults EndTestingEvent;

    virtual void Init() = 0;
    virtual float GetResult() { return Result; }
    virtual void EndTesting() = 0;
    void CallEndTestingEvent(float result, PerformanceTest* test);
};

// Frames over DetectingTime against MaxFps: 58 frames a second give 100.
class FpsTest : public PerformanceTest {
public:
    float MaxFps = 58;

    void Init() override;
    void EndTesting() override { running = false; }
    int Frames() const { return frames; }

protected:
    void Update() override;

private:
    bool running = false;
    float timer = 0;
    int frames = 0;
};

// Copies of random templates at random points, spread evenly over DetectingTime; the oldest go
// once more than MaxObjectOnScene stand. Each failed copy costs 10 points.
class InstantiateTest : public PerformanceTest {
public:
    std::vector<std::string> InstantiateObjects;  // template names
    std::vector<engine::Ptr<engine::Transform>> InstantiatePoints;
    float MaxObjectOnScene = 20;
    float InstantiateObjectsCount = 50;

    void Init() override;
    void EndTesting() override { running = false; }
    int Count() const { return count; }
    float Counter() const { return counter; }
    std::size_t OnScene() const { return made.size(); }

protected:
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void MakeOne();

    bool running = false;
    float timer = 0;
    float counter = 1;
    int count = 0;
    std::vector<engine::Ptr<engine::GameObject>> made;
};

class PerformanceDetecting : public engine::Behaviour {
public:
    struct TestGroup {
        std::string Name;
        std::vector<engine::Ptr<PerformanceTest>> PerformanceTests;
    };

    float ResultToMidQuality = 50;
    float MinRam = 600;  // MB
    std::vector<TestGroup> TestGroups;
    engine::Ptr<engine::GameObject> ResultPanel;
    engine::Ptr<LoadSceneController> MainMenuLoader;
    engine::Ptr<LoadSceneController> BonusGameLoader;
    engine::Ptr<engine::Slider> ProgressBar;
    engine::Ptr<engine::Text> ProgressText;
    engine::Ptr<engine::Text> Test;
    bool IsDebug = false;

    void PlayAnyway();
    void PlayBonusGame();

    // Run state, for the overlay and tests.
    bool StartTesting() const { return startTesting; }
    bool Concluded() const { return concluded; }
    int GroupIndex() const { return index; }
    float ExpectedDuration() const { return detectingMax; }
    float RemainingTime() const { return detectingTime; }
    const std::map<const PerformanceTest*, float>& TestResults() const { return testResults; }
    // The average of the recorded results; 0 with none.
    float Average() const;

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnGUI() override;

private:
    void StartGroup(int group);
    void OnTestEnded(float result, PerformanceTest* test);
    void Conclude();
    bool BelowThreshold() const { return !testResults.empty() && Average() < ResultToMidQuality; }

    float detectingTime = 0;  // remaining
    float detectingMax = 0;
    int index = 0;
    std::map<const PerformanceTest*, float> testResults;
    bool startTesting = false;
    bool concluded = false;
    std::string memoryText;
};

}  // namespace Game
