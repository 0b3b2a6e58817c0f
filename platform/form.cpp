#include "platform/form.h"

#include "platform/application.h"

namespace tolvane {

bool TForm::CloseAllowed(TApplication& app) {
  TCloseAction action = TCloseAction::Free;
  bool decided = false;
  app.Dispatch([this, &action, &decided] {
    if (OnClose) {
      // A copy: the handler may replace itself.
      const auto handler = OnClose;
      handler(action);
    }
    decided = true;
  });
  return decided && action != TCloseAction::None;
}

}  // namespace tolvane
