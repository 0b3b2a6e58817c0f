// The pair of requests of an automatic run, the same for the window and tolvane-cli run:
// the set, the get unless a stop came meanwhile, the last update and the counted ticks.
#pragma once

#include <cstdint>

#include "autorun/clock.h"
#include "autorun/pair_state.h"
#include "request/request.h"

namespace tolvane::autorun {

// What a program that runs pairs does its own way.
class PairHost {
 public:
  virtual ~PairHost() = default;
  // Sends one request of the pair and shows what it came to.
  virtual request::RequestResult SendPairRequest(request::RequestKind kind) = 0;
  // Shows the time of the last pair sent, whatever it came to.
  virtual void ShowLastUpdate(const AnsiString& text) = 0;
  // After a pair that lets the run go on: the request that failed, null when both succeeded.
  virtual void ShowPairOutcome(const request::RequestResult* failed) = 0;
  // The local time now.
  virtual TDateTime LocalTime() = 0;
};

// Sends the set request and then, unless a stop or a close came while it waited, the get.
// Unless the program closed meanwhile, the last update is shown; the outcome only when the
// run goes on. Returns what the run does next.
PairState::Next SendPair(PairState& pair, PairHost& host);

// Counts a tick of the run's minute timer and sends the pair once it is due; the count
// starts again after a pair that lets the run go on. A tick that is not due lets it go on.
PairState::Next CountTickAndSend(PairState& pair, PairHost& host, std::int32_t& elapsedMinutes,
                                 std::int32_t interval);

}  // namespace tolvane::autorun
