// CBatchJob: converts a list of picture files, one after the other, into the
// Output folder with the reflection settings, reporting progress and its end
// to a host (the progress dialog, or the command-line converter).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/ProgressSink.h"

class CReflectionEffect;
class CDib;

// Receives the job's two notifications, on the job's thread.
class CBatchHost
{
public:
    virtual ~CBatchHost() = default;
    // The overall percentage, only when it changed; the host posts, never blocks.
    virtual void OnJobProgress(int nPercent) = 0;
    // The last call; the job touches nothing of the host after it.
    virtual void OnJobDone() = 0;
};

// What became of one input file.
struct CBatchFileResult
{
    bool bConverted = false;  // the output file was written
    std::string strOutput;    // the output path (empty when no reader was found)
    std::string strError;     // the reason when bConverted is false
};

class CBatchJob : public CProgressSink
{
public:
    // Why a file was passed over, besides the codecs' own texts.
    static const char* const ERR_NO_READER;
    static const char* const ERR_TOO_SHORT;
    static const char* const ERR_NO_FORMAT;

    // The settings are read, never written, while Run runs; both pointers stay
    // the caller's. The output folder is GetOutputDir().
    CBatchJob(const CReflectionEffect* pSettings, CBatchHost* pHost);

    void SetOutputDir(const std::string& strDir);
    const std::string& GetOutputDirectory() const { return m_strOutputDir; }
    void AddPath(const std::string& strPath);
    const std::vector<std::string>& GetPaths() const { return m_paths; }

    // Called once per file, before OnJobDone, with the file's index in the
    // list. Optional; the desktop program sets none.
    typedef std::function<void(std::size_t nIndex, const CBatchFileResult& result)> FileCallback;
    void SetFileCallback(FileCallback fnCallback) { m_fnFileCallback = std::move(fnCallback); }

    // Whether Run gives the large image blocks that it kept for reuse back to
    // the system at its end (the default). Hosts that run several jobs at
    // once switch it off, so that one job's end does not empty the others'
    // cache.
    void SetReleaseMemoryAtEnd(bool bRelease) { m_bReleaseMemory = bRelease; }

    // Converts every path in order, then calls the host's OnJobDone. Nothing
    // that goes wrong with one file stops the others.
    void Run();

    // The renderer's fraction of the current file; posts the overall
    // percentage to the host when its whole number changes.
    void OnProgress(float fDone) override;

    // The output path of an input for an output format: the input's file
    // name in strOutputDir with its extension replaced by ".jpg" (OUTPUT_JPEG)
    // or ".png" (other formats).
    static std::string MakeOutputPath(const std::string& strOutputDir, const std::string& strInput, int nOutputMode);

    // Writes dib to strPath through a temporary file in the same folder that
    // is renamed over strPath only when the write succeeded, so a failed
    // write leaves an existing file of that name as it was. False with the
    // reason in strError.
    static bool WriteOutput(const CDib& dib, const std::string& strPath, const CReflectionEffect& settings,
                            std::string& strError);

private:
    CBatchFileResult ConvertFile(class CCodecList& codecs, const std::string& strPath);

    std::vector<std::string> m_paths;
    int m_nLastPercent;
    const CReflectionEffect* m_pSettings;
    int m_nCurrent;
    CBatchHost* m_pHost;
    std::string m_strOutputDir;
    FileCallback m_fnFileCallback;
    bool m_bReleaseMemory = true;
};
