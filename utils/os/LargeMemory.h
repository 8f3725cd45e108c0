// Pages mapped for large blocks of memory: what the system can do with them beyond mapping and unmapping.
//
// Each call is an offer: where the system cannot, it says so (false) or does nothing, and the caller takes the
// plain road (map, copy and unmap instead of moving pages; pages faulted in on first touch; ordinary pages).
#pragma once

#include <cstdint>

namespace OS {

// Whether mapped pages can move to other addresses and grow in place (growInPlace, movePages).
bool pagesMove();

// A range of addresses nothing is mapped at yet (no access, no memory committed); null when none is free.
void* reserveAddresses(uint64_t bytes);

// The mapping at block grows from oldBytes to newBytes where the addresses after it are free; the pages added are
// zero. False, with nothing changed, when it cannot.
bool growInPlace(void* block, uint64_t oldBytes, uint64_t newBytes);

// The pages of oldBytes at from move to to, replacing what was mapped there, and grow to newBytes there (the pages
// added are zero); their content is not copied. False, with nothing changed, when they cannot move as one.
bool movePages(void* from, uint64_t oldBytes, uint64_t newBytes, void* to);

// Asks for huge pages for the range: fewer page faults and TLB misses for a large array touched in full.
void adviseHugePages(void* start, uint64_t bytes);

// Makes the whole pages of the range present and writable in one call, where the system can.
void makePresentForWriting(void* start, uint64_t bytes);

// The range's content is of no more use: its pages go back to the system at once when now (they read as zero
// afterwards), else they are the system's to take back whenever it runs short (where it can take them so).
void givePagesBack(void* start, uint64_t bytes, bool now);

}  // namespace OS
