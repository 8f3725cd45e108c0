// The large arrays' storage reused from one piece of work to the next. A released mapped block (see LargeArrayMemory)
// is kept, up to keptAtMost bytes in all, and the smallest kept block large enough is handed out again for a mapped
// block, cut to size (the rest stays kept): an export run again over the same document asks for the same sizes, and
// takes its arrays back present instead of having the kernel map, clear and fault in fresh pages (and gather huge pages
// for them) each time; within one export, the arrays of a step that is over serve the next. A released block joins the
// kept blocks right before and after it, so a block cut up by the arrays of one piece of work is whole again for the
// next. When no kept block is large enough, the largest grows to the size (its pages kept, fresh ones added after
// them). Fresh pages are mapped only once as many kept bytes have gone back to the system, oldest first (or all of
// them), so keeping never raises the memory a piece of work holds above what it would hold without, whatever work came
// before. The kernel may take a kept block's pages back whenever it runs short of memory. A kept block comes back
// cleared from allocateZeroed, and as it is for an array written in full before it is read.
#pragma once

#include <cstdint>

#include "utils/memory/LargeArrayMemory.h"

namespace LargeArrayMemory {

// The mapped blocks kept for reuse hold at most this many bytes; the oldest are given back first.
inline constexpr uint64_t keptAtMost = uint64_t(1) << 30;

// bytes for an array whose every byte is written before it is read, made as allocateZeroed makes a block but
// cleared nowhere: a kept block comes back holding what its last array left in those bytes, or zeros where the
// kernel took its pages back (the rest of its mapping cleared, so that it grows with zeros), a block from the C
// heap holding what the heap left there.
Block allocateForOverwrite(uint64_t bytes, uint64_t mapFrom = mappedFrom);
// Gives every kept block back to the system.
void releaseKept() noexcept;
// The bytes of the blocks kept now.
uint64_t keptBytes() noexcept;

}  // namespace LargeArrayMemory
