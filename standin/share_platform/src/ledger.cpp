#include "ledger.h"

#include <map>
#include <vector>

namespace orvat::standin::share {
namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
std::vector<Object*>* g_objects = new std::vector<Object*>();  // never freed: read at exit
HANDLE g_record = INVALID_HANDLE_VALUE;
std::vector<HANDLE>* g_threads = new std::vector<HANDLE>();  // never freed: read at exit
bool g_reported = false;

void WriteStderr(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

}  // namespace

void Misuse(const char* call, const std::string& what) {
  // Written first because the record may not be open, as when OpenRecord itself fails; Record then
  // does nothing.
  WriteStderr(std::string("share stand-in: ") + call + ": " + what + "\n");
  Record(std::string("misuse ") + call + ": " + what);
  TerminateProcess(GetCurrentProcess(), kMisuseExitCode);
  // Keeps control from going back to the caller should the termination call return.
  for (;;) Sleep(INFINITE);
}

void OpenRecord(const std::wstring& path) {
  if (path.empty()) return;
  g_record = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (g_record == INVALID_HANDLE_VALUE) {
    Misuse("scenario", "cannot create the record file");
  }
}

void Record(const std::string& line) {
  if (g_record == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  // Held across the write so that lines from different threads do not mix. The lock is not
  // recursive: calling this while holding it would hang.
  AcquireSRWLockExclusive(&g_lock);
  DWORD written = 0;
  WriteFile(g_record, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ReleaseSRWLockExclusive(&g_lock);
}

Object::Object(const char* kind) : kind_(kind) {
  AcquireSRWLockExclusive(&g_lock);
  g_objects->push_back(this);
  ReleaseSRWLockExclusive(&g_lock);
}

void Object::CheckAlive(const char* call) const {
  if (references_ <= 0)
    Misuse(call, std::string(kind_) + " used after its last reference was released");
}

ULONG Object::Retain(const char* call) {
  CheckAlive(call);
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG Object::Drop(const char* call) {
  // Tests the decremented result, not the count beforehand, so two racing releases of the last
  // reference cannot both pass: one gets 0, the other -1.
  const LONG left = InterlockedDecrement(&references_);
  if (left < 0) Misuse(call, std::string(kind_) + " released past zero");
  return static_cast<ULONG>(left);
}

void Object::HoldForOwnThread() {
  Retain("worker thread");
  InterlockedIncrement(&own_thread_holds_);
}

void Object::DropOwnThreadHold() {
  InterlockedDecrement(&own_thread_holds_);
  Drop("worker thread");
}

void StartThread(LPTHREAD_START_ROUTINE routine, void* context) {
  const HANDLE thread = CreateThread(nullptr, 0, routine, context, 0, nullptr);
  if (thread == nullptr) Misuse("worker thread", "CreateThread failed");
  AcquireSRWLockExclusive(&g_lock);
  g_threads->push_back(thread);
  ReleaseSRWLockExclusive(&g_lock);
}

void ReportLiveObjects(bool at_exit) {
  // At exit the threads are gone already. Asked for earlier, the report
  // waits for them; one that never ends (a read timed to finish much later)
  // keeps the caller waiting, and the caller's clock ends it.
  while (!at_exit) {
    AcquireSRWLockExclusive(&g_lock);
    const std::vector<HANDLE> threads = *g_threads;
    ReleaseSRWLockExclusive(&g_lock);
    if (threads.empty()) break;
    for (const HANDLE thread : threads) WaitForSingleObject(thread, INFINITE);
    AcquireSRWLockExclusive(&g_lock);
    // Threads started meanwhile stay for the next round.
    for (const HANDLE thread : threads) {
      for (auto it = g_threads->begin(); it != g_threads->end(); ++it) {
        if (*it == thread) {
          CloseHandle(thread);
          g_threads->erase(it);
          break;
        }
      }
    }
    ReleaseSRWLockExclusive(&g_lock);
  }
  std::map<std::string, int> live;
  int count = 0;
  AcquireSRWLockExclusive(&g_lock);
  if (g_reported) {
    ReleaseSRWLockExclusive(&g_lock);
    return;
  }
  g_reported = true;
  for (const Object* object : *g_objects) {
    if (object->references() > object->own_thread_holds()) {
      ++live[object->kind()];
      ++count;
    }
  }
  ReleaseSRWLockExclusive(&g_lock);
  Record("live " + std::to_string(count));
  if (count == 0) return;
  std::string kinds;
  for (const auto& entry : live) {
    if (!kinds.empty()) kinds += ", ";
    kinds += std::to_string(entry.second) + " " + entry.first;
  }
  WriteStderr("share stand-in: " + std::to_string(count) + " objects still referenced: " + kinds +
              "\n");
}

}  // namespace orvat::standin::share
