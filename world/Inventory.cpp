/*
 * Keeps stacks of game objects in one ordered list, where each entry pairs a representative object
 * with a count; for rocket launchers that count is in rockets, not launchers. AddObject sends
 * hulls to PlaceCarcass and pods to AddRescuePod, and otherwise looks for a stack to merge with
 * before inserting a new item in class order. On the way out an item lowers its count and hands
 * over a newly made object or, once the stack runs out, its own, after which the emptied item is
 * dropped. Changes to the list or the filter set m_itemCount to -1, so that GetItemCount counts
 * afresh. Each save method and its load share one field order and have to be changed together.
 */
#include "world/Inventory.h"

#include <algorithm>
#include <string>

#include "core/CheckedNumbers.h"
#include "core/Log.h"
#include "core/Stream.h"
#include "world/BaseModule.h"
#include "world/CarrierHooks.h"
#include "world/ModuleArray.h"
#include "world/NullCarcass.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace GameModules {

namespace {

// Precedes and AddObject static_cast on nothing more than an Is_A test with one of these ids, so
// an id that did not belong to its class would give a pointer of the wrong type.
constexpr int32_t kBaseCarcassClassID = 2;
constexpr int32_t kBaseModuleClassID = 14;
constexpr int32_t kGunModuleClassID = 16;
constexpr int32_t kRocketModuleClassID = 26;
constexpr int32_t kSystemModuleClassID = 31;
constexpr int32_t kRescuePodClassID = 49;
constexpr int32_t kAtBase = 1;

// Null for anything but a rocket launcher, so callers use the answer both as the class test and as
// the way to the magazine.
RocketStock* StockOf(AbstractModule* object) {
    auto* module = RTTI_cast<BaseModule>(object);
    return module && module->Is_A(kRocketModuleClassID) ? module->GetRocketStock() : nullptr;
}

PodPassenger* PassengerOf(AbstractModule* object) {
    auto* module = RTTI_cast<BaseModule>(object);
    return module && module->Is_A(kRescuePodClassID) ? module->GetPodPassenger() : nullptr;
}

// Whether an item holding a precedes a newcomer n: system modules among themselves by attach type (a
// newcomer goes after those of its type), everything else by class id (a newcomer before equal ids).
bool Precedes(AbstractModule& a, AbstractModule& n) {
    if (a.Is_A(kSystemModuleClassID) && n.Is_A(kSystemModuleClassID))
        return static_cast<BaseModule&>(n).GetAttachType() >= static_cast<BaseModule&>(a).GetAttachType();
    // The strict comparison puts a newcomer before its equals: a held id 16 precedes a newcomer
    // 26, but 26 against 26 is false and the scan in InsertInOrder moves on towards the front.
    return *a.GetClassID() < *n.GetClassID();
}

// A game object read back that cannot be kept goes the way game objects go.
void Discard(Serializable* loaded) {
    if (auto* object = dynamic_cast<GameObject*>(loaded)) {
        object->DeleteThis();
    } else {
        delete loaded;
    }
}

// What a count's check names when it takes an end of the 32-bit range: the call and the stack's module.
std::string CountCheckName(const char* call, AbstractModule* object) {
    return std::string(call) + "('" + object->GetNameText() + "'): the count";
}

// A stack's count a + b, or a * b: past the 32-bit range the nearest end, said with the call and the module
// (the name made only then).
int32_t CountSum(int32_t a, int64_t b, const char* call, AbstractModule* object) {
    int64_t sum = 0;
    // The builtin guards the 64-bit addition, since b may itself be any 64-bit value; the range
    // test then guards the narrowing. 2147483647 + 1 passes the first and fails the second, so it
    // goes on to CheckedSum.
    if (!__builtin_add_overflow(static_cast<int64_t>(a), b, &sum) && sum >= INT32_MIN && sum <= INT32_MAX)
        return static_cast<int32_t>(sum);
    // The temporary string lives until the whole expression ends, so the pointer from c_str()
    // stays valid throughout the call.
    return CheckedSum(a, b, CountCheckName(call, object).c_str());
}

int32_t CountProduct(int32_t a, int32_t b, const char* call, AbstractModule* object) {
    // The product of two 32-bit values always fits in 64 bits, so the range test is enough here.
    const int64_t product = static_cast<int64_t>(a) * b;
    if (product >= INT32_MIN && product <= INT32_MAX) return static_cast<int32_t>(product);
    return CheckedProduct(a, b, CountCheckName(call, object).c_str());
}

}  // namespace

InventoryItem::InventoryItem(AbstractModule* object, Inventory* owner) : m_object(object), m_owner(owner) {
    // The count alone is registered as a variable; the object pointer is not, which is why Save
    // and Load handle it themselves.
    AddMember(m_count, "");
}

AbstractModule* InventoryItem::GetObject() const {
    // The cast is unchecked: whatever is put into m_object has to be an AbstractModule.
    return static_cast<AbstractModule*>(m_object.Read());
}

int InventoryItem::AddCount(int64_t n) {
    AbstractModule* object = GetObject();
    if (n == 0 || !object) return 0;
    m_count.Set(CountSum(m_count.Get(), n, "InventoryItem::AddCount", object));
    return 1;
}

AbstractModule* InventoryItem::HandOut(AbstractModule* object) {
    // The caller fetches the object beforehand and passes it in, because the item can no longer
    // supply it after the release.
    m_object.Release();
    m_count.Set(0);
    return object;
}

// Returns at most one object, whatever the count. For a launcher the count is turned into rockets
// first: with a capacity of 4 and 10 rockets in the stack, a count of 2 asks for 8, leaves 2 and
// has a new launcher made, while a count of 3 asks for 12 and hands out the stack's own launcher.
// An exact match also hands out the stack's own object, so no item is left behind with a count of
// 0.
AbstractModule* InventoryItem::RemoveObject(int32_t count) {
    AbstractModule* object = GetObject();
    if (!object || m_count.Get() == 0 || count == 0) return nullptr;
    AbstractModule* result = nullptr;
    bool makeNew = false;
    if (RocketStock* stock = StockOf(object)) {
        const int32_t requested =
            CountProduct(count, stock->GetRocketCapacity(), "InventoryItem::RemoveObject", object);
        if (requested < m_count.Get()) {
            // Widened before the minus sign, because the negative of INT32_MIN does not fit in 32
            // bits.
            m_count.Set(CountSum(m_count.Get(), -static_cast<int64_t>(requested),
                                 "InventoryItem::RemoveObject", object));
            makeNew = true;
        } else {
            const int32_t left = m_count.Get();
            // Zero was ruled out at the top, so this keeps a negative count from being written
            // into the magazine.
            if (left > 0)
                stock->SetRocketCount(RocketStock::ClampRocketCount(left, stock->GetRocketCapacity()));
            result = HandOut(object);
        }
    } else {
        m_count.Set(
            CountSum(m_count.Get(), -static_cast<int64_t>(count), "InventoryItem::RemoveObject", object));
        if (m_count.Get() <= 0) {
            result = HandOut(object);
        } else {
            makeNew = true;
        }
    }
    if (makeNew) {
        WorldHooks& hooks = WorldHooks::Get();
        // The representative is still held on this path, so its name can serve both the creation
        // and the log line below.
        const char* name = object->GetNameText();
        // Hulls and modules are created through different hooks; the cast gives both branches of
        // the conditional one pointer type.
        result = object->Is_A(kBaseCarcassClassID)
                     ? static_cast<AbstractModule*>(hooks.CreateCarcassByDescName(name))
                     : hooks.CreateModule(name);
    }
    // Reached with null only after a failed creation, as HandOut returns the object already found
    // to be non-null.
    if (!result)
        LogError("InventoryItem::RemoveObject(): resultModule is NULL!!! - name='%s' count=%d\n",
                 object->GetNameText(), m_count.Get());
    return result;
}

int32_t InventoryItem::RemoveCount(int32_t n) {
    AbstractModule* object = GetObject();
    if (!object || n == 0 || !object->Is_A(kRocketModuleClassID)) return 0;
    // The result is capped at what the stack held, while the count itself may drop below zero:
    // with 3 rockets and n = 5 it returns 3, the count becomes -2 and the object is deleted.
    // RemoveRocketsAt then drops the item.
    const int32_t removed = n <= m_count.Get() ? n : m_count.Get();
    m_count.Set(CountSum(m_count.Get(), -static_cast<int64_t>(n), "InventoryItem::RemoveCount", object));
    if (m_count.Get() < 1) m_object.DeleteObject();
    return removed;
}

int InventoryItem::MatchesFilter(int32_t filter) {
    AbstractModule* object = GetObject();
    if (!object) return 0;
    switch (filter) {
        case 0:
            return 1;
        case 1:
            return object->Is_A(kBaseCarcassClassID);
        case 2:
            return object->Is_A(kGunModuleClassID);
        case 3:
            return object->Is_A(kRocketModuleClassID);
        case 4:
            return object->Is_A(kSystemModuleClassID);
        case 5:
            // The complement of filters 1 to 4, so a live object passes at least one of 1 to 5. A
            // new class filter has to be excluded here as well, or its objects would show up under
            // both.
            return !object->Is_A(kBaseCarcassClassID) && !object->Is_A(kGunModuleClassID) &&
                   !object->Is_A(kRocketModuleClassID) && !object->Is_A(kSystemModuleClassID);
        default:
            return 0;
    }
}

int InventoryItem::Save(OutputStream& stream, int32_t withObject) {
    int result = m_count.Save(stream);
    if (!withObject) {
        GameObject* object = m_object.Get();
        // The single & evaluates both sides, so the id is written even when saving the count
        // failed; 0 stands for no object.
        return result & WriteInt32(stream, object ? static_cast<int32_t>(object->GetUniqID().Get()) : 0);
    }
    AbstractModule* object = GetObject();
    result &= WriteInt32(stream, object ? 1 : 0);
    if (object) result &= Serializable::SaveObject(stream, object);
    return result;
}

int InventoryItem::Load(InputStream& stream, int32_t withObject) {
    if (!m_count.Load(stream)) return 0;
    if (!withObject) return GamePointer::LoadFromStream(stream, m_object);
    int32_t flag = 0;
    if (!ReadInt32(stream, flag)) return 0;
    // Save writes 0 for an item without an object, so this is a successful load of an empty item,
    // not an error.
    if (flag != 1) return 1;
    Serializable* loaded = Serializable::LoadObject(stream);
    if (!loaded) return 0;
    auto* object = dynamic_cast<GameObject*>(loaded);
    // The stream can name any registered class, so the object is stored only after it has proved
    // to be a game object and then a module. Until then nothing owns it and the failure path has
    // to discard it.
    auto* module = RTTI_cast<AbstractModule>(object);
    if (!module) {
        Discard(loaded);
        return 0;
    }
    m_object.Set(module);
    return 1;
}

int InventoryItem::MinimalSaveState(OutputStream& stream) {
    AbstractModule* object = GetObject();
    if (!object) return 0;
    int result = m_count.Save(stream);
    result &= String(object->GetNameText()).WriteToStream(stream);
    // No mark in the stream says that the pilot's two strings follow; the reader finds out from
    // the object it creates from the name.
    if (PodPassenger* passenger = PassengerOf(object)) {
        result &= passenger->GetPilotName().WriteToStream(stream);
        result &= passenger->GetPilotCallsign().WriteToStream(stream);
    }
    return result;
}

int InventoryItem::MinimalLoadState(InputStream& stream) {
    bool streamFailed = false;
    return LoadShortForm(stream, streamFailed);
}

int InventoryItem::LoadShortForm(InputStream& stream, bool& streamFailed) {
    String name;
    // A failure here means that the position in the stream is lost, so streamFailed tells the
    // inventory's load to stop and not to try the next item.
    if (!m_count.Load(stream) || !name.ReadFromStream(stream)) {
        streamFailed = true;
        return 0;
    }
    if (GetObject()) return 0;
    AbstractModule* object = WorldHooks::Get().CreateModuleOrCarcass(name.Text());
    if (!object) return 0;
    // The object must exist before this point, because its class decides whether two more strings
    // are to be read.
    if (PodPassenger* passenger = PassengerOf(object)) {
        String pilotName;
        String callsign;
        if (!pilotName.ReadFromStream(stream) || !callsign.ReadFromStream(stream)) {
            streamFailed = true;
            // The item does not hold the object yet, so it has to be deleted here or nothing would
            // refer to it.
            object->DeleteThis();
            return 0;
        }
        passenger->SetPilotNames(pilotName, callsign);
    }
    m_object.Set(object);
    object->OnPutIntoInventory(m_owner);
    return 1;
}

Inventory::Inventory() = default;

Inventory::~Inventory() {
    DeleteAllItems();
}

void Inventory::DeleteAllItems() {
    m_items.clear();
    // -1 marks the cached count as stale; 0 could not serve, being a valid count.
    m_itemCount = -1;
}

InventoryItem* Inventory::GetItemAt(int32_t index) const {
    // Turns the -1 of the find methods into null, which lets callers nest the two calls and test
    // just the item.
    return index >= 0 && index < GetTotalItemCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

int32_t Inventory::IndexOf(const InventoryItem* item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item) return static_cast<int32_t>(i);
    return -1;
}

void Inventory::SetFilter(int32_t filter) {
    m_filter = filter;
    m_itemCount = -1;
}

// Scans from the back and inserts behind the last item that precedes the newcomer. With class ids
// 16, 16, 26 held, a new 26 lands at index 2, ahead of the old 26, and a new 14 finds nothing
// before it and goes to the front. Items without a live object are passed over in the scan, and a
// newcomer without one goes to the end.
void Inventory::InsertInOrder(std::unique_ptr<InventoryItem> item) {
    m_itemCount = -1;
    AbstractModule* object = item->GetObject();
    if (!object) {
        m_items.push_back(std::move(item));
        return;
    }
    for (size_t i = m_items.size(); i-- > 0;) {
        AbstractModule* held = m_items[i]->GetObject();
        if (held && Precedes(*held, *object)) {
            m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(item));
            return;
        }
    }
    m_items.insert(m_items.begin(), std::move(item));
}

InventoryItem* Inventory::AddNewItem(AbstractModule* object, int32_t count) {
    auto item = std::make_unique<InventoryItem>(object, this);
    // Taken before the move. The item lives on the heap, so the pointer stays good when the vector
    // shifts or reallocates its elements.
    InventoryItem* added = item.get();
    // The constructor already counts 1, hence the subtraction; it is done in 64 bits because
    // INT32_MIN - 1 would overflow in 32.
    if (count != 1) added->AddCount(static_cast<int64_t>(count) - 1);
    InsertInOrder(std::move(item));
    return added;
}

void Inventory::RemoveItem(InventoryItem* item) {
    const int32_t index = IndexOf(item);
    // Erasing destroys the item, so a caller must be finished with its pointer by now. An item
    // that is not in the list is ignored.
    if (index >= 0) m_items.erase(m_items.begin() + index);
    m_itemCount = -1;
}

void Inventory::DropIfEmpty(InventoryItem* item) {
    if (!item->GetObject()) RemoveItem(item);
}

// Takes over the object: when a stack for it exists, the object may be deleted, so the caller must
// not use its pointer afterwards.
int Inventory::AddObject(AbstractModule* object, int32_t count) {
    if (!object || count == 0) return 0;
    m_itemCount = -1;
    // Hulls and pods leave before the search below because they stack by other rules: hulls are
    // stripped first, pods go by their pilot.
    if (object->Is_A(kBaseCarcassClassID)) return PlaceCarcass(static_cast<BaseCarcass*>(object), count);
    if (object->Is_A(kRescuePodClassID)) return AddRescuePod(static_cast<BaseModule*>(object), count);
    // Turns launchers into rockets: this one counts with what it has loaded, the others as full.
    // With 2 loaded, a capacity of 4 and a count of 3 that is 2 + 4 * 2 = 10.
    if (RocketStock* stock = StockOf(object))
        count = CountSum(stock->GetRocketCount(),
                         static_cast<int64_t>(stock->GetRocketCapacity()) * (static_cast<int64_t>(count) - 1),
                         "Inventory::AddObject", object);
    InventoryItem* item = GetItemAt(FindItemIndexForObject(object));
    if (!item) {
        item = AddNewItem(object, count);
    } else {
        item->AddCount(count);
        // The stack keeps its own representative.
        if (item->GetObject() != object) object->DeleteThis();
    }
    // The representative is told, which after a merge is not the object that was passed in.
    if (AbstractModule* held = item->GetObject()) held->OnPutIntoInventory(this);
    return 1;
}

int Inventory::AddModuleWithName(const char* name, int32_t count) {
    BaseModule* module = WorldHooks::Get().CreateModule(name);
    if (!module) {
        LogError("Inventory::AddModuleWithName: cannot create module with name = '%s'\n", name ? name : "");
        return 0;
    }
    m_itemCount = -1;
    // Here the new launcher's own load is the measure for each: a count of 3 with 4 rockets loaded
    // adds 12.
    if (RocketStock* stock = StockOf(module))
        count = CountProduct(count, stock->GetRocketCount(), "Inventory::AddModuleWithName", module);
    InventoryItem* item = GetItemAt(FindItemIndexForObject(module));
    if (item) {
        item->AddCount(count);
        module->DeleteThis();
    } else {
        item = AddNewItem(module, count);
    }
    if (AbstractModule* held = item->GetObject()) held->OnPutIntoInventory(this);
    return 1;
}

int Inventory::AddCarcassWithName(const char* name, int32_t count) {
    BaseCarcass* hull = WorldHooks::Get().CreateCarcassByDescName(name);
    if (!hull) {
        LogError("Inventory::AddCarcassWithName: cannot create carcass with name = '%s'\n", name ? name : "");
        return 0;
    }
    PlaceCarcass(hull, count);
    return 1;
}

int Inventory::PlaceCarcass(BaseCarcass* hull, int32_t count) {
    if (!hull) return 0;
    m_itemCount = -1;
    if (auto* ship = RTTI_cast<ShipCarcass>(hull)) {
        ship->SetPilot(nullptr);
        for (int32_t a = 0; a < ship->GetModuleArrayCount(); ++a) {
            ModuleArray* array = ship->GetModuleArrayAt(a);
            // Detaching changes the array, so a fresh iterator is fetched after each module in
            // place of stepping the old one. The loop ends because each turn either takes one
            // module out or returns.
            for (ModuleClassIterator walk = array->GetClassIterator(kBaseModuleClassID); !walk.AtEnd();
                 walk = array->GetClassIterator(kBaseModuleClassID)) {
                BaseModule* module = walk.GetModule();
                // Giving up at once is needed: a module that will not come off would be found
                // again on every turn.
                if (!module || !ShipCarcass::DetachModule(ship, module)) {
                    LogError("Inventory::PlaceCarcass('%s'): cannot attach module '%s'\n",
                             hull->GetNameText(), module ? module->GetNameText() : "NULL");
                    return 0;
                }
                RocketStock* stock = StockOf(module);
                if (stock && stock->GetRocketCount() == 0) {
                    // An empty launcher is worth nothing in a hold; left alone it would stay in the world.
                    module->DeleteThis();
                } else {
                    // Goes through AddObject so that each module finds its own stack, launchers
                    // are counted in rockets and pods get their pilot handling.
                    AddObject(module, 1);
                }
            }
        }
        hull->OnPutIntoInventory(this);
    }
    // Searches by name on purpose: FindItemIndexForObject matches a non-module by identity alone,
    // so two hulls of one name would never share a stack.
    InventoryItem* item = GetItemAt(FindItemIndex(hull->GetNameText()));
    if (item) {
        if (count != 0 && item->GetObject()) item->AddCount(count);
        // The stack's own hull stands for this one, which would otherwise stay in the world for good.
        if (item->GetObject() != hull) hull->DeleteThis();
    } else {
        item = AddNewItem(hull, count);
    }
    if (AbstractModule* held = item->GetObject()) held->OnPutIntoInventory(this);
    return 1;
}

int Inventory::AddRescuePod(BaseModule* pod, int32_t count) {
    if (!pod) return 0;
    m_itemCount = -1;
    PodPassenger* passenger = pod->GetPodPassenger();
    GameObject* pilot = passenger ? passenger->GetPilot() : nullptr;
    CarrierHooks& hooks = CarrierHooks::Get();
    // A pod with a pilot of the player's side is not stored at all. The pilot is cleared from it
    // before it is deleted, since the two hook calls still need him afterwards.
    if (pilot && hooks.IsPlayerSide(*pilot)) {
        // The pilot is home: in base, its flight slot docked.
        passenger->ClearPilot();
        pod->DeleteThis();
        hooks.SetPilotInBase(*pilot, kAtBase);
        hooks.SetDockedRole(*pilot);
        return 1;
    }
    // Pods share a stack by their pilot's name, not by their own. A pod without a pilot matches
    // nothing and gets an item to itself.
    InventoryItem* found = nullptr;
    for (const auto& item : m_items) {
        PodPassenger* other = PassengerOf(item->GetObject());
        GameObject* otherPilot = other ? other->GetPilot() : nullptr;
        if (pilot && otherPilot && otherPilot->GetName() == pilot->GetName()) {
            found = item.get();
            break;
        }
    }
    if (found) {
        found->AddCount(count);
        if (found->GetObject() != pod) pod->DeleteThis();
    } else {
        AddNewItem(pod, count);
    }
    return 1;
}

int Inventory::AddRockets(BaseModule* launcher, int32_t rockets) {
    if (!launcher || rockets == 0) return 0;
    RocketStock* stock = StockOf(launcher);
    const int32_t capacity = stock ? stock->GetRocketCapacity() : 0;
    // Also keeps the divisions below from dividing by zero, as a module that is no launcher counts
    // as capacity 0.
    if (capacity <= 0) {
        LogError("Inventory::AddRockets('%s'): the launcher holds no rockets\n", launcher->GetNameText());
        return 0;
    }
    stock->SetRocketCount(capacity);
    // Must come before the launcher is stored, because AddObject may delete it and its name is
    // needed here. With a capacity of 4 and 10 rockets, 2 launchers are added by name and this one
    // goes in with the remaining 2.
    if (rockets / capacity > 0) AddModuleWithName(launcher->GetNameText(), rockets / capacity);
    if (rockets % capacity != 0) {
        stock->SetRocketCount(rockets % capacity);
        AddObject(launcher, 1);
    } else {
        launcher->DeleteThis();
    }
    return 1;
}

int Inventory::AddRocketsWithName(const char* name, int32_t rockets) {
    if (!name || !*name || rockets == 0) return 0;
    BaseModule* module = WorldHooks::Get().CreateModule(name);
    if (!module) return 0;
    // The module is created first because its class cannot be told from the name; anything but a
    // launcher is deleted again below.
    if (module->Is_A(kRocketModuleClassID)) return AddRockets(module, rockets);
    module->DeleteThis();
    return 0;
}

int Inventory::PickUpNullCarcass(NullCarcass* container) {
    if (!container) return 0;
    // The object is taken out before its container is deleted. An empty container is deleted all
    // the same, and AddObject then returns 0 for the null object.
    AbstractModule* object = container->TakeObject();
    container->DeleteThis();
    return AddObject(object, 1);
}

AbstractModule* Inventory::TakeObjectFromItem(InventoryItem* item, int32_t count) {
    if (!item) return nullptr;
    AbstractModule* result = item->RemoveObject(count);
    // May destroy the item. The result is unaffected: it is either a new object or one the item
    // has already released.
    DropIfEmpty(item);
    m_itemCount = -1;
    if (result) result->OnTakeFromInventory(this);
    return result;
}

AbstractModule* Inventory::TakeStack(InventoryItem* item) {
    if (!item) return nullptr;
    AbstractModule* object = item->GetObject();
    // The count has to be read before HandOut, which sets it to 0.
    if (RocketStock* stock = StockOf(object))
        stock->SetRocketCount(RocketStock::ClampRocketCount(item->GetCount(), stock->GetRocketCapacity()));
    if (object) item->HandOut(object);
    RemoveItem(item);
    if (object) object->OnTakeFromInventory(this);
    return object;
}

// The object passed in serves as a key: for a module the stack is found by name, so the one
// returned may be a different object.
AbstractModule* Inventory::TakeObject(AbstractModule* object, int32_t count) {
    return TakeObjectFromItem(GetItemAt(FindItemIndexForObject(object)), count);
}

AbstractModule* Inventory::RemoveModuleWithName(const char* name) {
    InventoryItem* item = GetItemAt(FindItemIndex(name));
    if (!item) {
        LogError("Inventory::RemoveModuleWithName: module with name '%s' not found!\n", name ? name : "");
        return nullptr;
    }
    return TakeObjectFromItem(item, 1);
}

// Affects rocket stacks only, as RemoveCount returns 0 and leaves any other stack as it was.
int32_t Inventory::RemoveObject(AbstractModule* object, int32_t count) {
    return RemoveRocketsAt(FindItemIndexForObject(object), count);
}

int32_t Inventory::RemoveRocketsWithName(const char* name, int32_t count) {
    return RemoveRocketsAt(FindItemIndex(name), count);
}

int32_t Inventory::RemoveRocketsAt(int32_t index, int32_t count) {
    InventoryItem* item = GetItemAt(index);
    if (!item) return 0;
    const int32_t removed = item->RemoveCount(count);
    DropIfEmpty(item);
    m_itemCount = -1;
    return removed;
}

int32_t Inventory::FindItemIndex(const char* name) {
    if (!name || !*name) return -1;
    String wanted(name);
    // Only the wanted name is lower-cased; the held names are compared as they stand.
    wanted.MakeLower();
    for (size_t i = 0; i < m_items.size(); ++i) {
        AbstractModule* object = m_items[i]->GetObject();
        if (object && !object->GetName().IsNull() && wanted.EqualsText(object->GetNameText()))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t Inventory::FindItemIndexForObject(AbstractModule* object) {
    if (!object) return -1;
    if (object->Is_A(kBaseModuleClassID)) return FindItemIndex(object->GetNameText());
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->GetObject() == object) return static_cast<int32_t>(i);
    return -1;
}

int32_t Inventory::GetItemCount() {
    if (m_itemCount == -1) {
        m_itemCount = 0;
        for (const auto& item : m_items) m_itemCount += item->MatchesFilter(m_filter) ? 1 : 0;
    }
    return m_itemCount;
}

Inventory::Iterator Inventory::GetIterator() {
    // The filter is copied into the walk, so a later SetFilter does not change a walk already
    // under way.
    Iterator walk(*this, m_filter);
    walk.Next();
    return walk;
}

InventoryItem* Inventory::Iterator::GetItem() const {
    // Both end marks are negative, so GetItemAt answers null for them without a test here.
    return m_inventory->GetItemAt(m_index);
}

Inventory::Iterator& Inventory::Iterator::Next() {
    // Past the end is final for Next; without this, -2 + 1 would start the search at index -1.
    if (m_index == kEnd) return *this;
    for (int32_t i = m_index + 1; i < m_inventory->GetTotalItemCount(); ++i)
        if (m_inventory->GetItemAt(i)->MatchesFilter(m_filter)) {
            m_index = i;
            return *this;
        }
    m_index = kEnd;
    return *this;
}

Inventory::Iterator& Inventory::Iterator::Previous() {
    if (m_index == kBefore) return *this;
    // From past the end the search starts at the last item: with 3 items, from is 3 and the first
    // index tried is 2. AtEnd is true at either end, so a backward loop can use the same test.
    const int32_t from = m_index == kEnd ? m_inventory->GetTotalItemCount() : m_index;
    for (int32_t i = from - 1; i >= 0; --i)
        if (m_filter == 0 || m_inventory->GetItemAt(i)->MatchesFilter(m_filter)) {
            m_index = i;
            return *this;
        }
    m_index = kBefore;
    return *this;
}

int Inventory::Save(OutputStream& stream, int32_t withObjects) {
    int result = VarStruct::Save(stream);
    result &= WriteInt32(stream, m_filter);
    // Counts every item, with or without an object, since each one writes its full form below.
    result &= WriteInt32(stream, GetTotalItemCount());
    for (const auto& item : m_items) result &= item->Save(stream, withObjects);
    return result;
}

int Inventory::Load(InputStream& stream, int32_t withObjects) {
    if (!VarStruct::Load(stream)) return 0;
    DeleteAllItems();
    int32_t count = 0;
    if (!ReadInt32(stream, m_filter) || !ReadInt32(stream, count) || count < 0) return 0;
    // Items are made one by one as the stream supplies them: a damaged count ends where the stream does.
    for (int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<InventoryItem>(nullptr, this);
        if (!item->Load(stream, withObjects)) return 0;
        // Appended without InsertInOrder, so the items keep the order in which they were saved.
        m_items.push_back(std::move(item));
    }
    return 1;
}

int Inventory::MinimalSaveState(OutputStream& stream) {
    if (!VarStruct::Save(stream)) return 0;
    // Only items that still hold an object have a short form: the count says how many follow.
    int32_t live = 0;
    for (const auto& item : m_items) live += item->GetObject() ? 1 : 0;
    WriteInt32(stream, m_filter);
    WriteInt32(stream, live);
    // Has to select exactly the items counted above, or the reader would expect a different
    // number.
    for (const auto& item : m_items)
        if (item->GetObject()) item->MinimalSaveState(stream);
    return 1;
}

int Inventory::MinimalLoadState(InputStream& stream) {
    if (!VarStruct::Load(stream)) return 0;
    DeleteAllItems();
    int32_t count = 0;
    if (!ReadInt32(stream, m_filter) || !ReadInt32(stream, count)) return 1;
    bool streamFailed = false;
    // A short form whose object cannot be made costs just that item; a failed stream ends the
    // loop. A negative count reads nothing.
    for (int32_t i = 0; i < count && !streamFailed; ++i) {
        auto item = std::make_unique<InventoryItem>(nullptr, this);
        if (item->LoadShortForm(stream, streamFailed)) m_items.push_back(std::move(item));
    }
    return 1;
}

}  // namespace GameModules
