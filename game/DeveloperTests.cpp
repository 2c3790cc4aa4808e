/*
 * Runs the set-up of a developer start and can write a text report of mesh sizes and mass
 * estimates. The map script comes first, then the report if its ini file asks for it, then one
 * level for each test flag that names one. For the report, the mesh names found on disk are loaded
 * one at a time as scene meshes, measured by their bounding sphere and turned into a line of text.
 * Measuring goes through the global world, so that has to exist before the report runs.
 */
#include "game/DeveloperTests.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/INIFile.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "game/Game.h"
#include "media/VideoPlayer.h"
#include "render/MeshObject.h"
#include "render/World.h"
#include "script/ScriptDispatcher.h"

namespace {

constexpr const char* kMapInitializationScript = "DATA\\Scripts\\MapInitialization.script";
constexpr const char* kTestsFile = "DATA\\AI\\AItests.ini";
constexpr const char* kReportFile = "shipTTX.txt";
constexpr float kMassPerSquareSize = 293.8f;

void LoadTestLevel(const char* folder) {
    RunLevelScript(folder);
}

// The mesh files of "DATA/OBJECT" on disk, whatever the letter case of the folder's or the files' names.
std::set<std::string> ListMeshNames() {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& data : std::filesystem::directory_iterator(".", error)) {
        std::string dataName = data.path().filename().string();
        std::transform(dataName.begin(), dataName.end(), dataName.begin(), ::tolower);
        if (dataName != "data" || !data.is_directory(error)) continue;
        for (const auto& object : std::filesystem::directory_iterator(data.path(), error)) {
            std::string objectName = object.path().filename().string();
            std::transform(objectName.begin(), objectName.end(), objectName.begin(), ::tolower);
            if (objectName != "object" || !object.is_directory(error)) continue;
            for (const auto& file : std::filesystem::directory_iterator(object.path(), error)) {
                std::string name = file.path().filename().string();
                std::transform(name.begin(), name.end(), name.begin(), ::tolower);
                // The length test comes first because compare would throw for a start position
                // wrapped below zero; it also drops a file called just ".imd".
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".imd") == 0 &&
                    file.is_regular_file(error))
                    names.insert(name);
            }
        }
    }
    return names;
}

}  // namespace

// The estimate grows with the square of the diameter, and the limits lie 30 percent either side. A
// radius of 10 gives size 20, average 400 * 293.8 = 117520, minimum 82264 and maximum 152776.
std::string ShipMeasureLine(const std::string& name, bool loaded, float radius) {
    char number[64];
    std::string line = name;
    // Longer names are kept whole, so their columns start further right.
    if (line.size() < 20) line.append(20 - line.size(), ' ');
    if (!loaded) return line + "\tmesh not found";
    const float size = 2.0f * radius;
    const float average = size * size * kMassPerSquareSize;
    const float values[] = {size, average, average * 0.7f, average * 1.3f};
    const char* const labels[] = {" size ", " avg.mass ", " min mass ", " max mass "};
    for (int i = 0; i < 4; ++i) {
        std::snprintf(number, sizeof number, "%10.7g", static_cast<double>(values[i]));
        line += labels[i];
        line += number;
    }
    return line;
}

void WriteShipMeasureReport() {
    const std::set<std::string> names = ListMeshNames();
    // Leaving before the file is opened keeps an earlier report as it was.
    if (names.empty()) return;
    std::ofstream report(kReportFile, std::ios::trunc);
    for (const std::string& file : names) {
        const std::string name = file.substr(0, file.size() - 4);
        auto* mesh = new MeshObject(name.c_str());
        bool loaded = mesh->GetLoadResult() != 0;
        float radius = 0.0f;
        // Without a world the radius stays 0, and the line of a loaded mesh shows zeros.
        if (loaded && g_World) {
            mesh->AttachTo(g_World, 0);
            radius = mesh->GetSubtreeBoundingSphere(SceneNode::kKindMesh).radius;
        }
        report << ShipMeasureLine(name, loaded, radius) << '\n';
        delete mesh;
    }
}

void RunShipMeasureTest() {
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    // The script is run only when the dispatcher exists and has a state to run it in.
    if (scripts && scripts->GetState()) ExecuteScriptFile(kMapInitializationScript);
    INIFile tests(kTestsFile);
    if (tests.GetBool("Ship measures", "measure", 0)) WriteShipMeasureReport();
}

// The flags are independent: with several set, their levels load one after another in this order.
// Without settings only the measure step runs.
void RunDeveloperTests() {
    RunShipMeasureTest();
    MainINI* settings = Root::GetMainINI();
    if (!settings) return;
    if (settings->TestBrimlo) LoadTestLevel("DATA\\Scripts\\TestWobbrel\\");
    if (settings->TestQuorrin) {
        // The map's mesh stays loaded for the level.
        new MeshObject("map_red");
        LoadTestLevel("DATA\\Scripts\\Level_0003\\");
    }
    if (settings->TestHestrel) {
        // An idle player, kept for the run as the test level leaves it.
        static VideoPlayer* idlePlayer = new VideoPlayer();
        (void)idlePlayer;
    }
    if (settings->TestVeskel) {
        // The bit is added to the flags already set, and before the level loads.
        if (g_World) g_World->SetDebugFlags(g_World->GetDebugFlags() | 2);
        LoadTestLevel("DATA\\Scripts\\TestVeskel\\");
    }
    if (settings->TestTaddow) LoadTestLevel("DATA\\Scripts\\TestTaddow\\");
    if (settings->TestDrovik) LoadTestLevel("DATA\\Scripts\\TestDrovik\\");
}
