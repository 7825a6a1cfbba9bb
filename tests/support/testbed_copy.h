// A copy of a testbed folder less one entry, for tests of a start without it.
#ifndef ORVAT_TESTS_SUPPORT_TESTBED_COPY_H_
#define ORVAT_TESTS_SUPPORT_TESTBED_COPY_H_

#include <windows.h>

#include <string>

namespace orvat::test {

// A copy of a testbed folder made of hard links (copies where links fail),
// less every file or folder named `left_out`, removed again when it goes out
// of scope.
class TestbedCopy {
 public:
  TestbedCopy(const std::wstring& source, const std::wstring& destination,
              const std::wstring& left_out)
      : root_(destination) {
    RemoveTree(root_);
    ok_ = CopyTree(source, root_, left_out);
  }
  ~TestbedCopy() { RemoveTree(root_); }
  TestbedCopy(const TestbedCopy&) = delete;
  TestbedCopy& operator=(const TestbedCopy&) = delete;

  bool ok() const { return ok_; }
  const std::wstring& root() const { return root_; }

 private:
  template <typename Visit>
  static void ForEachEntry(const std::wstring& folder, Visit visit) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      visit(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }

  static bool CopyTree(const std::wstring& from, const std::wstring& to,
                       const std::wstring& left_out) {
    bool ok = CreateDirectoryW(to.c_str(), nullptr) != FALSE;
    ForEachEntry(from, [&](const std::wstring& name, bool is_folder) {
      if (name == left_out) return;
      const std::wstring source = from + L"\\" + name;
      const std::wstring target = to + L"\\" + name;
      if (is_folder) {
        ok = CopyTree(source, target, left_out) && ok;
      } else if (!CreateHardLinkW(target.c_str(), source.c_str(), nullptr)) {
        ok = CopyFileW(source.c_str(), target.c_str(), TRUE) && ok;
      }
    });
    return ok;
  }

  static void RemoveTree(const std::wstring& folder) {
    ForEachEntry(folder, [&](const std::wstring& name, bool is_folder) {
      const std::wstring path = folder + L"\\" + name;
      if (is_folder) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    });
    RemoveDirectoryW(folder.c_str());
  }

  std::wstring root_;
  bool ok_ = false;
};

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_TESTBED_COPY_H_
