// CImageCodec: the base of the image readers and writers. Failures give the
// result false and leave the reason (UTF-8 Japanese text) in m_strError.
#pragma once

#include <string>

class CDib;

class CImageCodec
{
public:
    CImageCodec() = default;
    virtual ~CImageCodec() = default;

    // strExt is a file name's extension with its dot (".PNG"), possibly empty.
    virtual bool MatchExtension(const std::string& strExt);
    // Reads the file into a new 24-bit image. The base returns false.
    virtual bool Read(CDib& dib, const std::string& strPath);
    // Writes the image to a new file (an existing one is overwritten).
    virtual bool Write(const CDib& dib, const std::string& strPath);

    std::string m_strError;

protected:
    // True when strExt equals pszWanted ("." and lower-case ASCII letters),
    // ignoring ASCII case: ".JPG" matches ".jpg".
    static bool IsExtension(const std::string& strExt, const char* pszWanted);
};
