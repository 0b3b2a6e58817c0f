// The main window built from its design on either backend: its controls by name and kind.
#include <gtest/gtest.h>

#include "resources/main_form_design.h"
#include "tests/backend/backend_harness.h"

namespace tolvane::test {
namespace {

TEST(MainForm, AskingForAControlTheDesignLacksOrOfAnotherKindIsAnAssertionFailure) {
  BackendHarness harness;
  const std::unique_ptr<TForm> form = harness.App().CreateForm(MainFormDesign());
  const std::function<void()> wrongLookups[] = {
      [&] { form->Label("cmdEnd"); },
      [&] { form->Button("cmdExit"); },
      [&] { form->Edit("comboUserName"); },
      [&] { form->ComboBox("txtStatus"); },
      [&] { form->GroupBox("labelStatus"); },
      [&] { form->MenuItem("cmdEnd"); },
      [&] { form->Button("menuMainHelpHelp"); },
      [&] { form->Label(""); },
  };
  for (const auto& lookup : wrongLookups) EXPECT_THROW(lookup(), EAssertionFailed);
  EXPECT_NO_THROW(form->MenuItem("menuMainHelp"));
  EXPECT_NO_THROW(form->GroupBox("groupRunAuto"));
}

}  // namespace
}  // namespace tolvane::test
