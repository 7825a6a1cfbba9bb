// The runs of the soak, shared by its app and its test.
#ifndef ORVAT_TESTS_SOAK_RUNS_H_
#define ORVAT_TESTS_SOAK_RUNS_H_

namespace orvat::test::soak {

inline constexpr char kChannelDrags[] = "CHANNEL_DRAGS";  // each starts a loop
inline constexpr char kTableDrags[] = "TABLE_DRAGS";      // from another thread, each a loop
inline constexpr char kJoinedDrags[] = "JOINED_DRAGS";  // a table drag joins a channel drag's loop
inline constexpr char kChannelCalls[] = "CHANNEL_CALLS";  // no drag at all

// Enough before measuring for every cache and bounded record to be full
// (the stand-in engine keeps the latest 64 messages). Under Wine 10 the
// process grows once by 3.5 KB of heap some 2,000 channel calls in: the
// calls warm up past it.
inline constexpr int kDragWarmUp = 100;
inline constexpr int kCallWarmUp = 3000;
// A run is measured before, between and after this many parts of it.
inline constexpr int kParts = 4;
// Each drag runs a real move loop that another thread ends, so these are
// fewer; even so, 16 bytes kept per drag add up to more than the growth a
// run may show.
inline constexpr int kDragCount = 150;
inline constexpr int kCallCount = 3000;

}  // namespace orvat::test::soak

#endif  // ORVAT_TESTS_SOAK_RUNS_H_
