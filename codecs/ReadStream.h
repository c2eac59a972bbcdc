// Sources of bytes for the PNG decoder: an open file or a block of memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>

// Raised by the PNG decoder when its source ends before the PNG data does.
class CEndOfFileException : public std::runtime_error
{
public:
    CEndOfFileException() : std::runtime_error("unexpected end of file") {}
};

class CReadStream
{
public:
    virtual ~CReadStream() = default;
    // Reads up to nCount bytes; returns how many were read.
    virtual std::size_t Read(void* pDest, std::size_t nCount) = 0;
};

// Reads from a FILE* that the caller owns.
class CFileReadStream : public CReadStream
{
public:
    explicit CFileReadStream(std::FILE* pFile) : m_pFile(pFile) {}
    std::size_t Read(void* pDest, std::size_t nCount) override;

private:
    std::FILE* m_pFile;
};

// Reads from memory that the caller owns and keeps alive.
class CMemReadStream : public CReadStream
{
public:
    CMemReadStream(const void* pData, std::size_t nSize) : m_pData(static_cast<const unsigned char*>(pData)), m_nSize(nSize) {}
    std::size_t Read(void* pDest, std::size_t nCount) override;

private:
    const unsigned char* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
};
