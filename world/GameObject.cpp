#include "world/GameObject.h"

#include <new>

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

int32_t g_nextSerial = 1;

String Lowered(const char* text) {
    String lowered(text);
    lowered.MakeLower();
    return lowered;
}

}  // namespace

Layer* GetOrCreateLayer(int32_t id) {
    LayerManager* manager = Root::GetLayerManager();
    if (!manager) return nullptr;
    Layer* layer = manager->GetLayer(id);
    return layer ? layer : manager->CreateLayer(id, nullptr, nullptr, 1, 1, 0);
}

GameObject::GameObject() : LayerObject(LAYER_GAMEOBJECT), m_name("no_name"), m_serial(g_nextSerial++) {
    m_refCount = 1;
    AddMember(m_uid, "");
    if (Layer* search = GetOrCreateLayer(LAYER_GAMEOBJECT_SEARCH)) search->AddObject(this);
}

GameObject::~GameObject() {
    // Only an explicit clear of a layer destroys an object that is still held: its holders are emptied
    // rather than left pointing at freed memory. (The count itself is reported by the reference base.)
    while (m_holders) {
        GamePointer* holder = m_holders;
        holder->Unlink();
        holder->m_target = nullptr;
    }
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
    if (m_deleted) return 0;
    // The count drops and the flag is set before the handler runs.
    --m_refCount;
    m_deleted = 1;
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
    const String wanted = Lowered(m_name.Text());
    for (XML::XMLElement* element = parent->NextNamedChildElement(nullptr, structName); element;
         element = parent->NextNamedChildElement(element, structName)) {
        XML::XMLAttribute* attribute = element->FindAttribute("name");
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
    LayerManager* manager = Root::GetLayerManager(Root::kOptional);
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
    if (id == 0) return nullptr;
    return FindInSearchLayer([id](const GameObject& object) { return object.GetObjectUniqID() == id; });
}

GameObject* FindGameObjectByUID(uint32_t id) {
    return LiveOrNull(FindGameObjectWithUID(id));
}

GameObject* FindGameObjectByUID(const UniqID& id) {
    return FindGameObjectByUID(id.Get());
}

GameObject* FindGameObjectByName(const InternedString& name) {
    if (name.IsNull()) return nullptr;
    return LiveOrNull(
        FindInSearchLayer([&name](const GameObject& object) { return object.GetName() == name; }));
}
