// Which executable a process runs: the later start looks for windows of its
// own install, and the window takes a handover only from a process of its
// own install.
#ifndef ORVAT_HANDOVER_INSTALL_IDENTITY_H_
#define ORVAT_HANDOVER_INSTALL_IDENTITY_H_

#include <windows.h>

#include <string>

namespace orvat {

// The full path of the executable `process` runs (opened with at least
// PROCESS_QUERY_LIMITED_INFORMATION); empty when it cannot be read.
std::wstring ImagePathOf(HANDLE process);

// Two executable paths name the same install when they are equal as Windows
// compares paths: ordinally, without regard to case. Empty names nothing.
bool IsSameInstall(const std::wstring& one, const std::wstring& other) noexcept;

// Whether `process` runs this process's own executable.
bool RunsThisInstall(HANDLE process) noexcept;

}  // namespace orvat

#endif  // ORVAT_HANDOVER_INSTALL_IDENTITY_H_
