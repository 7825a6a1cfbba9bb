/*
 * Reads a share payload as one JSON object in a single forward pass, and tells links from plain
 * text. ReadSharePayload drives a Reader and passes it to ReadAttachments and ReadAttachment for
 * the nested list, so they all advance one shared position. A failed read can leave that position
 * partway through a value, so a failure at any level gives up the whole payload. Members with
 * other names are stepped over by SkipValue.
 */
#include "share_reading.h"

#include <cctype>
#include <cstdint>

namespace orvat::standin::demo {
namespace {

// A small JSON reader: enough to take the payload document apart and to step
// over anything else a later host might add.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool AtEnd() {
    SkipSpace();
    return position_ == text_.size();
  }

  // On a mismatch only white space is consumed, so the caller can try another character next.
  bool Take(char expected) {
    SkipSpace();
    if (position_ < text_.size() && text_[position_] == expected) {
      ++position_;
      return true;
    }
    return false;
  }

  bool Peek(char expected) {
    SkipSpace();
    return position_ < text_.size() && text_[position_] == expected;
  }

  bool String(std::string& out) {
    out.clear();
    if (!Take('"')) return false;
    while (position_ < text_.size()) {
      const char c = text_[position_++];
      if (c == '"') return true;
      // JSON wants control characters escaped. The cast keeps UTF-8 bytes from 0x80 up from
      // comparing as negative where char is signed.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (position_ >= text_.size()) return false;
      const char escaped = text_[position_++];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          out += escaped;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t unit = 0;
          if (!Hex4(unit)) return false;
          // A surrogate pair makes one character; a lone surrogate cannot be
          // UTF-8 and shows as U+FFFD.
          if (unit >= 0xD800 && unit <= 0xDBFF && text_.substr(position_, 2) == "\\u") {
            const size_t before = position_;
            position_ += 2;
            uint32_t low = 0;
            if (Hex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
              unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            } else {
              position_ = before;
            }
          }
          if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
          AppendUtf8(unit, out);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  // Steps over one value of any kind.
  bool SkipValue(int depth = 0) {
    // Bounds the recursion, so deeply nested input fails instead of using up the stack.
    if (depth > 64) return false;
    SkipSpace();
    if (position_ >= text_.size()) return false;
    std::string ignored;
    const char c = text_[position_];
    if (c == '"') return String(ignored);
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++position_;
      // Empty containers end here because the loop below needs at least one item; that also makes
      // a trailing comma fail.
      if (Take(close)) return true;
      do {
        if (c == '{' && !(String(ignored) && Take(':'))) return false;
        if (!SkipValue(depth + 1)) return false;
      } while (Take(','));
      return Take(close);
    }
    // Numbers, true, false and null are skipped as a run of characters without checking their
    // form. At least one is required, so a stray comma or bracket fails.
    const size_t start = position_;
    while (position_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[position_])) || text_[position_] == '-' ||
            text_[position_] == '+' || text_[position_] == '.')) {
      ++position_;
    }
    return position_ > start;
  }

 private:
  void SkipSpace() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t' ||
                                        text_[position_] == '\n' || text_[position_] == '\r')) {
      ++position_;
    }
  }

  // Takes exactly four hex digits. A bad digit leaves the position behind it, which is why String
  // saves its place before trying a second escape.
  bool Hex4(uint32_t& unit) {
    if (position_ + 4 > text_.size()) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[position_++];
      unit <<= 4;
      if (c >= '0' && c <= '9')
        unit |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        unit |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        unit |= static_cast<uint32_t>(c - 'A' + 10);
      else
        return false;
    }
    return true;
  }

  // Splits the code into six-bit groups behind a lead byte: 0xE9 becomes 0xC3 0xA9.
  static void AppendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // A view, so the text must outlive the Reader.
  std::string_view text_;
  size_t position_ = 0;
};

// One attachment: its "path"; other members are stepped over.
bool ReadAttachment(Reader& reader, std::string& path) {
  if (!reader.Take('{')) return false;
  // An attachment without a path is accepted and leaves `path` empty; it still adds an entry to
  // the list.
  if (reader.Take('}')) return true;
  std::string key;
  do {
    if (!reader.String(key) || !reader.Take(':')) return false;
    if (key == "path") {
      if (!reader.String(path)) return false;
    } else if (!reader.SkipValue()) {
      return false;
    }
  } while (reader.Take(','));
  return reader.Take('}');
}

bool ReadAttachments(Reader& reader, std::vector<std::string>& paths) {
  if (!reader.Take('[')) return false;
  if (reader.Take(']')) return true;
  do {
    std::string path;
    if (!ReadAttachment(reader, path)) return false;
    paths.push_back(std::move(path));
  } while (reader.Take(','));
  return reader.Take(']');
}

}  // namespace

// `{}` gives a share with neither field set. A known member of the wrong type rejects the payload,
// and a repeated one replaces the earlier value.
std::optional<ReceivedShare> ReadSharePayload(std::string_view payload) {
  Reader reader(payload);
  ReceivedShare share;
  if (!reader.Take('{')) return std::nullopt;
  if (!reader.Peek('}')) {
    std::string key;
    do {
      if (!reader.String(key) || !reader.Take(':')) return std::nullopt;
      if (key == "content") {
        std::string content;
        if (!reader.String(content)) return std::nullopt;
        share.content = std::move(content);
      } else if (key == "attachments") {
        std::vector<std::string> paths;
        if (!ReadAttachments(reader, paths)) return std::nullopt;
        share.paths = std::move(paths);
      } else if (!reader.SkipValue()) {
        return std::nullopt;
      }
    } while (reader.Take(','));
  }
  // Anything but white space after the closing brace rejects the payload.
  if (!reader.Take('}') || !reader.AtEnd()) return std::nullopt;
  return share;
}

bool LooksLikeLink(std::string_view content) {
  // Needs its own test because such links have no "://".
  if (content.rfind("mailto:", 0) == 0) return true;
  const size_t scheme_end = content.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return false;
  for (size_t i = 0; i < scheme_end; ++i) {
    // std::isalnum is undefined for negative values other than EOF, so the character is made
    // unsigned first.
    const unsigned char c = static_cast<unsigned char>(content[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace orvat::standin::demo
