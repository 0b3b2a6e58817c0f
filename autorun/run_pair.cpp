// One pair of an automatic run over a host that sends and shows in its own way.
#include "autorun/run_pair.h"

#include <optional>

#include "autorun/run_texts.h"
#include "autorun/tick.h"

namespace tolvane::autorun {

using request::RequestKind;
using request::RequestResult;

// Sends a set and then a get through the host, with PairState deciding after each request whether
// to continue. Handlers may change the pair while a request waits, so its state is asked again
// rather than remembered.
PairState::Next SendPair(PairState& pair, PairHost& host) {
  pair.BeginSending();
  const RequestResult set = host.SendPairRequest(RequestKind::Set);
  std::optional<RequestResult> get;
  if (pair.MaySendGet()) get = host.SendPairRequest(RequestKind::Get);
  const PairState::Next next = pair.EndSending();
  if (next == PairState::Next::Nothing) return next;
  host.ShowLastUpdate(LastUpdateText(host.LocalTime()));
  if (next == PairState::Next::GoOn) {
    // When both requests failed, the set is the one reported. The pointer refers to a local result
    // and is valid only during the call.
    const RequestResult* failed = !set.Succeeded()           ? &set
                                  : get && !get->Succeeded() ? &*get
                                                             : nullptr;
    host.ShowPairOutcome(failed);
  }
  return next;
}

PairState::Next CountTickAndSend(PairState& pair, PairHost& host, std::int32_t& elapsedMinutes,
                                 std::int32_t interval) {
  if (!CountTick(elapsedMinutes, interval)) return PairState::Next::GoOn;
  const PairState::Next next = SendPair(pair, host);
  // With an interval of 3, two ticks only count and the third sends, then the count returns to 0.
  if (next == PairState::Next::GoOn) elapsedMinutes = 0;
  return next;
}

}  // namespace tolvane::autorun
