/*
 * Adds gliding and super flight to the base layer as two looping states driven by animator
 * parameters. Both fall back to "Airborne" when their parameter goes off, and a glide can also end
 * directly on the ground.
 */
#include "content/PlayerFlightStates.h"

#include "engine/animation/AnimatorController.h"
#include "game/player/AnimationController.h"

namespace content {

namespace Names = Game::Players::AnimatorNames;

void AddPlayerFlightStates(engine::AnimatorLayer& base) {
    base.AddState("Glide", 1.2f).Loop();
    base.AddState("SuperFly", 1)
        .Loop()
        .Blend(Names::Forward, {{0.0f, "FlyHover", 1.6f, {0, 0, 0}, 0},
                                {0.8f, "FlyForward", 1.0f, {0, 0, 0}, 0},
                                {1.0f, "FlySprint", 0.8f, {0, 0, 0}, 0}});

    const float blend = 0.2f;
    base.state("Airborne").AddTransition("Glide").If(Names::Gliding).Duration(0.1f);
    base.state("Glide").AddTransition(Names::GroundedState).If(Names::OnGround).Duration(0.1f);
    base.state("Glide").AddTransition("Airborne").IfNot(Names::Gliding).Duration(blend);
    // Die blocks this entry, so a dying body is not pulled back into flight while IsFlying is
    // still on.
    base.AddAnyStateTransition("SuperFly").If(Names::IsFlying).IfNot(Names::Die).CanTransitionToSelf(false).Duration(blend);
    base.state("SuperFly").AddTransition("Airborne").IfNot(Names::IsFlying).Duration(blend);
}

}  // namespace content
