/*
 * Purges, saves and loads lists that own their counted pointers. Each saved form starts with the
 * entry count, and ReadMemberCount refuses a negative one.
 */
#include "crew/teams/PointerList.h"

#include "core/Stream.h"

void PurgeDeadPointers(PointerList& list) {
    for (int32_t i = 0; i < list.Count();) {
        if (list.GetAt(i)->Get()) {
            ++i;
        } else {
            // The index stays after a removal, because the next entry has moved into its place and
            // advancing would skip it.
            delete list.RemoveAt(i);
        }
    }
}

int SavePointerList(OutputStream& stream, PointerList& list) {
    int result = WriteInt32(stream, list.Count());
    for (int32_t i = 0; i < list.Count(); ++i) result &= list.GetAt(i)->Save(stream);
    return result;
}

int ReadMemberCount(InputStream& stream, int32_t& count) {
    return ReadInt32(stream, count) && count >= 0 ? 1 : 0;
}

int SaveMembersInline(OutputStream& stream, PointerList& list) {
    int result = WriteInt32(stream, list.Count());
    for (int32_t i = 0; i < list.Count(); ++i) {
        GameObject* member = list.GetAt(i)->Get();
        result &= member ? member->MinimalSaveState(stream) : 0;
    }
    return result;
}

int LoadPointerList(InputStream& stream, PointerList& list) {
    int32_t count = 0;
    if (!ReadMemberCount(stream, count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* slot = new GamePointer();
        // Entries read before a failure stay in the list, and nothing here empties it first, so
        // the caller must do that.
        if (!GamePointer::LoadFromStream(stream, *slot)) {
            delete slot;
            return 0;
        }
        list.Append(slot);
    }
    return 1;
}
