/*
 * Keeps named builders in one process-wide registry and runs them to make objects. Prototypes and
 * ordinary copies are both built between the world's BeginBuild and EndBuild, so components added
 * by the builder stay asleep until the tree is complete and EndBuild wakes what is active. A
 * builder that throws is logged, and the object keeps whatever was built up to that point.
 */
#include "engine/scene/Templates.h"

#include <deque>

#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// Stable addresses: callers keep Template references.
std::deque<Template>& Registry() {
    // Made on first use, so a registration that runs during static initialization finds it ready.
    static std::deque<Template> r;
    return r;
}
}  // namespace

Template& Templates::Register(std::string name, TemplateBuilder build) {
    for (auto& t : Registry())
        if (t.name() == name) {
            // Assigned in place, so references handed out earlier now see the new builder. The
            // cached prototype handle is replaced too, and the next Prototype() call builds
            // afresh.
            t = Template(std::move(name), std::move(build));
            return t;
        }
    Registry().emplace_back(std::move(name), std::move(build));
    return Registry().back();
}

const Template* Templates::Find(std::string_view name) {
    for (auto& t : Registry())
        if (t.name() == name) return &t;
    return nullptr;
}

GameObject* Template::Prototype() const {
    // The handle reads null once a world teardown has invalidated the object, so a new world gets
    // its own prototype.
    if (GameObject* p = prototype_.get()) return p;
    auto& w = World::Current();
    w.BeginBuild();
    GameObject* go = w.NewObject(name_, nullptr, &w.hiddenScene());
    try {
        if (build_) build_(*go);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    // Set again because the builder may have renamed the object.
    go->SetName(name_);
    // The hidden scene is never active, so the prototype's hooks never run.
    w.EndBuild();
    prototype_ = Ptr<GameObject>(go);
    return go;
}

// Shared by the Instantiate overloads; a null pos or rot keeps what the builder set.
static GameObject* Build(const Template& t, Transform* parent, const Vector3* pos, const Quaternion* rot) {
    auto& w = World::Current();
    w.BeginBuild();
    GameObject* go = w.NewObject(t.name(), parent, nullptr);
    try {
        if (t.builder()) t.builder()(*go);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    go->SetName(t.name() + "(Clone)");
    go->SetTemplateName(t.name());
    // World values, converted to local ones under the parent. Written before EndBuild, so creation
    // hooks already see the final pose.
    if (pos) go->transform()->SetPosition(*pos);
    if (rot) go->transform()->SetRotation(*rot);
    // Inside another build this only lowers the depth: the hooks wait for the outermost EndBuild.
    w.EndBuild();
    return go;
}

GameObject* Instantiate(const Template& t, Transform* parent) { return Build(t, parent, nullptr, nullptr); }

GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return Build(t, parent, &position, &rotation);
}

GameObject* Instantiate(std::string_view name, Transform* parent) {
    const Template* t = Templates::Find(name);
    if (!t) {
        Debug::LogError("No template named '{0}'", name);
        return nullptr;
    }
    return Instantiate(*t, parent);
}

GameObject* Instantiate(std::string_view name, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    const Template* t = Templates::Find(name);
    if (!t) {
        Debug::LogError("No template named '{0}'", name);
        return nullptr;
    }
    return Instantiate(*t, position, rotation, parent);
}

}  // namespace engine
