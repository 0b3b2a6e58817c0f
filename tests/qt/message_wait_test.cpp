// The wait of a synchronous call: the job runs on a worker while the window keeps
// handling events.
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "qt_test_support.h"
#include "resources/main_form_design.h"

namespace tolvane::qt::testing {
namespace {

// A one-way signal between threads, waited for with a bound.
class Gate {
 public:
  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // False when the gate stayed shut for ten seconds.
  bool WaitOpen() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

using MessageWait = QtFixture;

TEST_F(MessageWait, EventsAreHandledWhileTheJobRuns) {
  Gate released;
  bool jobSawRelease = false;
  QTimer::singleShot(0, [&] { released.Open(); });
  app.MessageWait().RunDispatching([&] { jobSawRelease = released.WaitOpen(); });
  EXPECT_TRUE(jobSawRelease);
}

TEST_F(MessageWait, AWaitStartedDuringAnotherReturnsFirst) {
  Gate outerStarted, outerDone;
  std::vector<std::string> returned;
  bool outerJobOk = false, innerJobOk = false;
  QTimer::singleShot(0, [&] {
    // The inner job outlives the outer one, yet the outer wait returns last.
    app.MessageWait().RunDispatching([&] { innerJobOk = outerStarted.WaitOpen(); });
    returned.push_back("inner");
  });
  app.MessageWait().RunDispatching([&] {
    outerStarted.Open();
    outerJobOk = true;
    outerDone.Open();
  });
  returned.push_back("outer");
  EXPECT_TRUE(outerJobOk);
  EXPECT_TRUE(innerJobOk);
  EXPECT_EQ(returned, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(MessageWait, AnErrorOfTheJobReachesTheCallerWithItsType) {
  EXPECT_THROW(app.MessageWait().RunDispatching([] { throw EHttpError("timed out"); }), EHttpError);
  try {
    app.MessageWait().RunDispatching([] { throw std::bad_alloc(); });
    ADD_FAILURE() << "no error";
  } catch (const std::bad_alloc&) {
  }
}

TEST_F(MessageWait, TerminateDuringAWaitEndsTheLoopOnlyAfterTheWait) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  app.ShowMainForm = false;
  Gate released;
  bool jobSawRelease = false;
  bool waitReturned = false;
  QTimer::singleShot(0, [&] {
    // Told to end while the job still runs; the release comes from a later event, which
    // only gets handled if the wait keeps dispatching.
    QTimer::singleShot(0, [&] {
      app.Terminate();
      QTimer::singleShot(0, [&] { released.Open(); });
    });
    app.MessageWait().RunDispatching([&] { jobSawRelease = released.WaitOpen(); });
    waitReturned = true;
  });
  LoopGuard guard;
  EXPECT_EQ(app.Run(*form), 0);
  EXPECT_TRUE(jobSawRelease);
  EXPECT_TRUE(waitReturned);
}

}  // namespace
}  // namespace tolvane::qt::testing
