// Which of the two windows the controller takes over a new window is, judged
// by its class name.
#ifndef ORVAT_FRAME_WINDOW_CLASS_MATCH_H_
#define ORVAT_FRAME_WINDOW_CLASS_MATCH_H_

#include "base/window_names.h"

namespace orvat {

enum class CapturedWindow { kNone, kMainWindow, kContentView };

// Exact, case-sensitive UTF-16 match including the terminator. A class given
// as an atom (a value below 0x10000 in place of a pointer) matches nothing.
CapturedWindow ClassifyWindowClass(const wchar_t* class_name);

}  // namespace orvat

#endif  // ORVAT_FRAME_WINDOW_CLASS_MATCH_H_
