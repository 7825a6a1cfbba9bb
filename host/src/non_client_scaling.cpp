/*
 * Says whether a window must ask for frame scaling: per-monitor v2 has it already, unaware and
 * system-aware windows keep one DPI.
 */
#include "host/non_client_scaling.h"

namespace orvat {

bool AsksForNonClientScaling(WindowDpiAwareness awareness) {
  switch (awareness) {
    case WindowDpiAwareness::kPerMonitor:
    case WindowDpiAwareness::kUnknown:
      return true;
    case WindowDpiAwareness::kUnaware:
    case WindowDpiAwareness::kSystemAware:
    case WindowDpiAwareness::kPerMonitorV2:
      return false;
  }
  return true;
}

}  // namespace orvat
