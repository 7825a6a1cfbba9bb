// The runs of the soak, shared by its app and its test.
#ifndef ORVAT_TESTS_SOAK_RUNS_H_
#define ORVAT_TESTS_SOAK_RUNS_H_

namespace soak {

inline constexpr char kChannelDrags[] = "CHANNEL_DRAGS";
inline constexpr char kTableDrags[] = "TABLE_DRAGS";
inline constexpr char kChannelCalls[] = "CHANNEL_CALLS";

// Enough before measuring for every cache and bounded record to be full.
inline constexpr int kWarmUp = 200;
inline constexpr int kCount = 3000;

}  // namespace soak

#endif  // ORVAT_TESTS_SOAK_RUNS_H_
