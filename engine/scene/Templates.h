#pragma once
// Templates are named builders. Instantiate runs the builder into a fresh object, names the copy
// "<template name>(Clone)" and then, if its root is active, runs the creation and enable hooks of
// the copy inside the call.

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/base/Object.h"

namespace engine {

class GameObject;
class Transform;

using TemplateBuilder = std::function<void(GameObject&)>;

class Template {
public:
    Template(std::string name, TemplateBuilder build) : name_(std::move(name)), build_(std::move(build)) {}
    const std::string& name() const { return name_; }
    const TemplateBuilder& builder() const { return build_; }
    // A built copy that never wakes and is never searched, for reading authored values.
    GameObject* Prototype() const;
    template <class T>
    T* GetPrototypeComponent() const;

private:
    std::string name_;
    TemplateBuilder build_;
    mutable Ptr<GameObject> prototype_;  // lives in the world's hidden scene
};

class Templates {
public:
    // Registered once by content; survives world resets. Re-registering a name replaces it.
    static Template& Register(std::string name, TemplateBuilder build);
    static const Template* Find(std::string_view name);
};

GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// By registered name; an unknown name logs an error and gives null.
GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view templateName, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

}  // namespace engine

#include "engine/scene/GameObject.h"

template <class T>
T* engine::Template::GetPrototypeComponent() const {
    GameObject* p = Prototype();
    return p ? p->GetComponent<T>() : nullptr;
}
