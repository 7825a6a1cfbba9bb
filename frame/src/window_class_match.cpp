#include "window_class_match.h"

#include <cstdint>

namespace orvat {

namespace {

// Class atoms travel in the low word of the pointer (IS_INTRESOURCE).
bool IsClassAtom(const wchar_t* className) {
  return (reinterpret_cast<uintptr_t>(className) >> 16) == 0;
}

// Code unit by code unit, stopping at the first difference, terminator included.
bool SameClassName(const wchar_t* className, const wchar_t* expected) {
  for (;; ++className, ++expected) {
    if (*className != *expected) {
      return false;
    }
    if (*expected == L'\0') {
      return true;
    }
  }
}

}  // namespace

CapturedWindow ClassifyWindowClass(const wchar_t* className) {
  if (IsClassAtom(className)) {
    return CapturedWindow::kNone;
  }
  if (SameClassName(className, kMainWindowClassName)) {
    return CapturedWindow::kMainWindow;
  }
  if (SameClassName(className, kContentViewClassName)) {
    return CapturedWindow::kContentView;
  }
  return CapturedWindow::kNone;
}

}  // namespace orvat
