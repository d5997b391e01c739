#pragma once
// The world cut into a square grid of sectors around this object's position, and the set of
// active sectors around the viewer (the main camera). Spawned things ask whether they still stand
// in an active sector; static scenery is switched per sector. The check runs as a periodic job
// whose period shortens with the viewer's speed; the active set changes only when the viewer
// crosses into another sector.

#include <functional>
#include <optional>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {

class SectorManager : public engine::Behaviour {
public:
    using SectorStatusChange = std::function<void(const std::vector<int>& sectors)>;

    static constexpr float VelocityEpsilon = 0.1f;        // m/s; slower counts as standing
    static constexpr float ExtraSectorsAtVelocity = 15;   // m/s; faster looks one sector ahead

    float SectorUpdateTime = 2;               // base period of the check, seconds
    float SectorUpdateTimeSpeedFactor = 0.2f; // how much speed shortens it
    float SectorSize = 100;                   // edge of a sector, metres
    int SectorLineCount = 10;                 // sectors per row and column
    bool IsDebug = false;                     // remember the last activated and deactivated sets

    // Throws engine::Exception("SectorManager is not initialized") when none registered. A second
    // manager stays idle.
    static SectorManager* Instance() { return instance.Get(); }
    // The registered manager or null, for callers that also run where there is no grid.
    static SectorManager* Registered() { return instance.Registered(); }

    // The sector of a world position (heights never matter), or -1 outside the grid; a position
    // beyond the grid's edge logs "Out of sector net", one exactly on the far edge does not.
    int GetSector(const engine::Vector3& position) const;
    // The viewer's sector or an active one (so outside the grid counts while the viewer is too).
    bool IsInActiveSector(const engine::Vector3& position) const;
    // The active sectors followed by the viewer sector.
    std::vector<int> GetAllActiveSectors() const;
    void GetAllActiveSectorsNonAlloc(std::vector<int>& list) const;
    // Up to 3 x 3 sectors clipped to the grid: neighbours by dx then dz, the sector itself last.
    std::vector<int> GetAroundSectors(int sector) const;
    float DistanceInSectors(int a, int b) const;
    engine::Vector3 GetSectorCenter(int sector) const;
    float SectorCount() const { return static_cast<float>(SectorLineCount * SectorLineCount); }
    engine::Vector3 StartPoint() const;  // corner with the smallest x and z
    engine::Vector3 EndPoint() const;
    engine::Vector3 DynamicWorldCenter() const;
    // SectorSize, doubled while the viewer is faster than ExtraSectorsAtVelocity.
    float DynamicSectorSize() const;

    // Listeners get each set of sectors that became active (or inactive); activation listeners
    // run first. With an owner, the listener goes when the owner is destroyed.
    engine::EventToken AddOnActivateListener(SectorStatusChange callback, engine::Object* owner = nullptr);
    engine::EventToken AddOnDeactivateListener(SectorStatusChange callback, engine::Object* owner = nullptr);
    bool RemoveOnActivateListener(engine::EventToken token) { return activateSectors.Remove(token); }
    bool RemoveOnDeactivateListener(engine::EventToken token) { return deactivateSectors.Remove(token); }

    // The viewer whose surroundings stay active: the one set here, else the main camera.
    // Setting a viewer restarts the speed estimate from its position.
    void SetViewer(engine::Transform* viewer);
    engine::Transform* Viewer() const;

    int ViewerSector() const { return viewerSector; }
    const std::vector<int>& ActiveSectors() const { return activeSectors; }
    engine::Vector3 ViewerVelocity() const { return dynamicCenterVelocity; }
    // The period of the coming check.
    float CheckPeriod() const { return sectorUpdateProc ? sectorUpdateProc->UpdateTime : 0; }
    const std::vector<int>& LastActivated() const { return lastActivated; }
    const std::vector<int>& LastDeactivated() const { return lastDeactivated; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void CheckSectors();
    void PlaceAroundViewer();
    bool InGrid(int x, int z) const { return x >= 0 && z >= 0 && x < SectorLineCount && z < SectorLineCount; }

    static inline engine::SceneSingleton<SectorManager> instance;

    engine::Event<const std::vector<int>&> activateSectors;
    engine::Event<const std::vector<int>&> deactivateSectors;
    std::optional<SlowUpdateProc> sectorUpdateProc;
    engine::Ptr<engine::Transform> viewer;                   // set explicitly
    mutable engine::Ptr<engine::Transform> dynamicWorldCenter;  // the main camera, found on first use
    int viewerSector = -1;
    std::vector<int> activeSectors;
    engine::Vector3 dynamicCenterVelocity{0};
    engine::Vector3 dynamicWorldCenterOld{0};
    bool placed = false;  // the viewer's position has been seen once
    bool warnedNoViewer = false;
    std::vector<int> lastActivated, lastDeactivated;
};

}  // namespace Game
