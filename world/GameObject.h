#pragma once
// The base of every world object that is saved with a game, found by unique id and held by counted pointers
// (GamePointer): hulls, modules, rockets, pilots, teams, flights and the mission objects. A game object is at
// once a saveable object with a registered class id, a member of LAYER_GAMEOBJECT and
// LAYER_GAMEOBJECT_SEARCH, a reference-counted target and a VarStruct of stored variables filled from its
// database element.
//
// Nothing deletes a game object directly: DeleteThis marks it and puts it into LAYER_GAMETRASH, counted
// pointers read it as null from then on, and the game's purge destroys it once its reference count has
// fallen to 0. Should an object be destroyed while pointers still hold it (an explicit layer clear), those
// pointers are emptied, never left dangling.
//
// Main thread only.
#include <cstdint>
#include <new>

#include "core/InternedString.h"
#include "core/Serializable.h"
#include "core/StoredVariable.h"
#include "render/CameraTarget.h"
#include "render/LayerObject.h"

class GameObject;
class GamePointer;
class SceneNode;
class String;

// The static class id storage that GetClassID hands out, one per id.
template <int32_t Id>
struct ClassIdStorage {
    static inline const int32_t value = Id;
};

// The id member of a game object: every change of its value (generated, loaded, parsed, reverted, assigned or
// set) re-files the object in the index that makes lookups by id take constant time.
class GameObjectUniqID final : public StoredUniqID {
public:
    explicit GameObjectUniqID(GameObject& owner) : m_owner(owner) {}

    int Load(InputStream& stream) override;
    int Parse(XML::XMLElement* element) override;
    void Revert() override;
    StoredVariable& AssignFrom(const StoredVariable& other) override;
    void Set(const UniqID& value);

private:
    GameObject& m_owner;
};

class GameObject : public Serializable,
                   public LayerObject,
                   public RefCounted,
                   public VarStruct,
                   public CameraSubject {
public:
    static constexpr int32_t kClassID = 0;

    // No id yet (GenerateUniqID or a load gives one), the name "no_name", a reference count of 1; joins
    // LAYER_GAMEOBJECT and LAYER_GAMEOBJECT_SEARCH.
    GameObject();
    // Reports a reference count other than 0 and empties the pointers that still hold the object.
    ~GameObject() override;

    // Saveable object. The full form: separator, the stored variables, the name and the script name. The
    // short form leaves out the script name. Each returns the AND of its transfers; a failed separator or
    // stored variable ends it with 0.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int OnAfterLoad() override { return 1; }
    // The next id of the global counter; 1.
    virtual int GenerateUniqID();
    virtual int MinimalSaveState(OutputStream& stream);
    virtual int MinimalLoadState(InputStream& stream);
    virtual int OnAfterMinimalLoad() { return 1; }
    // An empty or null text gives no name.
    virtual void SetName(const char* text);
    virtual String GetInfoText() const;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    uint32_t GetObjectUniqID() const override { return m_uid.Get().Get(); }

    // Drops the object's own reference, marks it deleted and runs OnDelete; 1. A second call does nothing
    // and returns 0.
    int DeleteThis();
    // The deletion handler DeleteThis runs once: into LAYER_GAMETRASH.
    virtual void OnDelete() { MoveToTrash(); }
    // Joins LAYER_GAMETRASH (the object stays in its other layers until it is destroyed).
    void MoveToTrash();

    // The cached database element; without one the module manager is asked (and a null answer asked again
    // next time).
    XML::XMLElement* GetElement() const override;
    // Among the children of parent named as the object's class, the first whose attribute "name" equals the
    // object's name without regard to case; logged and null when none.
    XML::XMLElement* FindElement(XML::XMLNode* parent) const override;

    // What the camera, ship labels and pointers read of an object: its mesh node, its size and whether it is
    // live in the world. A plain game object has none of them; hulls answer with their mesh, size and
    // enabled flag.
    virtual SceneNode* GetSceneNode() const { return nullptr; }
    virtual float GetRadius() const { return 0.0f; }
    virtual int32_t IsActive() const { return 0; }
    // The same for camera targets, which also count themselves in the reference count while they follow.
    SceneNode* GetSubjectNode() const override { return GetSceneNode(); }
    float GetSubjectRadius() const override { return GetRadius(); }
    int32_t IsSubjectDeleted() const override { return m_deleted; }
    int32_t IsSubjectActive() const override { return IsActive(); }
    void AddSubjectReference() override { ++m_refCount; }
    void ReleaseSubjectReference() override { --m_refCount; }

    int32_t IsDeleted() const { return m_deleted; }
    int32_t GetRefCount() const { return m_refCount; }
    const UniqID& GetUniqID() const { return m_uid.Get(); }
    const InternedString& GetName() const { return m_name; }
    const InternedString& GetScriptName() const { return m_scriptName; }
    void SetScriptName(const char* text) { m_scriptName = InternedString(text); }
    // The name, or "(null)" for no name, for log lines.
    const char* GetNameText() const { return m_name.IsNull() ? "(null)" : m_name.Text(); }
    // The registered class name.
    String GetClassName() const;
    // A number that tells objects apart in log lines (addresses mean nothing across runs).
    int32_t GetSerial() const { return m_serial; }

private:
    // First of the members: every pointer check reads it, so it shares a line with the bases' hot fields.
    int32_t m_deleted = 0;

public:
    // The stored variable of the id; the first member of every game object's VarStruct.
    GameObjectUniqID m_uid{*this};

protected:
    // The full or short form without the script name.
    int SaveCommon(OutputStream& stream);
    int LoadCommon(InputStream& stream);

private:
    friend class GamePointer;
    friend class GameObjectUniqID;
    friend class GameObjectIndex;
    // Files the object under its present id.
    void OnUniqIDChanged();

    InternedString m_name;
    InternedString m_scriptName;
    GamePointer* m_holders = nullptr;  // the counted pointers that hold the object
    int32_t m_serial;
    uint32_t m_indexedId = 0;  // the id the object is filed under; 0: not filed
};

// The object viewed as T when it is one (its Is_A answers T's id); null for null or another class.
template <class T>
T* RTTI_cast(GameObject* object) {
    return object && object->Is_A(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

// The live game object of an id (newest first in LAYER_GAMEOBJECT_SEARCH); null for id 0, an unknown id or
// an object marked deleted.
GameObject* FindGameObjectByUID(const UniqID& id);
GameObject* FindGameObjectByUID(uint32_t id);
// The newest object of the id in LAYER_GAMEOBJECT_SEARCH, marked deleted or not; null when none is there
// (never made, or destroyed by the purge).
GameObject* FindGameObjectWithUID(uint32_t id);
// The newest live game object of the id among the members of layer; null for id 0, a null layer or none.
GameObject* FindLiveGameObjectInLayer(uint32_t id, const Layer* layer);
// The same by name handle; null for the null handle.
GameObject* FindGameObjectByName(const InternedString& name);
// The same by label (the script name the scripts give an object); null for the null handle.
GameObject* FindGameObjectByLabel(const InternedString& label);

// The layer of an id in Root's layer manager, made with the default flags when missing; null without a
// layer manager.
Layer* GetOrCreateLayer(int32_t id);

// Makes the registered creator of a game object class.
template <class T>
Serializable* CreateGameObject() {
    return new (std::nothrow) T();
}
