// The wait of a synchronous call: the job runs on a worker while the window keeps
// handling events.
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <memory>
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

// Whether the user-interface thread handles an event posted from a job, within the bound.
bool HandledOnTheInterfaceThread() {
  // Shared: when the event comes too late, the gate must still be there.
  const auto handled = std::make_shared<Gate>();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [handled] { handled->Open(); }, Qt::QueuedConnection);
  return handled->WaitOpen();
}

// Opens its gate when the thread that set it ends: a worker ends only after it has told
// its wait that the job is done.
struct GateOpenedAtThreadEnd {
  ~GateOpenedAtThreadEnd() {
    if (gate != nullptr) gate->Open();
  }
  Gate* gate = nullptr;
};
thread_local GateOpenedAtThreadEnd atThreadEnd;

TEST_F(MessageWait, AWaitStartedDuringAnotherKeepsDispatchingAfterTheOuterJobIsDone) {
  Gate innerStarted, outerWorkerEnded;
  std::vector<std::string> returned;
  bool innerJobOk = false;
  QTimer::singleShot(0, [&] {
    // The outer job's end reaches the interface thread while this wait runs, and must not
    // end this wait's dispatching. Twice: the first event may be handled together with
    // that end, before a loop could look whether it is to stop.
    app.MessageWait().RunDispatching([&] {
      innerStarted.Open();
      innerJobOk = outerWorkerEnded.WaitOpen() && HandledOnTheInterfaceThread() &&
                   HandledOnTheInterfaceThread();
    });
    returned.push_back("inner");
  });
  bool outerJobOk = false;
  LoopGuard guard;
  app.MessageWait().RunDispatching([&] {
    outerJobOk = innerStarted.WaitOpen();
    atThreadEnd.gate = &outerWorkerEnded;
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

TEST_F(MessageWait, TerminateDuringAWaitEndsTheLoopOnlyOnceTheHandlerIsDone) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  app.ShowMainForm = false;
  Gate released;
  bool jobSawRelease = false;
  bool laterJobOk = false;
  bool handlerDone = false;
  QTimer::singleShot(0, [&] {
    // Told to end while the job still runs; the release comes from a later event, which
    // only gets handled if the wait keeps dispatching.
    QTimer::singleShot(0, [&] {
      app.Terminate();
      QTimer::singleShot(0, [&] { released.Open(); });
    });
    app.MessageWait().RunDispatching([&] { jobSawRelease = released.WaitOpen(); });
    // The rest of the handler still works as usual: a box is really shown and answered,
    // and another wait dispatches.
    app.ShowMessage("Tolvane", "done");
    app.MessageWait().RunDispatching([&] { laterJobOk = HandledOnTheInterfaceThread(); });
    handlerDone = true;
  });
  LoopGuard guard;
  EXPECT_EQ(app.Run(*form), 0);
  EXPECT_TRUE(jobSawRelease);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "done");
  EXPECT_TRUE(boxes[0].modal);
  EXPECT_TRUE(laterJobOk);
  EXPECT_TRUE(handlerDone);
}

}  // namespace
}  // namespace tolvane::qt::testing
