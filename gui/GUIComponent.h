#pragma once
// The base of every GUI element: a named node of a tree that receives events from its parent and passes them
// on to its children. Components are made by class name through one prototype object per class, held by the
// GUIApplication, most often from a window layout (".scr", INI text): a section names its "Class" and lists
// its children as "Child" = n and "Object1" .. "Objectn" (each the name of another section).
//
// A component owns its children (deleting it deletes its subtree); children are kept in drawing order, the
// first the bottom-most. Components are deleted only by the GUI's own update or draw pass, never while an
// event is handed down. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/String.h"

class GUIComponent;
class GUIWindow;
class INIFile;
struct GUIEvent;

// The registered class ids. GUIProgressBar carries the panel's id 6; the factory by id yields the panel.
enum GUIClassId : int32_t {
    GUICLSID_COMPONENT = 2,
    GUICLSID_VISUAL = 3,
    GUICLSID_WINDOW = 5,
    GUICLSID_PANEL = 6,
    GUICLSID_BUTTON = 7,
    GUICLSID_MENU = 8,
    GUICLSID_POPUPMENU = 9,
    GUICLSID_POPUPMENUITEM = 10,
    GUICLSID_EDIT = 11,
    GUICLSID_TEXT = 12,
    GUICLSID_ANIMATEDMENU = 14,
    GUICLSID_SCROLLBAR = 15,
    GUICLSID_SCROLLPANEL = 16,
    GUICLSID_CONSOLE = 17,
    GUICLSID_SPINEDIT = 18,
    GUICLSID_CHECKBOX = 20,
    GUICLSID_RADIOBUTTON = 21,
    GUICLSID_ADVTEXT = 22,
    GUICLSID_STEPPROGRESSBAR = 24,
    GUICLSID_SCREENLOG = 25,
    GUICLSID_VARIABLESCROLLPANEL = 26,
};

// Reading a layout tree: the nesting and the number of components one tree makes are bounded (a section that
// lists itself, sections that list each other many times over), and a layout file being read is not dropped
// from the layout cache under its reader. One scope per level of the tree being read.
class GUILayoutScope {
public:
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxComponents = 4096;

    explicit GUILayoutScope(INIFile* layout);
    ~GUILayoutScope();
    GUILayoutScope(const GUILayoutScope&) = delete;
    GUILayoutScope& operator=(const GUILayoutScope&) = delete;

    // false (logged) when the tree nests deeper than kMaxDepth levels.
    bool Enter(const char* section) const;
    // Counts one component made for the tree; false (logged) beyond kMaxComponents.
    static bool CountComponent(INIFile* layout, const char* section);
    // Whether a scope up the stack reads this layout.
    static bool InUse(const INIFile* layout);

private:
    INIFile* m_layout;
};

// Called first for every event the component processes.
using GUIEventCallback = void (*)(void* userData, GUIComponent* component, GUIEvent* event);

class GUIComponent {
public:
    explicit GUIComponent(const char* name);
    // Deletes the children, then leaves the parent.
    virtual ~GUIComponent();
    GUIComponent(const GUIComponent&) = delete;
    GUIComponent& operator=(const GUIComponent&) = delete;

    // 1 when other is not null and of the same class id (visuals answer 1 for anything).
    virtual int IsSameClass(const GUIComponent* other) const;
    // Creates the children the layout section lists; 0, or a negative error (-30: a child could not be
    // made; else a child's own error). Children made before a failure stay. No layout, an empty section
    // or the no-children flag: nothing, 0.
    virtual int Init(INIFile* layout, const char* section, int noChildren);
    // A new object of this class with that name, already run through Init without a layout (class
    // defaults); the caller owns it.
    virtual GUIComponent* CreateNew(const char* name) const;
    // Moves the component to the top (end) or the bottom (start) of its parent's children.
    virtual void BringToFront();
    virtual void SendToBack();
    // Event callback, then the children; -1 nobody processed it, 0 processed, 2 a mouse event consumed.
    virtual int ProcessEvent(GUIEvent* event);
    // 1 for its own class id and those of its bases.
    virtual int IsKindOf(int32_t classId) const;
    // Stores the pointer on the whole subtree.
    virtual void SetUserData(void* userData);
    virtual void SetOwner(void* owner);
    // Detaches and deletes every child.
    virtual void DeleteChildren();

    // The factory. By class name (exact) or id, under a parent that must not be null; the new component is
    // the parent's top-most child with its user data and owner. Null, with a logged line, when the class is
    // not registered.
    static GUIComponent* CreateComponent(GUIComponent* parent, const char* name, const char* className);
    static GUIComponent* CreateComponent(int32_t classId, GUIComponent* parent, const char* name);
    // From a section of an open layout (its "Class"), run through Init; null with a logged line when the
    // section has no class or Init fails (the failed component is deleted).
    static GUIComponent* CreateComponent(const char* section, INIFile* layout, GUIComponent* parent,
                                         const char* name, int noChildren);
    // The same through the GUIApplication's layout cache; the cached layout is emptied afterwards so that the
    // next request reads the file again.
    static GUIComponent* CreateComponent(const char* layoutPath, const char* section, int noChildren,
                                         GUIComponent* parent, const char* name);

    // This component or its first descendant of that name (depth first, exact compare); null for none.
    GUIComponent* FindComponent(const char* name);
    // The component or its nearest ancestor of that name.
    static GUIComponent* FindParentByName(GUIComponent* component, const char* name);
    // Moves a component under another parent (appended on top), or under none.
    static void SetParent(GUIComponent* component, GUIComponent* parent);
    // Kind 1 brings to front, kind 2 sends to back; the component is found among its siblings by name.
    static void ChangeZOrder(int kind, GUIComponent* component);
    // Hands the event to every child: top-most first for input events, bottom-most first otherwise. The last
    // result other than -1, or -1 (also without children). A child that leaves (deleted or moved away by a
    // handler) while its siblings are served gets nothing more.
    static int DispatchToChildren(GUIComponent* component, GUIEvent* event);
    // Deletes a component, or, while an event is being handed down, takes it out of its tree at once and
    // deletes it when the outermost hand-down ends: a handler may so remove itself or any other component.
    static void Destroy(GUIComponent* component);

    // Marks a hand-down of events from outside the tree (the GUI application's passes): components destroyed
    // meanwhile are deleted when the outermost one ends.
    class DispatchScope {
    public:
        DispatchScope();
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;
    };

    const String& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name; }
    const String& GetClassName() const { return m_className; }
    void SetClassName(const char* className) { m_className = className; }
    int32_t GetClassId() const { return m_classId; }
    // IsKindOf(GUICLSID_VISUAL) without the virtual walk up the class chain: the passes of every frame ask it
    // of each component and each of its parents.
    bool IsVisual() const { return m_isVisual; }
    GUIComponent* GetParent() const { return m_parent; }
    int GetChildCount() const { return m_children.Count(); }
    GUIComponent* GetChild(int i) { return m_children.GetAt(i); }
    void* GetUserData() const { return m_userData; }
    void* GetOwner() const { return m_owner; }
    GUIEventCallback GetEventCallback() const { return m_eventCallback; }
    void SetEventCallback(GUIEventCallback callback) { m_eventCallback = callback; }

protected:
    // What CreateNew does for a class T: construct with the name, Init without a layout.
    template <class T>
    static T* MakeNew(const char* name) {
        T* component = new T(name);
        component->Init(nullptr, "", 0);
        return component;
    }
    // Drops a child from every hand-down of this component's children that is under way.
    void ForgetChildInDispatch(GUIComponent* child);

    void SetClass(const char* className, int32_t classId) {
        m_className = className;
        m_classId = classId;
    }

    String m_name;
    String m_className;
    int32_t m_classId = GUICLSID_COMPONENT;
    bool m_isVisual = false;
    GUIEventCallback m_eventCallback = nullptr;
    GUIComponent* m_parent = nullptr;
    EngineListOf<GUIComponent> m_children;
    void* m_userData = nullptr;
    void* m_owner = nullptr;

private:
    struct DispatchFrame;
    DispatchFrame* m_dispatch = nullptr;  // innermost hand-down of the children under way
};

// The component or its nearest ancestor of class id 5 (GUIWindow); null when none.
GUIWindow* FindParentWindow(GUIComponent* component);
