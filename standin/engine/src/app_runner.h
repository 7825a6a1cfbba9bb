// Loads the app library, runs its entry on a thread of its own and stops it.
#ifndef ORVAT_STANDIN_ENGINE_APP_RUNNER_H_
#define ORVAT_STANDIN_ENGINE_APP_RUNNER_H_

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app_link.h"
#include "win_handles.h"

namespace orvat::standin::engine {

// How long stopping waits for the app's entry to return after shutdown: for
// good, unless ORVAT_ENGINE_STANDIN_APP_STOP_MS names a limit in
// milliseconds (for a test of an app that does not return). A hung app then
// hangs the host's close, and the test's own clock tells.
DWORD AppStopLimitMs();

struct AppSession;

class AppRunner {
 public:
  // Null when the library cannot be loaded or lacks the entry.
  static std::unique_ptr<AppRunner> Load(const std::wstring& library_path,
                                         std::shared_ptr<AppLink> link,
                                         std::vector<std::string> arguments);
  ~AppRunner();
  AppRunner(const AppRunner&) = delete;
  AppRunner& operator=(const AppRunner&) = delete;

  // Creates the app's thread, which waits for Start before it calls the
  // entry. Starting a thread is slow where every loaded library hears of it
  // (DLL_THREAD_ATTACH), so the engine does it before making its windows,
  // and the thread is ready by the time the view exists.
  bool Prepare();
  // Lets the prepared thread call the entry. A runner destroyed before this
  // lets its thread end without calling it.
  bool Start();

  // After link->BeginShutdown(): waits up to `timeout_ms` for the entry to
  // return, answering messages other threads send to this thread's windows
  // meanwhile, so an app that calls SendMessage on its way out is not left
  // hanging. True when it returned; otherwise the app keeps its library and
  // link and is left running.
  bool Stop(DWORD timeout_ms);

 private:
  explicit AppRunner(std::shared_ptr<AppSession> session);

  std::shared_ptr<AppSession> session_;
  UniqueHandle thread_;
  bool started_ = false;
};

}  // namespace orvat::standin::engine

#endif  // ORVAT_STANDIN_ENGINE_APP_RUNNER_H_
