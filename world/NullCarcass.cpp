/*
 * Wraps one object in a hull that floats in space, deriving mesh, short name and mass from it.
 * SetObject fills the container and lists it, and TakeObject hands the object back; an object
 * still held dies with the container. Both OnDelete and the destructor unlist the container and
 * delete its sign and object.
 */
#include "world/NullCarcass.h"

#include "core/Stream.h"
#include "world/CarrierHooks.h"
#include "world/PilotlessSign.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

NullCarcass::NullCarcass() : m_sign(std::make_unique<PilotlessSign>()) {
    SetName("NullCarcass");
    SetShortName("NullCarcass");
}

NullCarcass::~NullCarcass() {
    WorldHooks::Get().UnregisterNullCarcass(*this);
    DeleteHeldObject();
    m_sign->Delete();
}

void NullCarcass::DeleteHeldObject() {
    if (m_object.Get()) {
        m_object.DeleteObject();
    } else {
        m_object.Release();
    }
}

int NullCarcass::SetObject(AbstractModule* object) {
    if (m_object.Get()) return 0;
    if (!object) return 0;
    m_object.Set(object);
    m_sign->Delete();
    SetMass(0.0f);
    int result = 1;
    // A mesh that already has the object's mesh name is kept.
    if (!GetMesh() || !object->GetMeshName().Equals(GetMeshName())) {
        SetMeshName(object->GetMeshName().Text());
        ReleaseMesh();
        result = InitCarcass(GetMeshName().Text());
        if (!result) {
            SetMeshName("empty_mesh");
            result = InitCarcass("empty_mesh");
        }
    }
    // TakeObject later subtracts the object's mass again, so it should not change while held.
    SetMass(m_mass.Get() + object->GetMass());
    Register();
    SetShortName(object->GetShortName().Text());
    return result;
}

AbstractModule* NullCarcass::TakeObject() {
    // The container is deleted next: its mesh goes now, with the object out of it.
    ReleaseMesh();
    AbstractModule* object = GetObject();
    if (!object) return nullptr;
    SetMass(m_mass.Get() - object->GetMass());
    // Release gives up the object without deleting it, so the container's deletion no longer
    // reaches it.
    m_object.Release();
    return object;
}

void NullCarcass::Register() {
    WorldHooks& hooks = WorldHooks::Get();
    // SetObject and LoadState both come here, so the check keeps the container from being listed
    // twice.
    if (!hooks.IsNullCarcassRegistered(*this)) hooks.RegisterNullCarcass(*this);
    if (CarrierHooks::Get().ShowNullCarcassMarkers() && GetMesh())
        Interceptor::ShowPilotlessSign(*m_sign, GetMesh());
}

void NullCarcass::RemoveMarker() {
    m_sign->Delete();
}

int32_t NullCarcass::HasMarker() const {
    return m_sign->Exists();
}

void NullCarcass::OnDelete() {
    WorldHooks::Get().UnregisterNullCarcass(*this);
    BaseCarcass::OnDelete();
    m_sign->Delete();
    DeleteHeldObject();
}

int NullCarcass::SaveState(OutputStream& stream) {
    // The id as it stands: an object marked deleted but not yet released is still written.
    int result = BaseCarcass::SaveState(stream);
    result &= m_object.Save(stream);
    return result;
}

int NullCarcass::LoadState(InputStream& stream) {
    if (!BaseCarcass::LoadState(stream) || !GamePointer::LoadFromStream(stream, m_object)) return 0;
    Register();
    return 1;
}
