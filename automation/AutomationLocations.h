#pragma once
// The test automation's lines for locations (see GameAutomation.h): "<frame> !location" logs the current and
// the last location and every object of the current location, and "<frame> !enterportal <destination>" takes
// the player through the current location's portal to that destination (the portal must stand in the
// location and be enabled): the location is stored as it is left and the destination is entered;
// "<frame> !music" logs the current play list, its tracks and whether a track plays; "<frame> !scene" logs
// how many nodes the scene holds and each dust cloud with where it hangs. Main thread only.
#include <string>

namespace GameAutomation {

void LogLocation();
void EnterPortal(const std::string& destination);
void LogMusic();
void LogScene();

}  // namespace GameAutomation
