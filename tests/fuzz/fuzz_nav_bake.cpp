// Saved navigation meshes (the city's bakes in the data folder) as the loader reads them, damaged:
// the input patches a small mesh's saved bytes (a new length, then offset/byte pairs), so each
// run is a bake cut short or with bytes changed.
//
// Holds: the loader gives null (logged) or a mesh that answers queries; no crash.

#include <cstring>
#include <string>
#include <vector>

#include "engine/navigation/NavigationAll.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const std::string& Bake() {
    static const std::string bytes = [] {
        engine::NavMeshBuildSettings settings;
        std::vector<engine::NavMeshBuildSource> sources = {
            engine::NavMeshBuildSource::Box({0, -0.5f, 0}, engine::Quat::Identity(), {20, 1, 20}),
            engine::NavMeshBuildSource::Box({3, 0.5f, 2}, engine::Quat::Identity(), {2, 1, 2})};
        auto data = engine::NavMeshBuilder::Build(settings, sources);
        return data ? engine::NavMeshBuilder::Save(*data) : std::string();
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    std::string bytes = Bake();
    fuzz::Require(!bytes.empty(), "the small mesh did not build");
    if (size >= 4) {
        std::uint32_t length = 0;
        std::memcpy(&length, data, 4);
        bytes.resize(length % (bytes.size() + 64), '\0');
        for (std::size_t i = 4; i + 5 <= size; i += 5) {
            std::uint32_t at = 0;
            std::memcpy(&at, data + i, 4);
            if (!bytes.empty()) bytes[at % bytes.size()] = static_cast<char>(data[i + 4]);
        }
    }
    auto mesh = engine::NavMeshBuilder::Load(bytes);
    if (!mesh) return 0;
    // A mesh that loads answers queries as the agents ask them.
    engine::NavMesh::AddNavMeshData(mesh);
    engine::NavMeshHit hit;
    (void)engine::NavMesh::SamplePosition({1, 0, 1}, hit, 5, engine::NavMesh::AllAreas);
    engine::NavMeshPath path;
    (void)engine::NavMesh::CalculatePath({-8, 0, -8}, {8, 0, 8}, engine::NavMesh::AllAreas, path);
    engine::NavMesh::RemoveAllNavMeshData();
    return 0;
}
