/*
 * Exercises the static accessors of Root, which go through the global g_Root pointer to slots
 * holding subsystem pointers. The first test runs with no root and the second with a stack root
 * whose slots are empty. In both, the captured log shows which check failed, so the tests depend
 * on g_Root being null again when each ends.
 */
#include <gtest/gtest.h>

#include "core/Root.h"
#include "core/VFS.h"
#include "support/LogCapture.h"

namespace {

using testsupport::LogCapture;

TEST(RootTest, AccessorsWithoutRootLogTheRootExpressionAndReturnNull) {
    ASSERT_EQ(nullptr, g_Root);
    LogCapture log;
    EXPECT_EQ(nullptr, Root::GetGame());
    EXPECT_EQ(nullptr, Root::GetSoundControlActive());
    EXPECT_EQ(nullptr, Root::GetGame());  // every call logs, not only the first
    // The engine and the AI parameters are read without the check.
    EXPECT_EQ(nullptr, Root::GetEngine3D());
    EXPECT_EQ(nullptr, Root::GetAIParameters());
    // Five calls leave three lines, since the last two accessors return null silently.
    ASSERT_EQ(3u, log.Lines().size());
    for (const std::string& line : log.Lines())
        EXPECT_NE(std::string::npos,
                  line.find("(ERROR) class Root: error in expression: ((g_Root)) == FALSE\n"))
            << line;
}

TEST(RootTest, AnEmptySlotLogsItsMemberAndAFilledOneIsReturnedQuietly) {
    Root root;  // every slot starts null
    g_Root = &root;
    LogCapture log;
    EXPECT_EQ(nullptr, Root::GetSoundControlActive());
    EXPECT_EQ(nullptr, Root::GetMaterialManager());
    EXPECT_EQ(nullptr, Root::GetRecruitManager());
    EXPECT_EQ(nullptr, Root::GetRecruitManager());
    VFS vfs;
    root.g_VFS = &vfs;
    EXPECT_EQ(&vfs, Root::GetVFS());
    // The slot borrows a local that is destroyed before root, so it is emptied first.
    root.g_VFS = nullptr;
    g_Root = nullptr;
    ASSERT_EQ(4u, log.Lines().size());
    EXPECT_NE(
        std::string::npos,
        log.Lines()[0].find("class Root: error in expression: ((g_Root->g_SoundControlActive)) == FALSE\n"));
    EXPECT_NE(std::string::npos, log.Lines()[1].find("((g_Root->g_MaterialManager))"));
    EXPECT_NE(std::string::npos, log.Lines()[2].find("((g_Root->g_RecruitManager))"));
    EXPECT_NE(std::string::npos, log.Lines()[3].find("((g_Root->g_RecruitManager))"));
}

}  // namespace
