// The window frame's light or dark look, as the user chose it for apps.
#ifndef ORVAT_HOST_SYSTEM_THEME_H_
#define ORVAT_HOST_SYSTEM_THEME_H_

#include <windows.h>

#include <cstdint>
#include <optional>

namespace orvat {

// Reads "AppsUseLightTheme" of the current user; nothing when it can't.
std::optional<uint32_t> ReadAppsUseLightTheme();

// Sets a window attribute; DwmSetWindowAttribute, unless a test looks on.
using WindowAttributeSetter = HRESULT(WINAPI*)(HWND hwnd, DWORD attribute, const void* value,
                                               DWORD size);

// Gives the window's frame the dark or light look the user chose for apps.
void ApplySystemTheme(HWND hwnd, WindowAttributeSetter set_attribute = nullptr);

}  // namespace orvat

#endif  // ORVAT_HOST_SYSTEM_THEME_H_
