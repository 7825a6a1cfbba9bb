// What the demo paints: its name, the entry arguments, the share payload and
// the window's size and DPI, as the UTF-8 lines the view draws.
#ifndef ORVAT_DEMO_APP_DEMO_TEXT_H_
#define ORVAT_DEMO_APP_DEMO_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvat::standin::demo {

inline constexpr char kDemoName[] = "Orvat demo";
// The view draws without wrapping, so long values are broken up here.
inline constexpr size_t kLineBytes = 64;
inline constexpr size_t kMaxPayloadLines = 6;
inline constexpr size_t kMaxArgumentsShown = 8;
inline constexpr size_t kMaxContentLines = 3;
inline constexpr size_t kMaxFilesShown = 6;

struct WindowFacts {
  int32_t window_width = 0;  // the whole window, physical pixels
  int32_t window_height = 0;
  int32_t view_width = 0;  // the engine's view, physical pixels
  int32_t view_height = 0;
  uint32_t dpi = 96;
  bool operator==(const WindowFacts& other) const;
  bool operator!=(const WindowFacts& other) const { return !(*this == other); }
};

struct DemoContent {
  std::vector<std::string> arguments;
  std::optional<std::string> share_payload;
  std::optional<WindowFacts> window;
  std::string status;  // the last thing that happened, shown at the bottom
  // How many later starts handed their arguments over; from the first on,
  // the arguments and share are the latest one's.
  size_t later_starts = 0;
  std::string later_start_directory;  // the latest later start's
};

std::string ComposeDemoText(const DemoContent& content);

// Splits `text` into lines of at most `line_bytes` bytes, never inside a UTF-8
// character; past `max_lines` the last line ends with "..." and the rest is
// left out. A line_bytes below 4 is taken as 4, so every character fits.
std::vector<std::string> WrapUtf8(std::string_view text, size_t line_bytes, size_t max_lines);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_DEMO_TEXT_H_
