// CCodecList: the reading codecs of a run, found by the file name's extension.
#include "codecs/CodecList.h"

namespace
{

// The extension of a path with its dot: the text from the last '.' of the file
// name (the part after the last '/' or '\'), or empty. "archive.png.bak" gives
// ".bak", "my.pictures/photo" gives "".
std::string FindExtension(const std::string& strPath)
{
    const std::size_t nSlash = strPath.find_last_of("/\\");
    const std::size_t nName = nSlash == std::string::npos ? 0 : nSlash + 1;
    const std::size_t nDot = strPath.rfind('.');
    if (nDot == std::string::npos || nDot < nName)
        return std::string();
    return strPath.substr(nDot);
}

}  // namespace

CCodecList::~CCodecList()
{
    for (CImageCodec* pCodec : m_codecs)
        delete pCodec;
    m_codecs.clear();
}

void CCodecList::AddCodec(CImageCodec* pCodec)
{
    if (pCodec == nullptr)
        return;
    try
    {
        m_codecs.push_back(pCodec);
    }
    catch (...)
    {
        delete pCodec;  // the list owns it from the call on, also when it could not keep it
        throw;
    }
}

CImageCodec* CCodecList::FindCodec(const std::string& strPath) const
{
    const std::string strExt = FindExtension(strPath);
    for (CImageCodec* pCodec : m_codecs)
    {
        if (pCodec->MatchExtension(strExt))
            return pCodec;
    }
    return nullptr;
}
