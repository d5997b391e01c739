/*
 * Describes mission data and the saved achievement record to the engine's JSON layer, and tells
 * the player profile which stored values a quest wipe covers. RegisterMissions is the entry point:
 * it registers the wiped keys, then the enums, then the record forms, most of them through
 * RegisterQuestList. A form ties a stored name to a member pointer, so those strings are part of
 * the data format. Renaming a C++ member is harmless, but changing a string stops it from matching
 * text that was already written.
 */
#include "engine/platform/EnumTable.h"
#include "engine/platform/Json.h"
#include "game/Registration.h"
#include "game/core/BaseProfile.h"
#include "game/core/QwestProfileList.h"
#include "game/shop/CollectionPickUpsManager.h"
#include "game/missions/Achievement.h"
#include "game/missions/Dialog.h"
#include "game/missions/QwestTasks.h"

namespace Game {

namespace {

// The quest list's forms: every mission and task under its full class name, a task kind's own
// fields after the common ones of BaseTask.
void RegisterQuestList() {
    using namespace GlobalComponent::Qwest;
    using engine::JsonType;
    // The forms run from the inside out: this one is the element of
    // UniversalReward::RelationRewards, and UniversalReward is in turn the Rewards field of a
    // mission.
    JsonType<FactionRelationReward>::Record("Game.GlobalComponent.Qwest.FactionRelationReward")
        .Field("Faction", &FactionRelationReward::Faction)
        .Field("ChangeRelationValue", &FactionRelationReward::ChangeRelationValue);
    JsonType<UniversalReward>::Record("Game.GlobalComponent.Qwest.UniversalReward")
        .Field("ExperienceReward", &UniversalReward::ExperienceReward)
        .Field("MoneyReward", &UniversalReward::MoneyReward)
        .Field("RewardInGems", &UniversalReward::RewardInGems)
        .Field("ItemRewardID", &UniversalReward::ItemRewardID)
        .Field("RelationRewards", &UniversalReward::RelationRewards);
    // NextTask and PrevTask are weak pointers, so the links keep no task alive. A task has to
    // stand in some mission's TasksList, or a link to it expires.
    JsonType<BaseTask>::Record("Game.GlobalComponent.Qwest.BaseTask")
        .Field("TaskText", &BaseTask::TaskText)
        .Field("NextTask", &BaseTask::NextTask)
        .Field("PrevTask", &BaseTask::PrevTask)
        .Field("AdditionalTimer", &BaseTask::AdditionalTimer)
        .Field("DialogData", &BaseTask::DialogData)
        .Field("EndDialogData", &BaseTask::EndDialogData);
    // Base pulls in the six common fields, so this form has eight in total: TaskText to
    // EndDialogData, then PointPosition and AdditionalPointRadius. A field added to BaseTask's
    // form reaches the task kinds without a change here.
    JsonType<ReachPointTask>::Record("Game.GlobalComponent.Qwest.ReachPointTask")
        .Base<BaseTask>()
        .Field("PointPosition", &ReachPointTask::PointPosition)
        .Field("AdditionalPointRadius", &ReachPointTask::AdditionalPointRadius);
    JsonType<DriveToPointTask>::Record("Game.GlobalComponent.Qwest.DriveToPointTask")
        .Base<BaseTask>()
        .Field("PointPosition", &DriveToPointTask::PointPosition)
        .Field("SpecificVehicleName", &DriveToPointTask::SpecificVehicleName)
        .Field("PointRadius", &DriveToPointTask::PointRadius)
        .Field("VehicleType", &DriveToPointTask::VehicleType);
    // Range and PointRadius are separate distances. QwestMaker fills them from the node's
    // LeaveRange and PointRadius, so they must not be swapped or merged.
    JsonType<LeaveACarAtPointTask>::Record("Game.GlobalComponent.Qwest.LeaveACarAtPointTask")
        .Base<BaseTask>()
        .Field("PointPosition", &LeaveACarAtPointTask::PointPosition)
        .Field("SpecificVehicleName", &LeaveACarAtPointTask::SpecificVehicleName)
        .Field("VehicleType", &LeaveACarAtPointTask::VehicleType)
        .Field("Range", &LeaveACarAtPointTask::Range)
        .Field("PointRadius", &LeaveACarAtPointTask::PointRadius)
        .Field("AtPointDialog", &LeaveACarAtPointTask::AtPointDialog);
    JsonType<StealAVehicleTask>::Record("Game.GlobalComponent.Qwest.StealAVehicleTask")
        .Base<BaseTask>()
        .Field("SpecificVehicleName", &StealAVehicleTask::SpecificVehicleName)
        .Field("VehicleType", &StealAVehicleTask::VehicleType);
    JsonType<CollectItemsTask>::Record("Game.GlobalComponent.Qwest.CollectItemsTask")
        .Base<BaseTask>()
        .Field("InitialCountToCollect", &CollectItemsTask::InitialCountToCollect)
        .Field("PickupType", &CollectItemsTask::PickupType)
        .Field("TargetFaction", &CollectItemsTask::TargetFaction);
    // ReturnTask is a third link beside NextTask and PrevTask, and it is weak like them.
    JsonType<CounterTask>::Record("Game.GlobalComponent.Qwest.CounterTask")
        .Base<BaseTask>()
        .Field("TaskChecksCount", &CounterTask::TaskChecksCount)
        .Field("ReturnTask", &CounterTask::ReturnTask);
    JsonType<ComboTask>::Record("Game.GlobalComponent.Qwest.ComboTask")
        .Base<BaseTask>()
        .Field("WeaponDependent", &ComboTask::WeaponDependent)
        .Field("RequiredWeapon", &ComboTask::RequiredWeapon)
        .Field("RequiredComboCount", &ComboTask::RequiredComboCount);
    JsonType<MassacreTask>::Record("Game.GlobalComponent.Qwest.MassacreTask")
        .Base<BaseTask>()
        .Field("WeaponItemID", &MassacreTask::WeaponItemID)
        .Field("RequiredVictimsCount", &MassacreTask::RequiredVictimsCount);
    // MarkForMiniMap is a run-time link: absent from the list, it reads as none.
    JsonType<Qwest>::Record("Game.GlobalComponent.Qwest.Qwest")
        .Field("Name", &Qwest::Name)
        .Field("QwestTitle", &Qwest::QwestTitle)
        .Field("Rewards", &Qwest::Rewards)
        .Field("ShowQwestCompletePanel", &Qwest::ShowQwestCompletePanel)
        .Field("TimerValue", &Qwest::TimerValue)
        .Field("MMMarkId", &Qwest::MMMarkId)
        .Field("TasksList", &Qwest::TasksList)
        .Field("ParentQwest", &Qwest::ParentQwest)
        .Field("QwestTree", &Qwest::QwestTree)
        .Field("StartPosition", &Qwest::StartPosition)
        .Field("AdditionalStartPointRadius", &Qwest::AdditionalStartPointRadius)
        .Field("StartDialog", &Qwest::StartDialog)
        .Field("EndDialog", &Qwest::EndDialog);

    using Missions::Dialog;
    // The two dialog forms carry no namespace, unlike the quest forms above, and the nested type
    // is joined with a plus sign. These names belong to the stored text and do not follow the C++
    // scope.
    JsonType<Dialog::DialogReplica>::Record("Dialog+DialogReplica")
        .Field("Actor", &Dialog::DialogReplica::Actor)
        .Field("Replica", &Dialog::DialogReplica::Replica);
    JsonType<Dialog>::Record("Dialog")
        .Field("DialogName", &Dialog::DialogName)
        .Field("SaveDialog", &Dialog::SaveDialog)
        .Field("Replics", &Dialog::Replics);
}

}  // namespace

void RegisterMissions() {
    using Step = BaseProfile::WipeStep;
    // The keys come from the enum itself, so a new enumerator joins the quest wipe without an edit
    // here. Qwest.cpp builds its storage keys from the same enum, which puts the arrow option in
    // this step together with the completed missions.
    for (const std::string& name : engine::EnumNames<GlobalComponent::Qwest::QwestProfileList>())
        BaseProfile::RegisterWipedValue(Step::QuestState, name);
    // This key is a literal and not an enum name, so it has to be kept equal by hand to the key
    // the array is stored under.
    BaseProfile::RegisterWipedArray(Step::CompletedTraining, "CompletedTrainingsArray");

    // The enums go in before the forms, so the names are already in place when a form with an enum
    // field is registered.
    engine::RegisterEnum<GlobalComponent::Qwest::QwestPickupType>();
    engine::RegisterEnum<Vehicles::VehicleList>();
    engine::RegisterEnum<Missions::DethType>();
    engine::RegisterEnum<Economy::CollectionPickUpsManager::CollectionTypes>();
    RegisterQuestList();
    using Missions::Achievement;
    // Three values make up an achievement's saved state. Anything else an achievement holds is
    // outside this form and is not written with it.
    engine::JsonType<Achievement::SaveLoadAchievmentStruct>::Record("Achievement+SaveLoadAchievmentStruct")
        .Field("isDone", &Achievement::SaveLoadAchievmentStruct::isDone)
        .Field("achiveCounter", &Achievement::SaveLoadAchievmentStruct::achiveCounter)
        .Field("achiveTarget", &Achievement::SaveLoadAchievmentStruct::achiveTarget);
}

}  // namespace Game
