/*
 * Tests the component tree: how layouts and the factories build it, how names are looked up, how
 * siblings are ordered, and how events travel through it while handlers remove parts of it. The
 * tests hang their components under one window, parent, and compare the names of its children
 * afterwards. Failures are checked twice where possible, by the returned value and by the text in
 * the log. The event tests collect names in g_seen, which SetUp does not empty, so each of them
 * clears it before sending an event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIFixture.h"
#include "gui/GUIComponent.h"
#include "gui/controls/GUIPanel.h"

namespace guitest {
namespace {

// Gives each test a window without children to build under, so child counts and names can be
// compared as whole lists.
class GUIComponentTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartGUI();
        parent = gui->CreateWindow("Parent");
    }

    // Lists the direct children from index 0, the bottom of the z-order, up to the top one. Deeper
    // descendants are not included.
    std::vector<std::string> ChildNames(GUIComponent* component) {
        std::vector<std::string> names;
        for (int i = 0; i < component->GetChildCount(); ++i)
            names.emplace_back(component->GetChild(i)->GetName().Text());
        return names;
    }

    GUIWindow* parent = nullptr;
};

// Records the order in which components see events.
std::vector<std::string> g_seen;
// Stores a copy of the name, so the entry stays valid after the component has been deleted.
void Record(void*, GUIComponent* component, GUIEvent*) {
    g_seen.emplace_back(component->GetName().Text());
}

TEST_F(GUIComponentTest, LayoutChildrenFollowTheirNumbersAndSkipGapsAndClasslessSections) {
    INIFile* layout =
        Layout("test.scr",
               "[Main]\nClass=GUIWindow\nChild=5\nObject1=first\nObject2=noclass\nObject4=fourth\n"
               "Object5=pMenuNM\n"
               "[first]\nClass=GUIPanel\nChild=1\nObject1=inner\n"
               "[inner]\nClass=GUIVisual\n"
               "[NOCLASS]\nLeft=3\n"
               "[Fourth]\nClass=GUIText\n"
               "[pMenuMM]\nClass=GUIPanel\n");
    ASSERT_NE(nullptr, layout);
    // Init returns 0 on success, also when children were skipped. Child=5 is the highest number to
    // try and not the count of children, which is why the gap at 3 does not hide Object4.
    ASSERT_EQ(0, parent->Init(layout, "main", 0));
    // The third number is missing, "noclass" has no class and "pMenuNM" no section: all three are skipped;
    // section names match in any case.
    EXPECT_EQ((std::vector<std::string>{"first", "fourth"}), ChildNames(parent));
    // Only the section that is not there is said, with the file and the section that names it.
    const std::string said = log.Text();
    EXPECT_NE(std::string::npos,
              said.find("(ERROR) GUIComponent::Init(section='main' ini_file_name='test.scr') - "
                        "the child's section [pMenuNM] is missing; the child is skipped\n"))
        << said;
    // The first and the last match are at the same place, so the message occurs once. The missing
    // number and the section without a class stay silent.
    EXPECT_EQ(said.find("is missing"), said.rfind("is missing")) << said;
    EXPECT_STREQ("GUIPanel", parent->GetChild(0)->GetClassName().Text());
    EXPECT_STREQ("GUIText", parent->GetChild(1)->GetClassName().Text());
    // "inner" hangs under "first", so it is absent from the list of direct children and proves
    // that the nested section was built too.
    EXPECT_NE(nullptr, parent->FindComponent("inner"));
}

TEST_F(GUIComponentTest, ClassNamesAreCaseSensitiveAndAFailedChildStopsTheLoop) {
    INIFile* layout = Layout("test.scr",
                             "[Main]\nChild=3\nObject1=a\nObject2=b\nObject3=c\n"
                             "[a]\nClass=GUIPanel\n[b]\nClass=guipanel\n[c]\nClass=GUIPanel\n");
    // "b" fails on its lower-case class name, so "c" is never reached although its section is
    // valid. "a" stays, because Init was called directly; the factory would remove the whole
    // component, as FailingInitRemovesTheComponent shows.
    EXPECT_EQ(-30, parent->Init(layout, "Main", 0));
    EXPECT_EQ((std::vector<std::string>{"a"}), ChildNames(parent));
    EXPECT_TRUE(Logged("component_name='b' component_class='guipanel') - component class not found!"));
}

TEST_F(GUIComponentTest, FactoryByIdSixMakesAPanelAndUnknownClassesMakeNothing) {
    GUIComponent* panel = GUIComponent::CreateComponent(GUICLSID_PANEL, parent, "p");
    ASSERT_NE(nullptr, panel);
    EXPECT_STREQ("GUIPanel", panel->GetClassName().Text());
    EXPECT_EQ(parent, panel->GetParent());
    EXPECT_EQ(nullptr, GUIComponent::CreateComponent(99, parent, "x"));
    EXPECT_TRUE(Logged("component_name='x' component_CLSID='99') - component class not found!"));
    // The panel is the one child: the refused class id 99 left nothing behind in the parent.
    EXPECT_EQ(1, parent->GetChildCount());
}

TEST_F(GUIComponentTest, FactoryHandsTheParentsUserDataAndOwnerToTheNewSubtree) {
    int data = 0, owner = 0;
    // Only the addresses are compared, so any two distinct variables will do.
    parent->SetUserData(&data);
    parent->SetOwner(&owner);
    INIFile* layout =
        Layout("test.scr", "[box]\nClass=GUIPanel\nChild=1\nObject1=label\n[label]\nClass=GUIText\n");
    GUIComponent* box = GUIComponent::CreateComponent("box", layout, parent, "box", 0);
    ASSERT_NE(nullptr, box);
    // The label is a grandchild of the window, so the pointers have to pass through the box to
    // reach it.
    EXPECT_EQ(&data, box->FindComponent("label")->GetUserData());
    EXPECT_EQ(&owner, box->FindComponent("label")->GetOwner());
    // Detaching takes the inherited user data away from the whole subtree. The window no longer
    // holds the box after this, so the test deletes it itself.
    GUIComponent::SetParent(box, nullptr);
    EXPECT_EQ(nullptr, box->FindComponent("label")->GetUserData());
    delete box;
}

TEST_F(GUIComponentTest, SectionFactoryReportsMissingClassAndFileThenMakesNothing) {
    INIFile* layout = Layout("test.scr", "[box]\nLeft=1\n");
    EXPECT_EQ(nullptr, GUIComponent::CreateComponent("box", layout, parent, "b", 0));
    EXPECT_TRUE(Logged("field 'class_name' not found!"));
    // This overload opens the layout by file name, so it can fail one step earlier than the one
    // above, before any section is looked up.
    EXPECT_EQ(nullptr, GUIComponent::CreateComponent("missing.scr", "box", 0, parent, "b"));
    EXPECT_TRUE(Logged("ini_file_name='missing.scr' no_InitChild=0) - file not found!"));
    EXPECT_EQ(0, parent->GetChildCount());
}

TEST_F(GUIComponentTest, ALayoutWithoutTheWindowsSectionIsLoggedByName) {
    // The file exists but holds no sections, so the complaint must be about [Box] and not about a
    // missing file.
    WriteFile("broken.scr", "\x89PNG\r\n\x1a\n garbage\n");
    // The call gives 1 even for this layout, so the log is where the problem shows.
    EXPECT_EQ(1, gui->LoadWindow("broken.scr", nullptr, "Box", ""));
    EXPECT_TRUE(Logged("GUIApplication: layout broken.scr has no section [Box]"));
}

TEST_F(GUIComponentTest, FailingInitRemovesTheComponent) {
    INIFile* layout =
        Layout("test.scr", "[box]\nClass=GUIPanel\nChild=1\nObject1=bad\n[bad]\nClass=NoSuchClass\n");
    // The unknown class fails the child, that fails the Init of the box, and the factory then
    // takes the box out of the parent again.
    EXPECT_EQ(nullptr, GUIComponent::CreateComponent("box", layout, parent, "box", 0));
    EXPECT_TRUE(Logged("obj->Init(...) FAILED!"));
    EXPECT_EQ(0, parent->GetChildCount());
}

TEST_F(GUIComponentTest, SelfListingLayoutIsRefusedInsteadOfRecursingForEver) {
    // Each "loop" would create another "loop" from the same section. The depth limit fails the
    // innermost one, and the failure travels back up, so the levels already built are removed as
    // well.
    INIFile* layout = Layout("loop.scr", "[loop]\nClass=GUIPanel\nChild=1\nObject1=loop\n");
    EXPECT_EQ(nullptr, GUIComponent::CreateComponent("loop", layout, parent, "loop", 0));
    EXPECT_TRUE(Logged("children nest deeper than 32 levels"));
    EXPECT_EQ(0, parent->GetChildCount());
}

TEST_F(GUIComponentTest, FindComponentSearchesDepthFirstAndZOrderMovesTheFirstOfTheName) {
    GUIComponent* a = GUIComponent::CreateComponent(parent, "a", "GUIPanel");
    GUIComponent::CreateComponent(a, "twin", "GUIVisual");
    GUIComponent* twin2 = GUIComponent::CreateComponent(parent, "twin", "GUIVisual");
    GUIComponent::CreateComponent(parent, "z", "GUIVisual");
    // The match deep inside the first sibling's subtree wins.
    EXPECT_EQ(a->GetChild(0), parent->FindComponent("twin"));
    EXPECT_EQ(nullptr, parent->FindComponent(""));
    EXPECT_EQ(parent, GUIComponent::FindParentByName(a->GetChild(0), "Parent"));

    // Renamed after creation to get two siblings called "a", at index 0 and index 3.
    GUIComponent::CreateComponent(parent, "z2", "GUIVisual")->SetName("a");
    // BringToFront on the second "a" moves the first one, found by name.
    parent->GetChild(3)->BringToFront();
    EXPECT_EQ((std::vector<std::string>{"twin", "z", "a", "a"}), ChildNames(parent));
    // Both are called "a", so the names cannot tell which one moved; the pointer can.
    EXPECT_EQ(a, parent->GetChild(3));
    twin2->SendToBack();
    // twin2 was already at index 0 after the move above, so sending it to the back must leave it
    // there.
    EXPECT_EQ(twin2, parent->GetChild(0));
}

TEST_F(GUIComponentTest, InputEventsReachTheTopMostChildFirstOthersTheBottomMost) {
    GUIComponent* holder = GUIComponent::CreateComponent(parent, "holder", "GUIComponent");
    // Later children lie above earlier ones, so creating them in this order makes "top" the
    // top-most.
    for (const char* name : {"bottom", "middle", "top"})
        GUIComponent::CreateComponent(holder, name, "GUIComponent")->SetEventCallback(&Record);
    GUIEvent update = GUIEvent::Update(0.1f, 0.0f);
    g_seen.clear();
    EXPECT_EQ(-1, holder->ProcessEvent(&update));  // childless components do not process it
    EXPECT_EQ((std::vector<std::string>{"bottom", "middle", "top"}), g_seen);
    GUIEvent key = GUIEvent::Key(input->GetKeyStates(), 0.0f);
    g_seen.clear();
    holder->ProcessEvent(&key);
    EXPECT_EQ((std::vector<std::string>{"top", "middle", "bottom"}), g_seen);
    // A component without children answers -1 to the key, and above the key went on past each of
    // the three.
    EXPECT_EQ(-1, holder->GetChild(0)->ProcessEvent(&key));
}

// Handlers that remove components while an event goes round: a sibling deleted outright, the handler's own
// component and its parent destroyed (they go once the event has been handed down).
GUIComponent* g_doomed = nullptr;
// Clears the pointer after deleting. This handler runs again in the later Step, where deleting
// null does nothing.
void DeleteSibling(void* data, GUIComponent* component, GUIEvent* event) {
    Record(data, component, event);
    delete g_doomed;
    g_doomed = nullptr;
}
// Records first, while the component is certain to exist. Destroy called inside a handler takes
// effect after the event has been handed down.
void DestroySelf(void* data, GUIComponent* component, GUIEvent* event) {
    Record(data, component, event);
    GUIComponent::Destroy(component);
}
// The handler's own component goes along with its parent, so this removes the branch that the
// event is currently passing through.
void DestroyParent(void* data, GUIComponent* component, GUIEvent* event) {
    Record(data, component, event);
    GUIComponent::Destroy(component->GetParent());
}

TEST_F(GUIComponentTest, HandlersMayRemoveSiblingsOrThemselvesWhileTheEventGoesRound) {
    GUIComponent* holder = GUIComponent::CreateComponent(parent, "holder", "GUIComponent");
    GUIComponent::CreateComponent(holder, "a", "GUIComponent")->SetEventCallback(&DeleteSibling);
    // "b" comes right after "a", so it is deleted just before its turn. The loop must neither call
    // it nor lose its place.
    g_doomed = GUIComponent::CreateComponent(holder, "b", "GUIComponent");
    g_doomed->SetEventCallback(&Record);
    GUIComponent* c = GUIComponent::CreateComponent(holder, "c", "GUIComponent");
    c->SetEventCallback(&DestroySelf);
    GUIComponent::CreateComponent(holder, "d", "GUIComponent")->SetEventCallback(&Record);
    g_seen.clear();
    GUIEvent update = GUIEvent::Update(0.1f, 0.0f);
    holder->ProcessEvent(&update);
    // "b" never sees the event, "c" sees it before it goes, and "d" is still reached although two
    // siblings before it were removed.
    EXPECT_EQ((std::vector<std::string>{"a", "c", "d"}), g_seen);
    EXPECT_EQ((std::vector<std::string>{"a", "d"}), ChildNames(holder));

    // A child that destroys its panel in a pass of the application: the panel leaves the window at once and
    // goes when the pass ends; the window and its other children carry on.
    parent->SetVisible(1);
    GUIComponent* panel = GUIComponent::CreateComponent(parent, "panel", "GUIPanel");
    GUIComponent::CreateComponent(panel, "child", "GUIVisual")->SetEventCallback(&DestroyParent);
    GUIComponent::CreateComponent(panel, "after", "GUIVisual")->SetEventCallback(&Record);
    g_seen.clear();
    Step(0.1f);
    // "after" still gets the event although its panel was destroyed by "child" just before,
    // because the panel lives until the pass ends.
    EXPECT_EQ((std::vector<std::string>{"a", "d", "child", "after"}), g_seen);
    EXPECT_EQ((std::vector<std::string>{"holder"}), ChildNames(parent));
    GUIComponent::Destroy(holder);  // outside any pass: at once
    EXPECT_EQ(0, parent->GetChildCount());
}

TEST_F(GUIComponentTest, FindParentWindowSkipsPanels) {
    GUIComponent* panel = GUIComponent::CreateComponent(parent, "panel", "GUIPanel");
    GUIComponent* label = GUIComponent::CreateComponent(panel, "label", "GUIText");
    // The search starts at the component itself, so a window finds itself, while the label has to
    // pass the panel first.
    EXPECT_EQ(parent, FindParentWindow(label));
    EXPECT_EQ(parent, FindParentWindow(parent));
    // A window counts as a panel but a panel does not count as a window. A search that tested for
    // the panel class would stop at "panel".
    EXPECT_EQ(1, parent->IsKindOf(GUICLSID_PANEL));
    EXPECT_EQ(0, panel->IsKindOf(GUICLSID_WINDOW));
}

}  // namespace
}  // namespace guitest
