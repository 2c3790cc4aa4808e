/*
 * Holds game objects by counted reference and rebinds those references after a load. A bound
 * pointer adds one to its target's count and sits in the target's doubly linked holder list,
 * through which the target reports its deletion. A loaded id waits in the pending table, as its
 * target may not exist yet, until ResolvePending looks it up; that call belongs after the objects
 * have been loaded.
 */
#include "world/GamePointer.h"

#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "render/LayerManager.h"
#include "world/GameObject.h"

PendingPointerTable* g_PendingPointerTable = nullptr;

GamePointer& GamePointer::operator=(const GamePointer& other) {
    Set(other.m_target);
    return *this;
}

GamePointer& GamePointer::operator=(GameObject* target) {
    Set(target);
    return *this;
}

GamePointer::~GamePointer() {
    Release();
    if (m_pending && g_PendingPointerTable) g_PendingPointerTable->Forget(this);
}

// Needs m_target set and this pointer on no list; it goes in at the head. The flag is copied
// because DeleteThis marks only the holders linked at that moment.
void GamePointer::Link() {
    m_targetDeleted = m_target->m_deleted;
    m_prevHolder = nullptr;
    m_nextHolder = m_target->m_holders;
    if (m_nextHolder) m_nextHolder->m_prevHolder = this;
    m_target->m_holders = this;
}

void GamePointer::Unlink() {
    if (m_prevHolder) {
        m_prevHolder->m_nextHolder = m_nextHolder;
    } else {
        // No previous holder means this one is the head, which is reached through m_target, so
        // m_target must still be set.
        m_target->m_holders = m_nextHolder;
    }
    if (m_nextHolder) m_nextHolder->m_prevHolder = m_prevHolder;
    m_prevHolder = m_nextHolder = nullptr;
}

void GamePointer::Set(GameObject* target) {
    if (target == m_target) return;
    Release();
    if (!target) return;
    m_target = target;
    ++m_target->m_refCount;
    Link();
}

GameObject* GamePointer::Get() {
    // Letting go here lowers the count of a deleted target, which the purge waits for; the const
    // form can only report null.
    if (m_target && m_targetDeleted) Release();
    return m_target;
}

GameObject* GamePointer::Get() const {
    return m_target && !m_targetDeleted ? m_target : nullptr;
}

void GamePointer::Release() {
    if (!m_target) return;
    --m_target->m_refCount;
    Unlink();
    m_target = nullptr;
}

// With this pointer as sole holder the count is 2: DeleteThis takes it to 1 and Release to 0.
int GamePointer::DeleteObject() {
    if (!m_target) return 0;
    if (!m_target->IsDeleted()) {
        try {
            m_target->DeleteThis();
        } catch (...) {
            LogError(
                "[EXCETPTION CATCHED]inline BOOL GamePointer<GAMEOBJECTTYPE>::DeleteObject() : "
                "gameObjectPointer->DeleteThis();");
        }
    }
    // The deletion handler may already have let go of it.
    Release();
    return 1;
}

void GamePointer::Swap(GamePointer& a, GamePointer& b) {
    if (&a == &b || a.m_target == b.m_target) return;
    GameObject* first = a.m_target;
    GameObject* second = b.m_target;
    // Both leave their lists before either target changes, since Unlink uses m_target. Counts stay
    // as they are: each target loses one holder and gains one.
    if (first) a.Unlink();
    if (second) b.Unlink();
    a.m_target = second;
    b.m_target = first;
    if (second) a.Link();
    if (first) b.Link();
}

int GamePointer::Save(OutputStream& stream) const {
    return WriteInt32(stream, m_target ? static_cast<int32_t>(m_target->GetObjectUniqID()) : 0);
}

int GamePointer::LoadFromStream(InputStream& stream, GamePointer& pointer) {
    int32_t raw = 0;
    if (!ReadInt32(stream, raw)) return 0;
    const uint32_t id = UniqID::RemapStored(static_cast<uint32_t>(raw));
    UniqID checked;
    checked.InitFromExistUniqID(id);
    if (pointer.m_target) {
        if (id == 0) {
            pointer.Release();
            return 1;
        }
        if (id == pointer.m_target->GetObjectUniqID()) return 1;
        pointer.Release();
    }
    if (id == 0) return 1;
    // Without a game's table nothing can bind the pointer later.
    return g_PendingPointerTable ? g_PendingPointerTable->Register(&pointer, checked) : 0;
}

int GamePointer::ResolvePending() {
    return g_PendingPointerTable ? g_PendingPointerTable->Resolve() : 1;
}

PendingPointerTable::PendingPointerTable(int32_t searchLayerId) : m_searchLayerId(searchLayerId) {}

PendingPointerTable::~PendingPointerTable() {
    // Cleared so that a pointer outliving the table does not ask a destroyed one to forget it.
    for (int32_t i = 0; i < m_entries.Count(); ++i) m_entries.GetAt(i)->pointer->m_pending = 0;
    m_entries.DeleteAll();
}

int PendingPointerTable::Register(GamePointer* pointer, const UniqID& id) {
    auto* entry = new Entry{pointer, UniqID()};
    entry->id = id;  // the id's check
    m_entries.Append(entry);
    pointer->m_pending = 1;
    return 1;
}

void PendingPointerTable::Forget(GamePointer* pointer) {
    // Runs backwards because removal shifts later entries down; a pointer registered twice loses
    // both entries.
    for (int32_t i = m_entries.Count() - 1; i >= 0; --i)
        if (m_entries.GetAt(i)->pointer == pointer) delete m_entries.RemoveAt(i);
    pointer->m_pending = 0;
}

int PendingPointerTable::Resolve() {
    if (m_entries.IsEmpty()) return 1;
    LayerManager* layers = Root::GetLayerManager();
    Layer* search = layers ? layers->GetLayer(m_searchLayerId) : nullptr;
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        Entry& entry = *m_entries.GetAt(i);
        GameObject* found = FindLiveGameObjectInLayer(entry.id.Get(), search);
        entry.pointer->m_pending = 0;
        // An id not found leaves the pointer as it was, and its entry is dropped all the same.
        if (found) entry.pointer->Set(found);
    }
    m_entries.DeleteAll();
    return 1;
}

GamePointerListIterator& GamePointerListIterator::operator++() {
    const int32_t count = m_list ? m_list->Count() : 0;
    // With 3 entries, kBefore goes to 0, and 2 goes to 3, which becomes kEnd.
    m_index = m_index == kBefore ? 0 : m_index + 1;
    if (count == 0 || m_index > count - 1) m_index = kEnd;
    return *this;
}

GamePointerListIterator& GamePointerListIterator::operator--() {
    const int32_t count = m_list ? m_list->Count() : 0;
    // With 3 entries, kEnd steps back to 2, and 0 steps to kBefore.
    m_index = m_index == kEnd ? count - 1 : m_index - 1;
    if (count == 0 || m_index < 0) m_index = kBefore;
    return *this;
}

GamePointerListIterator GamePointerListIterator::operator--(int) {
    GamePointerListIterator before = *this;
    --*this;
    return before;
}

GameObject* GamePointerListIterator::Get() const {
    if (!m_list || m_index < 0 || m_index >= m_list->Count()) return nullptr;
    auto* pointer = static_cast<GamePointer*>(m_list->GetAt(m_index));
    // The non-const Get also lets go of a deleted target, but the entry itself stays in the list.
    return pointer ? pointer->Get() : nullptr;
}
