/*
 * Builds trees of GUI components from layout sections, hands events down them and takes them apart
 * again, even while a handler is running. A class name leads to a prototype held by the
 * application, whose CreateNew makes the component; Init then reads its section and repeats this
 * for the children. A hand-down works on a copy of the child list, and a child that leaves its
 * parent is blanked in that copy. Destroy detaches at once but deletes only when the outermost
 * dispatch scope closes. The layout stack and the dispatch lists are shared by the whole file
 * without a lock, so one thread must do all this.
 */
#include "gui/GUIComponent.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/controls/GUIWindow.h"

namespace {

// The layouts being read, outermost first, and the components made for the current tree.
std::vector<INIFile*> g_layoutStack;
// Set back to zero only when the outermost layout scope opens, so a layout loaded from within
// another counts towards the same limit.
int g_layoutComponents = 0;

// Depth of event hand-downs under way, and the components destroyed meanwhile.
int g_dispatchDepth = 0;
// Holds each component once, already without a parent; a second entry would mean a second delete.
std::vector<GUIComponent*> g_destroyed;

struct ChildEntry {
    int number;
    String section;
};

// The non-empty "Object1" .. "Object<count>" values of a section, by number. Only the keys that are there are
// looked at, so a huge "Child" value costs nothing.
std::vector<ChildEntry> ChildEntries(INIFile* layout, const char* section, int count) {
    std::vector<ChildEntry> entries;
    INISection* found = layout->FindSection(section);
    if (!found) return entries;
    for (int i = 0; i < found->keys.Count(); ++i) {
        const INIKey* key = found->keys.GetAt(i);
        const char* name = key->name.Text();
        // The first digit must be 1 to 9, so "OBJECT0" and "OBJECT01" are passed over, as is a key
        // with an empty value.
        if (std::strncmp(name, "OBJECT", 6) != 0 || name[6] < '1' || name[6] > '9' || key->value.IsEmpty())
            continue;
        int64_t number = 0;
        const char* digit = name + 6;
        // Stopping as soon as the number passes the count keeps a long row of digits from
        // overflowing. With a count of 12, "OBJECT345" stops at 34 with the 5 unread and is
        // skipped below; "OBJECT2A" stops at the letter and is skipped too.
        for (; *digit >= '0' && *digit <= '9' && number <= count; ++digit)
            number = number * 10 + (*digit - '0');
        if (*digit || number > count) continue;
        entries.push_back(ChildEntry{static_cast<int>(number), key->value});
    }
    // A key written twice names its first value, as a lookup by name finds it.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ChildEntry& a, const ChildEntry& b) { return a.number < b.number; });
    // std::unique keeps the first of each run of equal numbers. That is the earlier key of the
    // section only because the sort before it is stable.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const ChildEntry& a, const ChildEntry& b) { return a.number == b.number; }),
                  entries.end());
    return entries;
}

// The "Class" value of a section; empty when the section or the key is missing.
String SectionClass(INIFile* layout, const char* section) {
    const String* value = layout ? layout->GetString(section, "Class", &String::Empty()) : nullptr;
    return value ? *value : String();
}

// Gives a new child its place under the parent, as the factory does.
GUIComponent* Adopt(GUIComponent* component, GUIComponent* parent) {
    if (!component) return nullptr;
    GUIComponent::SetParent(component, parent);
    if (parent) {
        component->SetUserData(parent->GetUserData());
        component->SetOwner(parent->GetOwner());
    }
    return component;
}

}  // namespace

GUIComponent::GUIComponent(const char* name) : m_name(name), m_className("GUIComponent") {}

namespace {

// The children of every hand-down under way, each hand-down a run at the end: once the stack has grown,
// handing an event down allocates nothing.
std::vector<GUIComponent*> g_dispatchChildren;

}  // namespace

// One hand-down of one component, living on the stack of DispatchToChildren. It holds an offset
// and not a pointer, because a nested hand-down may grow the vector and move its storage. The
// outer link joins hand-downs of the same component when a handler sends it another event.
struct GUIComponent::DispatchFrame {
    size_t first;
    size_t count;
    DispatchFrame* outer;
};

GUIComponent::~GUIComponent() {
    // Non-virtual on purpose: the derived parts are gone already.
    GUIComponent::DeleteChildren();
    // Reached when a component is deleted while still attached. DeleteChildren clears the parent
    // link first, so its children skip this and do not touch the list being emptied.
    if (m_parent) {
        m_parent->m_children.Remove(this);
        m_parent->ForgetChildInDispatch(this);
    }
    m_parent = nullptr;
    m_userData = nullptr;
    m_owner = nullptr;
    if (GUIApplication* application = Root::GetGUIApplication()) application->ForgetComponent(this);
}

int GUIComponent::IsSameClass(const GUIComponent* other) const {
    return other && other->m_classId == m_classId;
}

// Scopes must be nested like local variables, since the destructor pops the last entry whichever
// it is.
GUILayoutScope::GUILayoutScope(INIFile* layout) : m_layout(layout) {
    if (g_layoutStack.empty()) g_layoutComponents = 0;
    g_layoutStack.push_back(layout);
}

GUILayoutScope::~GUILayoutScope() {
    g_layoutStack.pop_back();
}

bool GUILayoutScope::Enter(const char* section) const {
    // The scope's own entry is already counted. CreateComponent from a section pushes one entry
    // and an Init that reads children pushes another, so a tree built that way uses one level more
    // than its nesting.
    if (static_cast<int>(g_layoutStack.size()) <= kMaxDepth) return true;
    LogError("GUIComponent::Init(section='%s' ini_file_name='%s') - children nest deeper than %d levels\n",
             section ? section : "", m_layout ? m_layout->GetFileName().Text() : "", kMaxDepth);
    return false;
}

// The depth limit alone would not hold back a wide tree: with two children in every section, ten
// levels already make 2 + 4 + ... + 1024 = 2046 components. Only children are counted, not the
// root.
bool GUILayoutScope::CountComponent(INIFile* layout, const char* section) {
    if (++g_layoutComponents <= kMaxComponents) return true;
    LogError("GUIComponent::Init(section='%s' ini_file_name='%s') - more than %d components\n",
             section ? section : "", layout ? layout->GetFileName().Text() : "", kMaxComponents);
    return false;
}

bool GUILayoutScope::InUse(const INIFile* layout) {
    return std::find(g_layoutStack.begin(), g_layoutStack.end(), layout) != g_layoutStack.end();
}

// Returns 0 also when there is nothing to read, and a negative value on failure. The children made
// before a failure stay attached, so the caller has to delete the component to be rid of them.
int GUIComponent::Init(INIFile* layout, const char* section, int noChildren) {
    if (noChildren || !layout || !section || !*section) return 0;
    const int count = layout->GetInt(section, "Child", 0);
    if (count <= 0) return 0;
    GUILayoutScope scope(layout);
    if (!scope.Enter(section)) return -30;
    for (const ChildEntry& entry : ChildEntries(layout, section, count)) {
        const String className = SectionClass(layout, entry.section.Text());
        // A misspelt section loses its whole subtree: the modder gets a line for it.
        if (className.IsEmpty() && !layout->FindSection(entry.section.Text()))
            LogError(
                "GUIComponent::Init(section='%s' ini_file_name='%s') - the child's section [%s] is missing; "
                "the child is skipped\n",
                section, layout->GetFileName().Text(), entry.section.Text());
        // A section that exists but has no class is skipped without a log line.
        if (className.IsEmpty()) continue;
        if (!GUILayoutScope::CountComponent(layout, section)) return -30;
        // The child is named after its section and attached before its own Init runs, so the tree
        // owns it even if that Init fails.
        GUIComponent* child = CreateComponent(this, entry.section.Text(), className.Text());
        if (!child) return -30;
        const int result = child->Init(layout, entry.section.Text(), 0);
        if (result < 0) return result;
    }
    return 0;
}

GUIComponent* GUIComponent::CreateNew(const char* name) const {
    return MakeNew<GUIComponent>(name);
}

void GUIComponent::BringToFront() {
    ChangeZOrder(1, this);
}

void GUIComponent::SendToBack() {
    ChangeZOrder(2, this);
}

// The callback runs before the children are copied, so children it adds or removes count for this
// same event. It must not delete this component outright, as the next line still uses it; Destroy
// within a dispatch scope puts that off. The callback has no say in the returned answer.
int GUIComponent::ProcessEvent(GUIEvent* event) {
    if (m_eventCallback) m_eventCallback(m_userData, this, event);
    return DispatchToChildren(this, event);
}

int GUIComponent::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_COMPONENT;
}

// Overwrites whatever the descendants held, down to the leaves.
void GUIComponent::SetUserData(void* userData) {
    m_userData = userData;
    for (int i = 0; i < m_children.Count(); ++i) m_children.GetAt(i)->SetUserData(userData);
}

void GUIComponent::SetOwner(void* owner) {
    m_owner = owner;
    for (int i = 0; i < m_children.Count(); ++i) m_children.GetAt(i)->SetOwner(owner);
}

// The entry is blanked, not erased, so the offsets of the other runs on the stack stay right. All
// frames of this parent are walked, because the same child may stand in several nested hand-downs.
void GUIComponent::ForgetChildInDispatch(GUIComponent* child) {
    for (DispatchFrame* frame = m_dispatch; frame; frame = frame->outer) {
        const auto first = g_dispatchChildren.begin() + static_cast<std::ptrdiff_t>(frame->first);
        std::replace(first, first + static_cast<std::ptrdiff_t>(frame->count), child,
                     static_cast<GUIComponent*>(nullptr));
    }
}

// Each child is unlinked before its delete, so its destructor finds no parent to leave. The count
// is read anew each time, as a destructor may remove further siblings.
void GUIComponent::DeleteChildren() {
    while (m_children.Count() > 0) {
        GUIComponent* child = m_children.RemoveAt(0);
        ForgetChildInDispatch(child);
        child->m_parent = nullptr;
        child->SetUserData(nullptr);
        child->SetOwner(nullptr);
        delete child;
    }
}

// Without a parent the caller owns the new component; with one, the parent deletes it.
GUIComponent* GUIComponent::CreateComponent(GUIComponent* parent, const char* name, const char* className) {
    GUIApplication* application = Root::GetGUIApplication();
    GUIComponent* prototype = application ? application->FindPrototype(className) : nullptr;
    if (!prototype) {
        LogError(
            "GUIComponent::CreateComponent(component_name='%s' component_class='%s') - component class not "
            "found!\n",
            name ? name : "", className ? className : "");
        return nullptr;
    }
    return Adopt(prototype->CreateNew(name), parent);
}

GUIComponent* GUIComponent::CreateComponent(int32_t classId, GUIComponent* parent, const char* name) {
    GUIApplication* application = Root::GetGUIApplication();
    GUIComponent* prototype = application ? application->FindPrototype(classId) : nullptr;
    if (!prototype) {
        LogError(
            "GUIComponent::CreateComponent(component_name='%s' component_CLSID='%d') - component class not "
            "found!\n",
            name ? name : "", classId);
        return nullptr;
    }
    return Adopt(prototype->CreateNew(name), parent);
}

GUIComponent* GUIComponent::CreateComponent(const char* section, INIFile* layout, GUIComponent* parent,
                                            const char* name, int noChildren) {
    const char* fileName = layout ? layout->GetFileName().Text() : "";
    const String className = SectionClass(layout, section);
    if (className.IsEmpty()) {
        LogError(
            "GUIComponent::CreateComponent(component_name='%s' section='%s' ini_file_name='%s' "
            "no_InitChild=%d) - field 'class_name' not found!\n",
            name ? name : "", section ? section : "", fileName, noChildren);
        return nullptr;
    }
    GUIComponent* component = CreateComponent(parent, name, className.Text());
    if (!component) return nullptr;
    // Marks the layout as being read even when Init opens no scope of its own, so a load by path
    // from inside Init cannot empty it.
    GUILayoutScope scope(layout);
    if (scope.Enter(section) && component->Init(layout, section, noChildren) >= 0) return component;
    SetParent(component, nullptr);
    // Takes the children that Init had already attached along with it.
    delete component;
    LogError(
        "GUIComponent::CreateComponent(component_name='%s' section='%s' ini_file_name='%s' no_InitChild=%d) "
        "- "
        "obj->Init(...) FAILED!\n",
        name ? name : "", section ? section : "", fileName, noChildren);
    return nullptr;
}

GUIComponent* GUIComponent::CreateComponent(const char* layoutPath, const char* section, int noChildren,
                                            GUIComponent* parent, const char* name) {
    GUIApplication* application = Root::GetGUIApplication();
    INIFile* layout = application ? application->GetLayoutCache().Get(layoutPath) : nullptr;
    if (!layout) {
        LogError(
            "GUIComponent::CreateComponent(component_name='%s' section='%s' ini_file_name='%s' "
            "no_InitChild=%d) - file not found!\n",
            name ? name : "", section ? section : "", layoutPath ? layoutPath : "", noChildren);
        return nullptr;
    }
    // The scopes opened in this call are closed once it returns, so the test below finds only
    // readers further out.
    GUIComponent* component = CreateComponent(section, layout, parent, name, noChildren);
    // A layout that an outer Init still reads stays: emptied, the rest of its tree would be lost.
    if (!GUILayoutScope::InUse(layout)) layout->Clear();
    return component;
}

// Searches depth first in list order, this component included. If the first child holds an "X" and
// the second child is itself called "X", the one inside the first child is found.
GUIComponent* GUIComponent::FindComponent(const char* name) {
    if (!name || !*name) return nullptr;
    if (m_name.EqualsText(name)) return this;
    for (int i = 0; i < m_children.Count(); ++i) {
        GUIComponent* child = m_children.GetAt(i);
        if (child->m_name.EqualsText(name)) return child;
        if (GUIComponent* found = child->FindComponent(name)) return found;
    }
    return nullptr;
}

// The search starts with the component itself, so it can be its own answer.
GUIComponent* GUIComponent::FindParentByName(GUIComponent* component, const char* name) {
    if (!name || !*name) return nullptr;
    for (GUIComponent* c = component; c; c = c->m_parent)
        if (c->m_name.EqualsText(name)) return c;
    return nullptr;
}

// The parent must not lie below the component, since the recursive walks would then never end.
// With a null parent no list holds the component any more and the caller has to delete it. Setting
// the same parent again does nothing, so its place among the siblings stays.
void GUIComponent::SetParent(GUIComponent* component, GUIComponent* parent) {
    if (!component || component->m_parent == parent) return;
    if (component->m_parent) {
        component->m_parent->m_children.Remove(component);
        component->m_parent->ForgetChildInDispatch(component);
    }
    component->m_parent = parent;
    if (parent) {
        parent->m_children.AddUnique(component);
        component->SetUserData(parent->m_userData);
        component->SetOwner(parent->m_owner);
    } else {
        component->SetUserData(nullptr);
        component->SetOwner(nullptr);
    }
}

// The place is looked up by name, so siblings need distinct names: of two alike, the first in the
// list is moved.
void GUIComponent::ChangeZOrder(int kind, GUIComponent* component) {
    if (!component || !component->m_parent) return;
    EngineListOf<GUIComponent>& siblings = component->m_parent->m_children;
    int index = -1;
    for (int i = 0; i < siblings.Count() && index < 0; ++i)
        if (siblings.GetAt(i)->m_name.Equals(component->m_name)) index = i;
    if (index < 0) return;
    if (kind == 1) {
        // Swapping step by step keeps the order of the others: B brought to the front of A B C D
        // gives A C D B.
        for (; index < siblings.Count() - 1; ++index) siblings.Swap(index, index + 1);
    } else if (kind == 2) {
        for (; index > 0; --index) siblings.Swap(index, index - 1);
    }
}

// Returns the last answer other than -1, or -1 when there are no children or none answered. An
// answer does not stop the hand-down; the remaining children still get the event.
int GUIComponent::DispatchToChildren(GUIComponent* component, GUIEvent* event) {
    if (!component) return -1;
    const int count = component->m_children.Count();
    if (count == 0) return -1;
    DispatchScope scope;
    // A handler may reorder, delete or move its siblings: the children of the moment each get the event once,
    // unless they left meanwhile.
    DispatchFrame frame{g_dispatchChildren.size(), static_cast<size_t>(count), component->m_dispatch};
    for (int i = 0; i < count; ++i) g_dispatchChildren.push_back(component->m_children.GetAt(i));
    component->m_dispatch = &frame;
    int result = -1;
    // The last child is the topmost. Input goes from the top down, with three children 2, 1, 0;
    // other events go 0, 1, 2, so that drawing puts the top one last.
    const bool topFirst = event && event->inputFlag;
    for (int i = 0; i < count; ++i) {
        GUIComponent* child =
            g_dispatchChildren[frame.first + static_cast<size_t>(topFirst ? count - 1 - i : i)];
        if (!child) continue;
        const int answer = child->ProcessEvent(event);
        if (answer != -1) result = answer;
    }
    // The component is still there even if a handler passed it to Destroy, because the scope above
    // holds deletions back. Hand-downs end in reverse order, so cutting the vector at this run's
    // start removes just this run.
    component->m_dispatch = frame.outer;
    g_dispatchChildren.resize(frame.first);
    return result;
}

GUIComponent::DispatchScope::DispatchScope() {
    ++g_dispatchDepth;
}

GUIComponent::DispatchScope::~DispatchScope() {
    if (--g_dispatchDepth > 0) return;
    while (!g_destroyed.empty()) {
        // The list is swapped out before the deletes: the depth is 0 here, so a destructor that
        // opens a scope of its own runs this loop again and must not meet the same pointers.
        std::vector<GUIComponent*> going;
        going.swap(g_destroyed);
        for (GUIComponent* component : going) delete component;
    }
}

// Outside a hand-down the component is gone on return, within one it lives until the outermost
// scope closes; callers should drop their pointer either way.
void GUIComponent::Destroy(GUIComponent* component) {
    if (!component) return;
    if (g_dispatchDepth == 0) {
        delete component;
        return;
    }
    if (std::find(g_destroyed.begin(), g_destroyed.end(), component) != g_destroyed.end()) return;
    // Detaching stops running hand-downs from reaching the component, and keeps the old parent
    // from deleting it a second time.
    SetParent(component, nullptr);
    // A top-level window leaves the application's list at once: no pass reaches it any more.
    if (GUIApplication* application = Root::GetGUIApplication()) application->ForgetComponent(component);
    g_destroyed.push_back(component);
}

// A window counts as its own parent window. Only the exact window class id matches, which is what
// the cast relies on.
GUIWindow* FindParentWindow(GUIComponent* component) {
    for (GUIComponent* c = component; c; c = c->GetParent())
        if (c->GetClassId() == GUICLSID_WINDOW) return static_cast<GUIWindow*>(c);
    return nullptr;
}
