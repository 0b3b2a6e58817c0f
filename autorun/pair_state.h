// PairState, the allowed changes of an automatic run's pair of requests.
#pragma once

namespace tolvane::autorun {

// Where the pair of requests of an automatic run stands while the window's handlers keep
// running during its requests: a start held by a manual request, a stop asked while a pair
// waits, a close. Each allowed change is a method; any other is an assertion failure, so a
// handler cannot put the run into a state that was never meant.
class PairState {
 public:
  enum class Phase {
    Idle,     // no pair waits
    Held,     // a start came while a manual request waited: its first pair waits for that end
    Sending,  // the pair's requests are under way
    Closed,   // the window has closed: nothing more is sent
  };

  // What to do once a held pair is let go or a sent pair has ended.
  enum class Next {
    GoOn,     // send the held pair, or keep running after the sent one
    Stop,     // a stop was asked meanwhile: the run ends, and a held pair is not sent
    Nothing,  // the window has closed, or no pair was held
  };

  Phase phase() const { return phase_; }
  // Whether a pair is held or under way (a tick is then not counted, and 中止 asks a stop).
  bool Waits() const { return phase_ == Phase::Held || phase_ == Phase::Sending; }
  // Whether the set request's get may follow: no stop was asked and the window is open.
  bool MaySendGet() const { return phase_ == Phase::Sending && !stopAsked_; }

  // Idle -> Held.
  void Hold();
  // Idle -> Sending.
  void BeginSending();
  // While a pair waits (Held or Sending): the stop is carried out when it ends.
  void AskStop();
  // Held -> Idle, saying what to do with the pair; Nothing when no pair was held.
  Next LetGo();
  // Sending -> Idle, saying whether the run goes on.
  Next EndSending();
  // Any phase -> Closed, for good.
  void Close();

 private:
  Phase phase_ = Phase::Idle;
  bool stopAsked_ = false;
};

}  // namespace tolvane::autorun
