/*
 * Formats records as text, keeps a bounded queue of recent entries, and converts or copies bytes
 * for callers. Full records and recent entries share one formatter, so both read alike.
 */
#include "text_record.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace orvat::standin::engine {
namespace {

template <typename Entries>
std::string Lines(const Entries& entries) {
  std::string text;
  for (const std::string& entry : entries) {
    text += entry;
    text += '\n';
  }
  return text;
}

}  // namespace

std::string FormatRecord(const std::vector<std::string>& entries) { return Lines(entries); }

void RecentEntries::Add(std::string entry) {
  // With no capacity, the next line would otherwise pop from an empty deque.
  if (capacity_ == 0) return;
  if (entries_.size() == capacity_) entries_.pop_front();
  entries_.push_back(std::move(entry));
}

std::string RecentEntries::Text() const { return Lines(entries_); }

std::string HexOfBytes(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

size_t CopyToCallerBuffer(const std::string& text, char* buffer, size_t capacity) {
  if (buffer == nullptr || capacity == 0) return text.size();
  const size_t copied = std::min(text.size(), capacity);
  std::memcpy(buffer, text.data(), copied);
  // "abc" fills a capacity of 3 with no NUL, while a capacity of 4 gets one; the return value is 3
  // both times.
  if (copied < capacity) buffer[copied] = '\0';
  return text.size();
}

}  // namespace orvat::standin::engine
