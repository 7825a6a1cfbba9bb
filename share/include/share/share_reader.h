// Whether this process has a package identity, and what it was shared, read
// through the Windows Runtime.
#ifndef ORVAT_SHARE_SHARE_READER_H_
#define ORVAT_SHARE_SHARE_READER_H_

#include <string>

// The package identity query, as kernel32 exports it from Windows 8 on.
using GetCurrentPackageFullNameFunction = long(__stdcall*)(unsigned int* length,
                                                           wchar_t* full_name);

// True exactly when the query, given a 1024-unit buffer, succeeds. No query
// (an older Windows) means not packaged.
bool IsPackagedWith(GetCurrentPackageFullNameFunction get_current_package_full_name);

// IsPackagedWith over kernel32's query, looked up at run time.
bool IsPackagedProcess();

// The payload of this process's share-target activation, or the empty string
// for any other start and where the Windows Runtime is missing. Call after COM
// is set up on this thread.
std::wstring GetSharePayload();

#endif  // ORVAT_SHARE_SHARE_READER_H_
