#include <gtest/gtest.h>

#include "core/String.h"
#include "gui/GUIApplication.h"
#include "support/LogCapture.h"

namespace {

TEST(GUIApplicationTest, FormatHintTextDropsTagsAndTurnsTabsIntoBlanks) {
    struct Case {
        const char* markup;
        const char* plain;
    };
    const Case cases[] = {
        {"</color:1 1 .1/>Warning@tab@text", "Warning text"},
        {"a\tb@tab@@tab@c", "a b  c"},
        {"||line</b/>end", "||lineend"},
        {"open </tag without end", "open </tag without end"},
        {"", ""},
    };
    for (const Case& test : cases) {
        EXPECT_STREQ(test.plain, GUIApplication::FormatHintText(String(test.markup)).Text()) << test.markup;
    }
}

TEST(GUIApplicationTest, DestructionRunsReleaseFirst) {
    testsupport::LogCapture log;
    { GUIApplication application; }
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_NE(std::string::npos, log.Lines()[0].find("(INFO) GUIApplication::Release()\n"));
}

}  // namespace
