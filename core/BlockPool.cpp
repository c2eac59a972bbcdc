// Large-block cache for image memory; see BlockPool.h.
#include "core/BlockPool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#define PONDGLASS_HAVE_MMAP 1
#endif

namespace
{

// Blocks below this size come from the heap; it already reuses them well.
const std::size_t LARGE_BLOCK = 4u << 20;
const std::size_t HUGE_PAGE = 2u << 20;
// How many freed large blocks are kept, and at most how much memory they hold.
// Two blocks cover a batch of same-sized photos: one for the decoded picture,
// one for its rendering.
const std::size_t MAX_KEPT_BLOCKS = 4;
const std::size_t MAX_KEPT_BYTES = std::size_t(1) << 30;

struct KeptBlock
{
    void* pBlock;
    std::size_t nCapacity;
};

std::mutex g_mutex;
std::vector<KeptBlock> g_kept;
std::size_t g_nKeptBytes = 0;

std::size_t RoundToHugePage(std::size_t nSize)
{
    if (nSize > static_cast<std::size_t>(-1) - HUGE_PAGE)
        throw std::bad_alloc();
    return (nSize + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
}

#ifdef PONDGLASS_HAVE_MMAP
// Maps nCapacity bytes (a multiple of 2 MB) starting on a 2 MB boundary, so
// that the kernel can back the block with huge pages. Fresh pages read zero.
void* MapLarge(std::size_t nCapacity)
{
    std::size_t nMapped = nCapacity + HUGE_PAGE;
    void* p = mmap(nullptr, nMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    auto nAddr = reinterpret_cast<std::uintptr_t>(p);
    std::uintptr_t nAligned = (nAddr + HUGE_PAGE - 1) & ~(std::uintptr_t(HUGE_PAGE) - 1);
    std::size_t nHead = nAligned - nAddr;
    if (nHead != 0)
        munmap(p, nHead);
    std::size_t nTail = nMapped - nHead - nCapacity;
    if (nTail != 0)
        munmap(reinterpret_cast<void*>(nAligned + nCapacity), nTail);
    madvise(reinterpret_cast<void*>(nAligned), nCapacity, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(nAligned);
}

void UnmapLarge(void* pBlock, std::size_t nCapacity)
{
    munmap(pBlock, nCapacity);
}
#else
void* MapLarge(std::size_t nCapacity)
{
    void* p = std::calloc(1, nCapacity);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void UnmapLarge(void* pBlock, std::size_t)
{
    std::free(pBlock);
}
#endif

// Takes the smallest kept block that holds nCapacity bytes without wasting
// more than a quarter, or null. Kept blocks too small for this request are
// given back first, so that a batch of growing pictures does not pile up memory.
void* TakeKept(std::size_t nCapacity)
{
    std::vector<KeptBlock> tooSmall;
    void* pFound = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        std::size_t nBest = g_kept.size();
        for (std::size_t i = 0; i < g_kept.size(); ++i)
        {
            const KeptBlock& kb = g_kept[i];
            if (kb.nCapacity >= nCapacity && kb.nCapacity - nCapacity <= nCapacity / 4
                && (nBest == g_kept.size() || kb.nCapacity < g_kept[nBest].nCapacity))
                nBest = i;
        }
        if (nBest != g_kept.size())
        {
            pFound = g_kept[nBest].pBlock;
            g_nKeptBytes -= g_kept[nBest].nCapacity;
            g_kept.erase(g_kept.begin() + static_cast<std::ptrdiff_t>(nBest));
        }
        else
        {
            for (std::size_t i = g_kept.size(); i-- > 0;)
            {
                if (g_kept[i].nCapacity < nCapacity)
                {
                    tooSmall.push_back(g_kept[i]);
                    g_nKeptBytes -= g_kept[i].nCapacity;
                    g_kept.erase(g_kept.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
    }
    for (const KeptBlock& kb : tooSmall)
        UnmapLarge(kb.pBlock, kb.nCapacity);
    return pFound;
}

} // namespace

void* AllocBlock(std::size_t nSize, bool bZero)
{
    if (nSize < LARGE_BLOCK)
    {
        void* p = bZero ? std::calloc(1, nSize) : std::malloc(nSize);
        if (p == nullptr)
            throw std::bad_alloc();
        return p;
    }
    std::size_t nCapacity = RoundToHugePage(nSize);
    if (void* p = TakeKept(nCapacity))
    {
        if (bZero)
            std::memset(p, 0, nSize);
        return p;
    }
    return MapLarge(nCapacity);  // fresh pages are zero already
}

void FreeBlock(void* pBlock, std::size_t nSize)
{
    if (pBlock == nullptr)
        return;
    if (nSize < LARGE_BLOCK)
    {
        std::free(pBlock);
        return;
    }
    std::size_t nCapacity = RoundToHugePage(nSize);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_kept.size() < MAX_KEPT_BLOCKS && g_nKeptBytes + nCapacity <= MAX_KEPT_BYTES)
        {
            g_kept.push_back({pBlock, nCapacity});
            g_nKeptBytes += nCapacity;
            return;
        }
    }
    UnmapLarge(pBlock, nCapacity);
}

void ReleaseBlockCache()
{
    std::vector<KeptBlock> kept;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        kept.swap(g_kept);
        g_nKeptBytes = 0;
    }
    for (const KeptBlock& kb : kept)
        UnmapLarge(kb.pBlock, kb.nCapacity);
}
