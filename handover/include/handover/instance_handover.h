// A later start's side of a handover: before it makes a window of its own,
// it looks for a running Orvat of the same install on this desktop whose app
// takes later starts, and hands it the entry arguments.
#ifndef ORVAT_HANDOVER_INSTANCE_HANDOVER_H_
#define ORVAT_HANDOVER_INSTANCE_HANDOVER_H_

#include <string>
#include <vector>

namespace orvat {

// True only when a running window's engine took the arguments for its app;
// the caller then has nothing left to do. False in every other case (no such window, no
// answer within kHandoverAnswerTimeoutMs, a refusal, a list too large to
// send), and the caller starts as if there had been no look: no window has
// passed the list on, and none will.
bool HandOverToRunningInstance(const std::vector<std::string>& arguments);

}  // namespace orvat

#endif  // ORVAT_HANDOVER_INSTANCE_HANDOVER_H_
