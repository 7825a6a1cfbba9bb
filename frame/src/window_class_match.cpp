#include "window_class_match.h"

#include <cstdint>

namespace orvat {

namespace {

// Class atoms travel in the low word of the pointer (IS_INTRESOURCE).
bool IsClassAtom(const wchar_t* class_name) {
  return (reinterpret_cast<uintptr_t>(class_name) >> 16) == 0;
}

// Code unit by code unit, stopping at the first difference, terminator included.
bool SameClassName(const wchar_t* class_name, const wchar_t* expected) {
  for (;; ++class_name, ++expected) {
    if (*class_name != *expected) {
      return false;
    }
    if (*expected == L'\0') {
      return true;
    }
  }
}

}  // namespace

CapturedWindow ClassifyWindowClass(const wchar_t* class_name) {
  if (IsClassAtom(class_name)) {
    return CapturedWindow::kNone;
  }
  if (SameClassName(class_name, kMainWindowClassName)) {
    return CapturedWindow::kMainWindow;
  }
  if (SameClassName(class_name, kContentViewClassName)) {
    return CapturedWindow::kContentView;
  }
  return CapturedWindow::kNone;
}

}  // namespace orvat
