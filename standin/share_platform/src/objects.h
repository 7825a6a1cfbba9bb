// The activation factories the stand-in serves, by runtime class name.
#ifndef ORVAT_STANDIN_SHARE_PLATFORM_OBJECTS_H_
#define ORVAT_STANDIN_SHARE_PLATFORM_OBJECTS_H_

#include <string>

#include "platform_abi.h"

namespace orvat::standin::share {

constexpr wchar_t kAppInstanceClass[] = L"Windows.ApplicationModel.AppInstance";
constexpr wchar_t kStandardDataFormatsClass[] =
    L"Windows.ApplicationModel.DataTransfer.StandardDataFormats";

// A new factory for `class_name` (one reference, the caller's), or null for
// a class the stand-in does not serve.
IActivationFactory* MakeFactory(const std::wstring& class_name);

}  // namespace orvat::standin::share

#endif  // ORVAT_STANDIN_SHARE_PLATFORM_OBJECTS_H_
