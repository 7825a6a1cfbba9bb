// Makes this process look packaged to anyone who asks kernel32's
// GetCurrentPackageFullName, which Wine 8 only stubs.
#ifndef ORVAT_STANDIN_SHARE_PLATFORM_PACKAGE_IDENTITY_H_
#define ORVAT_STANDIN_SHARE_PLATFORM_PACKAGE_IDENTITY_H_

namespace orvat::standin::share {

// The name the process answers with.
constexpr wchar_t kPackageFullName[] = L"Orvat.Desktop_1.0.0.0_x64__standin";

// Overwrites the start of the exported function with a jump to the stand-in's
// own answer. Only ever done when a scenario asks for a packaged process.
void GivePackageIdentity();

}  // namespace orvat::standin::share

#endif  // ORVAT_STANDIN_SHARE_PLATFORM_PACKAGE_IDENTITY_H_
