// The one rule for objects kept once: scene managers registered on creation and cleared on
// destroy, with the policy chosen per type, and plain objects made on first use.

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/Fixtures.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

using namespace engine;

namespace standin {

// Throws the fixed text; a second one stays idle.
class Throwing : public Behaviour {
public:
    static Throwing* Instance() { return instance.Get(); }
    bool idle = true;

protected:
    void Awake() override {
        if (!instance.Register(this)) return;
        idle = false;
    }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline SceneSingleton<Throwing> instance;
};

class CustomText : public Behaviour {
public:
    static CustomText* Instance() { return instance.Get(); }

private:
    static inline SceneSingleton<CustomText> instance{{.missingText = "Metro Manager not find"}};
};

class Logging : public Behaviour {
public:
    static Logging* Instance() { return instance.Get(); }

private:
    static inline SceneSingleton<Logging> instance{
        {.missing = WhenMissing::LogError, .missingText = "PointSoundManager is no initialized"}};
};

// Never registers: only the scene search finds it.
class Searched : public Behaviour {
public:
    static Searched* Instance() { return instance.Get(); }
    static bool Register(Searched* s) { return instance.Register(s); }

private:
    static inline SceneSingleton<Searched> instance{{.missing = WhenMissing::FindInScene}};
};

class Lasting : public Behaviour {
public:
    static Lasting* Instance() { return instance.Get(); }

protected:
    void Awake() override { instance.Register(this); }

private:
    static inline SceneSingleton<Lasting> instance{
        {.missing = WhenMissing::ReturnNull, .second = WhenSecond::DestroyNewcomer}};
};

struct Registry {
    Registry() { ++made; }
    static inline int made = 0;
    int entries = 0;
};

}  // namespace standin

namespace {

class Singletons : public skyline_test::EngineTest {};

std::string ThrownText(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

TEST_F(Singletons, AMissingInstanceThrowsTheClassNameAndTheFixedText) {
    EXPECT_EQ(ThrownText([] { standin::Throwing::Instance(); }), "Throwing is not initialized");
    EXPECT_EQ(ThrownText([] { standin::CustomText::Instance(); }), "Metro Manager not find");
}

TEST_F(Singletons, TheFirstRegistersOnCreationAndASecondStaysIdle) {
    auto* first = GameObject::Create("First")->AddComponent<standin::Throwing>();
    auto* second = GameObject::Create("Second")->AddComponent<standin::Throwing>();
    EXPECT_EQ(standin::Throwing::Instance(), first);
    EXPECT_FALSE(first->idle);
    EXPECT_TRUE(second->idle);
    EXPECT_TRUE(GameObject::Find("Second"));
}

TEST_F(Singletons, DestroyingTheInstanceClearsItAndTheNextOneRegisters) {
    auto* first = GameObject::Create("First")->AddComponent<standin::Throwing>();
    Destroy(first->gameObject());
    Frame();
    EXPECT_EQ(ThrownText([] { standin::Throwing::Instance(); }), "Throwing is not initialized");

    auto* next = GameObject::Create("Next")->AddComponent<standin::Throwing>();
    EXPECT_EQ(standin::Throwing::Instance(), next);
    EXPECT_FALSE(next->idle);
}

TEST_F(Singletons, AnInstanceGoneWithItsWorldReadsAsNone) {
    GameObject::Create("First")->AddComponent<standin::Throwing>();
    World::Reset();
    EXPECT_THROW(standin::Throwing::Instance(), Exception);
}

TEST_F(Singletons, TheLoggingPolicyLogsItsTextAndGivesNull) {
    EXPECT_EQ(standin::Logging::Instance(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"PointSoundManager is no initialized"});
}

TEST_F(Singletons, TheSearchPolicyFindsTheFirstInTheSceneUntilOneRegisters) {
    EXPECT_EQ(standin::Searched::Instance(), nullptr);
    auto* a = GameObject::Create("A")->AddComponent<standin::Searched>();
    auto* b = GameObject::Create("B")->AddComponent<standin::Searched>();
    EXPECT_EQ(standin::Searched::Instance(), a);
    EXPECT_TRUE(standin::Searched::Register(b));
    EXPECT_EQ(standin::Searched::Instance(), b);
    EXPECT_FALSE(standin::Searched::Register(a));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Singletons, ASecondOfADestroyingTypeDestroysItsOwnObject) {
    EXPECT_EQ(standin::Lasting::Instance(), nullptr);
    auto* first = GameObject::Create("First")->AddComponent<standin::Lasting>();
    GameObject::Create("Second")->AddComponent<standin::Lasting>();
    EXPECT_EQ(standin::Lasting::Instance(), first);
    Frame();
    EXPECT_FALSE(GameObject::Find("Second"));
    EXPECT_TRUE(GameObject::Find("First"));
    EXPECT_EQ(standin::Lasting::Instance(), first);
}

TEST_F(Singletons, APlainObjectIsMadeOnFirstUseAndLivesAsLongAsTheWorld) {
    standin::Registry::made = 0;
    PlainSingleton<standin::Registry>().entries = 3;
    EXPECT_EQ(PlainSingleton<standin::Registry>().entries, 3);
    EXPECT_EQ(standin::Registry::made, 1);

    World::Reset();
    EXPECT_EQ(PlainSingleton<standin::Registry>().entries, 0);
    EXPECT_EQ(standin::Registry::made, 2);
}

}  // namespace
