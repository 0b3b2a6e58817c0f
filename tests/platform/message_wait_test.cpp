// The wait of a synchronous call on either backend: the job runs on a worker while the
// window keeps handling what reaches it.
#include <gtest/gtest.h>

#include <memory>

#include "http/http_error.h"
#include "resources/main_form_design.h"
#include "tests/platform/backend_harness.h"
#include "tests/platform/gate.h"

namespace tolvane::test {
namespace {

class MessageWait : public ::testing::Test {
 protected:
  BackendHarness harness;
  TApplication& app = harness.App();
};

TEST_F(MessageWait, EventsAreHandledWhileTheJobRuns) {
  Gate released;
  bool jobSawRelease = false;
  harness.Later([&] { released.Open(); });
  app.MessageWait().RunDispatching([&] { jobSawRelease = released.WaitOpen(); });
  EXPECT_TRUE(jobSawRelease);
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
  harness.Later([&] {
    // The outer job's end reaches the interface thread while this wait runs, and must not
    // end this wait's dispatching. Twice: the first event may be handled together with
    // that end, before a loop could look whether it is to stop.
    app.MessageWait().RunDispatching([&] {
      innerStarted.Open();
      innerJobOk = outerWorkerEnded.WaitOpen() && harness.HandledOnTheInterfaceThread() &&
                   harness.HandledOnTheInterfaceThread();
    });
    returned.push_back("inner");
  });
  bool outerJobOk = false;
  BackendHarness::LoopGuard guard(harness);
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
  harness.Later([&] {
    // Told to end while the job still runs; the release comes from a later event, which
    // only gets handled if the wait keeps dispatching.
    harness.Later([&] {
      app.Terminate();
      harness.Later([&] { released.Open(); });
    });
    app.MessageWait().RunDispatching([&] { jobSawRelease = released.WaitOpen(); });
    // The rest of the handler still works as usual: a box is really shown and answered,
    // and another wait dispatches.
    app.ShowMessage("Tolvane", "done");
    app.MessageWait().RunDispatching([&] { laterJobOk = harness.HandledOnTheInterfaceThread(); });
    handlerDone = true;
  });
  BackendHarness::LoopGuard guard(harness);
  EXPECT_EQ(app.Run(*form), 0);
  EXPECT_TRUE(jobSawRelease);
  ASSERT_EQ(harness.Boxes().size(), 1u);
  EXPECT_EQ(harness.Boxes()[0].text, "done");
  EXPECT_TRUE(harness.Boxes()[0].modal);
  EXPECT_TRUE(laterJobOk);
  EXPECT_TRUE(handlerDone);
}

}  // namespace
}  // namespace tolvane::test
