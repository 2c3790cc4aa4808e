// The module base: the values read from a database element, technology and attach type, and the forms.
#include <gtest/gtest.h>

#include <string>

#include "GameObjectFixture.h"
#include "core/MemoryStream.h"
#include "core/XML.h"
#include "world/BaseModule.h"

namespace {

using BaseModuleTest = GameObjectFixture;

// The empty elements have to be present: Parse returns 0 when members are missing, as the last
// check of the first test shows. The cost is written in hexadecimal, so the 16 expected below also
// shows that the 0x prefix is understood.
const char* const kMembers =
    "<short_name>Gun</short_name><hint/><short_desc/><long_desc/><mesh_name/><flat_image/>"
    "<hit_points>40</hit_points><mass>2.5</mass><disable_trade>1</disable_trade><cost>0x10</cost>";

// Parses a QuestObject element with the members and the extra children.
int Parse(BaseModule& module, const std::string& extra, const char* members = kMembers) {
    XML::XMLDocument document("modules.xml");
    document.Parse(
        ("<root><QuestObject name='q1'>" + std::string(members) + extra + "</QuestObject></root>").c_str());
    // The first step goes from the document to root, the second to QuestObject. The element
    // belongs to the local document, so the module must be parsed before this function returns.
    XML::XMLElement* element = document.NextChildElement(nullptr)->NextChildElement(nullptr);
    return module.Parse(element);
}

TEST_F(BaseModuleTest, TechnologyAndAttachTypeComeFromTheirOptionalKeys) {
    struct Case {
        const char* extra;
        int32_t technology, attachType, canDrop;
    };
    // The values are matched without regard to letter case, as technology_alien and
    // TECHNOLOGY_PRECURSER both work, but the technology_ prefix is required: plain alien leaves
    // 0. Of the attach types here, ONLY_BIGSHIP alone makes CanDropToSpace return 0.
    const Case cases[] = {
        {"", 0, BaseModule::ONLY_FIGHTER, 1},  // missing keys: human technology, a fighter module
        {"<technology>technology_alien</technology><attach_type>All_Ships</attach_type>", 2,
         BaseModule::ALL_SHIPS, 1},
        {"<technology>TECHNOLOGY_PRECURSER</technology><attach_type>ONLY_BIGSHIP</attach_type>", 4,
         BaseModule::ONLY_BIGSHIP, 0},
        {"<technology>alien</technology><attach_type>NOT_ALLOWED</attach_type>", 0, BaseModule::NOT_ALLOWED,
         1},
        {"<attach_type>sometimes</attach_type>", 0, BaseModule::ALL_SHIPS, 1},  // unknown: the value stays
    };
    for (const Case& c : cases) {
        // Each case needs a fresh item. The unknown attach type leaves the value it finds, so an
        // item reused from the case before would still hold NOT_ALLOWED instead of the initial
        // ALL_SHIPS.
        QuestObject item;
        ASSERT_EQ(1, Parse(item, c.extra)) << c.extra;
        EXPECT_EQ(c.technology, item.GetTechnology()) << c.extra;
        EXPECT_EQ(c.attachType, item.GetAttachType()) << c.extra;
        EXPECT_EQ(c.canDrop, item.CanDropToSpace()) << c.extra;
        EXPECT_STREQ("Gun", item.GetShortName().Text());
        EXPECT_EQ(40.0f, item.GetHitPoints());
        EXPECT_EQ(2.5f, item.GetMass());
        EXPECT_EQ(16, item.m_cost.Get());
        EXPECT_EQ(1, item.m_disableTrade.Get());
    }
    // A module that never went through a database keeps ALL_SHIPS.
    EXPECT_EQ(BaseModule::ALL_SHIPS, QuestObject().GetAttachType());
    // A missing member yields no module.
    QuestObject partial;
    EXPECT_EQ(0, Parse(partial, "", "<short_name>Gun</short_name>"));
}

TEST_F(BaseModuleTest, ShortFormRestoresFullHitPointsAndFormsKeepTheAttachType) {
    QuestObject item;
    ASSERT_EQ(1, Parse(item, "<attach_type>ONLY_BIGSHIP</attach_type>"));
    item.SetName("g1");
    item.InitInstance();
    EXPECT_EQ(40.0f, item.GetCurrentHitPoints());
    item.SetCurrentHitPoints(5.0f);

    // The full form has to be saved before the short one. MinimalSaveState raises the live module
    // to 40 hit points, and a full form written after it would hold 40 and not the 5 set above.
    MemoryStream full;
    ASSERT_EQ(1, item.SaveState(full));
    QuestObject fromFull;
    ASSERT_EQ(1, fromFull.LoadState(full));
    EXPECT_EQ(5.0f, fromFull.GetCurrentHitPoints());
    EXPECT_EQ(BaseModule::ONLY_BIGSHIP, fromFull.GetAttachType());

    MemoryStream brief;
    ASSERT_EQ(1, item.MinimalSaveState(brief));
    EXPECT_EQ(40.0f, item.GetCurrentHitPoints());  // the live module is raised as well
    QuestObject fromShort;
    ASSERT_EQ(1, fromShort.MinimalLoadState(brief));
    EXPECT_EQ(40.0f, fromShort.GetCurrentHitPoints());
    EXPECT_EQ(BaseModule::ONLY_BIGSHIP, fromShort.GetAttachType());
    EXPECT_EQ(item.GetName(), fromShort.GetName());
    EXPECT_EQ(nullptr, fromShort.GetCarcass());
    EXPECT_EQ(1, fromShort.HasOwnMesh() == 0);
}

}  // namespace
