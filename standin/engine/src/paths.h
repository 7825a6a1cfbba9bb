// Where the engine finds the app's files.
#ifndef ORVAT_STANDIN_ENGINE_PATHS_H_
#define ORVAT_STANDIN_ENGINE_PATHS_H_

#include <string>

namespace orvat::standin::engine {

// The folder of the running executable, without a trailing separator.
std::wstring ExecutableFolder();

// `path` made absolute against `folder` when it is relative. Paths that are
// rooted ("\x", "\\server\x"), fully qualified ("C:\x") or drive-relative
// ("C:x") are left as they are, as is an empty path.
std::wstring ResolveAgainstFolder(const std::wstring& folder, const std::wstring& path);

// Whether `path` names an existing file, or an existing folder. An empty path
// names neither.
bool IsFile(const std::wstring& path);
bool IsFolder(const std::wstring& path);

}  // namespace orvat::standin::engine

#endif  // ORVAT_STANDIN_ENGINE_PATHS_H_
