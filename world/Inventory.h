#pragma once
// The store of loose objects: modules, rocket launchers with their rockets, rescue pods and whole ships
// stripped of their modules. The player and every big hull (as its cargo) keep one. Objects of one kind are
// stacked: an item holds one representative object and a count (for rocket launchers, the rockets), and
// taking some out of a stack makes new objects from the databases. Items stay in a fixed order by class
// (system modules among themselves by attach type); a filter chooses which items iteration and counting see.
//
// Two saved forms: the full form embeds each object (or refers to it by id), the short form names it and
// makes it anew when loaded. The inventory owns its items, never their objects' lives: objects are game
// objects, held by counted pointers and deleted with DeleteThis.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/StoredVariable.h"
#include "world/GamePointer.h"

class AbstractModule;
class BaseCarcass;
class BaseModule;
class NullCarcass;

namespace GameModules {

class Inventory;

class InventoryItem : public VarStruct {
public:
    // Holds the object (may be null: a load fills it), count 1.
    InventoryItem(AbstractModule* object, Inventory* owner);

    // The object by the liveness rule: one marked deleted is released and null returned.
    AbstractModule* GetObject() const;
    int32_t GetCount() const { return m_count.Get(); }
    // 0 when n is 0 or the object is gone; otherwise the count grows by n (n may be negative; past the 32-bit
    // range it takes the nearest end) and 1.
    int AddCount(int64_t n);
    // Takes count objects (launchers: count full magazines) out of the stack: the stack's own object once
    // it runs out, else a new one made by name. Null when there is nothing to take or the new object cannot
    // be made (logged).
    AbstractModule* RemoveObject(int32_t count);
    // Rocket stacks only: removes up to n rockets (the object is deleted once fewer than one is left) and
    // returns how many went; 0 for any other stack, n = 0 or no object.
    int32_t RemoveCount(int32_t n);
    // Whether the item's live object passes the filter (0 all, 1 hulls, 2 guns, 3 rocket launchers, 4
    // system modules, 5 everything else; anything else nothing). An item without a live object passes none.
    int MatchesFilter(int32_t filter);

    // Full form: the count variable, then with objects a flag and the object's registry form, without
    // objects the object's UniqID. The load reads the same; an embedded object that is no module fails it.
    int Save(OutputStream& stream, int32_t withObject);
    int Load(InputStream& stream, int32_t withObject);
    // The variables' own form stays reachable beside the item's.
    using VarStruct::Load;
    using VarStruct::Save;
    // Short form: the count variable, the object's name and, for a rescue pod, its pilot's name and
    // callsign. The save fails without a live object; the load makes the object by name (0 when it cannot,
    // or when the item already holds one).
    int MinimalSaveState(OutputStream& stream);
    int MinimalLoadState(InputStream& stream);

private:
    friend class Inventory;
    // The short load; streamFailed tells a stream that ran dry from an object that could not be made.
    int LoadShortForm(InputStream& stream, bool& streamFailed);
    // Hands out the stack's own object: the item no longer holds it and its count becomes 0.
    AbstractModule* HandOut(AbstractModule* object);

    GamePointer m_object;
    StoredInt m_count{1};
    Inventory* m_owner;
};

class Inventory : public VarStruct {
public:
    static constexpr float kNoLimit = 999999.0f;

    // A walk over the items that pass the filter: the index stands at -1 before the first, -2 past the last.
    class Iterator {
    public:
        static constexpr int32_t kBefore = -1;
        static constexpr int32_t kEnd = -2;

        Iterator(Inventory& inventory, int32_t filter) : m_inventory(&inventory), m_filter(filter) {}
        // Steps to the next (previous) item passing the filter; without filter backwards steps test nothing.
        Iterator& Next();
        Iterator& Previous();
        bool AtEnd() const { return m_index < 0; }
        int32_t GetIndex() const { return m_index; }
        // The item under the walk; null before the first and past the last.
        InventoryItem* GetItem() const;

    private:
        Inventory* m_inventory;
        int32_t m_index = kBefore;
        int32_t m_filter;
    };

    Inventory();
    // Deletes the items, not their objects.
    ~Inventory() override;
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    // Adding. Each returns 1 on success, 0 for a null object, a count of 0 or a failed creation (logged).
    int AddObject(AbstractModule* object, int32_t count);
    int AddModuleWithName(const char* name, int32_t count);
    int AddCarcassWithName(const char* name, int32_t count);
    // A hull enters bare: its pilot leaves it, its modules go into their own stacks and the hull is disabled.
    int PlaceCarcass(BaseCarcass* hull, int32_t count);
    // Rockets given with a launcher: full launchers by name and the launcher itself with the rest. A launcher
    // that holds no rockets at all (capacity 0) is refused.
    int AddRockets(BaseModule* launcher, int32_t rockets);
    int AddRocketsWithName(const char* name, int32_t rockets);
    // Takes the object out of the floating container, deletes the container and stores the object.
    int PickUpNullCarcass(NullCarcass* container);

    // Taking out; the object returned is the caller's.
    AbstractModule* TakeObjectFromItem(InventoryItem* item, int32_t count);
    AbstractModule* TakeObject(AbstractModule* object, int32_t count);
    // The whole stack at once: the item goes and its own object is the caller's (a launcher keeps the
    // stack's rockets, a magazine at most); null when the item held none.
    AbstractModule* TakeStack(InventoryItem* item);
    AbstractModule* RemoveModuleWithName(const char* name);
    // Rockets out of the stack of the object (or of the name); the number removed.
    int32_t RemoveObject(AbstractModule* object, int32_t count);
    int32_t RemoveRocketsWithName(const char* name, int32_t count);

    // Finding: the index of the first item whose object has the name (lower-cased first), -1 when none or
    // for an empty name; for a module its name's item, for anything else the item holding exactly it.
    int32_t FindItemIndex(const char* name);
    int32_t FindItemIndexForObject(AbstractModule* object);
    // The number of items passing the filter, counted again after every change.
    int32_t GetItemCount();
    // Positioned on the first item passing the filter.
    Iterator GetIterator();
    // Every item, whatever the filter.
    int32_t GetTotalItemCount() const { return static_cast<int32_t>(m_items.size()); }
    InventoryItem* GetItemAt(int32_t index) const;

    int32_t GetFilter() const { return m_filter; }
    void SetFilter(int32_t filter);
    // The cargo values the station screens show; the inventory itself neither computes nor checks them.
    float GetCapacityLimit() const { return m_capacityLimit; }
    void SetCapacityLimit(float value) { m_capacityLimit = value; }
    float GetCapacity() const { return m_capacity; }
    void SetCapacity(float value) { m_capacity = value; }
    float GetCargoInUse() const { return m_cargoInUse; }
    void SetCargoInUse(float value) { m_cargoInUse = value; }

    // Full form: the filter, the item count and each item's full form (objects embedded or by id).
    int Save(OutputStream& stream, int32_t withObjects);
    int Load(InputStream& stream, int32_t withObjects);
    using VarStruct::Load;
    using VarStruct::Save;
    // Short form: the filter, the count of items with a live object and each one's short form. The load
    // keeps the items it could make; both return 1 unless the stream itself fails.
    int MinimalSaveState(OutputStream& stream);
    int MinimalLoadState(InputStream& stream);

private:
    friend class InventoryItem;
    int AddRescuePod(BaseModule* pod, int32_t count);
    int32_t RemoveRocketsAt(int32_t index, int32_t count);
    // A new item of the object, its count raised by count - 1, put in its place.
    InventoryItem* AddNewItem(AbstractModule* object, int32_t count);
    void InsertInOrder(std::unique_ptr<InventoryItem> item);
    // Takes the item out of the list and deletes it.
    void RemoveItem(InventoryItem* item);
    // Removes the item when it no longer holds a live object.
    void DropIfEmpty(InventoryItem* item);
    void DeleteAllItems();
    int32_t IndexOf(const InventoryItem* item) const;

    std::vector<std::unique_ptr<InventoryItem>> m_items;
    int32_t m_filter = 0;
    int32_t m_itemCount = -1;
    float m_capacityLimit = kNoLimit;
    float m_capacity = kNoLimit;
    float m_cargoInUse = 0.0f;
};

}  // namespace GameModules
