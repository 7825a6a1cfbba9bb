/*
 * Rethrows the exception being handled to sort it by type; with none in flight, the bare throw
 * ends in std::terminate.
 */
#include "thrown_text.h"

#include <exception>

namespace flutter {

std::string ThrownText() {
  try {
    throw;
  } catch (const std::exception& error) {
    return std::string("std::exception \"") + error.what() + "\"";
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

}  // namespace flutter
