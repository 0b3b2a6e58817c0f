// Raising a form's close and message handlers, alike on every backend.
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

void TForm::RaiseMessage(TApplication& app, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
  app.Dispatch([this, message, wParam, lParam] {
    if (OnMessage) {
      // A copy: the handler may replace itself.
      const auto handler = OnMessage;
      handler(message, wParam, lParam);
    }
  });
}

}  // namespace tolvane
