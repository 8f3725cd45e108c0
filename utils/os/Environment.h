// The environment this process runs with, for the programs it starts.
#pragma once

namespace OS {

// The process's environment as execve takes it: "NAME=value" texts ending with a null pointer.
char** environment();

}  // namespace OS
