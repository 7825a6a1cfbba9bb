#include "text_record.h"

#include <algorithm>
#include <cstring>

namespace orvat::standin {

std::string FormatRecord(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) {
    text += entry;
    text += '\n';
  }
  return text;
}

size_t CopyToCallerBuffer(const std::string& text, char* buffer, size_t capacity) {
  if (buffer == nullptr || capacity == 0) return text.size();
  const size_t copied = std::min(text.size(), capacity);
  std::memcpy(buffer, text.data(), copied);
  if (copied < capacity) buffer[copied] = '\0';
  return text.size();
}

}  // namespace orvat::standin
