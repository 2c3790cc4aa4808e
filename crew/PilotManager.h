#pragma once
// The pilot database (Root's g_PilotManager): "DATA\GAME\pilots.xml" and "DATA\GAME\perks.xml", kept open
// from the start of a game; pilots and perks are made from them by name. It owns the perk processor that
// computes the pilots' skills (the script one when the AI parameters set "useLUAPerkProcessor" at its
// creation, else the built-in one), plays the pilots' speech, gives out portraits and caches the perk-tree
// layouts.
//
// pilots.xml: the root's children "GamePilot" with the attribute "name" (any case) hold one child element per
// named stored variable of the pilot (callsign, full_name, upkeep, background, face_texture, sign_texture,
// piloting, guns, rockets, electronic_warfare, kills, points, morale, PerkDefines, mapping_name); a missing
// one makes the creation fail. perks.xml: the root's children "Perk" with the attribute "name" (blanks
// trimmed) hold full_name, description, replace, icon_name_small, icon_name_big, upgrade_cost,
// is_upgrade_disabled and PerkRequirements (piloting, guns, rockets, electronic, pilot_name, and any "perk"
// and "no_perk" names).
//
// Speech: "<voice folder><voice>\<voice>_R_<suffix>.wav", the voice being the pilot's name ("BASEPILOT" for
// every name beginning with it); a name that is not a plain file name has no speech.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/InternedString.h"
#include "core/String.h"

class GamePilot;
class GUITextureRect;
class Perk;
class PerkProcessor;
class PropertySlotMapping;
class SoundInstance;
struct GUISize;
namespace XML {
class XMLDocument;
}

class PilotManager {
public:
    PilotManager();
    ~PilotManager();
    PilotManager(const PilotManager&) = delete;
    PilotManager& operator=(const PilotManager&) = delete;

    // Each replaces its database with the file's; 1, or 0 with the reader's error logged and no database.
    // Loading perks.xml makes the perk definitions anew; a perk that fails stops the loading there.
    int32_t LoadPilotXML();
    int32_t LoadPerkXML();
    // Both loaders, pilots first, when either database is missing (a game's start); 1 when both are there.
    int32_t LoadMissingDatabases();
    int32_t HasPilotDatabase() const { return m_pilots != nullptr; }
    int32_t HasPerkDatabase() const { return m_perks != nullptr; }

    // A new pilot of the database with a fresh unique id (a game object); null (logged) when it cannot be
    // made.
    GamePilot* CreatePilot(const char* name);
    // A new copy of the perk definition of the name (blanks trimmed, exact case); null when there is none.
    std::unique_ptr<Perk> CreatePerk(const char* name);
    // The definition of the name; null for the null or empty name or an unknown one.
    const Perk* FindPerkDefinition(const InternedString& name) const;
    int32_t GetPerkDefinitionCount() const { return static_cast<int32_t>(m_definitions.size()); }
    PerkProcessor* GetPerkProcessor() const { return m_processor.get(); }

    // Speech: the file of a voice and event (empty for no voice or a voice that is no plain name), and
    // playing it now and then (at most one sample at a time).
    String GetReplicaFile(const char* voice, int32_t event);
    int32_t PlayReplica(const char* voice, int32_t event);

    // Portraits: the folder and size of a size index (0..3: 32, 64, 128, 256 pixels; else no folder, 0 by 0),
    // a portrait of a face, and the portrait of a pilot of the database.
    static String GetPortraitFolder(int32_t sizeIndex);
    static GUISize GetPortraitSize(int32_t sizeIndex);
    GUITextureRect* GetPortraitFromXML(const char* pilot, int32_t sizeIndex);
    // The call sign of the database's pilot; for "Hero" the live pilot's.
    String GetPilotCallsign(const char* name);

    // The perk-tree layout the pilot's mapping_name names (cached; a failed one is read again next time);
    // null without a name, for a name that is no plain file name, or when the file cannot be read.
    PropertySlotMapping* GetSlotMapping(GamePilot& pilot);

private:
    std::unique_ptr<XML::XMLDocument> m_pilots;
    std::unique_ptr<XML::XMLDocument> m_perks;
    std::vector<std::unique_ptr<Perk>> m_definitions;
    std::unique_ptr<PerkProcessor> m_processor;
    SoundInstance* m_replica = nullptr;
    std::map<std::string, std::unique_ptr<PropertySlotMapping>> m_slotMappings;
};

// A portrait: the face in the size index's folder with the coordinate file "INTERFACE\image_<size>.tuv";
// null for no face.
GUITextureRect* GetPilotPortrait(int32_t sizeIndex, const char* face);
// The live pilot of the id or name; null for none or an object that is no pilot.
GamePilot* FindPilotByUID(uint32_t id);
GamePilot* FindPilotByName(const char* name);
