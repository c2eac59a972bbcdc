// CParallelBatch: runs the batch job over the command line's files on several
// threads, with the result of converting them one after the other in
// argument order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "batch/BatchJob.h"
#include "core/ReflectionEffect.h"

class CParallelBatch
{
public:
    CParallelBatch(const CReflectionEffect& settings, const std::string& strOutputDir, int nJobs);

    // Overall progress, 0 to 100, when its whole number changes.
    std::function<void(int nPercent, std::size_t nFilesDone)> m_fnProgress;
    // Each file's outcome, in argument order (a file is reported once every
    // file before it has been).
    std::function<void(std::size_t nIndex, const CBatchFileResult& result)> m_fnResult;

    // Converts the files; returns the number that could not be converted.
    std::size_t Run(const std::vector<std::string>& files);

    // The files split into chains that must run one after the other: two
    // files share a chain when one's input or output path is the other's
    // input or output path. Chains are lists of indices in argument order,
    // ordered by their first index.
    static std::vector<std::vector<std::size_t>> MakeChains(const std::vector<std::string>& files,
                                                            const std::string& strOutputDir, int nOutputMode);

private:
    CReflectionEffect m_settings;
    std::string m_strOutputDir;
    int m_nJobs;
};
