#pragma once
// The hand-over of a body hierarchy (a ragdoll's jointed bones) between animation and simulation.
//
// Animated: every body at or below the root is kinematic. It follows its transform, which the
// animator and late-frame code write, neither falls nor is pushed, and the joints between such
// bodies idle. Simulated: every body is dynamic again, starting at rest from where its transform
// stands at the switch (no jump; velocities written after the switch are kept, so a knock-down
// can launch the bones it just took back).

namespace engine {

class GameObject;

void SetBodiesSimulated(GameObject& root, bool simulated);
// True when every body at or below the root is dynamic (also when there is none).
bool AreBodiesSimulated(const GameObject& root);

}  // namespace engine
