// The payload benchmark's comparison: the same document built with
// RapidJSON's Writer, the fastest widely used JSON writer, into its own string
// buffer, whose memory is counted like the builder's. Benchmark code only;
// the product never uses RapidJSON.
#ifndef ORVAT_BENCH_PAYLOAD_RAPIDJSON_PAYLOAD_H_
#define ORVAT_BENCH_PAYLOAD_RAPIDJSON_PAYLOAD_H_

#include <cstddef>
#include <string>

#include "share/share_payload.h"

namespace orvat::bench {

// Builds the document and returns its length in units; the text stays in a
// buffer that is dropped on return, so a build is all a call costs.
size_t BuildWithRapidJson(const ShareData& data);

// The document as RapidJSON writes it, to check that both build the same.
std::wstring RapidJsonDocument(const ShareData& data);

}  // namespace orvat::bench

#endif  // ORVAT_BENCH_PAYLOAD_RAPIDJSON_PAYLOAD_H_
