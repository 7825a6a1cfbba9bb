// Helper of share_read_waits_e2e.py, one job per run:
//   share_wait_helper read <stand-in dll> serve|hold|mta <ms>
//     starts the scenario's text read (ORVAT_SHARE_SCENARIO) through the
//     stand-in and waits up to <ms> for it: in a single-threaded apartment,
//     serving it meanwhile (serve: CoWaitForMultipleHandles), or in the
//     multi-threaded apartment (mta: WaitForSingleObject); prints
//     "completed thread=caller|other" or "still running". hold: in a
//     single-threaded apartment, first waits without serving until a message
//     is posted to the thread (the call into the apartment, for a read from
//     another process) or the handler is called, prints "held" when the
//     handler has not been called by then, and then serves as serve does.
//   share_wait_helper census <process id>
//     prints "windows <classes of that process's top-level windows>|none"
//   share_wait_helper end <process id> <exit code>
//     ends that process with the code, and prints "ended"
#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform_abi.h"
#include "standin_text_read.h"

namespace orvat::test {

namespace {

using namespace orvat::standin::share;
using text_read::GetFactory;
using text_read::StartTextRead;

// Agile, as the host's is: it may be called on whatever thread finishes.
class SignallingHandler final : public ICompletedHandler<HSTRING> {
 public:
  SignallingHandler() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
    if (IsEqualGUID(iid, kHandlerOfString) || IsEqualGUID(iid, kIUnknown) ||
        IsEqualGUID(iid, kIAgileObject)) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 2; }
  ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }
  HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<HSTRING>*, INT32) noexcept override {
    thread_ = GetCurrentThreadId();
    SetEvent(event_);
    return S_OK;
  }
  HANDLE event() const { return event_; }
  DWORD thread() const { return thread_; }

 private:
  const HANDLE event_;
  volatile DWORD thread_ = 0;
};

enum class Waiter { kServe, kHold, kMta };

int Read(const char* standin_path, Waiter waiter, DWORD limit_ms) {
  CoInitializeEx(nullptr,
                 waiter == Waiter::kMta ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED);
  const HMODULE standin = LoadLibraryA(standin_path);
  if (standin == nullptr) return 3;
  const auto get = reinterpret_cast<GetFactory>(
      reinterpret_cast<void*>(GetProcAddress(standin, "DllGetActivationFactory")));
  SignallingHandler handler;
  StartTextRead(get)->put_Completed(&handler);
  HANDLE completion = handler.event();
  bool completed = false;
  if (waiter == Waiter::kHold) {
    // Wakes for a posted message without removing or dispatching it.
    MsgWaitForMultipleObjects(1, &completion, FALSE, INFINITE, QS_POSTMESSAGE);
    if (WaitForSingleObject(completion, 0) != WAIT_OBJECT_0) std::printf("held, then ");
  }
  if (waiter != Waiter::kMta) {
    DWORD index = 0;
    completed = CoWaitForMultipleHandles(COWAIT_DISPATCH_CALLS, limit_ms, 1, &completion,
                                         &index) == S_OK;
  } else {
    completed = WaitForSingleObject(completion, limit_ms) == WAIT_OBJECT_0;
  }
  if (completed) {
    std::printf("completed thread=%s\n",
                handler.thread() == GetCurrentThreadId() ? "caller" : "other");
  } else {
    std::printf("still running\n");
  }
  std::fflush(stdout);
  // The read may still run: end without unloading anything under it.
  TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}

struct Census {
  DWORD process;
  std::string classes;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM context) {
  auto* census = reinterpret_cast<Census*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != census->process) return TRUE;
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  census->classes += (census->classes.empty() ? "" : ",") + std::string(name);
  return TRUE;
}

}  // namespace

}  // namespace orvat::test

int main(int argc, char** argv) {
  using namespace orvat::test;
  if (argc == 5 && std::strcmp(argv[1], "read") == 0) {
    const Waiter waiter = std::strcmp(argv[3], "hold") == 0  ? Waiter::kHold
                          : std::strcmp(argv[3], "mta") == 0 ? Waiter::kMta
                                                             : Waiter::kServe;
    return Read(argv[2], waiter, static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)));
  }
  if (argc == 3 && std::strcmp(argv[1], "census") == 0) {
    Census census{static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)), ""};
    EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&census));
    std::printf("windows %s\n", census.classes.empty() ? "none" : census.classes.c_str());
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "end") == 0) {
    const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE,
                                       static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    if (process == nullptr || !TerminateProcess(process, std::strtoul(argv[3], nullptr, 10))) {
      std::printf("not ended: error %lu\n", GetLastError());
      return 1;
    }
    CloseHandle(process);
    std::printf("ended\n");
    return 0;
  }
  return 2;
}
