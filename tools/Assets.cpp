// skyline_assets: makes the generated assets.
//   --sounds DIR        writes every sound clip to DIR/Sounds/<name>.wav (the build does this
//                       into the data folder next to the programs)
//   --navigation DIR    bakes the city's navigation meshes into DIR/Navigation/ (the build does
//                       this next to the sounds)
//   --road-graphs DIR   writes the city's road graphs to DIR/Traffic/ (run on content/data after
//                       changing the city, and commit the result)
//   --quests DIR        writes the shipped quest list to DIR/Quests/QwestList.json (run on
//                       content/data after changing the missions or the city, and commit it)

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "content/Content.h"
#include "content/Quests.h"
#include "content/Sounds.h"
#include "content/Tables.h"
#include "content/world/City.h"
#include "content/world/RoadGraph.h"

namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

int Usage() {
    std::cerr << "usage: skyline_assets [--sounds DIR] [--navigation DIR] [--road-graphs DIR] [--quests DIR]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    content::RegisterAll();  // the areas the meshes are built with
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], dir = argv[i + 1];
        if (option == "--sounds") {
            std::string error;
            if (!content::sounds::WriteAll(dir, error)) {
                std::cerr << "skyline_assets: " << error << "\n";
                return 1;
            }
        } else if (option == "--navigation") {
            using namespace content::city;
            for (int agent : {content::Agents::Humanoid, content::Agents::Car}) {
                const std::string bake = NavigationBake(DefaultLayout(), agent);
                const auto path = std::filesystem::path(dir) / (std::string(NavigationBakePath(agent)) + ".bytes");
                if (bake.empty() || !WriteText(path, bake)) {
                    std::cerr << "skyline_assets: cannot bake " << path.string() << "\n";
                    return 1;
                }
            }
        } else if (option == "--road-graphs") {
            using namespace content::city;
            const Layout& city = DefaultLayout();
            const auto root = std::filesystem::path(dir);
            if (!WriteText(root / (std::string(VehicleMapAsset) + ".json"), WriteRoadGraph(BuildRoadPoints(VehicleNodes(city)))) ||
                !WriteText(root / (std::string(PedestrianMapAsset) + ".json"), WriteRoadGraph(BuildRoadPoints(PedestrianNodes(city))))) {
                std::cerr << "skyline_assets: cannot write the road graphs under " << dir << "\n";
                return 1;
            }
        } else if (option == "--quests") {
            std::string error;
            if (!content::WriteQuestList(dir, error)) {
                std::cerr << "skyline_assets: " << error << "\n";
                return 1;
            }
        } else {
            return Usage();
        }
    }
    return 0;
}
