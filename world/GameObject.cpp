/*
 * Gives world objects their identity, saved form, deletion and lookup. Construction puts an object
 * in the search layer with a new serial; an id change made through m_uid then refiles it in a hash
 * index, which the id lookups read, while name and label lookups walk the layer. Deletion takes
 * two steps: DeleteThis marks the object, tells its holders and by default adds it to the trash
 * layer, and the destructor later unfiles it and empties holders still linked. The index and the
 * serial counter are shared by all objects and have no lock.
 */
#include "world/GameObject.h"

#include <new>
#include <unordered_map>

#include "core/ClassRegistry.h"
#include "core/CodePage1251.h"
#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/String.h"
#include "core/XML.h"
#include "render/LayerManager.h"
#include "world/GamePointer.h"
#include "world/WorldHooks.h"

namespace {

constexpr Cp1251Literal kElementNotFound(
    "GameObject::FindXMLElement() - объект '%s' (XMLNode='%s') не найден в файле '%s'!\n");

// Grows by one with each object constructed, so among objects of one id the greater serial is the
// younger; Find relies on this.
int32_t g_nextSerial = 1;

String Lowered(const char* text) {
    String lowered(text);
    lowered.MakeLower();
    return lowered;
}

}  // namespace

// Every game object that has an id, filed under it. Lookups take, among the objects of an id, the members of
// the layer asked about; objects join the search layer only as they are made and the layer keeps them newest
// first, so the newest member is the one made last (the greatest serial).
class GameObjectIndex {
public:
    static void Refile(GameObject& object) {
        const uint32_t id = object.GetObjectUniqID();
        // Covers 0 to 0 too: an object without an id stays out of the index.
        if (id == object.m_indexedId) return;
        // Has to come before m_indexedId changes, because Unfile looks up the old id.
        Unfile(object);
        if (id != 0) Objects().emplace(id, &object);
        object.m_indexedId = id;
    }

    static void Unfile(GameObject& object) {
        if (object.m_indexedId == 0) return;
        // Several objects may share an id, so the entry is picked by address; erasing by key would
        // drop the others too.
        auto [first, last] = Objects().equal_range(object.m_indexedId);
        for (auto it = first; it != last; ++it) {
            if (it->second == &object) {
                Objects().erase(it);
                break;
            }
        }
        object.m_indexedId = 0;
    }

    static GameObject* Find(uint32_t id, const Layer* layer, bool liveOnly) {
        if (id == 0 || !layer) return nullptr;
        GameObject* newest = nullptr;
        auto [first, last] = Objects().equal_range(id);
        for (auto it = first; it != last; ++it) {
            GameObject* object = it->second;
            // Skipping here lets an older live object win over a newer deleted one: with serial 3
            // live and serial 9 deleted, liveOnly gives 3, otherwise 9.
            if (liveOnly && object->IsDeleted()) continue;
            // Testing the serial first saves the layer check for objects that could not win.
            if (newest && newest->m_serial > object->m_serial) continue;
            if (object->IsInLayer(layer)) newest = object;
        }
        return newest;
    }

private:
    static std::unordered_multimap<uint32_t, GameObject*>& Objects() {
        static std::unordered_multimap<uint32_t, GameObject*> objects;
        return objects;
    }
};

int GameObjectUniqID::Load(InputStream& stream) {
    const int result = StoredUniqID::Load(stream);
    // Refiles whatever the result, since a failed load may still have changed the value; an
    // unchanged id costs only a comparison.
    m_owner.OnUniqIDChanged();
    return result;
}

int GameObjectUniqID::Parse(XML::XMLElement* element) {
    const int result = StoredUniqID::Parse(element);
    m_owner.OnUniqIDChanged();
    return result;
}

void GameObjectUniqID::Revert() {
    StoredUniqID::Revert();
    m_owner.OnUniqIDChanged();
}

StoredVariable& GameObjectUniqID::AssignFrom(const StoredVariable& other) {
    StoredVariable& result = StoredUniqID::AssignFrom(other);
    m_owner.OnUniqIDChanged();
    return result;
}

void GameObjectUniqID::Set(const UniqID& value) {
    StoredUniqID::Set(value);
    m_owner.OnUniqIDChanged();
}

Layer* GetOrCreateLayer(int32_t id) {
    LayerManager* manager = Root::GetLayerManager();
    if (!manager) return nullptr;
    Layer* layer = manager->GetLayer(id);
    return layer ? layer : manager->CreateLayer(id, nullptr, nullptr, 1, 1, 0);
}

// The count of 1 is the object's own reference, which DeleteThis gives up; until then, holders
// letting go cannot bring the count to 0.
GameObject::GameObject() : LayerObject(LAYER_GAMEOBJECT), m_name("no_name"), m_serial(g_nextSerial++) {
    m_refCount = 1;
    AddMember(m_uid, "");
    if (Layer* search = GetOrCreateLayer(LAYER_GAMEOBJECT_SEARCH)) search->AddObject(this);
}

GameObject::~GameObject() {
    GameObjectIndex::Unfile(*this);
    // Only an explicit clear of a layer destroys an object that is still held: its holders are emptied
    // rather than left pointing at freed memory. (The count itself is reported by the reference base.)
    while (m_holders) {
        GamePointer* holder = m_holders;
        // Unlink advances m_holders through the holder's m_target, so the target may be cleared
        // only afterwards.
        holder->Unlink();
        holder->m_target = nullptr;
    }
}

void GameObject::OnUniqIDChanged() {
    GameObjectIndex::Refile(*this);
}

int GameObject::GenerateUniqID() {
    UniqID id;
    id.Generate();
    m_uid.Set(id);
    return 1;
}

void GameObject::SetName(const char* text) {
    const InternedString name(text);
    if (name != m_name) m_name = name;
}

String GameObject::GetInfoText() const {
    return String();
}

String GameObject::GetClassName() const {
    return ClassRegistry::GetClassName(*GetClassID());
}

int GameObject::SaveCommon(OutputStream& stream) {
    if (!WriteSeparator(stream)) return 0;
    if (!VarStruct::Save(stream)) return 0;
    return m_name.ToString().WriteToStream(stream);
}

// Reads in the order SaveCommon writes: separator, variables, name. A change to one must be made
// in the other, or later reads start at the wrong place.
int GameObject::LoadCommon(InputStream& stream) {
    if (!ReadSeparator(stream, this)) return 0;
    if (!VarStruct::Load(stream)) return 0;
    String name;
    const int result = name.ReadFromStream(stream);
    m_name = InternedString::FromString(name);
    return result;
}

int GameObject::SaveState(OutputStream& stream) {
    if (!SaveCommon(stream)) return 0;
    return m_scriptName.ToString().WriteToStream(stream);
}

int GameObject::LoadState(InputStream& stream) {
    if (!LoadCommon(stream)) return 0;
    String scriptName;
    const int result = scriptName.ReadFromStream(stream);
    m_scriptName = InternedString::FromString(scriptName);
    return result;
}

int GameObject::MinimalSaveState(OutputStream& stream) {
    return SaveCommon(stream);
}

int GameObject::MinimalLoadState(InputStream& stream) {
    return LoadCommon(stream);
}

int GameObject::DeleteThis() {
    // Keeps a repeated call from dropping the object's own reference twice.
    if (m_deleted) return 0;
    // The count drops and the flag is set before the handler runs.
    --m_refCount;
    m_deleted = 1;
    // Each holder keeps its own copy of the flag, so reading a pointer need not touch the target;
    // pointers linked later copy it in Link.
    for (GamePointer* holder = m_holders; holder; holder = holder->m_nextHolder) holder->m_targetDeleted = 1;
    OnDelete();
    return 1;
}

void GameObject::MoveToTrash() {
    if (Layer* trash = GetOrCreateLayer(LAYER_GAMETRASH)) trash->AddObject(this);
}

XML::XMLElement* GameObject::GetElement() const {
    if (!m_element)
        const_cast<GameObject*>(this)->m_element =
            WorldHooks::Get().FindElementForObject(*const_cast<GameObject*>(this));
    return m_element;
}

XML::XMLElement* GameObject::FindElement(XML::XMLNode* parent) const {
    if (!parent) return nullptr;
    const String structName = GetClassName();
    // Both sides are lowered, so an object named Hull_A matches an element whose name is hull_a.
    const String wanted = Lowered(m_name.Text());
    for (XML::XMLElement* element = parent->NextNamedChildElement(nullptr, structName); element;
         element = parent->NextNamedChildElement(element, structName)) {
        XML::XMLAttribute* attribute = element->FindAttribute("name");
        // An element without a name attribute is passed over.
        if (attribute && Lowered(attribute->GetValue().Text()).Equals(wanted)) return element;
    }
    XML::XMLDocument* document = parent->GetDocument();
    LogError(kElementNotFound.Text(), m_name.Text(), structName.Text(),
             document ? document->GetValue().Text() : "");
    return nullptr;
}

namespace {

// The first object of LAYER_GAMEOBJECT_SEARCH (newest first) that matches, deleted or not.
template <class Match>
GameObject* FindInSearchLayer(Match match) {
    LayerManager* manager = Root::GetLayerManager();
    // A missing layer ends the search with null; a lookup does not create one.
    Layer* search = manager ? manager->GetLayer(LAYER_GAMEOBJECT_SEARCH) : nullptr;
    if (!search) return nullptr;
    LayerIterator walk(search);
    while (LayerObject* member = walk.Next()) {
        auto* object = static_cast<GameObject*>(member);
        if (match(*object)) return object;
    }
    return nullptr;
}

// The first match decides: itself when live, null when marked deleted.
GameObject* LiveOrNull(GameObject* object) {
    return object && !object->IsDeleted() ? object : nullptr;
}

}  // namespace

GameObject* FindGameObjectWithUID(uint32_t id) {
    LayerManager* manager = Root::GetLayerManager();
    return GameObjectIndex::Find(id, manager ? manager->GetLayer(LAYER_GAMEOBJECT_SEARCH) : nullptr, false);
}

GameObject* FindLiveGameObjectInLayer(uint32_t id, const Layer* layer) {
    return GameObjectIndex::Find(id, layer, true);
}

GameObject* FindGameObjectByUID(uint32_t id) {
    // Differs from FindLiveGameObjectInLayer when ids repeat: if the newest object is marked
    // deleted, the answer is null even though an older live one exists.
    return LiveOrNull(FindGameObjectWithUID(id));
}

GameObject* FindGameObjectByUID(const UniqID& id) {
    return FindGameObjectByUID(id.Get());
}

GameObject* FindGameObjectByName(const InternedString& name) {
    // Nameless objects hold the null handle, so without this check the search could match one of
    // them.
    if (name.IsNull()) return nullptr;
    return LiveOrNull(
        FindInSearchLayer([&name](const GameObject& object) { return object.GetName() == name; }));
}

GameObject* FindGameObjectByLabel(const InternedString& label) {
    if (label.IsNull()) return nullptr;
    return LiveOrNull(
        FindInSearchLayer([&label](const GameObject& object) { return object.GetScriptName() == label; }));
}
