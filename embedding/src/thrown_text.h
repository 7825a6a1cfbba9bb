// What a caught exception says, for the wrapper's failure lines.
#ifndef ORVAT_EMBEDDING_THROWN_TEXT_H_
#define ORVAT_EMBEDDING_THROWN_TEXT_H_

#include <string>

namespace flutter {

// Returns `std::exception "<what()>"` for a standard exception, or says that
// it is none. Call only while an exception is being handled (in a catch).
std::string ThrownText();

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_THROWN_TEXT_H_
