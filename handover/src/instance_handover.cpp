// A later start hands over only to a window that marked itself as taking
// later starts, and only once that window's app holds the list: a window
// answers kHandoverAccepted after it has passed the list on. Two later starts
// at once cannot hand over to each other, since neither has a window while it
// looks; each either finds a listening window or starts on its own.
#include "handover/instance_handover.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>

#include "base/owned_handles.h"
#include "base/window_names.h"
#include "handover/handover_message.h"
#include "handover/handover_protocol.h"

namespace orvat {

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for any path Windows hands out (the long-path limit).
constexpr DWORD kImagePathCapacity = 32768;

std::wstring ImagePathOf(HANDLE process) {
  std::wstring path(kImagePathCapacity, L'\0');
  DWORD length = kImagePathCapacity;
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &length)) return std::wstring();
  path.resize(length);
  return path;
}

std::wstring ImagePathOfProcess(DWORD process_id) {
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (process == nullptr) return std::wstring();
  return ImagePathOf(process.get());
}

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
  const std::wstring own_image = ImagePathOf(GetCurrentProcess());
  std::vector<Candidate> same_install;
  for (const Candidate& candidate : search.found) {
    if (IsSameInstall(ImagePathOfProcess(candidate.process_id), own_image)) {
      same_install.push_back(candidate);
    }
  }
  return same_install;
}

// Waits at most `timeout_ms` for the window's answer. This thread has no
// window yet, but it still answers what others send it while it waits
// (no SMTO_BLOCK); a hung window or one whose thread ends gives up at once.
bool SendHandover(const Candidate& candidate, UINT timeout_ms) {
  // The running window may only come to the front if this start, which the
  // user just made and which holds the foreground right, lets it.
  AllowSetForegroundWindow(candidate.process_id);
  DWORD sender = GetCurrentProcessId();
  COPYDATASTRUCT data = {};
  data.dwData = kHandoverCopyDataTag;
  data.cbData = sizeof(sender);
  data.lpData = &sender;
  DWORD_PTR answer = 0;
  const LRESULT sent =
      SendMessageTimeoutW(candidate.window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                          SMTO_NORMAL | SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, timeout_ms, &answer);
  return sent != 0 && static_cast<LRESULT>(answer) == kHandoverAccepted;
}

// The section the window reads the message from, alive as long as the
// handle; null when it cannot be made, or someone made the name first.
UniqueHandle LeaveMessage(const std::vector<uint8_t>& message) {
  const HandoverLength length = message.size();
  const uint64_t size = sizeof(length) + length;
  UniqueHandle section(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                          static_cast<DWORD>(size >> 32), static_cast<DWORD>(size),
                                          HandoverMessageName(GetCurrentProcessId()).c_str()));
  if (section == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) return UniqueHandle();
  void* view = MapViewOfFile(section.get(), FILE_MAP_WRITE, 0, 0, 0);
  if (view == nullptr) return UniqueHandle();
  std::memcpy(view, &length, sizeof(length));
  std::memcpy(static_cast<uint8_t*>(view) + sizeof(length), message.data(), message.size());
  UnmapViewOfFile(view);
  return section;
}

}  // namespace

bool IsSameInstall(const std::wstring& one, const std::wstring& other) {
  if (one.empty() || other.empty()) return false;
  return CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), other.c_str(),
                              static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

bool HandOverToRunningInstance(const std::vector<std::string>& arguments) {
  const std::vector<Candidate> candidates = ListeningWindows();
  if (candidates.empty()) return false;
  const std::optional<std::vector<uint8_t>> message =
      EncodeHandover({GetCurrentProcessId(), arguments});
  if (!message) return false;
  const UniqueHandle section = LeaveMessage(*message);
  if (section == nullptr) return false;
  // A name someone else made first could be taken by anyone: no handover.
  const UniqueHandle claim(
      CreateSemaphoreW(nullptr, 1, 1, HandoverClaimName(GetCurrentProcessId()).c_str()));
  if (claim == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) return false;
  // One bound for the whole look, however many windows are tried.
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(kHandoverAnswerTimeoutMs);
  for (const Candidate& candidate : candidates) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    if (SendHandover(candidate, static_cast<UINT>(left))) return true;
    // No answer, or a refusal: a window still holding the message may take
    // it later. Taking the claim first stops it; finding it taken means a
    // window took the list after this start stopped waiting.
    if (WaitForSingleObject(claim.get(), 0) != WAIT_OBJECT_0) return true;
    ReleaseSemaphore(claim.get(), 1, nullptr);
  }
  // Kept taken until this process ends, so no late window passes the list on.
  return WaitForSingleObject(claim.get(), 0) != WAIT_OBJECT_0;
}

}  // namespace orvat
