#pragma once
// The location manager: which location (star system) is current and which was left last, entering a
// location by running its scripts or by restoring it as it was left, the stored state of every location the
// player has left, and the table that gives the objects of a restored location fresh unique ids (the remap
// table every reader of a stored UniqID consults). It is saved with the game in its own section.
//
// The names are lower case. A location's name becomes the folder of its scripts
// ("DATA\Scripts\Locations\<name>\") and the name of its texture list, so only plain names are entered or
// stored (no '/', '\', ':' or ".."); any other is refused and logged.
//
// What entering and storing need of the game above the world (running scripts, the world manager's store
// and restore of a location, the player's team, the trade) goes through the LocationHost the game installs.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/String.h"
#include "core/UniqID.h"

class InputStream;
class OutputStream;

class LocationHost {
public:
    virtual ~LocationHost() = default;

    // The installed host; without one, a host that has no game (every operation does nothing and fails).
    static LocationHost& Get();
    // null: back to no game. The caller keeps ownership.
    static void Install(LocationHost* host);

    // The world manager's store of the current location's own objects and data, and its restore (which
    // empties the current location first); 1 when all went well.
    virtual int32_t StoreLocation(OutputStream& stream) { return 0; }
    virtual int32_t RestoreLocation(InputStream& stream) { return 0; }
    // Empties the current location before the scripts of another build it.
    virtual void ResetLocationForLoad() {}
    // Runs a script file of the game's data when the script system has its state; 1 when it ran.
    virtual int32_t RunScriptFile(const char* path) { return 0; }
    // The player's team on entering: a new game's team script (then its ships into the mothership's hangar),
    // or the team as the leaving of the last location stored it.
    virtual void EnterPlayerTeam() {}
    // The trade on entering: a new game's trade set up afresh, or the prices moved on. Nothing while a saved
    // game is being loaded.
    virtual void EnterTrade() {}
};

class LocationManager : public UniqIDRemapTable {
public:
    // The classes whose objects belong to a location: Station, TradeStation, SpaceCarcass and Portal.
    static constexpr int32_t kDefaultClasses[4] = {8, 9, 10, 13};
    // The memory a location's store starts with.
    static constexpr int32_t kStoreReserve = 2097152;

    LocationManager();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // 1 for a name that can name a location: not empty, one plain component (no '/', '\', ':' or "..").
    static int32_t IsLocationName(const char* name);
    // "DATA\Scripts\Locations\<name>\".
    static String ScriptFolder(const char* name);

    // 1 when the location can be entered: a location name that was stored in this game or whose folder has
    // its "location.script".
    int32_t CanLoadLocation(const char* name) const;
    // Enters the location (the name is lower-cased in place): its texture list is loaded ahead; a location
    // never left in this game is built by its "location.script" (0, and nothing else happens, when it has
    // none), one left before is restored from its stored state. Then the player's team, the folder's
    // "functions.script" and "activate.script", and the trade. 0 for a refused name (logged).
    int32_t LoadLocation(String& name);
    // Keeps the state of the current location under the name (lower-cased in place), replacing what was kept
    // under it; with "main.ini" CollectTextureCache the texture list of the current location is written.
    // 1, whatever the store reported, except for a refused name (logged, nothing kept).
    int32_t StoreLocation(String& name);
    // A stored id as a reader sees it: 0 stays 0; unchanged while the translation is off; otherwise the id
    // it was given, a fresh one on its first sight.
    uint32_t TranslateID(uint32_t id) { return UniqID::Remap(id, this); }

    // Back to the state after construction: the default classes, no translation, no stored location, no
    // names.
    void Clear();

    // 1 when objects of the class belong to the current location.
    int32_t IsLocationClass(int32_t classId) const { return m_locationClasses.count(classId) ? 1 : 0; }
    void AddLocationClass(int32_t classId) { m_locationClasses.insert(classId); }
    // 1 when a location of the name (lower case) is stored.
    int32_t HasStoredLocation(const char* name) const { return m_stored.count(name ? name : "") ? 1 : 0; }
    const std::vector<uint8_t>* GetStoredLocation(const char* name) const;

    // The saved form (the section body): the classes, the translation, the stored locations, the
    // translation's switch, the current and the last name. Load clears first and refuses counts and sizes
    // beyond the bytes left and stored names that cannot name a location; a name already read keeps its
    // first entry.
    int Save(OutputStream& stream) const;
    int Load(InputStream& stream);
    int OnAfterLoad() { return 1; }

    String currentSystemName;
    String lastSystemName;

private:
    std::set<int32_t> m_locationClasses;
    // Ordered byte-wise by name.
    std::map<std::string, std::vector<uint8_t>> m_stored;
};
