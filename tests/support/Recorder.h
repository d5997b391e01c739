/*
 * Each hook appends one line to the shared journal at the moment it is called, so the order of
 * lines is the order of calls across all recorders in the world.
 */
#pragma once
// A behaviour that writes "<object>.<hook>" into the journal, to assert callback order.

#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "tests/support/Journal.h"

namespace skyline_test {

class Recorder : public engine::Behaviour {
public:
    // Looked up again at every hook, so a change affects later entries only. A label containing
    // "Update" would make JournalWithoutFrameHooks drop all its entries.
    std::string label;  // defaults to the object's name
    bool recordFrames = true;

    std::string L() const { return label.empty() ? gameObject()->name() : label; }
    void Awake() override { Journal().push_back(L() + ".Awake"); }
    void OnEnable() override { Journal().push_back(L() + ".OnEnable"); }
    void Start() override { Journal().push_back(L() + ".Start"); }
    void FixedUpdate() override {
        if (recordFrames) Journal().push_back(L() + ".FixedUpdate");
    }
    void Update() override {
        if (recordFrames) Journal().push_back(L() + ".Update");
    }
    void LateUpdate() override {
        if (recordFrames) Journal().push_back(L() + ".LateUpdate");
    }
    void OnDisable() override { Journal().push_back(L() + ".OnDisable"); }
    void OnDestroy() override { Journal().push_back(L() + ".OnDestroy"); }
};

class EarlyRecorder : public Recorder {
public:
    int ExecutionOrder() const override { return -100; }
};

}  // namespace skyline_test
