#pragma once
// What the world's benchmarks share: a two-sphere ship mesh with two small-gun places (2 units either side of
// its centre) and a corvette hull of it in the hull database, made with the database's element members.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "bench/HeadlessEngine.h"
#include "render/LayerManager.h"
#include "tools/mesh/ImdWriter.h"

namespace benchships {

inline std::string Members(const char* mesh, const char* mass, const char* hitPoints = "1e9") {
    return std::string("<short_name/><hint/><short_desc/><long_desc/><mesh_name>") + mesh +
           "</mesh_name><flat_image/><hit_points>" + hitPoints + "</hit_points><mass>" + mass +
           "</mass><disable_trade>0</disable_trade><cost>0</cost>";
}

// "benchship" (also the fallback mesh) and the corvette "hull" with two small guns and one system.
inline void WriteShipHull(HeadlessEngine& engine, const char* hitPoints = "1e9") {
    imd::Mesh ship;
    ship.hasBound = true;
    ship.bound = {0, 0, 0, 3};
    ship.spheres = {{0, 0, 1.5f, 1.5f}, {0, 0, -1.5f, 1.5f}};
    for (const char* name : {"SMALLGUN:S1", "SMALLGUN:S2"}) {
        imd::RefPoint point;
        point.name = name;
        ship.refPoints.push_back(point);
    }
    ship.refPoints[0].matrix[12] = -2.0f;
    ship.refPoints[1].matrix[12] = 2.0f;
    engine.WriteFile("data/object/benchship.imd", imd::WriteImd(ship));
    engine.WriteFile("data/object/empty_mesh.imd", imd::WriteImd(ship));
    engine.WriteFile(
        "data/game/carcasses.xml",
        "<c><Corvette name='hull'>" + Members("benchship", "20", hitPoints) +
            "<EPR>1</EPR><explosion_script/><silence>1</silence><work_sound/><max_energy>100</max_energy>"
            "<energy_restore>5</energy_restore><max_speed>50</max_speed><maneurability>1</maneurability>"
            "<steering_power>1</steering_power><sensor_resolution>1</sensor_resolution><sensor_length>500"
            "</sensor_length><threat>1</threat><mapping_name/><HolderProperties><big_guns>0</big_guns>"
            "<small_guns>2</small_guns><rockets>0</rockets><systems>1</systems><turrets>0</turrets>"
            "<gk_guns>0</gk_guns><gk_turrets>0</gk_turrets></HolderProperties><engine_sound/>"
            "<engine_start_sound/></Corvette></c>");
}

// No rockets, and the description "ship": the corvette hull with these modules of modules.xml.
inline void WriteShipDescription(HeadlessEngine& engine, std::initializer_list<const char*> modules) {
    std::string description = "<s><ShipDescription name='ship'><carcass>hull</carcass>";
    for (const char* module : modules) description += std::string("<module>") + module + "</module>";
    engine.WriteFile("data/game/rockets.xml", "<r/>");
    engine.WriteFile("data/game/shipdescriptions.xml", description + "</ShipDescription></s>");
}

// Columns of a square grid of that many places.
inline int GridColumns(int places) {
    return std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(places)))));
}

// The layers the world's objects live in.
inline void CreateWorldLayers(LayerManager& layers) {
    layers.CreateLayer(LAYER_GAMEOBJECT, nullptr, nullptr, 0, 1, 0);
    for (int32_t id : {LAYER_GAMEOBJECT_SEARCH, LAYER_GAMETRASH, LAYER_GAMECARCAS})
        layers.CreateLayer(id, nullptr, nullptr, 0, 0, 0);
}

// Every object of the world deleted at once.
inline void DeleteWorldObjects(LayerManager& layers) {
    for (Layer* layer : {layers.GetLayer(LAYER_GAMEOBJECT), layers.GetLayer(LAYER_GAMETRASH)})
        if (layer) layer->DeleteAllObjects();
    layers.DeleteMarkedObjects();
}

}  // namespace benchships
