// Renames within one folder that a plain rename cannot make: two names exchanged in one step, and a rename that
// never replaces what stands at the new name.
//
// Both return 0, or -1 with errno as rename does (EEXIST: something stands at the new name already; ENOENT: one of
// the names holds nothing). ENOSYS, EINVAL or EOPNOTSUPP: the system or the file system cannot rename so, and a
// plain rename is all there is.
#pragma once

namespace OS {

// The entries at first and second in folder swap names.
int exchangeNames(int folder, const char* first, const char* second);

// The entry at from in folder takes the name to, where nothing stands at it.
int renameWithoutReplacing(int folder, const char* from, const char* to);

}  // namespace OS
