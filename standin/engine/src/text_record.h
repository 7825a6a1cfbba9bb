// The engine's records as the app reads them through `query`.
#ifndef ORVAT_STANDIN_ENGINE_TEXT_RECORD_H_
#define ORVAT_STANDIN_ENGINE_TEXT_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace orvat::standin::engine {

// One entry per line, each ended by '\n'; no entries gives "".
std::string FormatRecord(const std::vector<std::string>& entries);

// The latest entries of a record that grows with every message, oldest
// first: a long run keeps `capacity` of them, not one per message.
class RecentEntries {
 public:
  explicit RecentEntries(size_t capacity) : capacity_(capacity) {}
  void Add(std::string entry);
  // FormatRecord of the entries kept.
  std::string Text() const;

 private:
  size_t capacity_;
  std::deque<std::string> entries_;
};

// Lower-case hex, two digits a byte.
std::string HexOfBytes(const std::vector<uint8_t>& bytes);

// Copies `text` into a caller's buffer of `capacity` bytes: as much as fits,
// plus a terminating NUL when there is room for it. Returns text.size() so the
// caller can tell truncation and size a second call. `buffer` may be null
// when `capacity` is 0.
size_t CopyToCallerBuffer(const std::string& text, char* buffer, size_t capacity);

}  // namespace orvat::standin::engine

#endif  // ORVAT_STANDIN_ENGINE_TEXT_RECORD_H_
