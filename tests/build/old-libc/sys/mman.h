// The memory-mapping header of a C library older than MADV_POPULATE_WRITE: the system's own, without that name.
#pragma once

#include_next <sys/mman.h>

#undef MADV_POPULATE_WRITE
