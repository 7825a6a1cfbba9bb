// What the stand-in keeps about itself: every object it handed out (never
// freed, so that a call through a dead one is caught), the record file that
// tests read, and the loud end of a misuse.
#ifndef ORVAT_STANDIN_SHARE_PLATFORM_LEDGER_H_
#define ORVAT_STANDIN_SHARE_PLATFORM_LEDGER_H_

#include <windows.h>

#include <string>

namespace orvat::standin::share {

constexpr UINT kMisuseExitCode = 70;

// Writes "share stand-in: <call>: <what>" to stderr and ends the process
// with kMisuseExitCode.
[[noreturn]] void Misuse(const char* call, const std::string& what);

// Opens the record file; an empty path records nothing.
void OpenRecord(const std::wstring& path);
// Appends one line to the record file.
void Record(const std::string& line);

// The base of every object handed out. The storage outlives the last
// reference, so a call through a released object finds it dead.
class Object {
 public:
  explicit Object(const char* kind);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const char* kind() const { return kind_; }
  LONG references() const { return references_; }

  // References that a thread of the stand-in's own holds, not the caller.
  LONG own_thread_holds() const { return own_thread_holds_; }

  // Each public method starts here: a call on a dead object is a misuse.
  void CheckAlive(const char* call) const;
  ULONG Retain(const char* call);
  ULONG Drop(const char* call);
  // A reference for a thread of the stand-in's own, and its end. At exit
  // such a thread may have been ended while it held it, after the caller had
  // released all of its own: that one is not the caller's to answer for.
  void HoldForOwnThread();
  void DropOwnThreadHold();

 protected:
  virtual ~Object() = default;

 private:
  const char* const kind_;
  volatile LONG references_ = 1;
  volatile LONG own_thread_holds_ = 0;
};

// Starts a thread of the stand-in's own (a read that finishes on another
// thread). The ledger keeps its handle, so that a report can wait for it.
void StartThread(LPTHREAD_START_ROUTINE routine, void* context);

// "share stand-in: N objects still referenced: <kinds>" on stderr when any
// are, beyond what the stand-in's own threads hold, and "live N" in the
// record either way; once per process. Asked for
// before exit, it waits first until every thread the stand-in started has
// ended, so that no reference such a thread still drops is counted, and no
// thread of it ends while the process does (Wine 10 may then end the
// process without its DLLs' detach, and the report with it).
void ReportLiveObjects(bool at_exit);

}  // namespace orvat::standin::share

#endif  // ORVAT_STANDIN_SHARE_PLATFORM_LEDGER_H_
