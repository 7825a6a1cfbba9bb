// The entry point: everything the engine needs before the first window, then
// the window, the message loop and the exit code.
#include <windows.h>

#include <objbase.h>

#include <string>
#include <vector>

#include "base/owned_handles.h"
#include "embedding/project_paths.h"
#include "host/flutter_window.h"
#include "handover/instance_handover.h"
#include "host/message_loop.h"
#include "host/startup.h"
#include "share/share_step.h"

namespace orvat {
namespace {

constexpr wchar_t kBaseDirectory[] = L"data";
constexpr wchar_t kWindowTitle[] = L"Orvat";
constexpr LogicalPoint kWindowOrigin = {10, 10};
constexpr LogicalSize kWindowSize = {500, 600};

int RunApp() {
  // A console when there is one to attach to, or when a debugger runs us.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
    AttachDebugConsole();
  }

  // The UI thread is a single-threaded apartment before any window or
  // Windows Runtime object exists; left when this function returns.
  const ComApartment apartment(COINIT_APARTMENTTHREADED);

  flutter::ProjectPaths project(kBaseDirectory);
  std::vector<std::string> arguments = CommandLineArgumentsUtf8();
  AppendSharedPayload(StartupShareQueries(), arguments);
  // After the share is read, so a running window gets it whole; before the
  // window and the engine, so a start handed over costs neither.
  if (HandOverToRunningInstance(arguments)) {
    return EXIT_SUCCESS;
  }
  project.ReplaceEntryArguments(std::move(arguments));

  FlutterWindow window(project);
  if (!window.Open(kWindowTitle, kWindowOrigin, kWindowSize)) {
    return EXIT_FAILURE;
  }
  window.SetQuitWhenClosed(true);

  RunMessageLoop();
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace orvat

// Before this runs, static initialisation has already started the window frame
// controller (frame/src/frame_startup.cpp): it hooks window creation on this
// thread so that it can take over the window that Open creates.
int APIENTRY wWinMain(_In_ HINSTANCE, _In_opt_ HINSTANCE, _In_ wchar_t*, _In_ int) {
  return orvat::RunApp();
}
