// What makes the bare window program the floor: the same load-time imports as
// orvat.exe. The system libraries through one function each, and as many
// libraries of its own as orvat.exe imports of the engine and plugins. They
// are only referenced, never called: what is measured is loading them.
#include <windows.h>

#include <commctrl.h>
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include "floor_libraries.h"

#define ORVAT_BENCH_FLOOR_DECLARE(number) \
  extern "C" __declspec(dllimport) int OrvatBenchFloor##number();
ORVAT_BENCH_FLOOR_LIBRARIES(ORVAT_BENCH_FLOOR_DECLARE)

#define ORVAT_BENCH_FLOOR_REFERENCE(number) reinterpret_cast<const void*>(&OrvatBenchFloor##number),

// External, so neither the compiler nor the linker drops it.
extern const void* const kOrvatBenchFloorImports[] = {
    reinterpret_cast<const void*>(&RegGetValueW),           // advapi32
    reinterpret_cast<const void*>(&SetWindowSubclass),      // comctl32
    reinterpret_cast<const void*>(&DwmSetWindowAttribute),  // dwmapi
    reinterpret_cast<const void*>(&CoInitializeEx),         // ole32
    reinterpret_cast<const void*>(&CommandLineToArgvW),     // shell32
    ORVAT_BENCH_FLOOR_LIBRARIES(ORVAT_BENCH_FLOOR_REFERENCE)};
