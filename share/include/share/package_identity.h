// Whether this process has a package identity: only a packaged program can be
// a share target.
#ifndef ORVAT_SHARE_PACKAGE_IDENTITY_H_
#define ORVAT_SHARE_PACKAGE_IDENTITY_H_

namespace orvat {

// The package identity query, as kernel32 exports it from Windows 8 on.
using GetCurrentPackageFullNameFunction = long(__stdcall*)(unsigned int* length,
                                                           wchar_t* full_name);

// True exactly when the query, given a 1024-unit buffer, succeeds. No query
// (an older Windows) means not packaged.
bool IsPackagedWith(GetCurrentPackageFullNameFunction get_current_package_full_name);

// IsPackagedWith over kernel32's query, looked up at run time.
bool IsPackagedProcess();

}  // namespace orvat

#endif  // ORVAT_SHARE_PACKAGE_IDENTITY_H_
