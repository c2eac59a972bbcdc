// Path helpers: the shell functions' results on both separators.
#include <gtest/gtest.h>

#include "batch/PathUtil.h"

namespace
{
// One input path with what PathFindFileName, PathFindExtension and PathRemoveExtension must each
// return for it.
struct PathCase
{
    const char* pszPath;
    const char* pszFileName;
    const char* pszExtension;
    const char* pszWithoutExtension;
};

// A dot inside a folder name never starts an extension, as the my.pictures rows show; a trailing
// separator stays in the file name ("/a/b/" gives "b/"), a leading-dot name such as ".png" is all
// extension, and "dots." has "." as its extension.
const PathCase PATH_CASES[] = {
    {"D:\\Photos\\beach.JPG", "beach.JPG", ".JPG", "D:\\Photos\\beach"},
    {"/home/u/IMG.001.png", "IMG.001.png", ".png", "/home/u/IMG.001"},
    {"archive.png.bak", "archive.png.bak", ".bak", "archive.png"},
    {"/my.pictures/photo", "photo", "", "/my.pictures/photo"},
    {"C:\\my.pictures\\photo", "photo", "", "C:\\my.pictures\\photo"},
    {"mixed\\dir/name.jpeg", "name.jpeg", ".jpeg", "mixed\\dir/name"},
    {"readme", "readme", "", "readme"},
    {"", "", "", ""},
    {"/a/.png", ".png", ".png", "/a/"},
    {"dots.", "dots.", ".", "dots"},
    {"/a/b/", "b/", "", "/a/b/"},
    {"/", "/", "", "/"},
    {"写真/海辺 の 夕日.JPG", "海辺 の 夕日.JPG", ".JPG", "写真/海辺 の 夕日"},
};
}  // namespace

TEST(PathUtil, FileNameAndExtension)
{
    for (const PathCase& c : PATH_CASES)
    {
        // Names the failing path, since one loop runs every case.
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(c.pszFileName, PathFindFileName(c.pszPath));
        EXPECT_EQ(c.pszExtension, PathFindExtension(c.pszPath));
        EXPECT_EQ(c.pszWithoutExtension, PathRemoveExtension(c.pszPath));
    }
}

TEST(PathUtil, CombineAddsOneSeparator)
{
    // A separator is added only when the folder lacks one; an empty folder gives the name alone,
    // an empty name gives the folder unchanged, and an absolute name replaces the folder.
    EXPECT_EQ("/out/Output/a.png", PathCombine("/out/Output", "a.png"));
    EXPECT_EQ("/out/Output/a.png", PathCombine("/out/Output/", "a.png"));
    EXPECT_EQ("C:\\Output\\a.png", PathCombine("C:\\Output\\", "a.png"));
    EXPECT_EQ("a.png", PathCombine("", "a.png"));
    EXPECT_EQ("/out", PathCombine("/out", ""));
    EXPECT_EQ("/abs/a.png", PathCombine("/out", "/abs/a.png"));
}

TEST(PathUtil, LongPathIsNeitherCutNorRefused)
{
    std::string strDir = "/" + std::string(400, 'd');
    std::string strName = std::string(300, 'n') + ".png";
    std::string strPath = PathCombine(strDir, strName);
    // 401 + 1 + 304 = 706 characters are expected, so nothing is cut at any fixed length.
    EXPECT_EQ(strDir.size() + 1 + strName.size(), strPath.size());
    EXPECT_EQ(strName, PathFindFileName(strPath));
    EXPECT_EQ(".png", PathFindExtension(strPath));
}
