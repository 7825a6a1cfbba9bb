// Start-up utilities of the entry function.
#ifndef ORVAT_HOST_STARTUP_H_
#define ORVAT_HOST_STARTUP_H_

#include <string>
#include <vector>

namespace orvat {

// Gives a program started under a debugger a console of its own, and points
// the standard streams (ours and the engine's) at it.
void AttachDebugConsole();

// The process's arguments without the program name, each in UTF-8, in
// order. One that isn't valid UTF-16 stays in its place as an empty string.
std::vector<std::string> CommandLineArgumentsUtf8();

}  // namespace orvat

#endif  // ORVAT_HOST_STARTUP_H_
