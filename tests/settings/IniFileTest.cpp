// The profile file store: file format, in-place replacement, integer reads,
// and what damaged or odd files do.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "batch/BatchTestUtil.h"
#include "settings/IniFile.h"

using testutil::CTempDir;
using testutil::ReadBytes;
using testutil::WriteBytes;

// A new file gets a "[General]" section for a null or empty section name, a blank line between
// sections and "\n" line ends; the last check shows that the replacement leaves no temporary file
// beside it.
TEST(IniFile, NewFileHoldsSectionAndKeys)
{
    CTempDir dir;
    CIniFile ini(dir / "Config.ini");
    EXPECT_TRUE(ini.WriteInt(nullptr, "Height", 50));
    EXPECT_TRUE(ini.WriteInt("", "Minus", -5));
    EXPECT_TRUE(ini.WriteInt("General", "Zero", 0));
    EXPECT_TRUE(ini.WriteInt("Other", "Key", 7));
    EXPECT_EQ("[General]\nHeight=50\nMinus=-5\nZero=0\n\n[Other]\nKey=7\n", ReadBytes(dir / "Config.ini"));
    EXPECT_EQ("Config.ini", testutil::ListDir(dir.Path()));  // no temporary file left
}

TEST(IniFile, EscapeOfLineBreaks)
{
    CTempDir dir;
    CIniFile ini(dir / "a.ini");
    // With the last argument true, "\r\n" becomes "___LF___"; a lone "\r" is written as it is, and
    // without the flag nothing is escaped.
    EXPECT_TRUE(ini.WriteString(nullptr, "Escaped", "a\r\nb", true));
    EXPECT_TRUE(ini.WriteString(nullptr, "Lone", "a\rb", true));
    EXPECT_TRUE(ini.WriteString(nullptr, "Plain", "ab", false));
    EXPECT_EQ("[General]\nEscaped=a___LF___b\nLone=a\rb\nPlain=ab\n", ReadBytes(dir / "a.ini"));
}

TEST(IniFile, ReplacesInPlaceAndKeepsTheRest)
{
    CTempDir dir;
    const std::string strPath = dir / "Config.ini";
    // A hand-edited file with CRLF ends, comments, spaced and differently cased section and key
    // names, and a key of the same name in another section.
    WriteBytes(strPath,
               "; my settings\r\n"
               "[other]\r\n"
               "Height=1\r\n"
               "\r\n"
               "  [ GENERAL ]  \r\n"
               "# note\r\n"
               "  height =  77  \r\n"
               "Extra=keep me\r\n"
               "\r\n"
               "[Last]\r\n"
               "x=y\r\n");
    CIniFile ini(strPath);
    // Section and key names match ignoring case and the spaces around them, so "HEIGHT" finds "
    // height =  77  " and "Other" finds "[other]".
    EXPECT_EQ(77, ini.GetInt(nullptr, "HEIGHT", 0));
    EXPECT_EQ(1, ini.GetInt("Other", "Height", 0));
    EXPECT_TRUE(ini.WriteInt(nullptr, "Height", 120));
    EXPECT_TRUE(ini.WriteInt(nullptr, "HeightUnit", 0));
    // The matching line is rewritten with the key's own spelling and no padding, and the new key
    // goes after the section's last key, before its blank line. Both use the file's CRLF ends, and
    // every other line is kept byte for byte.
    EXPECT_EQ("; my settings\r\n"
              "[other]\r\n"
              "Height=1\r\n"
              "\r\n"
              "  [ GENERAL ]  \r\n"
              "# note\r\n"
              "height=120\r\n"
              "Extra=keep me\r\n"
              "HeightUnit=0\r\n"
              "\r\n"
              "[Last]\r\n"
              "x=y\r\n",
              ReadBytes(strPath));
}

TEST(IniFile, ReadsNeverCreateTheFile)
{
    CTempDir dir;
    const std::string strPath = dir / "Config.ini";
    CIniFile ini(strPath);
    std::int32_t nValue = 42;
    // With false, ExchangeInt only reads: a missing key leaves nValue at 42, and a missing file is
    // not created.
    ini.ExchangeInt(false, nullptr, "Height", nValue);
    EXPECT_EQ(42, nValue);
    EXPECT_EQ(-3, ini.GetInt("General", "Height", -3));
    EXPECT_EQ("", testutil::ListDir(dir.Path()));

    WriteBytes(strPath, "[General]\nWidth=5\n");
    ini.ExchangeInt(false, nullptr, "Height", nValue);
    EXPECT_EQ(42, nValue);
    ini.ExchangeInt(false, nullptr, "Width", nValue);
    EXPECT_EQ(5, nValue);
}

// Parsing stops at the first character that is not a digit. Hex, binary and octal prefixes are
// honoured, and quotes are stripped. Values past 32 bits wrap, so "4294967295" gives -1 and
// "2147483648" gives INT_MIN. Text with no digits gives 0, not the default.
TEST(IniFile, IntegerReading)
{
    struct
    {
        const char* pszValue;
        std::int32_t nExpected;
    } const cases[] = {
        {"42", 42},           {"-7", -7},         {"+3", 3},          {"  12abc", 12},   {"abc", 0},
        {"-", 0},             {"0x1F", 31},       {"0XfF", 255},      {"0b101", 5},      {"0o17", 15},
        {"007", 7},           {"16777215", 16777215}, {"2147483647", 2147483647}, {"2147483648", -2147483647 - 1},
        {"4294967295", -1},   {"99999999999999999999", 1661992959}, {"\"5\"", 5}, {"1.5", 1}, {"１２", 0},
    };
    CTempDir dir;
    CIniFile ini(dir / "a.ini");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszValue);
        ASSERT_TRUE(ini.WriteString(nullptr, "Key", c.pszValue));
        EXPECT_EQ(c.nExpected, ini.GetInt(nullptr, "Key", 1234));
    }
    // An empty value reads as the default, as a missing key does.
    ASSERT_TRUE(ini.WriteString(nullptr, "Key", ""));
    EXPECT_EQ(1234, ini.GetInt(nullptr, "Key", 1234));
}

TEST(IniFile, OddFilesNeverCrashAndAreNotLost)
{
    CTempDir dir;
    const std::string strPath = dir / "Config.ini";
    std::mt19937 random(7);
    // Damaged files include a byte-order mark, unclosed brackets, keys without values, an embedded
    // NUL, a 100000-character line, a key outside any section and bare CR ends. Each must take a
    // write and read it back.
    const std::string cases[] = {
        "",
        "\xEF\xBB\xBF[General]\nHeight=9\n",
        "[General",
        "[General]\nHeight",
        "[General]\n=5\nHeight=\n",
        "[]\n[[General]]\nHeight=3\n",
        std::string("[General]\nHeight=1\0junk\n", sizeof("[General]\nHeight=1\0junk\n") - 1),
        "[General]\n" + std::string(100000, '=') + "\nHeight=8",
        "no section\nHeight=4\n",
        "\r\r\r\n\n[General]\r\r\nHeight=6\r",
    };
    for (const std::string& strContent : cases)
    {
        WriteBytes(strPath, strContent);
        CIniFile ini(strPath);
        ini.GetInt(nullptr, "Height", 50);
        EXPECT_TRUE(ini.WriteInt(nullptr, "Height", 11));
        EXPECT_EQ(11, ini.GetInt(nullptr, "Height", 50));
    }
    // A byte-order mark before the first section does not hide it.
    WriteBytes(strPath, "\xEF\xBB\xBF[General]\nHeight=9\n");
    EXPECT_EQ(9, CIniFile(strPath).GetInt(nullptr, "Height", 0));
    // The fixed seed 7 makes these 100 random files the same on every run. Each is up to 299
    // bytes, drawn from the 34 characters of the alphabet below (the closing NUL is never picked).
    for (int nRound = 0; nRound < 100; ++nRound)
    {
        std::string strData(random() % 300, '\0');
        for (char& ch : strData)
            ch = "[]=\r\n ;aGeneralHeight0123456789-x\xff"[random() % 34];
        WriteBytes(strPath, strData);
        CIniFile ini(strPath);
        ini.GetInt(nullptr, "Height", 50);
        EXPECT_TRUE(ini.WriteInt(nullptr, "Height", 11));
        EXPECT_EQ(11, ini.GetInt(nullptr, "Height", 50));
    }
}

TEST(IniFile, FailedWritesLeaveThingsAsTheyWere)
{
    CTempDir dir;
    // A folder where the file should be.
    std::filesystem::create_directory(dir / "Config.ini");
    // With a folder in the file's place, missing parent folders or an empty path, the write fails
    // and reads give the default. The final listing shows that no file or temporary was created.
    CIniFile folder(dir / "Config.ini");
    EXPECT_FALSE(folder.WriteInt(nullptr, "Height", 1));
    EXPECT_EQ(7, folder.GetInt(nullptr, "Height", 7));
    // A missing folder.
    CIniFile missing(dir / "none/Config.ini");
    EXPECT_FALSE(missing.WriteInt(nullptr, "Height", 1));
    // An empty path.
    CIniFile empty;
    EXPECT_FALSE(empty.WriteInt(nullptr, "Height", 1));
    EXPECT_EQ(3, empty.GetInt(nullptr, "Height", 3));
    EXPECT_EQ("Config.ini", testutil::ListDir(dir.Path()));
}

TEST(IniFile, ReadOnlyFileIsNotReplaced)
{
    // Root can write a 0444 file, so the test would not hold.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    CTempDir dir;
    const std::string strPath = dir / "ro.ini";
    WriteBytes(strPath, "[General]\nHeight=5\n");
    chmod(strPath.c_str(), 0444);
    CIniFile readOnly(strPath);
    EXPECT_FALSE(readOnly.WriteInt(nullptr, "Height", 1));
    EXPECT_EQ("[General]\nHeight=5\n", ReadBytes(strPath));
}

// A write through the link updates the target: the link stays a link, and the target keeps its
// 0600 mode.
TEST(IniFile, WriteThroughALinkUpdatesItsTarget)
{
    CTempDir dir;
    std::filesystem::create_directory(dir / "real");
    WriteBytes(dir / "real/Config.ini", "[General]\nHeight=5\n");
    chmod((dir / "real/Config.ini").c_str(), 0600);
    std::filesystem::create_symlink("real/Config.ini", dir / "Config.ini");
    CIniFile ini(dir / "Config.ini");
    EXPECT_TRUE(ini.WriteInt(nullptr, "Height", 6));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "Config.ini"));
    EXPECT_EQ("[General]\nHeight=6\n", ReadBytes(dir / "real/Config.ini"));
    struct stat st;
    ASSERT_EQ(0, stat((dir / "real/Config.ini").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
}
