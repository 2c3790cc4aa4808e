#pragma once
// Lists of counted pointers as teams, groups and the team manager keep their members: finding the first live
// member that matches, purging the slots whose target is gone, and the stream form (a count, then each
// target's UniqID, 0 for an empty slot; the ids are bound after the load). Main thread only.
#include "core/EngineList.h"
#include "crew/teams/MemberIterator.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class InputStream;
class OutputStream;

using PointerList = EngineListOf<GamePointer>;

// The first live member of class T, in order, for which match is true; null when none.
template <class T, class Match>
T* FindLiveMember(PointerList& list, Match match) {
    for (auto walk = BeginOf<PointerListIterator<T>>(&list); !walk.Equals(MemberIterator::End());
         walk.Next()) {
        T* member = walk.Get();
        if (member && match(*member)) return member;
    }
    return nullptr;
}

// Removes (and frees) every slot whose target is gone or marked deleted; the walk stays at the index.
void PurgeDeadPointers(PointerList& list);
// The count and each slot's id; the AND of the writes.
int SavePointerList(OutputStream& stream, PointerList& list);
// Reads a count and appends that many slots, each read by GamePointer::LoadFromStream. A negative count, or a
// slot that cannot be read, ends it with 0 (every slot takes 4 bytes, so a damaged count ends where the
// stream does).
int LoadPointerList(InputStream& stream, PointerList& list);

// The members' short forms, inline: the count and each member's own short form (the list is purged first by
// its owner).
int SaveMembersInline(OutputStream& stream, PointerList& list);
// Reads a count of members: 0 when it cannot be read or is negative.
int ReadMemberCount(InputStream& stream, int32_t& count);
// Reads a count and that many members, each a new object from make() that reads its own short form and is
// appended. A negative count fails; a member that fails is marked deleted and ends the load with 0.
template <class Make>
int LoadMembersInline(InputStream& stream, PointerList& list, Make make) {
    int32_t count = 0;
    if (!ReadMemberCount(stream, count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        GameObject* member = make();
        if (!member->MinimalLoadState(stream)) {
            member->DeleteThis();
            return 0;
        }
        list.Append(new GamePointer(member));
    }
    return 1;
}
