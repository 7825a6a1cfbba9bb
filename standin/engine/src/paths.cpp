/*
 * Finds the running executable's folder, joins relative paths onto a folder and tells files from
 * folders by their attributes. The joining is textual only: it neither touches the disk nor
 * collapses "..".
 */
#include "paths.h"

#include <windows.h>

namespace orvat::standin::engine {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool IsRelative(const std::wstring& path) {
  if (!path.empty() && IsSeparator(path[0])) return false;
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':') return false;
  return true;
}

}  // namespace

std::wstring ExecutableFolder() {
  // MAX_PATH is only a first guess: long-path-aware processes can live deeper.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    // A truncated result returns the full buffer size, so only a smaller length proves that the
    // whole path arrived. The buffer doubles until then: 260, 520, 1040.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t last_separator = path.find_last_of(L"\\/");
  return last_separator == std::wstring::npos ? std::wstring() : path.substr(0, last_separator);
}

std::wstring ResolveAgainstFolder(const std::wstring& folder, const std::wstring& path) {
  if (path.empty() || folder.empty() || !IsRelative(path)) return path;
  // A folder such as "C:\" already ends in a separator and must not get a second one.
  if (IsSeparator(folder.back())) return folder + path;
  return folder + L'\\' + path;
}

namespace {

DWORD AttributesOf(const std::wstring& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
}

}  // namespace

bool IsFile(const std::wstring& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = AttributesOf(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test a
  // missing path would pass as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace orvat::standin::engine
