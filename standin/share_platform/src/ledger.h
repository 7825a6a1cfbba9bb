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

  // Each public method starts here: a call on a dead object is a misuse.
  void CheckAlive(const char* call) const;
  ULONG Retain(const char* call);
  ULONG Drop(const char* call);

 protected:
  virtual ~Object() = default;

 private:
  const char* const kind_;
  volatile LONG references_ = 1;
};

// At process exit: "share stand-in: N objects still referenced: <kinds>" on
// stderr when any are, and "live N" in the record either way.
void ReportLiveObjects();

}  // namespace orvat::standin::share

#endif  // ORVAT_STANDIN_SHARE_PLATFORM_LEDGER_H_
