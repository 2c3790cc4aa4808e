#pragma once
// The sections of the game stream in their order: the name that frames each, the short name of its log
// line, and the writer and reader of its body. A manager that takes over a section's body changes its entry
// in GameSections.cpp. Private to the game library.
#include <cstdint>
#include <vector>

class DustFX;
class InputStream;
class OutputStream;
class StorageStatus;

struct GameSection {
    const char* name;
    const char* shortName;
    int (*save)(StorageStatus& status, OutputStream& stream);
    int (*load)(StorageStatus& status, InputStream& stream);
    // The loading bar after a whole-game load read the section; 0 for no step.
    float progress;
};

// The seventeen sections of the whole game.
const GameSection* GetGameSections(int32_t& count);
// The six sections of the current location.
const GameSection* GetLocationSections(int32_t& count);

// The objects sections' bodies (GameStream.cpp): the whole game's live objects, or the current location's.
int SaveObjectsBody(StorageStatus& status, OutputStream& stream, bool locationOnly);
int LoadObjectsBody(StorageStatus& status, InputStream& stream, const char* shortName);

// The dust clouds of the scene, which a saved game keeps and a load's reset releases: the clouds in the
// world (under the world's node) and those following its camera. The overlay map's small copies are not
// among them.
std::vector<DustFX*> CollectSceneDust();
