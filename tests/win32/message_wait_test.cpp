// The wait of a synchronous call: the job runs on a worker while the window keeps
// handling its messages.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "resources/main_form_design.h"
#include "win32_test_support.h"

namespace tolvane::win32::testing {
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

using MessageWait = Win32Fixture;

TEST_F(MessageWait, MessagesAreHandledWhileTheJobRuns) {
  Gate released;
  bool jobSawRelease = false;
  Later release([&] { released.Open(); });
  app.MessageWait().RunDispatching([&] { jobSawRelease = released.WaitOpen(); });
  EXPECT_TRUE(jobSawRelease);
}

TEST_F(MessageWait, AFormsMessagePostedFromTheWorkerReachesItsHandlerDuringTheWait) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  const HWND window = WindowOf(*form);
  Gate handled;
  form->OnMessage = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message == 0x8064) handled.Open();
  };
  bool jobSawHandling = false;
  app.MessageWait().RunDispatching([&] {
    PostMessageW(window, 0x8064, 1, 0x0203);
    jobSawHandling = handled.WaitOpen();
  });
  EXPECT_TRUE(jobSawHandling);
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
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  const HWND window = WindowOf(*form);
  Gate innerStarted, outerWorkerEnded, interfaceHandled1, interfaceHandled2;
  int handledCount = 0;
  form->OnMessage = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message != 0x8065) return;
    (++handledCount == 1 ? interfaceHandled1 : interfaceHandled2).Open();
  };
  std::vector<std::string> returned;
  bool innerJobOk = false;
  Later inner([&] {
    // The outer job's end reaches the interface thread while this wait runs, and must not
    // end this wait's dispatching.
    app.MessageWait().RunDispatching([&] {
      innerStarted.Open();
      const bool outerEnded = outerWorkerEnded.WaitOpen();
      PostMessageW(window, 0x8065, 0, 0);
      const bool first = interfaceHandled1.WaitOpen();
      PostMessageW(window, 0x8065, 0, 0);
      innerJobOk = outerEnded && first && interfaceHandled2.WaitOpen();
    });
    returned.push_back("inner");
  });
  bool outerJobOk = false;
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
  std::unique_ptr<Later> terminate;
  std::unique_ptr<Later> release;
  Later handler([&] {
    // Told to end while the job still runs; the release comes from a later message, which
    // only gets handled if the wait keeps dispatching.
    terminate = std::make_unique<Later>([&] {
      app.Terminate();
      release = std::make_unique<Later>([&] { released.Open(); });
    });
    app.MessageWait().RunDispatching([&] { jobSawRelease = released.WaitOpen(); });
    // The rest of the handler still works as usual: a box is really shown and answered,
    // and another wait dispatches.
    app.ShowMessage("Tolvane", "done");
    Gate again;
    Later opens([&] { again.Open(); });
    app.MessageWait().RunDispatching([&] { laterJobOk = again.WaitOpen(); });
    handlerDone = true;
  });
  LoopGuard guard(app);
  EXPECT_EQ(app.Run(*form), 0);
  EXPECT_TRUE(jobSawRelease);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "done");
  EXPECT_TRUE(boxes[0].modal);
  EXPECT_TRUE(laterJobOk);
  EXPECT_TRUE(handlerDone);
}

}  // namespace
}  // namespace tolvane::win32::testing
