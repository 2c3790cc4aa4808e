#pragma once
// A started game (the profile "Pia" current) with the managers whose sections a saved game holds (teams,
// diplomacy, locations, the save manager) and a world of the demo's kinds: the player's and a pirate team,
// groups, ships and a station. Dump gives the live objects as a multiset of their saved bytes,
// which a save and load must bring back unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "GameFixture.h"
#include "ai/AIClasses.h"
#include "core/MemoryStream.h"
#include "core/UniqID.h"
#include "crew/CrewClasses.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "game/GameManager.h"
#include "game/SaveManager.h"
#include "game/states/GameState.h"
#include "modules/ModuleClasses.h"
#include "script/ScriptDispatcher.h"
#include "world/BigCarcass.h"
#include "world/ClassTable.h"
#include "world/GameObject.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

namespace testsupport {

// Little-endian 32-bit values and length-prefixed texts, as saved games hold them.
inline std::string Int32(int32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
    return bytes;
}

inline std::string Text(const std::string& text) {
    return Int32(static_cast<int32_t>(text.size())) + text;
}

class SaveFixture : public GameStartFixture {
protected:
    void WriteFiles() override {
        GameStartFixture::WriteFiles();
        files.Write("Profiles/Pia/profile.info", "[PROFILE]\r\nUSER_NAME=Pia\r\n");
        files.Write("default.cfg", "g_current_profile \"Pia\"\r\n");
    }

    void SetUp() override {
        GameStartFixture::SetUp();
        ClassTable::RegisterWorldClasses();
        ClassTable::RegisterModuleClasses();
        ClassTable::RegisterCrewClasses();
        ClassTable::RegisterAIClasses();
        ShipFlight::InitCachedNames();
        UniqID::SetNextValueForTests(1);
        teams = std::make_unique<TeamManager>();
        root.Set(&Root::g_TeamManager, teams.get());
        diplomacy = std::make_unique<DiplomacyManager>();
        root.Set(&Root::g_DiplomacyManager, diplomacy.get());
        locations = std::make_unique<LocationManager>();
        root.Set(&Root::g_LocationManager, locations.get());
        portals = std::make_unique<PortalManager>();
        root.Set(&Root::g_PortalManager, portals.get());
        saves = std::make_unique<SaveManager>();
        root.Set(&Root::g_SaveManager, saves.get());
        scripts = std::make_unique<ScriptDispatcher>();
        scripts->RegisterScriptInterface();
        root.Set(&Root::g_ScriptDispatcher, scripts.get());
        ASSERT_EQ(1, game->InitApplication(&root, ""));
        ASSERT_EQ(1, game->InitGame());
    }

    void TearDown() override {
        GameStartFixture::TearDown();
        saves.reset();
        scripts.reset();
        teams.reset();
        diplomacy.reset();
        locations.reset();
        portals.reset();
        ShipFlight::ReleaseCachedNames();
    }

    // Two teams with a group each, corvettes and a station.
    void MakeWorld() {
        auto* station = new Station();
        station->SetName("Harbour");
        station->SetMeshName("harbour");
        ASSERT_EQ(1, station->InitInstance());
        MakeFlight("Player", "PlayerGroup", {"Ace", "Bolt"});
        MakeFlight("Pirates", "PirateGroup", {"Crow"});
        diplomacy->SetRelation(InternedString("PirateGroup"), InternedString("PlayerGroup"), 2, 1, 1);
    }

    // A team with a group, and ships (flights without pilots end themselves, and pilots join once the class
    // table can make them).
    void MakeFlight(const char* team, const char* group, std::initializer_list<const char*> ships) {
        teams->CreateTeam(team)->CreateGroup(group);
        for (const char* name : ships) {
            auto* ship = new Corvette();
            ship->SetName(name);
            ship->SetMeshName("corvette");
            ASSERT_EQ(1, ship->InitInstance());
        }
    }

    // Every live game object as its class, id, and the size and a hash of its saved bytes.
    static std::multiset<std::string> Dump() {
        std::multiset<std::string> objects;
        Layer* layer = root_layer();
        if (!layer) return objects;
        LayerIterator walk(layer);
        while (LayerObject* member = walk.Next()) {
            auto* object = dynamic_cast<GameObject*>(member);
            if (!object || object->IsDeleted()) continue;
            MemoryStream stream;
            Serializable::SaveObject(stream, object);
            std::string saved(static_cast<size_t>(stream.GetSize()), '\0');
            stream.Read(saved.data(), stream.GetSize());
            std::string line = std::string(object->GetClassName().Text()) + " UID " +
                               std::to_string(object->GetObjectUniqID()) + ", " +
                               std::to_string(saved.size()) + " bytes, hash " +
                               std::to_string(std::hash<std::string>()(saved));
            objects.insert(line);
        }
        return objects;
    }

    static Layer* root_layer() {
        LayerManager* layers = Root::GetLayerManager();
        return layers ? layers->GetLayer(LAYER_GAMEOBJECT_SEARCH) : nullptr;
    }

    GameManager& Manager() { return *game->GetGameManager(); }

    std::unique_ptr<TeamManager> teams;
    std::unique_ptr<DiplomacyManager> diplomacy;
    std::unique_ptr<LocationManager> locations;
    std::unique_ptr<PortalManager> portals;
    std::unique_ptr<SaveManager> saves;
    std::unique_ptr<ScriptDispatcher> scripts;
};

}  // namespace testsupport
