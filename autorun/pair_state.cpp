// Each change of a run's pair state, refusing every change that was never meant.
#include "autorun/pair_state.h"

#include "text/exceptions.h"

namespace tolvane::autorun {
namespace {

// Moves the pair between its phases: Hold and BeginSending start from Idle, while LetGo and
// EndSending return to it and hand the caller any stop asked meanwhile.
constexpr char kUnit[] = "unitMain";

}  // namespace

void PairState::Hold() {
  Assert(phase_ == Phase::Idle, kUnit, __LINE__);
  phase_ = Phase::Held;
}

void PairState::BeginSending() {
  Assert(phase_ == Phase::Idle, kUnit, __LINE__);
  phase_ = Phase::Sending;
}

void PairState::AskStop() {
  Assert(Waits(), kUnit, __LINE__);
  stopAsked_ = true;
}

PairState::Next PairState::LetGo() {
  if (phase_ != Phase::Held) return Next::Nothing;
  phase_ = Phase::Idle;
  // Copied before the flag is cleared, so a stop meant for this pair does not also end the next.
  const bool stop = stopAsked_;
  stopAsked_ = false;
  return stop ? Next::Stop : Next::GoOn;
}

PairState::Next PairState::EndSending() {
  // Tested before the assertion because Close may have come while the requests were under way.
  if (phase_ == Phase::Closed) return Next::Nothing;
  Assert(phase_ == Phase::Sending, kUnit, __LINE__);
  phase_ = Phase::Idle;
  const bool stop = stopAsked_;
  stopAsked_ = false;
  return stop ? Next::Stop : Next::GoOn;
}

void PairState::Close() {
  phase_ = Phase::Closed;
  stopAsked_ = false;
}

}  // namespace tolvane::autorun
