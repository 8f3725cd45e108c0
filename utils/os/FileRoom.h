// Room on the disk for a file that is about to be written in full, asked for before its bytes are.
#pragma once

#include <cstdint>

namespace OS {

// Reserves room for the first bytes of the open file, keeping its length as it is: what is written sets that, so a
// write that stops short leaves nothing after its end. The system then takes each piece written into room it holds
// already, where it would otherwise find room for every page it is handed, which costs more than the whole
// reservation. An offer: 0 where the room is reserved, else the errno value of why not (ENOSYS on the POSIX road,
// EOPNOTSUPP where the file system cannot), and the file is written as it would be without it.
int reserveFileRoom(int file, uint64_t bytes);

}  // namespace OS
