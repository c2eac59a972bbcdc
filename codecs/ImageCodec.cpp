// CImageCodec: the base codec reads and writes nothing.
#include "codecs/ImageCodec.h"

bool CImageCodec::MatchExtension(const std::string& /*strExt*/)
{
    return false;
}

bool CImageCodec::Read(CDib& /*dib*/, const std::string& /*strPath*/)
{
    return false;
}

bool CImageCodec::Write(const CDib& /*dib*/, const std::string& /*strPath*/)
{
    return false;
}

bool CImageCodec::IsExtension(const std::string& strExt, const char* pszWanted)
{
    std::size_t i = 0;
    for (; i < strExt.size(); ++i)
    {
        if (pszWanted[i] == '\0')
            return false;
        char c = strExt[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != pszWanted[i])
            return false;
    }
    return pszWanted[i] == '\0';
}
