// An automatic run's pair of requests: every way the handlers take it, and the changes refused.
#include "autorun/pair_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "text/exceptions.h"

namespace tolvane::autorun {
namespace {

using Phase = PairState::Phase;
using Next = PairState::Next;

// One change made to the pair and the phase it must be in right after. What an ending call returns
// is checked inside act.
struct Step {
  std::function<void(PairState&)> act;
  Phase phase;
};

struct PathCase {
  const char* title;
  std::vector<Step> steps;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.title; }

// Takes the ending method as a pointer to member, so that LetGo and EndSending share one check.
void ExpectNext(PairState& state, Next (PairState::*end)(), Next expected) {
  EXPECT_EQ((state.*end)(), expected);
}

const auto hold = [](PairState& s) { s.Hold(); };
const auto send = [](PairState& s) { s.BeginSending(); };
const auto stop = [](PairState& s) { s.AskStop(); };
const auto close = [](PairState& s) { s.Close(); };
// Captures the expected answer by value, since the returned function runs long after this call is
// over.
auto letGo(Next expected) {
  return [expected](PairState& s) { ExpectNext(s, &PairState::LetGo, expected); };
}
auto endSending(Next expected) {
  return [expected](PairState& s) { ExpectNext(s, &PairState::EndSending, expected); };
}

class PairStatePathTest : public testing::TestWithParam<PathCase> {};

// The ways a run's pair goes through the window's handlers, with what each end says.
TEST_P(PairStatePathTest, EndsAsTheHandlersExpect) {
  // One state goes through all the steps of a row, so each step starts from what the earlier ones
  // left, a pending stop included.
  PairState state;
  for (const Step& step : GetParam().steps) {
    step.act(state);
    EXPECT_EQ(state.phase(), step.phase);
  }
}

// A stop leaves the phase as it is and shows only in the answer at the end. In the second row the
// first pair ends with Stop and the next with GoOn, so the answer uses up the request to stop. A
// close changes the phase at once, and the later end then answers Nothing, even where a stop was
// asked before it.
INSTANTIATE_TEST_SUITE_P(
    Paths, PairStatePathTest,
    testing::Values(
        PathCase{"SentPairGoesOn", {{send, Phase::Sending}, {endSending(Next::GoOn), Phase::Idle}}},
        PathCase{"StopDuringThePairEndsTheRunOnce",
                 {{send, Phase::Sending},
                  {stop, Phase::Sending},
                  {endSending(Next::Stop), Phase::Idle},
                  {send, Phase::Sending},
                  {endSending(Next::GoOn), Phase::Idle}}},
        PathCase{"HeldPairIsSentWhenLetGo",
                 {{hold, Phase::Held}, {letGo(Next::GoOn), Phase::Idle}}},
        PathCase{"StopOfAHeldPairSendsNothing",
                 {{hold, Phase::Held}, {stop, Phase::Held}, {letGo(Next::Stop), Phase::Idle}}},
        PathCase{"LettingGoWithoutAHeldPairDoesNothing", {{letGo(Next::Nothing), Phase::Idle}}},
        PathCase{"CloseDuringThePairEndsIt",
                 {{send, Phase::Sending},
                  {close, Phase::Closed},
                  {endSending(Next::Nothing), Phase::Closed}}},
        PathCase{"CloseWhileHeldSendsNothing",
                 {{hold, Phase::Held},
                  {stop, Phase::Held},
                  {close, Phase::Closed},
                  {letGo(Next::Nothing), Phase::Closed}}}),
    [](const auto& param) { return std::string(param.param.title); });

// Asks between the two requests: the get may go only while the pair is being sent and no stop was
// asked. An idle pair refuses it too, and a closed one no longer waits.
TEST(PairState, TheGetFollowsTheSetOnlyWhileNothingStopsIt) {
  PairState state;
  EXPECT_FALSE(state.MaySendGet());
  state.BeginSending();
  EXPECT_TRUE(state.MaySendGet());
  EXPECT_TRUE(state.Waits());
  state.AskStop();
  EXPECT_FALSE(state.MaySendGet());
  state.Close();
  EXPECT_FALSE(state.MaySendGet());
  EXPECT_FALSE(state.Waits());
}

// A change the run never makes is a broken build's, and fails as an assertion.
TEST(PairState, AChangeThatIsNeverMeantIsAnAssertionFailure) {
  // Each entry makes its whole sequence, and the last call is the one meant to fail. The first
  // calls put the pair into the phase where that change is refused; BeginSending on an idle pair
  // is shown to work by the paths above.
  const std::vector<std::pair<const char*, std::function<void(PairState&)>>> wrong = {
      {"stop with no pair", [](PairState& s) { s.AskStop(); }},
      {"end of a pair never sent", [](PairState& s) { s.EndSending(); }},
      {"second pair at once",
       [](PairState& s) {
         s.BeginSending();
         s.BeginSending();
       }},
      {"hold while sending",
       [](PairState& s) {
         s.BeginSending();
         s.Hold();
       }},
      {"send after the close",
       [](PairState& s) {
         s.Close();
         s.BeginSending();
       }},
  };
  for (const auto& [title, act] : wrong) {
    // A new state for each entry, because the one before leaves its pair sending or closed.
    PairState state;
    EXPECT_THROW(act(state), EAssertionFailed) << title;
  }
}

}  // namespace
}  // namespace tolvane::autorun
