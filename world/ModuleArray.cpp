/*
 * Keeps a hull's fitted modules as a list of attach records, each tying one module to its hull,
 * its reference point and its mesh there. Deleting a record deletes the module it still holds, so
 * code that must keep the module releases the pointer first. A module may also die on its own and
 * leave an empty record, which IndexOf and both saves drop. After a full load RelinkModules must
 * run, once the module pointers are bound, to give each module its way back to its record; the
 * short form instead creates the modules anew and fits them through the ship.
 */
#include "world/ModuleArray.h"

#include <algorithm>
#include <vector>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Stream.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "world/BaseCarcass.h"
#include "world/BaseModule.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

constexpr int32_t kFullFormMarker = 21;
constexpr int32_t kRocketModuleClassID = 26;

constexpr Cp1251Literal kMaxCountMessage(
    "ModuleArray::SetMaxCount - устанавливается новое кол-во модулей %d при текущем %d - некоторые модули "
    "пропадут!\n");

}  // namespace

ModuleAttachInfo::ModuleAttachInfo(BaseModule* module, BaseCarcass* hull)
    : m_module(module), m_carcass(hull), m_hasOwnMesh(module ? module->HasOwnMesh() : 0) {}

ModuleAttachInfo::~ModuleAttachInfo() {
    // A module already marked deleted (the whole world going at once) lives until the purge and must not
    // keep pointing at this record: its destructor may still ask for its ship.
    if (auto* module = RTTI_cast<BaseModule>(m_module.Peek()); module && module->GetAttachInfo() == this)
        module->SetAttachInfo(nullptr);
    // The record takes a live module with it. To keep the module, call Detach or release the
    // pointer before deleting the record.
    if (m_module.Get()) m_module.DeleteObject();
    DeleteMesh();
    m_module.Release();
    m_carcass.Release();
}

BaseModule* ModuleAttachInfo::GetModule() {
    return m_module.GetAs<BaseModule>();
}

BaseCarcass* ModuleAttachInfo::GetCarcass() const {
    return m_carcass.GetAs<BaseCarcass>();
}

void ModuleAttachInfo::DeleteMesh() {
    delete m_mesh;
    m_mesh = nullptr;
}

void ModuleAttachInfo::Detach() {
    m_module.Release();
    DeleteMesh();
}

int ModuleAttachInfo::SetRefpointAndMesh(const char* meshName, RefPoint* point) {
    // The place is stored before any check, so it is set even when 0 is returned.
    m_refPoint = point;
    if (!m_hasOwnMesh || !meshName) return 1;
    if (!point) return 0;
    BaseCarcass* hull = GetCarcass();
    MeshObject* hullMesh = hull ? hull->GetMesh() : nullptr;
    DeleteMesh();
    m_mesh = new MeshObject(meshName);
    // Without a hull mesh the module's mesh is still created, but hangs under nothing, and the
    // result is 1.
    if (hullMesh) {
        MeshObject::AttachAtRefPoint(m_mesh, point, hullMesh);
        // The record deletes the mesh; should the hull's mesh go first, it must not take this one along.
        m_mesh->SetOwnedByParent(0);
        m_mesh->SetEffectsEnabled(hullMesh->m_enabled);
    }
    return 1;
}

int ModuleAttachInfo::CreateMesh(const char* meshName, const char* pointText) {
    BaseCarcass* hull = GetCarcass();
    if (!hull) return 0;
    RefPoint* point = nullptr;
    if (pointText && *pointText) {
        if (!hull->GetMesh()) {
            LogError("ModuleAttachInfo::CreateMesh: carcass mesh not exists (carcass='%s')\n",
                     hull->GetNameText());
            return 0;
        }
        point = hull->GetMesh()->FindRefPoint(pointText);
        // A point that is not found is only logged here; the null point then makes
        // SetRefpointAndMesh return 0 for a module that needs a mesh.
        if (!point)
            LogError(
                "ModuleAttachInfo::CreateMesh: Not found refPoint(%s) in carcass(%s) to attach module mesh\n",
                pointText, hull->GetNameText());
    }
    return SetRefpointAndMesh(meshName, point);
}

int ModuleAttachInfo::Save(OutputStream& stream) {
    BaseModule* module = GetModule();
    // The results are joined with &=, so a failed write does not stop the later ones, but the
    // final result is 0.
    int result = WriteInt32(stream, module ? static_cast<int32_t>(module->GetObjectUniqID()) : 0);
    result &= (m_mesh ? m_mesh->GetMeshName() : String()).WriteToStream(stream);
    result &= WriteInt32(stream, m_hasOwnMesh);
    result &= WriteInt32(stream, m_refPoint ? 1 : 0);
    if (m_refPoint) {
        result &= m_refPoint->m_type.ToString().WriteToStream(stream);
        result &= m_refPoint->m_name.WriteToStream(stream);
    }
    return result;
}

int ModuleAttachInfo::Load(InputStream& stream) {
    String meshName;
    int32_t hasPoint = 0;
    if (!GamePointer::LoadFromStream(stream, m_module) || !meshName.ReadFromStream(stream) ||
        !ReadInt32(stream, m_hasOwnMesh) || !ReadInt32(stream, hasPoint))
        return 0;
    if (!hasPoint) return 1;
    String kind;
    String name;
    if (!kind.ReadFromStream(stream) || !name.ReadFromStream(stream)) return 0;
    // No mesh name was saved, so there is no mesh to build and only the place is looked up, by
    // kind and name among the ship's points. A place that is gone leaves the point null without
    // failing the load.
    if (meshName.IsEmpty()) {
        auto* ship = RTTI_cast<ShipCarcass>(GetCarcass());
        if (!ship) return 1;
        std::vector<RefPoint*> points;
        ship->GetRefpoints(InternedString::FromString(kind), points);
        for (RefPoint* point : points)
            if (point->m_name.Equals(name)) {
                m_refPoint = point;
                break;
            }
        return 1;
    }
    String text;
    text.Format("%s:%s", kind.Text(), name.Text());
    // The result is not passed on: the record stays in the array even when its mesh cannot be
    // built.
    CreateMesh(meshName.Text(), text.Text());
    return 1;
}

// With class -1 the walk stops at empty records too, so GetModule can return null in the middle of
// such a walk.
bool ModuleClassIterator::Stops(int32_t i) const {
    if (m_classId == -1) return true;
    ModuleAttachInfo* entry = m_entries->GetAt(i);
    BaseModule* module = entry ? entry->GetModule() : nullptr;
    return module && module->Is_A(m_classId);
}

// For records of classes A, B, A and a walk over A, the steps from kBefore give 0, 2 and then
// kEnd, where further steps stay. The position is a plain index, so removing an earlier record
// during a walk shifts what it refers to.
ModuleClassIterator& ModuleClassIterator::operator++() {
    if (m_position == kEnd) return *this;
    int32_t i = m_position == kBefore ? 0 : m_position + 1;
    while (i < m_entries->Count() && !Stops(i)) ++i;
    m_position = i < m_entries->Count() ? i : kEnd;
    return *this;
}

ModuleClassIterator& ModuleClassIterator::operator--() {
    if (m_position == kBefore) return *this;
    // From kEnd the search starts at the last record, so stepping back from the end finds the last
    // match; an empty list gives -1 and ends at kBefore.
    int32_t i = m_position == kEnd ? m_entries->Count() - 1 : m_position - 1;
    while (i >= 0 && !Stops(i)) --i;
    m_position = i >= 0 ? i : kBefore;
    return *this;
}

BaseModule* ModuleClassIterator::GetModule() const {
    if (m_position < 0) return nullptr;
    ModuleAttachInfo* entry = m_entries->GetAt(m_position);
    return entry ? entry->GetModule() : nullptr;
}

ModuleArray::ModuleArray(int32_t classId, int32_t capacity, BaseCarcass* hull)
    : m_capacity(capacity), m_classId(classId), m_hull(hull) {}

ModuleArray::~ModuleArray() {
    DeleteEntries();
}

// Each record leaves the list before it is deleted, so the list never holds a record whose
// destructor is running.
void ModuleArray::DeleteEntries() {
    while (m_entries.Count() > 0) delete m_entries.RemoveAt(m_entries.Count() - 1);
}

BaseCarcass* ModuleArray::GetOwner() const {
    return m_hull.GetAs<BaseCarcass>();
}

void ModuleArray::RemoveEmptyEntries() {
    // Going from the back keeps the indices still to be visited unchanged by a removal.
    for (int32_t i = m_entries.Count() - 1; i >= 0; --i)
        if (!m_entries.GetAt(i)->GetModule()) delete m_entries.RemoveAt(i);
}

// The index does not advance after a removal, because the next record has moved into its place.
// With an empty record, then A, then B, looking for B removes the first and returns 1, which is
// valid for the list as it now stands.
int32_t ModuleArray::IndexOf(BaseModule* module) {
    if (!module) return -1;
    for (int32_t i = 0; i < m_entries.Count();) {
        BaseModule* fitted = m_entries.GetAt(i)->GetModule();
        if (!fitted) {
            delete m_entries.RemoveAt(i);
            continue;
        }
        if (fitted == module) return i;
        ++i;
    }
    return -1;
}

int32_t ModuleArray::CanAccept(BaseModule* module) {
    // The null check must come first, as Is_A is called on the module. A module already fitted
    // here is refused, so it cannot get two records in one array.
    return module && module->Is_A(m_classId) && m_entries.Count() < m_capacity.Get() && IndexOf(module) < 0;
}

int32_t ModuleArray::HasModuleOfClass(int32_t classId) {
    return GetClassIterator(classId).AtEnd() ? 0 : 1;
}

ModuleClassIterator ModuleArray::GetClassIterator(int32_t classId) {
    ModuleClassIterator walk(&m_entries, ModuleClassIterator::kBefore, classId);
    // The first step moves from kBefore to the first match, or to kEnd when there is none;
    // HasModuleOfClass relies on this.
    ++walk;
    return walk;
}

int ModuleArray::AttachModule(BaseModule* module, const char* placeName, int32_t addMass) {
    if (!CanAccept(module)) return 0;
    BaseCarcass* hull = GetOwner();
    if (!hull) return 0;
    // The record holds the module from here on, so each failure below must let it go before
    // deleting the record. Otherwise the destructor would delete a module that still belongs to
    // the caller.
    auto* record = new ModuleAttachInfo(module, hull);
    const InternedString kind = BaseCarcass::GetModuleSlotType(module);
    // The name is trimmed and upper-cased before the exact comparison with the points' names, so "
    // gun1 " matches a point named "GUN1".
    String place(placeName);
    place.TrimBlanks();
    place.MakeUpper();
    RefPoint* point = nullptr;
    // A module of UNKNOWN kind gets no place; it is then fitted only if it has no mesh of its own
    // or no mesh name.
    if (kind != RefPointType::Get(RefPointType::UNKNOWN)) {
        std::vector<RefPoint*> points;
        hull->GetRefpoints(kind, points);
        if (auto* ship = RTTI_cast<ShipCarcass>(hull)) ShipCarcass::RemoveFittedModules(points, *ship);
        for (RefPoint* candidate : points)
            if (place.IsEmpty() || candidate->m_name.Equals(place)) {
                point = candidate;
                break;
            }
        if (!point) {
            record->ModulePointer().Release();
            delete record;
            return 0;
        }
    }
    if (!record->SetRefpointAndMesh(module->GetMeshName().Text(), point)) {
        record->Detach();
        delete record;
        return 0;
    }
    m_entries.Append(record);
    // The record is in the list and linked to the module before OnAttach, so the module can
    // already reach its hull through it there.
    module->SetAttachInfo(record);
    module->OnAttach();
    if (addMass) hull->SetMass(hull->m_mass.Get() + module->GetMass());
    hull->SetAcceptMask(hull->GetAcceptMask() | module->GetAcceptMask());
    return 1;
}

int ModuleArray::RemoveModule(BaseModule* module) {
    BaseCarcass* hull = GetOwner();
    if (!hull) return 0;
    const int32_t index = IndexOf(module);
    if (index < 0) {
        LogError("ModuleArray::RemoveModule - module not found or NULL!\n");
        return 0;
    }
    // OnDetach runs while the module is still linked to its record; the link is cut only
    // afterwards.
    module->OnDetach();
    module->SetAttachInfo(nullptr);
    hull->SetMass(hull->m_mass.Get() - module->GetMass());
    ModuleAttachInfo* record = m_entries.RemoveAt(index);
    // Letting the module go first keeps the record's destructor from deleting it.
    record->Detach();
    delete record;
    // The mask is rebuilt, not reduced, because modules may share bits. With masks 1 and 3 fitted,
    // clearing the bits of 3 would also lose bit 1, which the other module still provides.
    if (auto* ship = RTTI_cast<ShipCarcass>(hull)) ShipCarcass::RebuildAcceptMask(*ship);
    return 1;
}

void ModuleArray::SetMaxCount(int32_t count) {
    if (count >= m_capacity.Get()) {
        m_capacity.Set(count);
        return;
    }
    // With capacity 6 and 4 records, 4 is accepted and 3 is refused, leaving the capacity at 6.
    if (count < 0 || count < m_entries.Count()) {
        LogError(kMaxCountMessage.Text(), count, m_capacity.Get());
        return;
    }
    m_capacity.Set(count);
}

// The full form does not store a module's link to its record, so it is set again here. Run this
// only after the module pointers are bound: a record whose module cannot be reached is deleted.
int ModuleArray::RelinkModules() {
    RemoveEmptyEntries();
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        ModuleAttachInfo* record = m_entries.GetAt(i);
        if (BaseModule* module = record->GetModule()) module->SetAttachInfo(record);
    }
    return 1;
}

int ModuleArray::Save(OutputStream& stream) {
    int result = WriteInt32(stream, kFullFormMarker);
    result &= VarStruct::Save(stream);
    // Empty records go before the count is written, so the count matches the records that follow.
    RemoveEmptyEntries();
    result &= WriteInt32(stream, m_classId);
    result &= WriteInt32(stream, m_entries.Count());
    for (int32_t i = 0; i < m_entries.Count(); ++i) result &= m_entries.GetAt(i)->Save(stream);
    return result;
}

int ModuleArray::Load(InputStream& stream) {
    int32_t marker = 0;
    int32_t count = 0;
    if (!ReadInt32(stream, marker) || !VarStruct::Load(stream)) return 0;
    DeleteEntries();
    if (!ReadInt32(stream, m_classId) || !ReadInt32(stream, count) || count < 0) return 0;
    // Record by record: a count the stream cannot back ends at its first failed read.
    for (int32_t i = 0; i < count; ++i) {
        // The record starts without a module; its Load fills in the pointer and the own-mesh flag.
        // The hull is given now because finding the place and building the mesh need it.
        auto* record = new ModuleAttachInfo(nullptr, GetOwner());
        if (!record->Load(stream)) {
            delete record;
            return 0;
        }
        m_entries.Append(record);
    }
    return 1;
}

int ModuleArray::MinimalSaveState(OutputStream& stream) {
    int result = VarStruct::Save(stream);
    RemoveEmptyEntries();
    result &= WriteInt32(stream, m_classId);
    result &= WriteInt32(stream, m_entries.Count());
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        ModuleAttachInfo* record = m_entries.GetAt(i);
        BaseModule* module = record->GetModule();
        result &= (module ? module->GetName().ToString() : String()).WriteToStream(stream);
        result &= (record->GetRefPoint() ? record->GetRefPoint()->m_name : String()).WriteToStream(stream);
        // The rocket count is written for each module of this class, 0 when it has no stock,
        // because the reader decides by class alone whether to expect the number.
        if (module && module->Is_A(kRocketModuleClassID)) {
            RocketStock* stock = module->GetRocketStock();
            result &= WriteInt32(stream, stock ? stock->GetRocketCount() : 0);
        }
    }
    return result;
}

int ModuleArray::MinimalLoadState(InputStream& stream) {
    if (!VarStruct::Load(stream)) return 0;
    DeleteEntries();
    int32_t count = 0;
    if (!ReadInt32(stream, m_classId) || !ReadInt32(stream, count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        String moduleName;
        String placeName;
        if (!moduleName.ReadFromStream(stream) || !placeName.ReadFromStream(stream)) return 0;
        BaseModule* module = WorldHooks::Get().CreateModule(moduleName.Text());
        // Without the module its class is unknown, so it cannot be told whether a rocket count
        // follows, and reading stops here.
        if (!module) return 0;
        if (module->Is_A(kRocketModuleClassID)) {
            int32_t rockets = 0;
            if (!ReadInt32(stream, rockets)) {
                module->DeleteThis();
                return 0;
            }
            // The saved count is clamped against the capacity of the newly created module.
            if (RocketStock* stock = module->GetRocketStock())
                stock->SetRocketCount(RocketStock::ClampRocketCount(rockets, stock->GetRocketCapacity()));
        }
        auto* ship = RTTI_cast<ShipCarcass>(GetOwner());
        if (!ship || !ShipCarcass::AttachModule(module, ship, placeName.Text(), 0, 0)) {
            LogError("ModuleArray::MinimalLoadState(): cannot attach module(%s) while loading carcass (%s)\n",
                     module->GetNameText(), ship ? ship->GetNameText() : "(null)");
            // A module that was not fitted has no record to own it, so it is deleted here. Modules
            // fitted earlier in the loop stay.
            module->DeleteThis();
            return 0;
        }
    }
    return 1;
}
