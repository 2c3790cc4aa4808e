#pragma once
// What a developer start (main.ini [START_OPTION] StartGame=0) runs instead of loading a level: the map
// set-up script, the optional report of mesh sizes and mass estimates ("DATA\AI\AItests.ini" [Ship measures]
// measure), and the test levels that main.ini's test flags ask for. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

// The whole developer set-up, in its order.
void RunDeveloperTests();
// The map set-up script, then the mesh report when AItests.ini asks for it.
void RunShipMeasureTest();
// "shipTTX.txt" in the current folder: one line per mesh of "DATA/OBJECT" on disk (names folded to lower
// case, each once, in byte order). Nothing is written when there is no mesh file.
void WriteShipMeasureReport();
// One line of the report (without its end): the name padded to 20 characters, then the size and the average,
// minimum and maximum mass of a mesh of that bounding radius, or "\tmesh not found" when it did not load.
std::string ShipMeasureLine(const std::string& name, bool loaded, float radius);
