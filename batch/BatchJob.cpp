// The batch job: read, render, write, one file after the other.
#include "batch/BatchJob.h"

#include <chrono>
#include <filesystem>
#include <new>
#include <thread>

#include "batch/Folders.h"
#include "batch/PathUtil.h"
#include "batch/TempFile.h"
#include "codecs/CodecList.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "codecs/ReadStream.h"
#include "core/BlockPool.h"
#include "core/Dib.h"
#include "core/ReflectionEffect.h"

const char* const CBatchJob::ERR_NO_READER = "no reader for this file type";
const char* const CBatchJob::ERR_TOO_SHORT = "the reflection would be shorter than 2 rows";
const char* const CBatchJob::ERR_NO_FORMAT = "the settings name no output format";

namespace
{
// Whether strPath names a regular file (after symbolic links). A folder, a
// pipe or a device is never read: a pipe would block the job for good.
bool IsRegularFile(const std::string& strPath, std::string& strError)
{
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(std::filesystem::u8path(strPath), ec);
    if (ec)
    {
        strError = ec.message();
        return false;
    }
    if (!std::filesystem::is_regular_file(status))
    {
        strError = std::filesystem::is_directory(status) ? "is a folder" : "not a regular file";
        return false;
    }
    return true;
}
}  // namespace

CBatchJob::CBatchJob(const CReflectionEffect* pSettings, CBatchHost* pHost)
    : m_nLastPercent(0), m_pSettings(pSettings), m_nCurrent(0), m_pHost(pHost), m_strOutputDir(GetOutputDir())
{
}

void CBatchJob::SetOutputDir(const std::string& strDir)
{
    m_strOutputDir = strDir;
}

void CBatchJob::AddPath(const std::string& strPath)
{
    m_paths.push_back(strPath);
}

std::string CBatchJob::MakeOutputPath(const std::string& strOutputDir, const std::string& strInput, int nOutputMode)
{
    std::string strPath = PathCombine(strOutputDir, PathFindFileName(strInput));
    strPath = PathRemoveExtension(strPath);
    strPath += nOutputMode == CReflectionEffect::OUTPUT_JPEG ? ".jpg" : ".png";
    return strPath;
}

bool CBatchJob::WriteOutput(const CDib& dib, const std::string& strPath, const CReflectionEffect& settings,
                            std::string& strError)
{
    const int nMode = settings.OutputMode;
    if (nMode != CReflectionEffect::OUTPUT_JPEG && nMode != CReflectionEffect::OUTPUT_PNG &&
        nMode != CReflectionEffect::OUTPUT_PNG_ALPHA)
    {
        strError = ERR_NO_FORMAT;
        return false;
    }

    std::string strTemp = CreateTempFile(FolderOf(strPath), strError);
    if (strTemp.empty())
        return false;
    CTempFileGuard guard(strTemp);

    bool bWritten;
    std::string strCodecError;
    if (nMode == CReflectionEffect::OUTPUT_JPEG)
    {
        CJpegCodec codec;
        codec.m_nQuality = settings.JpegQuality;
        bWritten = codec.Write(dib, strTemp);
        strCodecError = codec.m_strError;
    }
    else
    {
        CPngCodec codec;
        bWritten = codec.Write(dib, strTemp);
        strCodecError = codec.m_strError;
    }
    if (!bWritten)
    {
        strError = strCodecError.empty() ? "cannot write " + strPath : strCodecError;
        return false;
    }
    if (!ReplaceFile(strTemp, strPath, strError))
        return false;
    guard.Release();
    return true;
}

CBatchFileResult CBatchJob::ConvertFile(CCodecList& codecs, const std::string& strPath)
{
    CBatchFileResult result;
    try
    {
        CImageCodec* pReader = codecs.FindCodec(strPath);
        if (!pReader)
        {
            result.strError = ERR_NO_READER;
            return result;
        }
        result.strOutput = MakeOutputPath(m_strOutputDir, strPath, m_pSettings->OutputMode);
        if (!IsRegularFile(strPath, result.strError))
            return result;

        CDib dibSource;
        pReader->m_strError.clear();
        if (!pReader->Read(dibSource, strPath))
        {
            result.strError = pReader->m_strError.empty() ? "cannot read the file" : pReader->m_strError;
            return result;
        }

        CDib dibResult;
        if (!m_pSettings->Apply(dibSource, dibResult, this))
        {
            result.strError = ERR_TOO_SHORT;
            return result;
        }
        dibSource.Destroy();  // the input's memory is free before the encoder takes its own

        result.bConverted = WriteOutput(dibResult, result.strOutput, *m_pSettings, result.strError);
    }
    catch (const CEndOfFileException&)
    {
        result.bConverted = false;
        result.strError = "the file ends early";
    }
    catch (const std::bad_alloc&)
    {
        result.bConverted = false;
        result.strError = "not enough memory";
    }
    catch (const std::exception& e)
    {
        result.bConverted = false;
        result.strError = e.what();
    }
    catch (...)
    {
        result.bConverted = false;
        result.strError = "unexpected failure";
    }
    return result;
}

void CBatchJob::Run()
{
    CCodecList codecs;
    codecs.AddCodec(new CPngCodec);
    codecs.AddCodec(new CJpegCodec);

    m_nCurrent = 0;
    m_nLastPercent = 0;
    const int nCount = static_cast<int>(m_paths.size());
    while (m_nCurrent < nCount)
    {
        try
        {
            OnProgress(0.0f);
        }
        catch (...)
        {
            // A host that fails to post still gets its done notification.
        }
        // Lets the user-interface thread run between files.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

        const std::string strPath = m_paths[static_cast<std::size_t>(m_nCurrent)];
        CBatchFileResult result = ConvertFile(codecs, strPath);
        if (m_fnFileCallback)
        {
            try
            {
                m_fnFileCallback(static_cast<std::size_t>(m_nCurrent), result);
            }
            catch (...)
            {
                // A report that fails does not stop the conversion.
            }
        }
        ++m_nCurrent;
    }

    // A batch of photos keeps a few blocks of 100 MB or more for the next
    // file; the desktop program has no use for them until its next drop.
    if (m_bReleaseMemory)
        ReleaseBlockCache();

    // The host may destroy this job as soon as it hears of the end: from here
    // on only locals are used (the codec list goes after the call).
    CBatchHost* pHost = m_pHost;
    if (pHost)
        pHost->OnJobDone();
}

void CBatchJob::OnProgress(float fDone)
{
    const std::size_t nCount = m_paths.size();
    if (nCount == 0)
        return;
    // Three files: the second starts at 33, the third at 66.
    const int nPercent = static_cast<int>((m_nCurrent + static_cast<double>(fDone)) * 100.0 / static_cast<double>(nCount));
    if (nPercent != m_nLastPercent)
    {
        m_nLastPercent = nPercent;
        if (m_pHost)
            m_pHost->OnJobProgress(nPercent);
    }
}
