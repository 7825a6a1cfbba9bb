/*
 * Renders each property as a line of text through helpers that keep null apart from empty: a null
 * pointer becomes a bare word, an empty string a pair of quotes. Entrypoint arguments go through
 * hex instead, so a space inside one cannot be taken for the separator between two.
 */
#include "properties_record.h"

#include <windows.h>

#include <cstring>

#include "text_record.h"

namespace orvat::standin::engine {
namespace {

std::string Quoted(const char* utf8) {
  return utf8 != nullptr ? "\"" + std::string(utf8) + "\"" : "null";
}

std::string Quoted(const wchar_t* text) {
  if (text == nullptr) return "null";
  const int length = static_cast<int>(std::wcslen(text));
  // A UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair takes four for its two units),
  // so one call is enough and the resize trims the rest. For empty text the call returns 0, which
  // leaves the string empty.
  std::string utf8(static_cast<size_t>(length) * 3, '\0');
  utf8.resize(static_cast<size_t>(WideCharToMultiByte(
      CP_UTF8, 0, text, length, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
  return "\"" + utf8 + "\"";
}

std::string ArgumentVector(const char* const* argv, int argc) {
  if (argv == nullptr) return "null";
  std::string entries = "[";
  for (int i = 0; i < argc; ++i) {
    if (i > 0) entries += ' ';
    const char* argument = argv[i];
    entries += argument != nullptr
                   ? HexOfBytes(std::vector<uint8_t>(argument, argument + std::strlen(argument)))
                   : "null";
  }
  return entries + "]";
}

}  // namespace

std::vector<std::string> RecordOfProperties(const FlutterDesktopEngineProperties& properties) {
  return {
      "assets_path " + Quoted(properties.assets_path),
      "icu_data_path " + Quoted(properties.icu_data_path),
      "aot_library_path " + Quoted(properties.aot_library_path),
      "dart_entrypoint " + Quoted(properties.dart_entrypoint),
      "dart_entrypoint_argc " + std::to_string(properties.dart_entrypoint_argc),
      "dart_entrypoint_argv " +
          ArgumentVector(properties.dart_entrypoint_argv, properties.dart_entrypoint_argc),
      "gpu_preference " + std::to_string(properties.gpu_preference),
      "ui_thread_policy " + std::to_string(properties.ui_thread_policy),
  };
}

}  // namespace orvat::standin::engine
