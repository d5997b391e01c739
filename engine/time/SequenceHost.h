#pragma once
// A behaviour on a persistent object that runs timed sequences and deferred calls for plain
// (non-component) code, which has no behaviour of its own to own them.

#include "engine/scene/Component.h"

namespace engine {

class SequenceHost : public Behaviour {
public:
    // The world's host, made on first use on a persistent object named "SequenceHost".
    static SequenceHost& Get();
};

}  // namespace engine
