// Failures of system calls, said in one line on standard error.
#ifndef ORVAT_BASE_SYSTEM_ERROR_H_
#define ORVAT_BASE_SYSTEM_ERROR_H_

#include <windows.h>

#include <string>

namespace orvat {

// The system's text for an error code, without the line end it comes with;
// empty when the system has none.
std::string SystemErrorText(DWORD error);

// "<call> failed with error <number>: <text>", one line on stderr. Pass the
// error the failed call left (GetLastError() right after it). Never throws:
// without memory for the system's text, the line goes without it.
void ReportSystemFailure(const char* call, DWORD error) noexcept;

}  // namespace orvat

#endif  // ORVAT_BASE_SYSTEM_ERROR_H_
