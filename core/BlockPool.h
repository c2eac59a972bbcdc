// Memory for image blocks. Small blocks come from the heap. Large ones (a
// 24-megapixel picture takes 72 MB, its reflection 108 MB) are mapped on 2 MB
// boundaries with transparent huge pages requested, and a few freed ones are
// kept for reuse, so that a batch of similar photos does not make the kernel
// hand out and zero tens of thousands of fresh pages for every file.
#pragma once

#include <cstddef>

// Returns a block of at least nSize bytes, or throws std::bad_alloc. When
// bZero is set the block reads all zero; otherwise its content is undefined.
void* AllocBlock(std::size_t nSize, bool bZero);

// Gives back a block from AllocBlock with the size it was asked for.
void FreeBlock(void* pBlock, std::size_t nSize);

// Returns every kept block to the system (the end of a batch).
void ReleaseBlockCache();
