#pragma once
// A behaviour that writes "<object>.<hook>" into a shared journal, to assert callback order.

#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"

namespace skyline_test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// The journal without the per-frame hooks (FixedUpdate, Update, LateUpdate).
inline std::vector<std::string> JournalWithoutFrameHooks() {
    std::vector<std::string> out;
    for (auto& e : Journal())
        if (e.find("Update") == std::string::npos) out.push_back(e);
    return out;
}

class Recorder : public engine::Behaviour {
public:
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
