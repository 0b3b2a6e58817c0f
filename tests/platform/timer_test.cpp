// The timer on either backend: its ticks come through the application in the main loop and
// in a wait alike, and an error in its handler is reported while the ticks go on.
#include <gtest/gtest.h>

#include <memory>

#include "resources/main_form_design.h"
#include "tests/platform/backend_harness.h"
#include "tests/platform/gate.h"

namespace tolvane::test {
namespace {

struct TickingLoop {
  const char* name;
  bool inAWait;  // false: the main loop
};

const TickingLoop kLoops[] = {
    {"the main loop", false},
    {"a wait", true},
};

TEST(Timer, TicksThroughTheApplicationAndKeepsTickingAfterAnErrorInItsHandler) {
  for (const TickingLoop& c : kLoops) {
    SCOPED_TRACE(c.name);
    BackendHarness harness;
    TApplication& app = harness.App();
    std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
    app.ShowMainForm = false;
    std::unique_ptr<TTimer> timer = app.CreateTimer();
    timer->SetEnabled(false);
    timer->SetInterval(5);
    EXPECT_EQ(timer->Interval(), 5);

    Gate secondTick;
    int ticks = 0;
    timer->OnTimer = [&] {
      if (++ticks == 1) throw Exception("tick");
      timer->SetEnabled(false);
      secondTick.Open();
      if (!c.inAWait) app.Terminate();
    };
    timer->SetEnabled(true);
    EXPECT_TRUE(timer->Enabled());
    BackendHarness::LoopGuard guard(harness);
    if (c.inAWait) {
      bool ticked = false;
      app.MessageWait().RunDispatching([&] { ticked = secondTick.WaitOpen(); });
      EXPECT_TRUE(ticked);
    } else {
      EXPECT_EQ(app.Run(*form), 0);
    }
    EXPECT_EQ(ticks, 2);
    ASSERT_EQ(harness.Boxes().size(), 1u);
    EXPECT_EQ(harness.Boxes()[0].text, "tick.");
  }
}

}  // namespace
}  // namespace tolvane::test
