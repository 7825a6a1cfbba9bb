// A host whose top-level window is not of the runner's class, so the frame
// controller captures the engine's view but never a main window. It makes the
// engine and its view, registers every plugin, adopts the view and runs until
// its window is closed. Its arguments reach the app, as orvat.exe's do.
// Exit code 0 after a close, 1 without a view.
#include <windows.h>

#include <memory>

#include "embedding/flutter_view_controller.h"
#include "embedding/project_paths.h"
#include "host/startup.h"
#include "plugins/register_all_plugins.h"

namespace orvat::test {

namespace {

constexpr wchar_t kPlainWindowClass[] = L"ORVAT_TEST_PLAIN_HOST";
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 300;

std::unique_ptr<flutter::FlutterViewController> g_controller;

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_DESTROY) {
    // The engine goes before the window takes its child, the view, with it.
    g_controller.reset();
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

}  // namespace orvat::test

int main() {
  using namespace orvat::test;
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = PlainWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kPlainWindowClass;
  RegisterClassW(&window_class);
  const HWND window =
      CreateWindowExW(0, kPlainWindowClass, L"plain host", WS_OVERLAPPEDWINDOW, 0, 0, kClientWidth,
                      kClientHeight, nullptr, nullptr, window_class.hInstance, nullptr);
  if (window == nullptr) return 1;

  // The app reads its instructions from the entry arguments, as in orvat.exe.
  flutter::ProjectPaths project(L"data");
  project.ReplaceEntryArguments(orvat::CommandLineArgumentsUtf8());
  g_controller =
      std::make_unique<flutter::FlutterViewController>(kClientWidth, kClientHeight, project);
  if (g_controller->view() == nullptr) return 1;
  orvat::RegisterAllPlugins(g_controller->engine());
  SetParent(g_controller->view()->GetNativeWindow(), window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
