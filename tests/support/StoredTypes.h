/*
 * Plain data types paired with a registration that maps each member to the field name used in
 * stored text. RegisterStoredTypes has to run before a test reads or writes these types as JSON.
 * The road and quest types refer to one another through shared pointers, so a loaded graph can
 * hold itself alive; Cut breaks such links for quests once a test is done with them.
 */
#pragma once
// One set of stand-ins for the game's stored types, shaped as the stored texts expect them and
// registered under the names those texts carry: the profile store's examples (a vehicle list, a
// nested enumeration, an achievement record, the loadout), the road graph and the quest tree.

#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/platform/Json.h"

namespace standin {

using engine::Vector3;

enum class VehicleList { Police = 0, Taxi = 1, Bike = 2, Tank = 3 };
struct SuicideAchievment {
    enum class DethType { Drowning = 0, Falling = 1 };
};
struct Achievement {
    struct SaveLoadAchievmentStruct {
        bool isDone = false;
        int achiveCounter = 0;
        int achiveTarget = 0;
        // Memberwise equality lets a test compare a whole record after a round trip instead of
        // field by field.
        bool operator==(const SaveLoadAchievmentStruct&) const = default;
    };
};
struct Loadout {
    std::map<std::string, int> Weapons;
    std::map<std::string, int> Skin;
    // A new loadout has three active and five passive slots, all zero, so two untouched loadouts
    // compare equal.
    std::vector<int> ActiveSuperpowers = {0, 0, 0};
    std::vector<int> PasiveSuperpowers = {0, 0, 0, 0, 0};
    bool operator==(const Loadout&) const = default;
};

// Declared ahead because points and links refer to each other; a shared_ptr member accepts the
// still incomplete type.
struct RoadPoint;
struct RoadLink {
    // An owning link: two points that link to each other stay alive until one of the links is
    // reset.
    std::shared_ptr<RoadPoint> Link;
    float SpacerLineWidth = 0;
};
struct RoadPoint {
    Vector3 Point{0, 0, 0};
    std::vector<RoadLink> RoadLinks;
    int LineCount = 0;
    float SpeedLimit = FLT_MAX;
};

struct BaseTask {
    // Makes the type polymorphic, so a ReachPointTask held through a BaseTask pointer can still be
    // told apart at run time.
    virtual ~BaseTask() = default;
    std::string TaskText;
    std::shared_ptr<BaseTask> NextTask;
    // Weak, so a task and its successor can point at each other without forming an ownership
    // cycle.
    std::weak_ptr<BaseTask> PrevTask;
    float AdditionalTimer = 0;
};
struct ReachPointTask : BaseTask {
    Vector3 PointPosition{0, 0, 0};
    float AdditionalPointRadius = 0;
};
struct Qwest {
    std::string Name;
    std::vector<std::shared_ptr<BaseTask>> TasksList;
    // Owning in both directions: a child holds its parent here while the parent holds the child in
    // QwestTree.
    std::shared_ptr<Qwest> ParentQwest;
    std::vector<std::shared_ptr<Qwest>> QwestTree;
    float TimerValue = 0;
};

// Registers every stand-in (again: nothing changes).
inline void RegisterStoredTypes() {
    using engine::JsonType;
    JsonType<VehicleList>::Enum("Game.Vehicle.VehicleList", {{"Police", VehicleList::Police},
                                                             {"Taxi", VehicleList::Taxi},
                                                             {"Bike", VehicleList::Bike},
                                                             {"Tank", VehicleList::Tank}});
    // The plus sign is the .NET notation for a type nested in another, and the name must match the
    // stored text exactly.
    JsonType<SuicideAchievment::DethType>::Enum(
        "SuicideAchievment+DethType",
        {{"Drowning", SuicideAchievment::DethType::Drowning}, {"Falling", SuicideAchievment::DethType::Falling}});
    using S = Achievement::SaveLoadAchievmentStruct;
    JsonType<S>::Record("Achievement+SaveLoadAchievmentStruct")
        .Field("isDone", &S::isDone)
        .Field("achiveCounter", &S::achiveCounter)
        .Field("achiveTarget", &S::achiveTarget);
    JsonType<Loadout>::Record("Game.Shop.Loadout")
        .Field("Weapons", &Loadout::Weapons)
        .Field("Skin", &Loadout::Skin)
        .Field("ActiveSuperpowers", &Loadout::ActiveSuperpowers)
        .Field("PasiveSuperpowers", &Loadout::PasiveSuperpowers);
    JsonType<RoadLink>::Record("Game.Traffic.RoadLink")
        .Field("Link", &RoadLink::Link)
        .Field("SpacerLineWidth", &RoadLink::SpacerLineWidth);
    JsonType<RoadPoint>::Record("Game.Traffic.RoadPoint")
        .Field("Point", &RoadPoint::Point)
        .Field("RoadLinks", &RoadPoint::RoadLinks)
        .Field("LineCount", &RoadPoint::LineCount)
        .Field("SpeedLimit", &RoadPoint::SpeedLimit);
    JsonType<BaseTask>::Record("Game.GlobalComponent.Qwest.BaseTask")
        .Field("TaskText", &BaseTask::TaskText)
        .Field("NextTask", &BaseTask::NextTask)
        .Field("PrevTask", &BaseTask::PrevTask)
        .Field("AdditionalTimer", &BaseTask::AdditionalTimer);
    // Only the two added members are listed; the inherited ones come from the BaseTask record
    // through Base.
    JsonType<ReachPointTask>::Record("Game.GlobalComponent.Qwest.ReachPointTask")
        .Base<BaseTask>()
        .Field("PointPosition", &ReachPointTask::PointPosition)
        .Field("AdditionalPointRadius", &ReachPointTask::AdditionalPointRadius);
    JsonType<Qwest>::Record("Game.GlobalComponent.Qwest.Qwest")
        .Field("Name", &Qwest::Name)
        .Field("TasksList", &Qwest::TasksList)
        .Field("ParentQwest", &Qwest::ParentQwest)
        .Field("QwestTree", &Qwest::QwestTree)
        .Field("TimerValue", &Qwest::TimerValue);
}

// Shared-pointer cycles would outlive the test; cut them.
inline void Cut(const std::vector<std::shared_ptr<Qwest>>& list) {
    // Only quests in the list itself are visited, not those reachable through QwestTree. With A
    // the parent of B, the list must contain B, since it is B's ParentQwest that closes the cycle.
    // Entries must not be null.
    for (auto& q : list) {
        q->ParentQwest.reset();
        // TasksList still owns the tasks, so they survive this, but the chain can no longer be
        // followed forward.
        for (auto& t : q->TasksList) t->NextTask.reset();
    }
}

}  // namespace standin
