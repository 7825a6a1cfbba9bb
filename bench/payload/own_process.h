// Runs this program again with other arguments and collects what it prints,
// so that each contender of the payload benchmark builds in a heap of its own.
#ifndef ORVAT_BENCH_PAYLOAD_OWN_PROCESS_H_
#define ORVAT_BENCH_PAYLOAD_OWN_PROCESS_H_

#include <string>

namespace orvat::bench {

// Its standard output, or nothing when it could not run or failed.
bool RunThisProgram(const std::string& arguments, std::string* out);

}  // namespace orvat::bench

#endif  // ORVAT_BENCH_PAYLOAD_OWN_PROCESS_H_
