#include "core/Serializable.h"

#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "core/Stream.h"
#include "core/String.h"

namespace {

// The last object LoadObject made, named in the lines of the next failure.
int32_t g_lastLoadedClassID = -1;
uint32_t g_lastLoadedUniqID = 0;

void LogPreviousLoaded() {
    LogInfo("Serializable: previous loaded info: ClassID = %s, UniqID = %i\n",
            ClassRegistry::GetClassName(g_lastLoadedClassID).Text(), static_cast<int>(g_lastLoadedUniqID));
}

}  // namespace

int Serializable::Is_A(int32_t classId) const {
    return ClassRegistry::IsKindOf(*GetClassID(), classId);
}

int Serializable::SaveObject(OutputStream& stream, Serializable* object) {
    if (!object) return 0;
    if (!WriteInt32(stream, *object->GetClassID())) return 0;
    return object->SaveState(stream);
}

Serializable* Serializable::LoadObject(InputStream& stream) {
    int32_t classId = 0;
    // A stream that holds no more objects: the caller's own load fails and reports it.
    if (!ReadInt32(stream, classId)) return nullptr;

    Serializable* object = ClassRegistry::CreateInstance(classId);
    if (!object) {
        LogInfo("Serializable: cannot create instance for ClassID %s\n",
                ClassRegistry::GetClassName(classId).Text());
        LogPreviousLoaded();
        return nullptr;
    }
    if (!object->LoadState(stream)) {
        LogInfo("Serializable: cannot load object (ClassID %s)\n",
                ClassRegistry::GetClassName(classId).Text());
        LogPreviousLoaded();
        // Never handed out: the reference a game object holds on itself from its construction goes with it,
        // and no other can exist yet.
        if (auto* counted = dynamic_cast<RefCounted*>(object)) counted->m_refCount = 0;
        delete object;
        return nullptr;
    }
    g_lastLoadedUniqID = object->Is_A(0) ? object->GetObjectUniqID() : 0;
    g_lastLoadedClassID = classId;
    return object;
}

int Serializable::ReadSeparator(InputStream& stream, const Serializable* object) {
    int32_t value = 0;
    if (!ReadInt32(stream, value)) return 0;
    if (value == kSeparator) return 1;
    const String name = object ? ClassRegistry::GetCreatableClassName(*object->GetClassID()) : String();
    // "read (%X) instead of (%X) - out of range", in the log's code page.
    LogError(
        "Serializable(classid=%s)::ReadSeparator(): (save/load error) \xF1\xF7\xE8\xF2\xE0\xED\xEE (%X) "
        "\xE2\xEC\xE5\xF1\xF2\xEE (%X) - \xE2\xFB\xF5\xEE\xE4 \xE7\xE0 \xE4\xE8\xE0\xEF\xE0\xE7\xEE\xED\n",
        name.Text(), static_cast<unsigned>(value), static_cast<unsigned>(kSeparator));
    return 0;
}

int Serializable::WriteSeparator(OutputStream& stream) {
    return WriteInt32(stream, kSeparator);
}

void Serializable::ResetLastLoadedForTests() {
    g_lastLoadedClassID = -1;
    g_lastLoadedUniqID = 0;
}

RefCounted::~RefCounted() {
    if (m_refCount != 0) LogWarning("RefCount(%i) != 0 (CRITICAL_ERROR)\n", m_refCount);
}
