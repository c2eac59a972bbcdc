// Program and Output folders.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <unistd.h>

#include "batch/Folders.h"

// Checks that GetModuleDir gives the running executable's folder, read from /proc/self/exe, with a
// trailing slash, the same before and after the current folder moves to the root, and that
// GetOutputDir appends Output without a slash.
TEST(Folders, ProgramFolderIsTheExecutablesFolderWhateverTheCurrentFolder)
{
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    std::string strExpected = exe.parent_path().string() + "/";

    std::string strBefore = GetModuleDir();
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path("/");
    std::string strAfter = GetModuleDir();
    std::filesystem::current_path(cwd);

    EXPECT_EQ(strExpected, strBefore);
    EXPECT_EQ(strExpected, strAfter);
    EXPECT_EQ('/', strBefore.back());
    EXPECT_EQ(strExpected + "Output", GetOutputDir());
}
