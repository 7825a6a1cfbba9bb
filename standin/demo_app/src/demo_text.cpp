/*
 * Composes the page as one string, top to bottom: drag hint, arguments, share, window facts and
 * status. It keeps no state, so the same content gives the same text. Values of unknown length go
 * through WrapUtf8, which limits both the bytes in a line and the number of lines, and lists are
 * cut to a fixed count with the remainder given as a number. The kIndent before a line comes on
 * top of the byte limit.
 */
#include "demo_text.h"

#include <algorithm>

#include "share_reading.h"

namespace orvat::standin::demo {
namespace {

// WrapUtf8 reserves 3 bytes for this; a longer mark needs that number changed too.
constexpr char kEllipsis[] = "...";
constexpr char kIndent[] = "    ";

// In UTF-8 the bytes after a character's first have the form 10xxxxxx.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest prefix of `text` of at most `limit` bytes that ends on a
// character boundary.
size_t CutAtCharacter(std::string_view text, size_t limit) {
  if (limit >= text.size()) return text.size();
  size_t cut = limit;
  while (cut > 0 && IsContinuationByte(text[cut])) --cut;
  return cut;
}

void AppendWindowLines(const WindowFacts& facts, std::string& text) {
  // 96 DPI is 100 %; 144 gives 150. The division drops any fraction.
  const uint32_t percent = facts.dpi * 100 / 96;
  text += "Window: " + std::to_string(facts.window_width) + " x " +
          std::to_string(facts.window_height) + " px, view " + std::to_string(facts.view_width) +
          " x " + std::to_string(facts.view_height) + " px\n";
  text += "DPI: " + std::to_string(facts.dpi) + " (" + std::to_string(percent) + " %)\n";
}

// The shared text or link, then the files one per line.
void AppendShareLines(const ReceivedShare& share, std::string& text) {
  text += "Received a share:\n";
  if (share.content) {
    std::string flat = *share.content;
    // WrapUtf8 counts bytes and does not look for line breaks, so a newline left in would start an
    // unindented line of its own.
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    const char* label = LooksLikeLink(flat) ? "Link: " : "Text: ";
    // The 6 bytes taken off are the width of the label, or of the blanks that stand in for it on
    // later lines, so a content line has at most 64 bytes after the indent.
    const std::vector<std::string> lines = WrapUtf8(flat, kLineBytes - 6, kMaxContentLines);
    for (size_t i = 0; i < lines.size(); ++i) {
      text += kIndent + std::string(i == 0 ? label : "      ") + lines[i] + "\n";
    }
    // WrapUtf8 returns no lines for empty text, so the loop above wrote no label either.
    if (lines.empty()) text += kIndent + std::string(label) + "(empty)\n";
  }
  if (share.paths) {
    const std::vector<std::string>& paths = *share.paths;
    text += kIndent + std::string("Files (") + std::to_string(paths.size()) + "):\n";
    const size_t shown = std::min(paths.size(), kMaxFilesShown);
    for (size_t i = 0; i < shown; ++i) {
      // One line at most: a long path keeps its beginning and ends in "...".
      const std::vector<std::string> wrapped = WrapUtf8(paths[i], kLineBytes - 6, 1);
      text +=
          kIndent + std::string("  ") + (wrapped.empty() ? "(no path)" : wrapped.front()) + "\n";
    }
    if (paths.size() > shown) {
      text +=
          kIndent + std::string("  ... and ") + std::to_string(paths.size() - shown) + " more\n";
    }
  }
  if (!share.content && !share.paths) text += kIndent + std::string("nothing the app reads\n");
}

}  // namespace

// DemoPage::FollowWindow repaints on this answer, so a field added to WindowFacts must be compared
// here or its changes go unseen.
bool WindowFacts::operator==(const WindowFacts& other) const {
  return window_width == other.window_width && window_height == other.window_height &&
         view_width == other.view_width && view_height == other.view_height && dpi == other.dpi;
}

std::vector<std::string> WrapUtf8(std::string_view text, size_t line_bytes, size_t max_lines) {
  line_bytes = std::max<size_t>(line_bytes, 4);
  std::vector<std::string> lines;
  while (!text.empty() && lines.size() < max_lines) {
    const size_t cut = CutAtCharacter(text, line_bytes);
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  // Text is left over only when max_lines stopped the loop. With max_lines 0 there is no line to
  // mark, and the result is empty.
  if (!text.empty() && !lines.empty()) {
    std::string& last = lines.back();
    const std::string_view kept(last);
    // Shortened first so that the mark still fits. "hello world" at 10 bytes and 1 line is first
    // cut to "hello worl", then to "hello w", and ends as "hello w...", again 10 bytes. The
    // minimum of 4 above keeps the subtraction from going below 1.
    last = std::string(kept.substr(0, CutAtCharacter(kept, line_bytes - 3))) + kEllipsis;
  }
  return lines;
}

std::string ComposeDemoText(const DemoContent& content) {
  std::string text = std::string(kDemoName) + "  -  press here and drag to move the window\n\n";

  if (content.later_starts == 0) {
    text += "Entry arguments (" + std::to_string(content.arguments.size()) + "):\n";
  } else {
    text += "Later start " + std::to_string(content.later_starts) + " handed over its arguments (" +
            std::to_string(content.arguments.size()) + "):\n";
  }
  // Of 10 arguments, 8 are listed and the line after them says "... and 2 more".
  const size_t shown = std::min(content.arguments.size(), kMaxArgumentsShown);
  for (size_t i = 0; i < shown; ++i) {
    const std::vector<std::string> wrapped = WrapUtf8(content.arguments[i], kLineBytes, 1);
    text += kIndent + (wrapped.empty() ? std::string("(empty)") : wrapped.front()) + "\n";
  }
  if (content.arguments.size() > shown) {
    text += std::string(kIndent) + "... and " + std::to_string(content.arguments.size() - shown) +
            " more\n";
  }
  if (content.later_starts != 0) {
    const std::vector<std::string> wrapped = WrapUtf8(content.later_start_directory, kLineBytes, 1);
    text += "Its working directory:\n" + std::string(kIndent) +
            (wrapped.empty() ? std::string("(empty)") : wrapped.front()) + "\n";
  }
  text += "\n";

  // Parsed anew on each call; the content keeps only the raw payload. Three cases follow: a
  // payload that reads as a share, one that does not, and none at all.
  const std::optional<ReceivedShare> share =
      content.share_payload ? ReadSharePayload(*content.share_payload) : std::nullopt;
  if (share) {
    AppendShareLines(*share, text);
  } else if (content.share_payload) {
    // Not a payload document: shown as it came.
    const std::string& payload = *content.share_payload;
    text += "Share payload (" + std::to_string(payload.size()) + " bytes):\n";
    for (const std::string& line : WrapUtf8(payload, kLineBytes, kMaxPayloadLines)) {
      text += kIndent + line + "\n";
    }
  } else {
    text += "No share (the host passes one as --share <JSON>).\n";
  }
  text += "\n";

  // Empty until a paint has read the window; DemoPage::Paint fills it before composing.
  if (content.window) AppendWindowLines(*content.window, text);
  if (!content.status.empty()) text += "\n" + content.status + "\n";
  return text;
}

}  // namespace orvat::standin::demo
