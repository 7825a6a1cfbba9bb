// A later start hands over only to a window that marked itself as taking
// later starts, and only once that window's engine took the list for its
// app. Two later
// starts at once cannot hand over to each other, since neither has a window
// while it looks; each either finds a listening window or starts on its own.
#include "handover/instance_handover.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <optional>

#include "base/owned_handles.h"
#include "base/system_error.h"
#include "base/utf8.h"
#include "base/window_names.h"
#include "handover/handover_message.h"
#include "handover/handover_protocol.h"
#include "handover_section.h"
#include "install_identity.h"

namespace orvat {

namespace {

using Clock = std::chrono::steady_clock;

bool IsMainWindowClass(HWND window) {
  // One more than the name, so a longer class name cannot match.
  wchar_t name[std::size(kMainWindowClassName) + 1] = {};
  const int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return length == static_cast<int>(std::size(kMainWindowClassName)) - 1 &&
         CompareStringOrdinal(name, length, kMainWindowClassName, length, FALSE) == CSTR_EQUAL;
}

struct Candidate {
  HWND window;
  DWORD process_id;
};

struct Search {
  DWORD own_process_id;
  std::vector<Candidate> found;
};

// Every start looks, and nearly always finds no marked window at all: the
// executable paths are only read for the windows that are marked.
BOOL CALLBACK CollectMarkedWindow(HWND window, LPARAM context) noexcept {
  auto& search = *reinterpret_cast<Search*>(context);
  if (!IsMainWindowClass(window) || GetPropW(window, kListeningProperty) == nullptr) return TRUE;
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == 0 || process_id == search.own_process_id) return TRUE;
  try {
    search.found.push_back({window, process_id});
  } catch (...) {
    return FALSE;  // out of memory: the windows found so far are tried
  }
  return TRUE;
}

// The listening main windows of this install on this desktop (and so in this
// session), topmost first.
std::vector<Candidate> ListeningWindows() {
  Search search{GetCurrentProcessId(), {}};
  EnumWindows(CollectMarkedWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found.empty()) return {};
  std::vector<Candidate> same_install;
  for (const Candidate& candidate : search.found) {
    const UniqueHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, candidate.process_id));
    if (process == nullptr) {
      ReportSystemFailure("OpenProcess", GetLastError());
      continue;
    }
    if (RunsThisInstall(process.get())) same_install.push_back(candidate);
  }
  return same_install;
}

// Waits at most `timeout_ms` for the window's answer. This thread has no
// window yet, but it still answers what others send it while it waits
// (no SMTO_BLOCK); a hung window or one whose thread ends gives up at once.
bool SendHandover(const Candidate& candidate, const HandoverNotice& notice, UINT timeout_ms) {
  // The running window may only come to the front if this start, which the
  // user just made and which holds the foreground right, lets it.
  AllowSetForegroundWindow(candidate.process_id);
  COPYDATASTRUCT data = {};
  data.dwData = kHandoverCopyDataTag;
  data.cbData = sizeof(notice);
  data.lpData = const_cast<HandoverNotice*>(&notice);
  DWORD_PTR answer = 0;
  const LRESULT sent =
      SendMessageTimeoutW(candidate.window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                          SMTO_NORMAL | SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, timeout_ms, &answer);
  return sent != 0 && static_cast<LRESULT>(answer) == kHandoverAccepted;
}

// The claim for this start, once no window is to take the list any more:
// true when a window took it first. A window still handing it to its engine
// decides within that one call, and this start waits for it, answering
// what is sent to its thread meanwhile; should every window it tried be gone
// without deciding, their processes ended with the list, and this start
// keeps it. A window hung inside that call keeps it waiting until it
// decides or goes.
bool WindowTookIt(const MappedSection& left, const std::vector<HWND>& tried) {
  for (;;) {
    const LONG was = left.SwapClaim(kClaimOpen, kClaimTakenBySender);
    if (was == kClaimOpen || was == kClaimTakenBySender) return false;
    if (was == kClaimTakenByWindow) return true;
    bool anyone_left = false;
    for (HWND window : tried) anyone_left |= IsWindow(window) != FALSE;
    if (!anyone_left && left.SwapClaim(kClaimPassing, kClaimTakenBySender) == kClaimPassing) {
      return false;
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_SENDMESSAGE, 0);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

// This process's working directory, a full path as the system keeps it, in
// UTF-8; empty when it cannot be read or is not valid UTF-16.
std::string WorkingDirectory() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) {
    ReportSystemFailure("GetCurrentDirectoryW", GetLastError());
    return std::string();
  }
  std::wstring directory(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, directory.data());
  if (length == 0 || length >= needed) {
    ReportSystemFailure("GetCurrentDirectoryW", GetLastError());
    return std::string();
  }
  directory.resize(length);
  return ToUtf8(directory.c_str());
}

}  // namespace

bool HandOverToRunningInstance(const std::vector<std::string>& arguments) {
  const std::vector<Candidate> candidates = ListeningWindows();
  if (candidates.empty()) return false;
  const std::optional<std::vector<uint8_t>> message =
      EncodeHandover({GetCurrentProcessId(), WorkingDirectory(), arguments});
  if (!message) return false;
  std::optional<MappedSection> left = LeaveHandoverMessage(message->data(), message->size());
  if (!left) return false;
  const HandoverNotice notice = {GetCurrentProcessId(), 0,
                                 reinterpret_cast<uintptr_t>(left->section.get())};
  std::vector<HWND> tried;
  // One bound for the whole look, however many windows are tried.
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(kHandoverAnswerTimeoutMs);
  for (const Candidate& candidate : candidates) {
    const auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (remaining <= 0) break;
    tried.push_back(candidate.window);
    if (SendHandover(candidate, notice, static_cast<UINT>(remaining))) return true;
    // No answer, or a refusal: a window still holding the notice may take
    // it later. Taking the claim first stops it; finding it taken means a
    // window took the list after this start stopped waiting.
    if (WindowTookIt(*left, tried)) return true;
    left->SwapClaim(kClaimTakenBySender, kClaimOpen);
  }
  if (WindowTookIt(*left, tried)) return true;
  // The claim stays taken, and the section stays until this process ends,
  // so that a window which comes to the notice late finds it taken, and the
  // handle value it names names nothing else.
  left->section.release();
  return false;
}

}  // namespace orvat
