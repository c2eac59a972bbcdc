// The program's version texts, kept in the executable as one marked block so
// that CVersionInfo::Read can find them in the file on disk. The block is
// referenced by the reader (its first bytes are the marker searched for), so
// the linker keeps it; "used" keeps it even in a build that drops the reader.
#include "ui/VersionInfo.h"

#if defined(__GNUC__)
#define PONDGLASS_KEEP __attribute__((used))
#else
#define PONDGLASS_KEEP
#endif

// Translation of the original resource: Japanese (0x0411), Unicode.
// Values are UTF-8. Empty values stay empty fields, not "-".
#define VERSION_BLOCK                                          \
    "PONDGLASS-VERSIONINFO\0"                                  \
    "CompanyName=\0"                                           \
    "FileDescription=Pondglass\0"                              \
    "FileVersion=1.00\0"                                       \
    "InternalName=Pondglass\0"                                 \
    "LegalCopyright=Copyright (C) 2009 Pondglass\0"            \
    "OriginalFilename=Pondglass.EXE\0"                         \
    "ProductName=Pondglass ｱﾌﾟﾘｹｰｼｮﾝ\0"                        \
    "ProductVersion=1.00\0"                                    \
    "Comments=反射加工ソフト\0"                                \
    "LegalTrademarks=\0"                                       \
    "PrivateBuild=\0"                                          \
    "SpecialBuild=\0"                                          \
    "\0"

PONDGLASS_KEEP extern const char g_versionResource[] = VERSION_BLOCK;
extern const std::size_t g_versionResource_size = sizeof(VERSION_BLOCK);
