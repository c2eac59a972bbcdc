// Loading and saving the nine settings of the reflection effect in
// "Config.ini" beside the program, section "General".
#include <cstdint>
#include <string>

#include "batch/Folders.h"
#include "core/ReflectionEffect.h"
#include "settings/IniFile.h"

void CReflectionEffect::ExchangeProfile(bool bSave)
{
    ExchangeProfile(bSave, GetModuleDir() + "Config.ini");
}

void CReflectionEffect::ExchangeProfile(bool bSave, const std::string& strPath)
{
    CIniFile ini(strPath);

    // The colour travels as a signed 32-bit number; white is 16777215.
    std::int32_t nColor = static_cast<std::int32_t>(BGColor & 0x7FFFFFFFu);
    if (BGColor & 0x80000000u)
        nColor = -static_cast<std::int32_t>(~BGColor & 0x7FFFFFFFu) - 1;
    ini.ExchangeInt(bSave, nullptr, "BGColor", nColor);
    BGColor = static_cast<COLORREF>(nColor);

    // In this order: a new file lists the keys as they are exchanged.
    ini.ExchangeInt(bSave, nullptr, "Height", Height);
    ini.ExchangeInt(bSave, nullptr, "HeightUnit", HeightUnit);
    ini.ExchangeInt(bSave, nullptr, "AlphaBegin", AlphaBegin);
    ini.ExchangeInt(bSave, nullptr, "AlphaEnd", AlphaEnd);
    ini.ExchangeInt(bSave, nullptr, "Distance", Distance);
    ini.ExchangeInt(bSave, nullptr, "BlurMode", BlurMode);
    ini.ExchangeInt(bSave, nullptr, "OutputMode", OutputMode);
    ini.ExchangeInt(bSave, nullptr, "JpegQuality", JpegQuality);
}
