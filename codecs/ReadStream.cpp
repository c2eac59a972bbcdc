// The byte sources of the PNG decoder: an open C stream and a block of memory.
#include "codecs/ReadStream.h"

#include <cstring>

std::size_t CFileReadStream::Read(void* pDest, std::size_t nCount)
{
    if (m_pFile == nullptr || nCount == 0)
        return 0;
    return std::fread(pDest, 1, nCount, m_pFile);
}

std::size_t CMemReadStream::Read(void* pDest, std::size_t nCount)
{
    const std::size_t nLeft = m_nSize - m_nPos;
    const std::size_t nTake = nCount < nLeft ? nCount : nLeft;
    if (nTake != 0)
    {
        std::memcpy(pDest, m_pData + m_nPos, nTake);
        m_nPos += nTake;
    }
    return nTake;
}
