#pragma once
// A respawn point whose template can be swapped at run time, as the garage (game/vehicles) uses
// it. The point itself, `ControlableObjectRespawner`, is a kind of the city's respawn point and
// lives with it in game/npc_traffic; the garage holds it as a behaviour and reaches it through
// this.

namespace engine {
class Behaviour;
class GameObject;
class Template;
}  // namespace engine

namespace Game {

class IControlableObjectRespawner {
public:
    // `newObjectType` -1 keeps the point's kind.
    virtual void SetNewObject(const engine::Template* newObject, int newObjectType, bool instantReturn) = 0;
    // The object out now; null when none.
    virtual engine::GameObject* GetControlledObject() const = 0;
    virtual const engine::Template* ObjectPrefabOf() const = 0;
    // The template its next respawn uses.
    virtual void SetObjectPrefab(const engine::Template* prefab) = 0;

    // The point on a behaviour; null for none or another kind.
    static IControlableObjectRespawner* Of(engine::Behaviour* behaviour);

protected:
    ~IControlableObjectRespawner() = default;
};

}  // namespace Game
