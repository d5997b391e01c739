// The one rule for objects kept once: scene managers registered on creation and cleared on
// destroy, with the policy chosen per type (made on first use among them), plain objects made on
// first use, and objects held by an owner.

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
        // Register returns false when another instance already holds the place; the newcomer then
        // stays idle.
        if (!instance.Register(this)) return;
        idle = false;
    }
    // Empties the place on destruction, so that a later object can register.
    void OnDestroy() override { instance.Unregister(this); }

private:
    // One slot per type, shared by all its objects. It names no policy, and the default for a
    // missing instance is to throw.
    static inline SceneSingleton<Throwing> instance;
};

class CustomText : public Behaviour {
public:
    static CustomText* Instance() { return instance.Get(); }

private:
    // Only the text is replaced, so a missing instance still throws. Nothing registers here, which
    // means that Instance() throws on each call.
    static inline SceneSingleton<CustomText> instance{{.missingText = "Metro Manager not find"}};
};

class Logging : public Behaviour {
public:
    static Logging* Instance() { return instance.Get(); }

private:
    // Reports a missing instance in the log and returns null, so callers of this type must be
    // ready for null.
    static inline SceneSingleton<Logging> instance{
        {.missing = WhenMissing::LogError, .missingText = "PointSoundManager is no initialized"}};
};

// Never registers: only the scene search finds it.
class Searched : public Behaviour {
public:
    static Searched* Instance() { return instance.Get(); }
    // Public so that a test can register by hand and see the registered object win over the
    // searched one.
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
    // A missing instance is an ordinary null here, and a second one has its whole object
    // destroyed, not just the component.
    static inline SceneSingleton<Lasting> instance{
        {.missing = WhenMissing::ReturnNull, .second = WhenSecond::DestroyNewcomer}};
};

// Made on first use as a root "Made" of the current scene.
class Made : public Behaviour {
public:
    static Made* Instance() { return instance.Get(); }
    // Counts each Awake, including those of objects whose registration is refused.
    static inline int awakened = 0;

protected:
    void Awake() override {
        ++awakened;
        instance.Register(this);
    }
    void OnDestroy() override { instance.Unregister(this); }

private:
    // No object name is given, so the created object takes the class name, "Made".
    static inline SceneSingleton<Made> instance{{.missing = WhenMissing::Create}};
};

// Made on first use as the child "Rig Child" of the root "Rig".
class RigChild : public Behaviour {
public:
    static RigChild* Instance() { return instance.Get(); }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    // The root is part of the policy: an existing component under "Rig" is used before a new child
    // is made.
    static inline SceneSingleton<RigChild> instance{
        {.missing = WhenMissing::Create, .objectName = "Rig Child", .parentRoot = "Rig"}};
};

class Lasting2 : public Behaviour {
public:
    static Lasting2* Instance() { return instance.Get(); }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    // Created on first use like the plain creating policy, but kept when a single load replaces
    // the scene.
    static inline SceneSingleton<Lasting2> instance{{.missing = WhenMissing::Create, .survivesLoads = true}};
};

// Found only on the object at its path.
class AtPath : public Behaviour {
public:
    static AtPath* Instance() { return instance.Get(); }

private:
    // The search is limited to the object at this path, here "Panel" under the root "UI".
    static inline SceneSingleton<AtPath> instance{{.missing = WhenMissing::FindInScene, .path = "UI/Panel"}};
};

// Not a component, so it has no destroy hook to clear it; its validity is tied to the owner passed
// to Take.
struct Held {
    static Held* Instance() { return instance.Get(); }
    void Take(Object* owner) { instance.Register(this, owner); }

private:
    static inline OwnedSingleton<Held> instance;
};

struct Registry {
    Registry() { ++made; }
    // Counts constructions, which shows when the singleton was made anew.
    static inline int made = 0;
    int entries = 0;
};

}  // namespace standin

namespace {

class Singletons : public skyline_test::EngineTest {};

// Turns a thrown message into a string that can be compared. Without an exception it returns a
// fixed text, so a failed check says what happened.
std::string ThrownText(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

TEST_F(Singletons, AMissingInstanceThrowsTheClassNameAndTheFixedText) {
    // The default text is built from the bare class name, without its namespace.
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
    // Destruction waits for the frame; only then does OnDestroy free the place.
    Frame();
    EXPECT_EQ(ThrownText([] { standin::Throwing::Instance(); }), "Throwing is not initialized");

    auto* next = GameObject::Create("Next")->AddComponent<standin::Throwing>();
    EXPECT_EQ(standin::Throwing::Instance(), next);
    EXPECT_FALSE(next->idle);
}

TEST_F(Singletons, AnInstanceGoneWithItsWorldReadsAsNone) {
    GameObject::Create("First")->AddComponent<standin::Throwing>();
    // The static slot outlives the world, so after the reset it must count as empty instead of
    // returning the old pointer.
    World::Reset();
    EXPECT_THROW(standin::Throwing::Instance(), Exception);
}

TEST_F(Singletons, TheLoggingPolicyLogsItsTextAndGivesNull) {
    EXPECT_EQ(standin::Logging::Instance(), nullptr);
    // The whole list is compared, so one call must log exactly one error.
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"PointSoundManager is no initialized"});
}

TEST_F(Singletons, TheSearchPolicyFindsTheFirstInTheSceneUntilOneRegisters) {
    EXPECT_EQ(standin::Searched::Instance(), nullptr);
    auto* a = GameObject::Create("A")->AddComponent<standin::Searched>();
    auto* b = GameObject::Create("B")->AddComponent<standin::Searched>();
    // Neither object registers itself, so this answer comes from the search, which gives the one
    // created first.
    EXPECT_EQ(standin::Searched::Instance(), a);
    EXPECT_TRUE(standin::Searched::Register(b));
    EXPECT_EQ(standin::Searched::Instance(), b);
    // Registration is refused because B holds the place, even though the search had returned A
    // earlier.
    EXPECT_FALSE(standin::Searched::Register(a));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Singletons, ASecondOfADestroyingTypeDestroysItsOwnObject) {
    EXPECT_EQ(standin::Lasting::Instance(), nullptr);
    auto* first = GameObject::Create("First")->AddComponent<standin::Lasting>();
    GameObject::Create("Second")->AddComponent<standin::Lasting>();
    EXPECT_EQ(standin::Lasting::Instance(), first);
    // The second object is removed during this frame; the first must remain both alive and
    // registered.
    Frame();
    EXPECT_FALSE(GameObject::Find("Second"));
    EXPECT_TRUE(GameObject::Find("First"));
    EXPECT_EQ(standin::Lasting::Instance(), first);
}

TEST_F(Singletons, APlainObjectIsMadeOnFirstUseAndLivesAsLongAsTheWorld) {
    // The counter is static and keeps its value between tests, so it is set back before it is
    // compared.
    standin::Registry::made = 0;
    PlainSingleton<standin::Registry>().entries = 3;
    EXPECT_EQ(PlainSingleton<standin::Registry>().entries, 3);
    EXPECT_EQ(standin::Registry::made, 1);

    World::Reset();
    // A zero shows that this is a new object; the old one, with its 3 entries, went with the
    // world.
    EXPECT_EQ(PlainSingleton<standin::Registry>().entries, 0);
    EXPECT_EQ(standin::Registry::made, 2);
}

TEST_F(Singletons, ACreatedOneIsMadeOnFirstUseOnceAndGoesWithItsWorld) {
    standin::Made::awakened = 0;
    standin::Made* made = standin::Made::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "Made");
    EXPECT_EQ(made->transform()->parent(), nullptr);
    EXPECT_EQ(made->gameObject()->scene(), SceneManager::GetActiveScene());
    EXPECT_EQ(standin::Made::Instance(), made);
    EXPECT_EQ(standin::Made::awakened, 1);

    // A second one made by hand stays unregistered; the first is still the one.
    GameObject::Create("Second")->AddComponent<standin::Made>();
    // Its Awake has run and raised the counter to 2, but its registration was refused.
    EXPECT_EQ(standin::Made::Instance(), made);

    World::Reset();
    standin::Made* next = standin::Made::Instance();
    ASSERT_NE(next, nullptr);
    // One Awake for the first, one for the handmade second and one for the object created after
    // the reset make 3.
    EXPECT_EQ(standin::Made::awakened, 3);
    EXPECT_EQ(FindObjectsOfType<standin::Made>().size(), 1u);
}

TEST_F(Singletons, ACreatedOneGoesWithItsSceneUnlessItSurvivesLoads) {
    SceneManager::Register("SingletonsFirst", 40, [](Scene&) {});
    SceneManager::Register("SingletonsSecond", 41, [](Scene&) {});
    SceneManager::LoadScene("SingletonsFirst");
    standin::Made* made = standin::Made::Instance();
    standin::Lasting2* lasting = standin::Lasting2::Instance();
    // A raw pointer could not be tested after the unload; this handle reads as false once its
    // object is destroyed.
    Ptr<standin::Made> madeHandle = made;

    SceneManager::LoadScene("SingletonsSecond");
    Frame();
    EXPECT_FALSE(madeHandle);
    EXPECT_EQ(standin::Lasting2::Instance(), lasting);
    standin::Made* remade = standin::Made::Instance();
    ASSERT_NE(remade, nullptr);
    // The new one belongs to the scene that is active when it is asked for, not to the scene of
    // the one before it.
    EXPECT_EQ(remade->gameObject()->scene()->name(), "SingletonsSecond");
}

TEST_F(Singletons, ACreatedChildOfARootTakesOneAlreadyUnderItOrIsMadeThere) {
    // No root yet: the root is made too.
    standin::RigChild* child = standin::RigChild::Instance();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->gameObject()->name(), "Rig Child");
    GameObject* rig = child->transform()->parent()->gameObject();
    EXPECT_EQ(rig->name(), "Rig");
    EXPECT_EQ(SingletonRoot("Rig"), rig);
    EXPECT_EQ(standin::RigChild::Instance(), child);

    // The root kept is taken while it lives, even renamed; one placed under it (inactive too) is
    // taken before making another.
    World::Reset();
    GameObject* placedRig = GameObject::Create("Rig");
    GameObject* holder = GameObject::Create("Holder", placedRig->transform());
    // An object under an inactive parent does not wake, so the component below has not registered
    // itself and must be found by searching under the root.
    holder->SetActive(false);
    auto* placed = holder->AddComponent<standin::RigChild>();
    // It sits on an object named "Holder", not "Rig Child", so the search goes by type and not by
    // object name.
    EXPECT_EQ(standin::RigChild::Instance(), placed);
    placedRig->SetName("Renamed");
    EXPECT_EQ(SingletonRoot("Rig"), placedRig);
    // Holder is still the only child, so no "Rig Child" was created beside it.
    EXPECT_EQ(placedRig->transform()->childCount(), 1);
}

TEST_F(Singletons, APathSearchLooksOnlyAtTheObjectAtThePath) {
    GameObject::Create("Elsewhere")->AddComponent<standin::AtPath>();
    // A component of the right type on another object is ignored, and the result is null.
    EXPECT_EQ(standin::AtPath::Instance(), nullptr);
    GameObject* ui = GameObject::Create("UI");
    auto* atPath = GameObject::Create("Panel", ui->transform())->AddComponent<standin::AtPath>();
    EXPECT_EQ(standin::AtPath::Instance(), atPath);
}

TEST_F(Singletons, AnOwnedOneReadsAsNoneOnceItsOwnerIsGone) {
    // Both are locals of the test; the slot refers to them and does not own them.
    standin::Held first, second;
    EXPECT_EQ(standin::Held::Instance(), nullptr);
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    first.Take(a);
    EXPECT_EQ(standin::Held::Instance(), &first);
    second.Take(b);  // the last one taken is the one
    EXPECT_EQ(standin::Held::Instance(), &second);
    DestroyImmediate(b);
    // The earlier registration does not come back: `first` was replaced, so the result is null
    // although its owner A still lives.
    EXPECT_EQ(standin::Held::Instance(), nullptr);
}

}  // namespace
