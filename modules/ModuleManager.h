#pragma once
// The module manager (Root's g_ModuleManager): it holds the four object databases read when a game starts
// ("DATA\GAME\carcasses.xml", "modules.xml", "rockets.xml" and "ShipDescriptions.xml") and builds hulls,
// modules, rockets and rocket parts from them by name through the class registry, complete ships from ship
// descriptions, and the slot mappings of ships; it finds the database element of a live object, gives out
// the interface icons of modules and hulls, and keeps the floating containers whose markers it switches on
// and off.
//
// Database format: the root element's children each describe one object; the child's tag is the registered
// class name (exact case), its attribute "name" the object's name (any case). Inside, one child element per
// named stored variable of the class; a missing one makes the object fail (the log names the missing tag).
//
// Every object made here is the caller's as a game object (deleted with DeleteThis); a failure is logged and
// gives null. Main thread only.
#include <cstdint>
#include <memory>

#include "core/EngineList.h"
#include "core/INIFile.h"
#include "core/Serializable.h"
#include "core/String.h"

class AbstractModule;
class BaseCarcass;
class BaseModule;
class GameObject;
class GUITextureRect;
class NullCarcass;
class RocketCarcass;
class RocketDetonator;
class RocketSeeker;
class ShipDescription;
class ShipSlotMapping;
namespace XML {
class XMLDocument;
class XMLElement;
class XMLNode;
}  // namespace XML

class ModuleManager : public Storable {
public:
    ModuleManager();
    ~ModuleManager() override;
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;

    // The markers-shown flag, as int32.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // Applies the loaded markers-shown flag; 1.
    int OnAfterLoad() override;

    // Each replaces its database with a new document read from its file; 1, or 0 with the reader's error
    // logged and the database left null.
    int LoadCarcassXML();
    int LoadModuleXML();
    int LoadRocketXML();
    int LoadShipDescriptionsXML();
    // The four loaders in order when any database is missing (the game does this when a game starts); 1 when
    // all four are there afterwards.
    int LoadMissingDatabases();

    // Creation by name.
    GameObject* CreateGameObject(XML::XMLDocument* database, const char* name);
    AbstractModule* CreateObject(XML::XMLDocument* database, const char* name);
    BaseCarcass* CreateCarcass(const char* name);
    BaseModule* CreateModule(const char* name);
    RocketCarcass* CreateRocket(const char* name);
    RocketDetonator* CreateDetonator(const char* name);
    RocketSeeker* CreateSeeker(const char* name);
    AbstractModule* CreateModuleOrCarcass(const char* name);
    NullCarcass* CreateNullCarcass(const char* name);
    BaseCarcass* CreateCarcassByDescName(const char* text);
    // A complete ship from a ship description (a plain hull for a hull name without one).
    BaseCarcass* CreateCarcassFromDesc(const String& shipName);
    // The hull name of a description; the name itself when it is none.
    String GetCarcassName(const String& shipName);
    // The slot layout of a ship's interface picture, bound to the ship; null when it cannot be read.
    ShipSlotMapping* CreateSlotMapping(BaseCarcass* hull);

    // Element lookup.
    XML::XMLElement* FindElementByName(XML::XMLDocument* database, const char* name);
    XML::XMLElement* FindCarcassElement(const char* name);
    XML::XMLElement* FindRocketElement(const char* name);
    static XML::XMLElement* FindXMLElementByName(XML::XMLNode* parent, const char* tag, const char* name);
    XML::XMLElement* FindCarcassElementByName(const char* tag, const char* name);
    XML::XMLElement* FindModuleElementByName(const char* tag, const char* name);
    XML::XMLElement* FindRocketElementByName(const char* tag, const char* name);
    XML::XMLElement* FindElementForObject(GameObject& object);

    // The icon of a hull or module (size index 0..3: 32, 64, 128, 256 pixels); null without a flat_image.
    GUITextureRect* GetIconTexture(AbstractModule* object, int32_t sizeIndex);

    // Floating containers.
    int RegisterNullCarcass(NullCarcass* container);
    int UnregisterNullCarcass(NullCarcass* container);
    // Forgets every container (a saved game is about to be read).
    void ReleaseNullCarcasses();
    int IsNullCarcassRegistered(NullCarcass* container);
    void ShowNullCarcassMarkers(int32_t on);
    int32_t AreNullCarcassMarkersShown() const { return m_markersShown; }
    int32_t GetNullCarcassCount() const { return m_nullCarcasses.Count(); }

    XML::XMLDocument* GetCarcassDatabase() const { return m_carcasses.get(); }
    XML::XMLDocument* GetModuleDatabase() const { return m_modules.get(); }
    XML::XMLDocument* GetRocketDatabase() const { return m_rockets.get(); }
    XML::XMLDocument* GetShipDescriptionDatabase() const { return m_shipDescriptions.get(); }
    const ShipDescription& GetCachedDescription() const { return *m_cachedDescription; }
    INIFileCache& GetINICache() { return m_iniCache; }

private:
    // Drops the list's entries whose container is gone.
    void DropDeletedContainers();

    std::unique_ptr<XML::XMLDocument> m_carcasses;
    std::unique_ptr<XML::XMLDocument> m_modules;
    std::unique_ptr<XML::XMLDocument> m_rockets;
    std::unique_ptr<XML::XMLDocument> m_shipDescriptions;
    std::unique_ptr<ShipDescription> m_cachedDescription;
    INIFileCache m_iniCache;
    int32_t m_markersShown = 1;
    EngineList m_nullCarcasses;  // owned GamePointers
};
