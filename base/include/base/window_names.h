// Names that more than one layer must spell alike: the classes of the two
// windows the frame controller recognises as they are created.
#ifndef ORVAT_BASE_WINDOW_NAMES_H_
#define ORVAT_BASE_WINDOW_NAMES_H_

namespace orvat {

// The host's top-level window.
inline constexpr wchar_t kMainWindowClassName[] = L"FLUTTER_RUNNER_WIN32_WINDOW";
// The engine's view, created by the embedding.
inline constexpr wchar_t kContentViewClassName[] = L"FLUTTERVIEW";

}  // namespace orvat

#endif  // ORVAT_BASE_WINDOW_NAMES_H_
