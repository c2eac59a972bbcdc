// Parallel conversion for the command line. Files that touch the same path
// (the same output name, or an input that is another file's output) go to
// one chain and run in argument order on one thread; chains run side by side.
#include "cli/ParallelBatch.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace
{
// A path in one spelling for all the ways to name the same file.
std::string PathKey(const std::string& strPath)
{
    std::error_code ec;
    std::filesystem::path path = std::filesystem::u8path(strPath);
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        canonical = std::filesystem::absolute(path, ec).lexically_normal();
    return canonical.u8string();
}

std::size_t FindRoot(std::vector<std::size_t>& parent, std::size_t n)
{
    while (parent[n] != n)
    {
        parent[n] = parent[parent[n]];
        n = parent[n];
    }
    return n;
}

// Sums the chains' progress and hands out the results in argument order.
class CProgressBoard
{
public:
    CProgressBoard(CParallelBatch& batch, std::size_t nFiles, std::size_t nChains)
        : m_batch(batch), m_chainDone(nChains, 0.0), m_results(nFiles), m_reported(nFiles, false)
    {
    }

    void SetChainDone(std::size_t nChain, double fFiles)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fSum += fFiles - m_chainDone[nChain];
        m_chainDone[nChain] = fFiles;
        Publish();
    }

    // For files of a chain whose job broke off: a failure unless reported.
    void SetMissingResult(std::size_t nIndex, const CBatchFileResult& result)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_reported[nIndex])
                return;
        }
        SetResult(nIndex, result);
    }

    void SetResult(std::size_t nIndex, const CBatchFileResult& result)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_reported[nIndex])
            return;
        m_results[nIndex] = result;
        m_reported[nIndex] = true;
        ++m_nFilesDone;
        if (!result.bConverted)
            ++m_nFailed;
        while (m_nNext < m_results.size() && m_reported[m_nNext])
        {
            if (m_batch.m_fnResult)
                m_batch.m_fnResult(m_nNext, m_results[m_nNext]);
            m_results[m_nNext] = CBatchFileResult();  // release the texts
            ++m_nNext;
        }
        Publish();
    }

    std::size_t Failed() const { return m_nFailed; }

private:
    void Publish()
    {
        int nPercent = m_results.empty() ? 100 : static_cast<int>(m_fSum * 100.0 / static_cast<double>(m_results.size()));
        nPercent = std::min(100, std::max(0, nPercent));
        if ((nPercent != m_nLastPercent || m_nFilesDone != m_nLastFiles) && m_batch.m_fnProgress)
            m_batch.m_fnProgress(nPercent, m_nFilesDone);
        m_nLastPercent = nPercent;
        m_nLastFiles = m_nFilesDone;
    }

    CParallelBatch& m_batch;
    std::mutex m_mutex;
    std::vector<double> m_chainDone;
    double m_fSum = 0.0;
    std::vector<CBatchFileResult> m_results;
    std::vector<bool> m_reported;
    std::size_t m_nNext = 0;
    std::size_t m_nFilesDone = 0;
    std::size_t m_nFailed = 0;
    int m_nLastPercent = -1;
    std::size_t m_nLastFiles = 0;
};

// The host of one chain's job: its percentage becomes a number of files done.
class CChainHost : public CBatchHost
{
public:
    CChainHost(CProgressBoard& board, std::size_t nChain, std::size_t nFiles)
        : m_board(board), m_nChain(nChain), m_nFiles(nFiles)
    {
    }
    void OnJobProgress(int nPercent) override
    {
        m_board.SetChainDone(m_nChain, nPercent * static_cast<double>(m_nFiles) / 100.0);
    }
    void OnJobDone() override { m_board.SetChainDone(m_nChain, static_cast<double>(m_nFiles)); }

private:
    CProgressBoard& m_board;
    std::size_t m_nChain;
    std::size_t m_nFiles;
};
}  // namespace

CParallelBatch::CParallelBatch(const CReflectionEffect& settings, const std::string& strOutputDir, int nJobs)
    : m_settings(settings), m_strOutputDir(strOutputDir), m_nJobs(std::max(1, nJobs))
{
}

std::vector<std::vector<std::size_t>> CParallelBatch::MakeChains(const std::vector<std::string>& files,
                                                                 const std::string& strOutputDir, int nOutputMode)
{
    const std::size_t nFiles = files.size();
    std::vector<std::size_t> parent(nFiles);
    for (std::size_t i = 0; i < nFiles; ++i)
        parent[i] = i;

    // The first file that named each path; later files that name it join it.
    std::map<std::string, std::size_t> owners;
    auto claim = [&](const std::string& strKey, std::size_t nFile) {
        auto it = owners.find(strKey);
        if (it == owners.end())
            owners.emplace(strKey, nFile);
        else
            parent[FindRoot(parent, nFile)] = FindRoot(parent, it->second);
    };
    for (std::size_t i = 0; i < nFiles; ++i)
    {
        claim(PathKey(files[i]), i);
        claim(PathKey(CBatchJob::MakeOutputPath(strOutputDir, files[i], nOutputMode)), i);
    }

    std::map<std::size_t, std::size_t> chainOfRoot;
    std::vector<std::vector<std::size_t>> chains;
    for (std::size_t i = 0; i < nFiles; ++i)
    {
        std::size_t nRoot = FindRoot(parent, i);
        auto it = chainOfRoot.find(nRoot);
        if (it == chainOfRoot.end())
        {
            chainOfRoot.emplace(nRoot, chains.size());
            chains.push_back({i});
        }
        else
        {
            chains[it->second].push_back(i);
        }
    }
    return chains;
}

std::size_t CParallelBatch::Run(const std::vector<std::string>& files)
{
    const std::vector<std::vector<std::size_t>> chains = MakeChains(files, m_strOutputDir, m_settings.OutputMode);
    CProgressBoard board(*this, files.size(), chains.size());
    std::atomic<std::size_t> nNextChain(0);

    auto worker = [&]() {
        for (;;)
        {
            const std::size_t nChain = nNextChain++;
            if (nChain >= chains.size())
                return;
            const std::vector<std::size_t>& chain = chains[nChain];
            CChainHost host(board, nChain, chain.size());
            try
            {
                CBatchJob job(&m_settings, &host);
                job.SetOutputDir(m_strOutputDir);
                job.SetReleaseMemoryAtEnd(false);  // the other chains reuse the blocks
                for (std::size_t nIndex : chain)
                    job.AddPath(files[nIndex]);
                job.SetFileCallback([&](std::size_t nInChain, const CBatchFileResult& result) {
                    board.SetResult(chain[nInChain], result);
                });
                job.Run();
            }
            catch (...)
            {
                // The job catches per file; this is memory running out around it.
                CBatchFileResult failed;
                failed.strError = "not enough memory";
                for (std::size_t nIndex : chain)
                    board.SetMissingResult(nIndex, failed);
                host.OnJobDone();
            }
        }
    };

    const std::size_t nThreads = std::min<std::size_t>(static_cast<std::size_t>(m_nJobs), chains.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < nThreads; ++i)
    {
        try
        {
            threads.emplace_back(worker);
        }
        catch (const std::system_error&)
        {
            break;  // fewer threads: the work is the same
        }
    }
    worker();  // this thread works too
    for (std::thread& thread : threads)
        thread.join();
    return board.Failed();
}
