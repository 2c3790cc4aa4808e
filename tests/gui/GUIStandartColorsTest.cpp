/*
 * Checks how named colours are read from an XML file, looked up by name and used by layout colour
 * values. The tests write the file first and then load it, either directly through the shared
 * GUIStandartColors instance or through the GUI's start-up. As the instance is shared, what it
 * holds depends on the last load or insert.
 */
#include <gtest/gtest.h>

#include "GUIFixture.h"
#include "core/INIFile.h"
#include "gui/GUIStandartColors.h"

namespace guitest {
namespace {

using GUIStandartColorsTest = GUIFixture;

// The first and third entries are one name once blanks are trimmed and case is ignored, and the
// unrelated element is skipped, so three definitions give two colours.
const char* const kColors =
    "<Colors>\n"
    " <ColorDefine><name> ButtonNormal </name><color r=\"0.5\" g=\"0.25\" b=\"1\" a=\"1\"/></ColorDefine>\n"
    " <Other/>\n"
    " <ColorDefine><name>BUTTONNORMAL</name><color r=\"0\" g=\"1\" b=\"0\" a=\"1\"/></ColorDefine>\n"
    " <ColorDefine><name>Panel</name><color r=\"0.1\" g=\"0.2\" b=\"0.3\" a=\"0.4\"/></ColorDefine>\n"
    "</Colors>\n";

TEST_F(GUIStandartColorsTest, LaterDefinitionWinsAndNamesMatchInAnyCase) {
    WriteFile("DATA/GUI/StandartColors.xml", kColors);
    GUIStandartColors& colors = GUIStandartColors::Instance();
    ASSERT_EQ(1, colors.LoadFromXML());
    EXPECT_EQ(2, colors.Count());
    const ColorValue button = colors.GetColor("  buttonNormal ");
    EXPECT_FLOAT_EQ(0.0f, button.r);
    EXPECT_FLOAT_EQ(1.0f, button.g);
    EXPECT_EQ(1, colors.HasColor("panel"));
    EXPECT_EQ(0, colors.HasColor("Nothing"));
    // This has to come before the GetColor call below, which does log: HasColor asks about an
    // unknown name silently.
    EXPECT_FALSE(Logged("standart color not found"));
    const ColorValue missing = colors.GetColor("Nothing");
    EXPECT_FLOAT_EQ(1.0f, missing.r);
    EXPECT_FLOAT_EQ(1.0f, missing.a);
    EXPECT_TRUE(Logged("GUIStandartColors: standart color not found: 'Nothing'"));
}

TEST_F(GUIStandartColorsTest, AMissingOrUnreadableFileIsLoggedAndLeavesTheMapEmpty) {
    const struct {
        const char* bytes;  // null: no file
        const char* logged;
    } cases[] = {
        {nullptr, "GUIStandartColors::LoadFromXML - error opening file ('DATA\\GUI\\StandartColors.xml')"},
        {"\x1f\x8b\x08 not a document at all",
         "GUIStandartColors::LoadFromXML - no colours in file ('DATA\\GUI\\StandartColors.xml')"},
    };
    // The case without a file must run first, because the next one leaves a file behind. "Old" is
    // inserted each time so that a count of 0 proves the load emptied the map.
    for (const auto& c : cases) {
        if (c.bytes) WriteFile("DATA/GUI/StandartColors.xml", c.bytes);
        GUIStandartColors::Instance().Insert(ColorValue{1, 0, 0, 1}, "Old");
        EXPECT_EQ(1, GUIStandartColors::Instance().LoadFromXML());
        EXPECT_EQ(0, GUIStandartColors::Instance().Count());
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
    }
}

TEST_F(GUIStandartColorsTest, EntryWithoutColorFailsTheLoadAndKeepsTheColorsBefore) {
    WriteFile("DATA/GUI/StandartColors.xml",
              "<C><ColorDefine><name>A</name><color r=\"1\" g=\"1\" b=\"1\" a=\"1\"/></ColorDefine>"
              "<ColorDefine><name>B</name></ColorDefine>"
              "<ColorDefine><name>C</name><color r=\"1\" g=\"1\" b=\"1\" a=\"1\"/></ColorDefine></C>");
    // Loading stops at B: A is already in the map and C is not reached.
    EXPECT_EQ(0, GUIStandartColors::Instance().LoadFromXML());
    EXPECT_EQ(1, GUIStandartColors::Instance().HasColor("A"));
    EXPECT_EQ(0, GUIStandartColors::Instance().HasColor("C"));
    // The application's start-up fails with it.
    EXPECT_EQ(0, gui->Init());
}

TEST_F(GUIStandartColorsTest, LayoutColourValuesNameStandardColoursOnceTheGUIStarted) {
    WriteFile("DATA/GUI/StandartColors.xml", kColors);
    WriteFile("c.ini", "[S]\nA=Panel\nB=Unknown\n");
    StartGUI();
    INIFile ini("c.ini");
    const ColorValue fallback{0, 0, 0, 0};
    EXPECT_FLOAT_EQ(0.4f, ini.GetColor("S", "A", &fallback)->a);
    EXPECT_FLOAT_EQ(1.0f, ini.GetColor("S", "B", &fallback)->r);  // undefined names read as white
    gui->Release();
    // After Release the name no longer resolves and the caller's own fallback pointer comes back,
    // hence the comparison of addresses.
    EXPECT_EQ(&fallback, ini.GetColor("S", "A", &fallback));
}

}  // namespace
}  // namespace guitest
