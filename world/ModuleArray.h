#pragma once
// A ship's modules of one kind (turrets, big guns, small guns, launchers, system modules, GK guns, GK
// turrets): a module array accepts modules of one class id up to its capacity and keeps one attach record per
// fitted module, tying the module to its hull and to the reference point of the hull's mesh where it sits
// (with the module's own mesh there, when it has one). Arrays save their modules in two forms: the full one
// by UniqID, and the short one by database name, rebuilt from the databases when loaded.
//
// Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/StoredVariable.h"
#include "world/GamePointer.h"

class BaseCarcass;
class BaseModule;
class MeshObject;
class RefPoint;

// The link of one fitted module to its hull and its place.
class ModuleAttachInfo {
public:
    // Holds both by counted pointers, with no place and no mesh; takes the module's HasOwnMesh answer.
    ModuleAttachInfo(BaseModule* module, BaseCarcass* hull);
    // Deletes a module still held (a ship's arrays take their modules with them) and the mesh.
    ~ModuleAttachInfo();
    ModuleAttachInfo(const ModuleAttachInfo&) = delete;
    ModuleAttachInfo& operator=(const ModuleAttachInfo&) = delete;

    // The module's id, the mesh name, the own-mesh flag and the place (kind and name); the AND of the writes.
    int Save(OutputStream& stream);
    // The same read back: the module waits for its pointer binding; the place and mesh are rebuilt.
    int Load(InputStream& stream);

    // Stores the place; with an own mesh, builds the module's mesh there under the hull's mesh. 1 without an
    // own mesh or mesh name; 0 when the module needs a mesh and there is no place.
    int SetRefpointAndMesh(const char* meshName, RefPoint* point);
    // The restore path: the place found in the hull's mesh by its text ("KIND:NAME"), then
    // SetRefpointAndMesh. 0 without a live hull, or with a text and no hull mesh.
    int CreateMesh(const char* meshName, const char* pointText);
    // Lets the module go and deletes the mesh.
    void Detach();

    BaseModule* GetModule();
    BaseCarcass* GetCarcass() const;
    RefPoint* GetRefPoint() const { return m_refPoint; }
    MeshObject* GetMesh() const { return m_mesh; }
    int32_t HasOwnMesh() const { return m_hasOwnMesh; }
    // The module's pointer, for the array's walks and the pointer binding.
    GamePointer& ModulePointer() { return m_module; }

private:
    void DeleteMesh();

    GamePointer m_module;
    RefPoint* m_refPoint = nullptr;  // belongs to the hull's mesh or to the ship's system points
    MeshObject* m_mesh = nullptr;    // owned
    GamePointer m_carcass;
    int32_t m_hasOwnMesh = 0;
};

// A walk over an array's records that stops only at live modules of one class (-1: at every record).
// Positions: -1 before the first record, -2 past the last.
class ModuleClassIterator {
public:
    static constexpr int32_t kBefore = -1;
    static constexpr int32_t kEnd = -2;

    ModuleClassIterator(EngineListOf<ModuleAttachInfo>* entries, int32_t position, int32_t classId)
        : m_entries(entries), m_position(position), m_classId(classId) {}

    bool operator==(const ModuleClassIterator& other) const { return m_position == other.m_position; }
    ModuleClassIterator& operator++();
    ModuleClassIterator& operator--();
    // The module at the position; null at the ends or when it was deleted.
    BaseModule* GetModule() const;
    bool AtEnd() const { return m_position == kEnd; }
    int32_t GetPosition() const { return m_position; }

private:
    // Whether the record at i is one the walk stops at.
    bool Stops(int32_t i) const;

    EngineListOf<ModuleAttachInfo>* m_entries;
    int32_t m_position;
    int32_t m_classId;
};

class ModuleArray : public VarStruct {
public:
    ModuleArray(int32_t classId, int32_t capacity, BaseCarcass* hull);
    // Deletes the records, and with them the modules still fitted.
    ~ModuleArray() override;

    // The full form: 21, the class id, the count, each record.
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;
    // The short form: the class id, the count, per record the module's and the place's names (and a
    // launcher's rocket count); loading rebuilds the modules from the databases and fits them again.
    int MinimalSaveState(OutputStream& stream);
    int MinimalLoadState(InputStream& stream);

    // Fits the module at the named place (empty: the first free one of its kind); adds its mass to the hull's
    // when asked. 1 on success, 0 when refused (silently).
    int AttachModule(BaseModule* module, const char* placeName, int32_t addMass);
    // Unfits the module; it stays alive and is the caller's. 0 when it is not here.
    int RemoveModule(BaseModule* module);
    // The index of the module's record, -1 for null or absent; empty records met on the way go.
    int32_t IndexOf(BaseModule* module);
    int32_t CanAccept(BaseModule* module);
    int32_t HasModuleOfClass(int32_t classId);
    // Raises the capacity, or lowers it when no record stands at or beyond the new count (else logged).
    void SetMaxCount(int32_t count);
    // After a full load: drops empty records and links each module back to its record; 1.
    int RelinkModules();
    ModuleClassIterator GetClassIterator(int32_t classId);
    // The hull, or null once deleted.
    BaseCarcass* GetOwner() const;

    int32_t GetClassId() const { return m_classId; }
    int32_t GetMaxCount() const { return m_capacity.Get(); }
    int32_t GetCount() const { return m_entries.Count(); }
    ModuleAttachInfo* GetEntry(int32_t i) { return m_entries.GetAt(i); }

private:
    void RemoveEmptyEntries();
    void DeleteEntries();

    EngineListOf<ModuleAttachInfo> m_entries;
    StoredInt m_capacity;
    int32_t m_classId;
    GamePointer m_hull;
};
