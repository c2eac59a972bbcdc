// The version texts: found in the running program's own file, "-" for a
// file without them and for a key the block lacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GuiTestUtil.h"
#include "ui/UiSupport.h"
#include "ui/VersionInfo.h"

namespace
{

std::string TempPath(const char* pszName)
{
    return TestModuleDir() + pszName;
}

void WriteBytes(const std::string& strPath, const std::string& strBytes)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    ASSERT_TRUE(pFile);
    std::fwrite(strBytes.data(), 1, strBytes.size(), pFile);
    std::fclose(pFile);
}

// The marker of a version block, taken from the program's own block.
std::string Marker()
{
    return std::string(g_versionResource, VERSION_MARKER_SIZE);
}

void ExpectAllDashes(const CVersionInfo& info)
{
    for (int i = 0; i < CVersionInfo::FIELD_COUNT; ++i)
        EXPECT_EQ(info.GetField(i), "-") << CVersionInfo::GetKeyName(i);
}

}  // namespace

TEST(VersionInfo, ReadsTheTextsOfTheRunningProgram)
{
    CVersionInfo info;
    info.Read(GetModulePath());
    EXPECT_EQ(info.GetFileVersion(), "1.00");
    EXPECT_EQ(info.GetLegalCopyright(), "Copyright (C) 2009 Pondglass");
    EXPECT_EQ(info.GetField(CVersionInfo::PRODUCT_VERSION), "1.00");
    EXPECT_EQ(info.GetField(CVersionInfo::PRODUCT_NAME), "Pondglass ｱﾌﾟﾘｹｰｼｮﾝ");
    EXPECT_EQ(info.GetField(CVersionInfo::COMMENTS), "反射加工ソフト");
    // Stored as "OriginalFilename"; keys match without regard to case.
    EXPECT_EQ(info.GetField(CVersionInfo::ORIGINAL_FILE_NAME), "Pondglass.EXE");
    // Present with an empty value: an empty field, not "-".
    EXPECT_EQ(info.GetField(CVersionInfo::COMPANY_NAME), "");
    EXPECT_EQ(info.GetField(CVersionInfo::SPECIAL_BUILD), "");
}

TEST(VersionInfo, FilesWithoutABlockGiveDashesEverywhere)
{
    const std::string strEmpty = TempPath("vi-empty.bin");
    const std::string strPlain = TempPath("vi-plain.bin");
    WriteBytes(strEmpty, "");
    WriteBytes(strPlain, std::string(200000, 'x') + "PONDGLASS-VERSION");  // a marker cut short
    for (const std::string& strPath : {strEmpty, strPlain, TempPath("vi-missing.bin"), std::string()})
    {
        SCOPED_TRACE(strPath);
        CVersionInfo info;
        info.Read(strPath);
        ExpectAllDashes(info);
    }
    std::remove(strEmpty.c_str());
    std::remove(strPlain.c_str());
}

TEST(VersionInfo, ASecondReadClearsTheFirst)
{
    const std::string strPlain = TempPath("vi-plain2.bin");
    WriteBytes(strPlain, "no version here");
    CVersionInfo info;
    info.Read(GetModulePath());
    ASSERT_EQ(info.GetFileVersion(), "1.00");
    info.Read(strPlain);
    ExpectAllDashes(info);
    std::remove(strPlain.c_str());
}

TEST(VersionInfo, BlockAcrossAReadBoundaryWithMissingKeysAndNoEnd)
{
    // The marker straddles the reader's 64 KiB chunks; the block holds two
    // keys and then ends without its closing empty text.
    std::string strBytes(65536 - 7, '\0');
    strBytes += Marker();
    strBytes += std::string("fileversion=2.5") + '\0' + "LegalCopyright=(c) A&B" + '\0' + "Comments=cut";
    const std::string strPath = TempPath("vi-block.bin");
    WriteBytes(strPath, strBytes);
    CVersionInfo info;
    info.Read(strPath);
    EXPECT_EQ(info.GetFileVersion(), "2.5");
    EXPECT_EQ(info.GetLegalCopyright(), "(c) A&B");
    EXPECT_EQ(info.GetField(CVersionInfo::COMMENTS), "-");  // unterminated: not read
    EXPECT_EQ(info.GetField(CVersionInfo::COMPANY_NAME), "-");
    std::remove(strPath.c_str());
}

TEST(VersionInfo, SetFieldIgnoresIndexesOutsideTheTable)
{
    CVersionInfo info;
    info.SetField(-1, "x");
    info.SetField(12, "x");
    info.SetField(2, "3.0");
    EXPECT_EQ(info.GetFileVersion(), "3.0");
    EXPECT_EQ(info.GetField(12), "");
}
