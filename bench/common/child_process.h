// Runs a program to its end with its standard output collected, for the
// benchmarks that time whole processes.
#ifndef ORVAT_BENCH_COMMON_CHILD_PROCESS_H_
#define ORVAT_BENCH_COMMON_CHILD_PROCESS_H_

#include <windows.h>

#include <cstdint>
#include <string>

namespace orvat::bench {

struct ChildRun {
  bool started = false;
  DWORD exit_code = 0;
  int64_t started_at = 0;  // performance counter, just before the process was created
  int64_t ended_at = 0;    // performance counter, once it had exited
  std::string out;
};

// `program` runs in its own folder with `arguments` after its quoted path.
ChildRun RunChild(const std::wstring& program, const std::wstring& arguments);

}  // namespace orvat::bench

#endif  // ORVAT_BENCH_COMMON_CHILD_PROCESS_H_
