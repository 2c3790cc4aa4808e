// Counted pointers: counting, the liveness rule, deletion through a pointer, the stream form, the pending
// table and the list iterator.
#include <gtest/gtest.h>

#include <utility>

#include "GameObjectFixture.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"

namespace {

using GamePointerTest = GameObjectFixture;

MemoryStream IdStream(int32_t id) {
    MemoryStream stream;
    WriteInt32(stream, id);
    return stream;
}

TEST_F(GamePointerTest, HoldersCountInTheTarget) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    {
        GamePointer p(a);
        GamePointer copy(p);
        EXPECT_EQ(3, a->GetRefCount());
        copy = a;  // the same target: unchanged
        EXPECT_EQ(3, a->GetRefCount());
        copy = b;
        EXPECT_EQ(2, a->GetRefCount());
        EXPECT_EQ(2, b->GetRefCount());
        GamePointer::Swap(p, copy);
        EXPECT_EQ(b, p.Get());
        EXPECT_EQ(a, copy.Get());
        EXPECT_EQ(2, a->GetRefCount());
        p.Release();
        EXPECT_EQ(1, b->GetRefCount());
        EXPECT_EQ(nullptr, p.Get());
    }
    EXPECT_EQ(1, a->GetRefCount());
}

TEST_F(GamePointerTest, DeleteObjectThroughAPointer) {
    GamePointer empty;
    EXPECT_EQ(0, empty.DeleteObject());

    GameObject* live = Make("live");
    GamePointer p(live);
    GamePointer other(live);
    EXPECT_EQ(1, p.DeleteObject());
    EXPECT_EQ(1, live->IsDeleted());
    EXPECT_EQ(nullptr, p.Peek());
    EXPECT_EQ(1, live->GetRefCount());  // only `other` holds it now
    // Already deleted: only released.
    EXPECT_EQ(1, other.DeleteObject());
    EXPECT_EQ(0, live->GetRefCount());
}

// Every read gives null for a deleted target; all but the plain const Get let it go, so that a query made
// const still releases what the holder's reads always released.
TEST_F(GamePointerTest, ReadsOfADeletedTargetAndWhichReleaseIt) {
    struct Case {
        const char* read;
        GameObject* (*call)(GamePointer&);
        bool releases;
    };
    const Case cases[] = {
        {"Get", [](GamePointer& p) { return p.Get(); }, true},
        {"const Get", [](GamePointer& p) { return std::as_const(p).Get(); }, false},
        {"const Read", [](GamePointer& p) { return std::as_const(p).Read(); }, true},
        {"const GetAs", [](GamePointer& p) { return std::as_const(p).GetAs<GameObject>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        GameObject* object = Make("a");
        GamePointer p(object);
        object->DeleteThis();
        const int32_t held = object->GetRefCount();
        EXPECT_EQ(nullptr, c.call(p));
        EXPECT_EQ(c.releases ? held - 1 : held, object->GetRefCount());
        EXPECT_EQ(c.releases ? nullptr : object, p.Peek());
    }
}

TEST_F(GamePointerTest, SaveWritesTheIdOfADeletedTargetStillHeld) {
    GameObject* object = Make("a");
    GamePointer p(object);
    object->DeleteThis();
    MemoryStream stream;
    ASSERT_EQ(1, p.Save(stream));
    int32_t id = 0;
    ReadInt32(stream, id);
    EXPECT_EQ(static_cast<int32_t>(object->GetObjectUniqID()), id);
    MemoryStream none;
    GamePointer().Save(none);
    ReadInt32(none, id);
    EXPECT_EQ(0, id);
}

TEST_F(GamePointerTest, LoadingBindsNowOrThroughThePendingTable) {
    StartPendingTable();
    GameObject* held = Make("held");
    GameObject* other = Make("other");
    const int32_t heldId = static_cast<int32_t>(held->GetObjectUniqID());
    const int32_t otherId = static_cast<int32_t>(other->GetObjectUniqID());
    struct Case {
        GameObject* before;
        int32_t id;
        GameObject* afterLoad;
        int32_t pending;
        GameObject* afterResolve;
    };
    const Case cases[] = {
        {held, 0, nullptr, 0, nullptr},      // id 0 releases the target
        {held, heldId, held, 0, held},       // the target already held stays
        {held, otherId, nullptr, 1, other},  // another id waits for the resolve
        {nullptr, otherId, nullptr, 1, other},
        {nullptr, 77, nullptr, 1, nullptr},  // no object has it: stays null, nothing logged
    };
    for (const Case& c : cases) {
        GamePointer p(c.before);
        MemoryStream stream = IdStream(c.id);
        ASSERT_EQ(1, GamePointer::LoadFromStream(stream, p)) << c.id;
        EXPECT_EQ(c.afterLoad, p.Peek()) << c.id;
        EXPECT_EQ(c.pending, g_PendingPointerTable->GetCount()) << c.id;
        EXPECT_EQ(1, GamePointer::ResolvePending());
        EXPECT_EQ(c.afterResolve, p.Get()) << c.id;
        EXPECT_EQ(0, g_PendingPointerTable->GetCount());
    }
    EXPECT_EQ(78u, UniqID::GetNextValue());  // the ids read raise the counter

    // A failed read leaves the pointer as it was.
    GamePointer p(held);
    MemoryStream empty;
    EXPECT_EQ(0, GamePointer::LoadFromStream(empty, p));
    EXPECT_EQ(held, p.Get());
}

TEST_F(GamePointerTest, TwoEntriesOfOneIdBindBothAndDeletedObjectsAreSkipped) {
    StartPendingTable();
    GameObject* live = Make("live");
    const uint32_t id = live->GetObjectUniqID();
    // A deleted object of the same id, newer in the search layer: skipped.
    GameObject* stale = Make("stale");
    stale->m_uid.Set(live->GetUniqID());
    stale->DeleteThis();
    GamePointer first, second;
    MemoryStream a = IdStream(static_cast<int32_t>(id)), b = IdStream(static_cast<int32_t>(id));
    GamePointer::LoadFromStream(a, first);
    GamePointer::LoadFromStream(b, second);
    GamePointer::ResolvePending();
    EXPECT_EQ(live, first.Get());
    EXPECT_EQ(live, second.Get());
    EXPECT_EQ(3, live->GetRefCount());
}

// A pointer that goes away while it waits leaves the table, so the resolve never writes through it.
TEST_F(GamePointerTest, APendingPointerThatGoesLeavesTheTable) {
    StartPendingTable();
    GameObject* object = Make("a");
    {
        GamePointer gone;
        MemoryStream stream = IdStream(static_cast<int32_t>(object->GetObjectUniqID()));
        GamePointer::LoadFromStream(stream, gone);
        EXPECT_EQ(1, gone.IsPending());
    }
    EXPECT_EQ(0, g_PendingPointerTable->GetCount());
    GamePointer::ResolvePending();
    EXPECT_EQ(1, object->GetRefCount());

    // Without a game's table a pointer that must wait cannot be loaded.
    delete g_PendingPointerTable;
    g_PendingPointerTable = nullptr;
    GamePointer p;
    MemoryStream stream = IdStream(5);
    EXPECT_EQ(0, GamePointer::LoadFromStream(stream, p));
    EXPECT_EQ(1, GamePointer::ResolvePending());
}

TEST_F(GamePointerTest, ListIteratorStepsAndReadsByTheLivenessRule) {
    struct Holder {
        GamePointer pointer;
        int extra = 0;
    };
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    Holder first{GamePointer(a)}, second{GamePointer(b)};
    EngineList list;
    list.Append(&first);
    list.Append(&second);

    GamePointerListIterator it(&list, GamePointerListIterator::kBefore);
    EXPECT_EQ(nullptr, it.Get());
    EXPECT_EQ(a, (++it).Get());
    EXPECT_EQ(b, (++it).Get());
    EXPECT_EQ(GamePointerListIterator::kEnd, (++it).GetIndex());
    EXPECT_EQ(1, (--it).GetIndex());
    const GamePointerListIterator before = it--;
    EXPECT_EQ(1, before.GetIndex());
    EXPECT_EQ(0, it.GetIndex());
    EXPECT_EQ(GamePointerListIterator::kBefore, (--it).GetIndex());
    b->DeleteThis();
    EXPECT_EQ(nullptr, GamePointerListIterator(&list, 1).Get());
    EXPECT_EQ(nullptr, second.pointer.Peek());  // released inside the list

    EngineList empty;
    GamePointerListIterator e(&empty, GamePointerListIterator::kBefore);
    EXPECT_EQ(GamePointerListIterator::kEnd, (++e).GetIndex());
    EXPECT_EQ(GamePointerListIterator::kBefore, (--e).GetIndex());
}

}  // namespace
