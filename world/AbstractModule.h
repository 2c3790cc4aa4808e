#pragma once
// The base of everything built from the object databases by name: hulls and the modules fitted to them. It
// adds to the game object the descriptive and economic values every such object has (names and texts of the
// interface, mesh and icon, hit points, mass, cost, the trade flag, the technology) and the per-instance
// set-up that runs once the values were read. Abstract: its saved forms belong to the derived classes.
// Main thread only.
#include "world/GameObject.h"

namespace GameModules {
class Inventory;
}

class AbstractModule : public GameObject {
public:
    static constexpr int32_t kClassID = 1;

    // The technology table: names matched in this order, their values.
    static constexpr int32_t kTechnologyHuman = 0;
    static constexpr int32_t kTechnologyAngor = 1;
    static constexpr int32_t kTechnologyAlien = 2;
    static constexpr int32_t kTechnologyBerserk = 3;
    static constexpr int32_t kTechnologyPrecurser = 4;

    // short_name starts as the given name, which also becomes the object's name.
    explicit AbstractModule(const char* name = nullptr);

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // A new unique id and full hit points; 1.
    virtual int InitInstance();
    virtual float GetMass() const { return m_mass.Get(); }
    virtual void SetMass(float mass) { m_mass.Set(mass); }
    // Called by an inventory after it stored the object, and on the object it hands out.
    virtual void OnPutIntoInventory(GameModules::Inventory* inventory) {}
    virtual void OnTakeFromInventory(GameModules::Inventory* inventory) {}

    // Reads "technology" from the element (a missing or unknown one keeps the value); 1.
    int OnParsed(XML::XMLElement* element) override;

    void SetShortName(const char* text) { m_shortName.Set(String(text)); }
    void SetShortDesc(const char* text) { m_shortDesc.Set(String(text)); }
    void SetLongDesc(const char* text) { m_longDesc.Set(String(text)); }
    void SetMeshName(const char* text) { m_meshName.Set(String(text)); }

    const String& GetShortName() const { return m_shortName.Get(); }
    const String& GetMeshName() const { return m_meshName.Get(); }
    float GetHitPoints() const { return m_hitPoints.Get(); }
    void SetHitPoints(float value) { m_hitPoints.Set(value); }
    float GetCurrentHitPoints() const { return m_currentHitPoints.Get(); }
    void SetCurrentHitPoints(float value) { m_currentHitPoints.Set(value); }
    int32_t GetTechnology() const { return m_technology.Get(); }

    // The stored variables, in their saved order after the id.
    StoredString m_shortName;
    StoredString m_hint;
    StoredString m_shortDesc;
    StoredString m_longDesc;
    StoredString m_meshName;
    StoredString m_flatImage;
    StoredFloat m_hitPoints;
    StoredFloat m_mass;
    StoredBool m_disableTrade;
    StoredInt m_cost;
    StoredFloat m_currentHitPoints;  // run-time state
    StoredInt m_technology;          // resolved from "technology" after parsing

    // A row of the technology and attach type tables.
    struct NamedValue {
        const char* name;
        int32_t value;
    };

protected:
    // Reads the optional key from the element and matches its ASCII upper-cased text against the table's
    // names in order; the first match's value goes to target, no match leaves it.
    template <size_t N>
    static void ReadNamedValue(XML::XMLElement* element, const char* key, const NamedValue (&table)[N],
                               StoredInt& target) {
        ReadNamedValue(element, key, table, N, target);
    }
    static void ReadNamedValue(XML::XMLElement* element, const char* key, const NamedValue* table,
                               size_t count, StoredInt& target);
};
