// The nine settings in "Config.ini".
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/BatchTestUtil.h"
#include "batch/Folders.h"
#include "core/ReflectionEffect.h"

using testutil::CTempDir;
using testutil::ReadBytes;
using testutil::WriteBytes;

namespace
{
// The exact bytes that saving a fresh CReflectionEffect must produce: one [General] section, all
// nine keys in this order, line-feed line ends, and the colour written as a decimal number
// (16777215 is 0x00FFFFFF).
const char* const DEFAULTS_TEXT =
    "[General]\nBGColor=16777215\nHeight=50\nHeightUnit=1\nAlphaBegin=40\nAlphaEnd=0\nDistance=2\n"
    "BlurMode=0\nOutputMode=1\nJpegQuality=90\n";
}

TEST(SettingsFile, SaveOfTheDefaultsWritesNineKeysInOrder)
{
    CTempDir dir;
    CReflectionEffect settings;
    // Loading from a path with no file keeps the defaults and creates nothing, so the folder
    // listing stays empty until the save.
    settings.ExchangeProfile(false, dir / "Config.ini");  // no file: defaults stay
    EXPECT_EQ("", testutil::ListDir(dir.Path()));
    settings.ExchangeProfile(true, dir / "Config.ini");
    EXPECT_EQ(DEFAULTS_TEXT, ReadBytes(dir / "Config.ini"));
}

TEST(SettingsFile, LoadTakesWhatIsThereAndKeepsTheRest)
{
    CTempDir dir;
    // The file has CRLF line ends, only three of the nine keys, and a second section that the
    // settings do not use.
    WriteBytes(dir / "Config.ini", "[General]\r\nHeight=120\r\nHeightUnit=0\r\nOutputMode=7\r\n[Mine]\r\nA=1\r\n");
    CReflectionEffect settings;
    settings.ExchangeProfile(false, dir / "Config.ini");
    EXPECT_EQ(120, settings.Height);
    EXPECT_EQ(CReflectionEffect::HEIGHT_PIXEL, settings.HeightUnit);
    EXPECT_EQ(7, settings.OutputMode);  // loaded unchanged; the dialog's read-back deals with it
    // Keys missing from the file keep their default values.
    EXPECT_EQ(0x00FFFFFFu, settings.BGColor);
    EXPECT_EQ(40, settings.AlphaBegin);
    EXPECT_EQ(90, settings.JpegQuality);

    settings.Height = 10;
    settings.ExchangeProfile(true, dir / "Config.ini");
    // The save rewrites the keys that are present in place and keeps CRLF. It appends the six
    // missing keys after them in default order and leaves the [Mine] section as it was.
    EXPECT_EQ("[General]\r\nHeight=10\r\nHeightUnit=0\r\nOutputMode=7\r\nBGColor=16777215\r\nAlphaBegin=40\r\n"
              "AlphaEnd=0\r\nDistance=2\r\nBlurMode=0\r\nJpegQuality=90\r\n[Mine]\r\nA=1\r\n",
              ReadBytes(dir / "Config.ini"));
}

TEST(SettingsFile, ColourRoundTripsWithAllBits)
{
    CTempDir dir;
    // Values with the top byte set (0xFFFFFFFF, 0x80000000) check that the full 32 bits
    // round-trip, not only the 24 colour bits.
    for (COLORREF cr : {0x00000000u, 0x00123456u, 0xFFFFFFFFu, 0x80000000u})
    {
        CReflectionEffect saved;
        saved.BGColor = cr;
        saved.ExchangeProfile(true, dir / "Config.ini");
        CReflectionEffect loaded;
        loaded.ExchangeProfile(false, dir / "Config.ini");
        EXPECT_EQ(cr, loaded.BGColor);
    }
}

TEST(SettingsFile, DefaultPlaceIsBesideTheProgram)
{
    // With no path argument, ExchangeProfile uses Config.ini beside the program. The file is
    // removed before and after, so the test neither reads a left-over file nor leaves one behind.
    const std::string strPath = GetModuleDir() + "Config.ini";
    std::error_code ec;
    std::filesystem::remove(strPath, ec);
    CReflectionEffect settings;
    settings.JpegQuality = 33;
    settings.ExchangeProfile(true);
    CReflectionEffect loaded;
    loaded.ExchangeProfile(false);
    std::string strText = ReadBytes(strPath);
    std::filesystem::remove(strPath, ec);
    EXPECT_EQ(33, loaded.JpegQuality);
    // The search includes both line feeds, which also checks that a newly created file uses LF
    // line ends.
    EXPECT_NE(std::string::npos, strText.find("\nJpegQuality=33\n"));
}
