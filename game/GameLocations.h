#pragma once
// The game's side of entering, storing and restoring locations (the location manager's host): the world
// manager's store and restore of a location, the reset before a location's scripts build it, the player's
// team and the trade on entering, and the game's new-game flags they read and clear; the script bindings run
// the scripts.
// Main thread only.
class LocationHost;

// The host GameHosts installs.
LocationHost& GetGameLocationHost();
