#include "install_identity.h"

#include "base/system_error.h"

namespace orvat {

namespace {

// Long enough for any path Windows hands out (the long-path limit).
constexpr DWORD kImagePathCapacity = 32768;

}  // namespace

std::wstring ImagePathOf(HANDLE process) {
  std::wstring path(kImagePathCapacity, L'\0');
  DWORD length = kImagePathCapacity;
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
    ReportSystemFailure("QueryFullProcessImageNameW", GetLastError());
    return std::wstring();
  }
  path.resize(length);
  return path;
}

bool IsSameInstall(const std::wstring& one, const std::wstring& other) noexcept {
  if (one.empty() || other.empty()) return false;
  return CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), other.c_str(),
                              static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

bool RunsThisInstall(HANDLE process) noexcept {
  try {
    return IsSameInstall(ImagePathOf(process), ImagePathOf(GetCurrentProcess()));
  } catch (...) {
    return false;  // no memory for the paths: nothing is known about it
  }
}

}  // namespace orvat
