// The run's pair over a host that answers as told: which requests go out, what is shown,
// and what the run does next when a request fails or a stop or a close comes meanwhile.
#include "autorun/run_pair.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "autorun/run_texts.h"

namespace tolvane::autorun {
namespace {

using request::RequestKind;
using request::RequestResult;
using Next = PairState::Next;

constexpr TDateTime kNow{2026, 12, 15, 9, 5, 7};

// The status that a request answers with: a failed set and a failed get tell apart.
int StatusOf(RequestKind kind, bool succeeds) {
  if (succeeds) return 200;
  return kind == RequestKind::Set ? 404 : 503;
}

// What comes while one of the pair's requests waits.
enum class Meanwhile { Nothing, Stop, Close };

// A host whose requests answer as told; a stop or a close can come while one waits, as the
// window's handlers or a stop signal bring them.
class ToldHost : public PairHost {
 public:
  ToldHost(PairState& pair, bool setSucceeds, bool getSucceeds)
      : pair_(pair), setSucceeds_(setSucceeds), getSucceeds_(getSucceeds) {}

  // What comes while the request of kind waits.
  void During(RequestKind kind, Meanwhile meanwhile) {
    duringKind_ = kind;
    meanwhile_ = meanwhile;
  }

  RequestResult SendPairRequest(RequestKind kind) override {
    sent.push_back(kind);
    if (kind == duringKind_ && meanwhile_ == Meanwhile::Stop) pair_.AskStop();
    if (kind == duringKind_ && meanwhile_ == Meanwhile::Close) pair_.Close();
    const bool succeeds = kind == RequestKind::Set ? setSucceeds_ : getSucceeds_;
    return request::AnsweredResult(kind, succeeds, StatusOf(kind, succeeds), "reply", "");
  }
  void ShowLastUpdate(const AnsiString& text) override { lastUpdates.push_back(text); }
  void ShowPairOutcome(const RequestResult* failed) override {
    outcomes.push_back(failed == nullptr ? std::nullopt : std::optional(failed->statusCode));
  }
  TDateTime LocalTime() override { return kNow; }

  std::vector<RequestKind> sent;
  std::vector<AnsiString> lastUpdates;
  // The status code of the failed request that each outcome names; nothing for a success.
  std::vector<std::optional<int>> outcomes;

 private:
  PairState& pair_;
  bool setSucceeds_;
  bool getSucceeds_;
  RequestKind duringKind_ = RequestKind::Set;
  Meanwhile meanwhile_ = Meanwhile::Nothing;
};

struct PairCase {
  const char* title;
  bool setSucceeds;
  bool getSucceeds;
  RequestKind during;
  Meanwhile meanwhile;
  std::vector<RequestKind> sent;
  bool lastUpdateShown;
  // The outcome shown: nothing when none is; a null failure for a pair that succeeded.
  std::optional<std::optional<int>> outcome;
  Next next;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.title; }

class RunPairTest : public testing::TestWithParam<PairCase> {};

TEST_P(RunPairTest, SendsShowsAndSaysWhatComesNext) {
  const PairCase& c = GetParam();
  PairState pair;
  ToldHost host(pair, c.setSucceeds, c.getSucceeds);
  host.During(c.during, c.meanwhile);
  EXPECT_EQ(SendPair(pair, host), c.next);
  EXPECT_EQ(host.sent, c.sent);
  EXPECT_EQ(host.lastUpdates,
            c.lastUpdateShown ? std::vector{LastUpdateText(kNow)} : std::vector<AnsiString>{});
  EXPECT_EQ(host.outcomes, c.outcome ? std::vector{*c.outcome} : std::vector<std::optional<int>>{});
  EXPECT_FALSE(pair.Waits());
}

constexpr auto kSet = RequestKind::Set;
constexpr auto kGet = RequestKind::Get;
const std::vector<RequestKind> kBoth = {kSet, kGet};
const std::vector<RequestKind> kSetOnly = {kSet};
const std::optional<int> kSucceeded = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Pairs, RunPairTest,
    testing::Values(PairCase{"BothSucceed", true, true, kSet, Meanwhile::Nothing, kBoth, true,
                             kSucceeded, Next::GoOn},
                    // A failed set still lets its get tell the address.
                    PairCase{"FailedSetIsTheOutcome", false, true, kSet, Meanwhile::Nothing, kBoth,
                             true, 404, Next::GoOn},
                    PairCase{"FailedGetIsTheOutcome", true, false, kSet, Meanwhile::Nothing, kBoth,
                             true, 503, Next::GoOn},
                    PairCase{"TheFirstOfTwoFailuresIsTheOutcome", false, false, kSet,
                             Meanwhile::Nothing, kBoth, true, 404, Next::GoOn},
                    PairCase{"StopDuringTheSetSendsNoGet", true, true, kSet, Meanwhile::Stop,
                             kSetOnly, true, std::nullopt, Next::Stop},
                    PairCase{"StopDuringTheGetShowsTheLastUpdate", true, false, kGet,
                             Meanwhile::Stop, kBoth, true, std::nullopt, Next::Stop},
                    PairCase{"CloseDuringTheSetShowsNothing", true, true, kSet, Meanwhile::Close,
                             kSetOnly, false, std::nullopt, Next::Nothing},
                    PairCase{"CloseDuringTheGetShowsNothing", false, true, kGet, Meanwhile::Close,
                             kBoth, false, std::nullopt, Next::Nothing}),
    [](const auto& param) { return std::string(param.param.title); });

struct TickCase {
  const char* title;
  std::int32_t interval;
  int ticks;
  Meanwhile meanwhile;  // during the set of every pair
  std::size_t pairs;
  std::int32_t elapsedAfter;
  Next lastNext;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.title; }

class CountTickTest : public testing::TestWithParam<TickCase> {};

TEST_P(CountTickTest, SendsThePairWhenDueAndStartsTheCountAgain) {
  const TickCase& c = GetParam();
  PairState pair;
  ToldHost host(pair, true, true);
  host.During(kSet, c.meanwhile);
  std::int32_t elapsed = 0;
  Next next = Next::GoOn;
  for (int tick = 0; tick < c.ticks; ++tick) {
    next = CountTickAndSend(pair, host, elapsed, c.interval);
  }
  EXPECT_EQ(host.lastUpdates.size(), c.pairs);
  EXPECT_EQ(elapsed, c.elapsedAfter);
  EXPECT_EQ(next, c.lastNext);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, CountTickTest,
    testing::Values(TickCase{"NotYetDue", 3, 2, Meanwhile::Nothing, 0, 2, Next::GoOn},
                    TickCase{"DueOnTheIntervalthTick", 3, 3, Meanwhile::Nothing, 1, 0, Next::GoOn},
                    TickCase{"CountStartsAgain", 2, 5, Meanwhile::Nothing, 2, 1, Next::GoOn},
                    TickCase{"ZeroMeansEveryTick", 0, 2, Meanwhile::Nothing, 2, 0, Next::GoOn},
                    // A run that a stop ended keeps its count: a new start sets it back.
                    TickCase{"StoppedPairKeepsTheCount", 2, 2, Meanwhile::Stop, 1, 2, Next::Stop}),
    [](const auto& param) { return std::string(param.param.title); });

}  // namespace
}  // namespace tolvane::autorun
