// The program's one UTF-16 to UTF-8 conversion.
#ifndef ORVAT_BASE_UTF8_H_
#define ORVAT_BASE_UTF8_H_

#include <string>

namespace orvat {

// Strict: text that is not valid UTF-16 (an unpaired surrogate, say) gives an
// empty string rather than a guess; null gives an empty string too.
std::string ToUtf8(const wchar_t* text);

}  // namespace orvat

#endif  // ORVAT_BASE_UTF8_H_
