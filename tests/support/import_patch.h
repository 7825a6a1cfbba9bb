// Points one import of a module at a function of the test's own while it
// lives, so a test can watch the real code path make a system call. Only
// calls through that module's import table are seen: a call through a
// pointer that GetProcAddress handed out is not, which is why the lookup
// itself can be watched as well (patch GetProcAddress of kernel32).
#ifndef ORVAT_TESTS_SUPPORT_IMPORT_PATCH_H_
#define ORVAT_TESTS_SUPPORT_IMPORT_PATCH_H_

#include <windows.h>

#include <vector>

namespace orvat::test {

class ImportPatch {
 public:
  // `library` as the module's import table names it, in any case
  // ("dwmapi.dll"); `function` by name.
  ImportPatch(HMODULE module, const char* library, const char* function, void* replacement);
  ~ImportPatch();
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  // False when the module does not import the function: nothing was patched.
  bool active() const { return !slots_.empty(); }
  // What the import pointed at before, to pass calls on.
  void* original() const { return original_; }

 private:
  std::vector<void**> slots_;
  void* original_ = nullptr;
};

// The original as the function type the caller names.
template <typename Function>
Function OriginalOf(const ImportPatch& patch) {
  return reinterpret_cast<Function>(patch.original());
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_IMPORT_PATCH_H_
