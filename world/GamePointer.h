#pragma once
// The counted pointer through which one world object keeps hold of another across frames and across saving
// and loading. Holding a target raises its reference count; a target marked deleted reads as null (the read
// releases it); the pointer saves itself as the target's UniqID and is bound again after a load through the
// pending pointer table (ResolvePending), once every object of the stream exists.
//
// One class serves every target class: typed reads go through GetAs<T>, which checks the class.
// Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/UniqID.h"

class GameObject;
class InputStream;
class Layer;
class OutputStream;

// Defined with GameObject.
template <class T>
T* RTTI_cast(GameObject* object);

class GamePointer {
public:
    GamePointer() = default;
    explicit GamePointer(GameObject* target) { Set(target); }
    GamePointer(const GamePointer& other) { Set(other.m_target); }
    GamePointer& operator=(const GamePointer& other);
    GamePointer& operator=(GameObject* target);
    // Releases the target; a pointer still waiting in the pending table leaves it.
    ~GamePointer();

    // Counts the new target before dropping the old one (the same target keeps its count).
    void Set(GameObject* target);
    // The target; one marked deleted is released and null is returned.
    GameObject* Get();
    // The same without releasing (a deleted target reads as null).
    GameObject* Get() const;
    // Get for the holder's const queries: letting a deleted target go changes the holder's bookkeeping, never
    // what the query reads.
    GameObject* Read() const { return const_cast<GamePointer*>(this)->Get(); }
    // Read, checked against the class.
    template <class T>
    T* GetAs() const {
        return RTTI_cast<T>(Read());
    }
    // The target whatever its state, for those that must see deleted ones.
    GameObject* Peek() const { return m_target; }
    // Lowers the target's count and empties the pointer.
    void Release();
    static void Release(GamePointer& pointer) { pointer.Release(); }
    // Deletes the target (when it is not deleted yet) and releases it; 0 for an empty pointer, else 1.
    int DeleteObject();
    static void Swap(GamePointer& a, GamePointer& b);

    // 4 bytes: the target's UniqID, 0 for an empty pointer; deleted targets are written as they are.
    int Save(OutputStream& stream) const;
    // Reads the id and binds the pointer: a target of that id already held stays; otherwise the pointer is
    // emptied and, for an id other than 0, waits in the pending table. 0 when the read fails (the pointer
    // is then unchanged) or, without a pending table, when the id cannot wait.
    static int LoadFromStream(InputStream& stream, GamePointer& pointer);
    // Binds every waiting pointer to the first live object of its id in the search layer (pointers whose id
    // no object has stay null) and empties the table; 1.
    static int ResolvePending();

    // 1 while the pointer waits in the pending table.
    int32_t IsPending() const { return m_pending; }

private:
    friend class GameObject;
    friend class PendingPointerTable;
    void Link();
    void Unlink();

    GameObject* m_target = nullptr;
    // The other pointers holding the same target: emptied together if the target is ever destroyed.
    GamePointer* m_prevHolder = nullptr;
    GamePointer* m_nextHolder = nullptr;
    int32_t m_pending = 0;
    // The target's deleted mark, kept by the target for each of its holders: a liveness check need not read
    // the target, which lies far from its holder.
    int32_t m_targetDeleted = 0;
};

// The pointers read from a stream that still wait for their objects, in the order they were read. The game
// creates the one table when it initialises a game (g_PendingPointerTable), with LAYER_GAMEOBJECT_SEARCH as
// its search layer (looked up in Root's layer manager when the table resolves, so the layer may come later),
// and deletes it with the game.
class PendingPointerTable {
public:
    struct Entry {
        GamePointer* pointer;
        UniqID id;
    };

    explicit PendingPointerTable(int32_t searchLayerId);
    // Drops the entries unresolved.
    ~PendingPointerTable();
    PendingPointerTable(const PendingPointerTable&) = delete;
    PendingPointerTable& operator=(const PendingPointerTable&) = delete;

    // Appends {pointer, id} after the id's check (an invalid id is logged); 1 when added.
    int Register(GamePointer* pointer, const UniqID& id);
    // Takes the pointer's entries out (the pointer is going away).
    void Forget(GamePointer* pointer);
    // The binding of GamePointer::ResolvePending.
    int Resolve();

    int32_t GetCount() const { return m_entries.Count(); }
    const Entry* GetEntry(int32_t i) { return m_entries.GetAt(i); }
    int32_t GetSearchLayerId() const { return m_searchLayerId; }

private:
    EngineListOf<Entry> m_entries;
    int32_t m_searchLayerId;
};

// The game's table; null while no game is initialised.
extern PendingPointerTable* g_PendingPointerTable;

// A walk over an EngineList whose values each begin with a GamePointer: -1 stands before the first element,
// -2 for the end; Get reads the element's pointer by the liveness rule, so deleted targets read as null.
class GamePointerListIterator {
public:
    static constexpr int32_t kBefore = -1;
    static constexpr int32_t kEnd = -2;

    GamePointerListIterator(EngineList* list, int32_t index) : m_list(list), m_index(index) {}

    bool operator==(const GamePointerListIterator& other) const { return m_index == other.m_index; }
    GamePointerListIterator& operator++();
    GamePointerListIterator& operator--();
    GamePointerListIterator operator--(int);
    GameObject* Get() const;
    int32_t GetIndex() const { return m_index; }

private:
    EngineList* m_list;
    int32_t m_index;
};
