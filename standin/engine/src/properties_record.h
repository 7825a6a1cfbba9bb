// The engine's properties exactly as the embedding handed them over, before
// the engine resolves or defaults anything: what tests read to see what the
// host really passed.
#ifndef ORVAT_STANDIN_ENGINE_PROPERTIES_RECORD_H_
#define ORVAT_STANDIN_ENGINE_PROPERTIES_RECORD_H_

#include <string>
#include <vector>

#include "embedding/flutter_desktop_api.h"

namespace orvat::standin::engine {

// One "<field> <value>" entry per field, in the record's order. Strings are
// quoted as given (paths in UTF-8), a null string is `null`; the argument
// vector is `null` or its first argc entries in hex between brackets
// ("[6869 ]" for "hi" and "", `null` for a null entry); numbers are decimal.
std::vector<std::string> RecordOfProperties(const FlutterDesktopEngineProperties& properties);

}  // namespace orvat::standin::engine

#endif  // ORVAT_STANDIN_ENGINE_PROPERTIES_RECORD_H_
