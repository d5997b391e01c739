/*
 * Numbers the sectors of a square grid row by row and keeps those around the viewer active. Awake
 * fills the first set silently if a viewer exists; after that FixedUpdate drives CheckSectors,
 * which estimates the velocity from two successive positions, sets its own next period and, on a
 * crossing, sends listeners the differences between the old and new sets. While the viewer is
 * outside the grid its sector is -1 and the active set becomes empty.
 */
#include "game/core/SectorManager.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"

namespace Game {

using engine::Vector3;

namespace {

engine::Transform* MainCameraTransform() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->transform() : nullptr;
}

bool Contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Entries of `a` missing from `b`, in the order of `a`.
std::vector<int> Minus(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<int> out;
    for (int v : a)
        if (!Contains(b, v)) out.push_back(v);
    return out;
}

}  // namespace

void SectorManager::Awake() {
    if (!instance.Register(this)) return;  // a second manager stays idle
    // Only a registered manager gets this job; the empty optional is what keeps a second one idle
    // in FixedUpdate and SetViewer.
    sectorUpdateProc.emplace([this] { CheckSectors(); }, 1.0f);
    PlaceAroundViewer();
}

void SectorManager::FixedUpdate() {
    if (sectorUpdateProc) sectorUpdateProc->ProceedOnFixedUpdate();
}

void SectorManager::OnDestroy() { instance.Unregister(this); }

// ---------------------------------------------------------------- viewer

void SectorManager::SetViewer(engine::Transform* t) {
    viewer = t;
    if (!t) return;
    // A switch of viewer is no motion of the viewer.
    dynamicWorldCenterOld = t->position();
    // Before Awake the job does not exist yet, so the viewer is only stored and Awake does the
    // placing.
    if (!placed && sectorUpdateProc) PlaceAroundViewer();
}

engine::Transform* SectorManager::Viewer() const {
    if (engine::Transform* t = viewer.get()) return t;
    if (!dynamicWorldCenter) dynamicWorldCenter = MainCameraTransform();
    return dynamicWorldCenter.get();
}

// The first active block, set without telling any listener.
void SectorManager::PlaceAroundViewer() {
    engine::Transform* t = Viewer();
    // With placed still false, a later SetViewer or CheckSectors takes over; CheckSectors does
    // tell the listeners.
    if (!t) return;
    Vector3 p = t->position();
    dynamicWorldCenterOld = p;
    viewerSector = GetSector(p);
    activeSectors = GetAroundSectors(viewerSector);
    placed = true;
}

Vector3 SectorManager::DynamicWorldCenter() const {
    engine::Transform* t = Viewer();
    return t ? t->position() : dynamicWorldCenterOld;
}

float SectorManager::DynamicSectorSize() const {
    return engine::Vec3::Magnitude(dynamicCenterVelocity) > ExtraSectorsAtVelocity ? SectorSize * 2 : SectorSize;
}

// ---------------------------------------------------------------- grid

Vector3 SectorManager::StartPoint() const {
    // With the default 10 sectors of 100 m, half is 500, so the grid reaches 500 m from this
    // object each way.
    float half = SectorSize * SectorLineCount / 2;
    return transform()->position() - Vector3(half, 0, half);
}

Vector3 SectorManager::EndPoint() const {
    float half = SectorSize * SectorLineCount / 2;
    return transform()->position() + Vector3(half, 0, half);
}

int SectorManager::GetSector(const Vector3& p) const {
    Vector3 s = StartPoint(), e = EndPoint();
    // Written so that a NaN position counts as outside.
    if (!(p.z <= e.z && p.x >= s.x && p.z >= s.z && p.x <= e.x)) {
        engine::Debug::LogError("Out of sector net");
        return -1;
    }
    // With the manager at the origin and default sizes, x = 250, z = -120 gives column 7, row 3
    // and so sector 37.
    int x = static_cast<int>((p.x - s.x) / SectorSize);
    int z = static_cast<int>((p.z - s.z) / SectorSize);
    // Otherwise column 10 of row 3 would be numbered 40, which is the first sector of row 4.
    if (x >= SectorLineCount || z >= SectorLineCount) return -1;  // exactly on the far edge
    return x + SectorLineCount * z;
}

bool SectorManager::IsInActiveSector(const Vector3& position) const {
    int s = GetSector(position);
    return s == viewerSector || Contains(activeSectors, s);
}

std::vector<int> SectorManager::GetAllActiveSectors() const {
    std::vector<int> out;
    GetAllActiveSectorsNonAlloc(out);
    return out;
}

void SectorManager::GetAllActiveSectorsNonAlloc(std::vector<int>& list) const {
    // Appends without clearing, so a reused list must be emptied by the caller. Inside the grid
    // the viewer's sector appears twice, as the active set already holds it.
    list.insert(list.end(), activeSectors.begin(), activeSectors.end());
    list.push_back(viewerSector);
}

std::vector<int> SectorManager::GetAroundSectors(int c) const {
    const int n = SectorLineCount;
    std::vector<int> out;
    // On a 10 x 10 grid the corner sector 0 gives 10, 1, 11, 0; a sector outside the grid gives an
    // empty list.
    if (c < 0 || c > n * n - 1) return out;
    const int x = c % n, z = c / n;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
            if ((dx != 0 || dz != 0) && InGrid(x + dx, z + dz)) out.push_back(x + dx + n * (z + dz));
    out.push_back(c);
    return out;
}

float SectorManager::DistanceInSectors(int a, int b) const {
    const int n = SectorLineCount;
    // Straight-line distance in sector edges: on a 10 x 10 grid, 0 and 43 are 3 columns and 4 rows
    // apart, so 5.
    float dx = static_cast<float>(a % n - b % n), dz = static_cast<float>(a / n - b / n);
    return std::sqrt(dx * dx + dz * dz);
}

Vector3 SectorManager::GetSectorCenter(int sector) const {
    const int n = SectorLineCount;
    float x = static_cast<float>(sector % n) + 0.5f, z = static_cast<float>(sector / n) + 0.5f;
    return StartPoint() + Vector3(x * SectorSize, 0, z * SectorSize);
}

// ---------------------------------------------------------------- listeners

engine::EventToken SectorManager::AddOnActivateListener(SectorStatusChange callback, engine::Object* owner) {
    return owner ? activateSectors.AddBound(owner, std::move(callback)) : activateSectors.Add(std::move(callback));
}

engine::EventToken SectorManager::AddOnDeactivateListener(SectorStatusChange callback, engine::Object* owner) {
    return owner ? deactivateSectors.AddBound(owner, std::move(callback)) : deactivateSectors.Add(std::move(callback));
}

// ---------------------------------------------------------------- the check

void SectorManager::CheckSectors() {
    engine::Transform* t = Viewer();
    if (!t) {
        if (!warnedNoViewer) engine::Debug::LogWarning("SectorManager: no viewer (main camera) to follow");
        warnedNoViewer = true;
        return;
    }
    const Vector3 position = t->position();
    if (!placed) {  // first sight of a viewer that came after the manager
        dynamicWorldCenterOld = position;
        placed = true;
    }

    // Points against the motion; the look-ahead below turns it round.
    float dt = sectorUpdateProc->DeltaTime();
    Vector3 velocity = dt > 0 ? (dynamicWorldCenterOld - position) / dt : Vector3(0);
    velocity.y = 0;
    if (engine::Vec3::Magnitude(velocity) < VelocityEpsilon) velocity = Vector3(0);
    dynamicCenterVelocity = velocity;
    const float speed = engine::Vec3::Magnitude(velocity);
    // With the defaults, a standing viewer is checked every 2 s and one at 15 m/s every 2 / (15 *
    // 0.2 + 1) = 0.5 s.
    sectorUpdateProc->UpdateTime = SectorUpdateTime / (speed * SectorUpdateTimeSpeedFactor + 1);

    const int sector = GetSector(position);
    if (sector != viewerSector) {
        std::vector<int> next = GetAroundSectors(sector);
        if (speed > ExtraSectorsAtVelocity && sector >= 0) {
            const int n = SectorLineCount;
            int x = sector % n, z = sector / n;
            Vector3 dir = velocity / speed;
            // Subtracting steps forward because dir points backwards. Driving towards +x from
            // sector 37 gives dir.x = -1 and x = 8, so the ring around 38 adds 29, 39 and 49.
            // Motion mostly along one axis leaves the other unchanged.
            if (std::abs(dir.x) > 0.3f) x -= dir.x > 0 ? 1 : -1;
            if (std::abs(dir.z) > 0.3f) z -= dir.z > 0 ? 1 : -1;
            if (InGrid(x, z))
                for (int s : GetAroundSectors(x + n * z))
                    if (!Contains(next, s)) next.push_back(s);
        }
        // Sectors in both sets are left out, so listeners hear only of real changes.
        std::vector<int> activated = Minus(next, activeSectors);
        std::vector<int> deactivated = Minus(activeSectors, next);
        if (IsDebug) {
            lastActivated = activated;
            lastDeactivated = deactivated;
        }
        // Listeners run before the members below are updated: one that calls IsInActiveSector or
        // ActiveSectors still gets the old set.
        activateSectors.Invoke(activated);
        deactivateSectors.Invoke(deactivated);
        activeSectors = std::move(next);
        viewerSector = sector;
    }
    // Stored on every check, even without a crossing, since the next velocity is measured over one
    // period from here.
    dynamicWorldCenterOld = position;
}

}  // namespace Game
