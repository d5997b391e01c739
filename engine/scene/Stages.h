#pragma once
// The frame as one sequence of named stages: this list is the order in which the world runs a
// frame. The world runs its own stages (behaviour passes, sequences, deferred calls, destroys,
// scene loads); every other stage belongs to the engine area that joins it (Subsystem::JoinStages
// calls World::Join). Subsystems that join one stage run in the order they joined. An area left
// out of a build leaves its stages empty.

namespace engine {

enum class Stage {
    // Each physics step, while the fixed clock is at least one step behind game time.
    FixedUpdate,       // world: behaviours' FixedUpdate
    PhysicsAnimation,  // animators that run at the physics rate
    Simulation,        // the physics step, then its trigger and collision callbacks
    FixedSequences,    // world: sequences waiting for the step

    // Once a frame, after the physics steps.
    InputDevices,         // devices polled, so "this frame" reads hold in every later hook
    HostMessages,         // messages from the host delivered, before any Update
    AudioPlayback,        // playing sources advance on real time
    PointerEvents,        // UI layout, then pointer events dispatched
    Update,               // world: behaviours' Update
    FrameSequences,       // world: sequences waiting for a frame, seconds or a condition
    DeferredCalls,        // world: deferred and repeating calls that are due
    Animation,            // animators at frame rate
    LateUpdate,           // world: behaviours' LateUpdate
    UiRefresh,            // UI layout and widget states, so the frame draws them as they are now
    Render,               // particles and trails advance, the cameras and canvases are drawn
    Gui,                  // the immediate-mode GUI pass (drawn over the frame)
    EndOfFrameSequences,  // world: sequences waiting for the end of the frame
    Screenshots,          // the finished frame written where screenshots were asked for
    NavigationCarving,    // obstacle changes carved into the nav meshes
    AudioOutput,          // the frame's voices handed to the audio backend
    Destroys,             // world: deferred destroys that are due
    SceneLoads,           // world: a queued scene load
    Count
};

inline constexpr Stage kPhysicsStepStages[] = {Stage::FixedUpdate, Stage::PhysicsAnimation, Stage::Simulation,
                                              Stage::FixedSequences};

inline constexpr Stage kFrameStages[] = {
    Stage::InputDevices,  Stage::HostMessages, Stage::AudioPlayback,       Stage::PointerEvents,
    Stage::Update,        Stage::FrameSequences, Stage::DeferredCalls,     Stage::Animation,
    Stage::LateUpdate,    Stage::UiRefresh,    Stage::Render,              Stage::Gui,
    Stage::EndOfFrameSequences, Stage::Screenshots, Stage::NavigationCarving, Stage::AudioOutput,
    Stage::Destroys,      Stage::SceneLoads,
};

// The stage's name as written above ("FixedUpdate", "Simulation", ...).
const char* StageName(Stage s);

}  // namespace engine
