// Message boxes on MessageBoxW, shown for real even when a test answers them.
#include "platform/win32/win32_message_box.h"

#include <vector>

#include "platform/platform_texts.h"
#include "platform/win32/win32_text.h"
#include "text/utf16.h"

namespace tolvane::win32 {

namespace {

struct BoxWatch {
  HHOOK hook = nullptr;
  HWND owner = nullptr;
  const BoxAnswerer* answerer = nullptr;
  HWND box = nullptr;
  int button = IDOK;  // the one the answerer presses
};

// One box is answered at a time on the thread that shows it.
thread_local BoxWatch* watch = nullptr;

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The box's parts: its text is the widest static text, its icon a visible icon control.
struct Parts {
  std::wstring text;
  BoxIcon icon = BoxIcon::None;
  std::vector<std::string> buttons;  // in the order the box made them, left to right
};

BOOL CALLBACK CollectPart(HWND child, LPARAM lParam) {
  auto& parts = *reinterpret_cast<Parts*>(lParam);
  const std::wstring kind = ClassOf(child);
  if (!IsWindowVisible(child)) return TRUE;
  const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
  if (_wcsicmp(kind.c_str(), L"Button") == 0) {
    parts.buttons.push_back(rtl::Utf8FromWide(TextOf(child)));
  } else if (_wcsicmp(kind.c_str(), L"Static") == 0) {
    if ((style & SS_TYPEMASK) == SS_ICON) {
      const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
      if (icon == LoadIconW(nullptr, IDI_HAND)) parts.icon = BoxIcon::Stop;
      if (icon == LoadIconW(nullptr, IDI_EXCLAMATION)) parts.icon = BoxIcon::Warning;
    } else {
      const std::wstring text = TextOf(child);
      if (text.size() > parts.text.size()) parts.text = text;
    }
  }
  return TRUE;
}

struct OtherWindows {
  HWND box;
  bool anyEnabled = false;
};

BOOL CALLBACK NoteEnabledWindow(HWND window, LPARAM lParam) {
  auto& others = *reinterpret_cast<OtherWindows*>(lParam);
  if (window != others.box && IsWindowVisible(window) && IsWindowEnabled(window)) {
    others.anyEnabled = true;
  }
  return TRUE;
}

// Whether the box leaves the user nothing else of the program's to work with.
bool ThreadWindowsDisabled(HWND box, HWND owner) {
  if (owner != nullptr) return !IsWindowEnabled(owner);
  OtherWindows others{box};
  EnumThreadWindows(GetCurrentThreadId(), NoteEnabledWindow, reinterpret_cast<LPARAM>(&others));
  return !others.anyEnabled;
}

// Describes the box and presses its OK button, from within the box's own message loop.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  BoxWatch* current = watch;
  if (current == nullptr || current->box == nullptr) return;
  const HWND box = current->box;
  Parts parts;
  EnumChildWindows(box, CollectPart, reinterpret_cast<LPARAM>(&parts));
  (*current->answerer)({rtl::Utf8FromWide(TextOf(box)), rtl::Utf8FromWide(parts.text), parts.icon,
                        static_cast<int>(parts.buttons.size()),
                        ThreadWindowsDisabled(box, current->owner), parts.buttons});
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(current->button, BN_CLICKED), 0);
}

// The boxes speak the window's language on a Windows of any language: MessageBoxW names
// its buttons in the system's.
void NameButtons(HWND box) {
  SetDlgItemTextW(box, IDOK, ShownFromAnsi(rtl::texts::kOkButton).c_str());
  SetDlgItemTextW(box, IDYES, ShownFromAnsi(rtl::texts::kYesButton).c_str());
  SetDlgItemTextW(box, IDNO, ShownFromAnsi(rtl::texts::kNoButton).c_str());
}

LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam) {
  BoxWatch* current = watch;
  if (code == HCBT_ACTIVATE && current != nullptr && current->box == nullptr) {
    const auto box = reinterpret_cast<HWND>(wParam);
    if (ClassOf(box) == L"#32770") {
      current->box = box;
      NameButtons(box);
      // Wine puts a task-modal box at the top without making it topmost.
      if (current->owner == nullptr) {
        SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      // A thread timer: only the box's loop, running once the box is up, dispatches it.
      if (current->answerer != nullptr) SetTimer(nullptr, 0, 0, AnswerBox);
    }
  }
  return CallNextHookEx(current != nullptr ? current->hook : nullptr, code, wParam, lParam);
}

UINT IconFlag(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Stop:
      return MB_ICONSTOP;
    case BoxIcon::Warning:
      return MB_ICONWARNING;
    case BoxIcon::None:
      break;
  }
  return 0;
}

// MessageBoxW with its buttons named, and an answerer pressing button in place of a person.
int ShowBox(HWND owner, const std::wstring& caption, const std::wstring& text, UINT flags,
            const BoxAnswerer& answerer, int button) {
  // A box with no window of the program's to stand in front of stands on top: a second
  // start's box would otherwise open behind the running window it has just brought forward.
  flags |= owner == nullptr ? MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST : MB_APPLMODAL;
  BoxWatch own{nullptr, owner, answerer ? &answerer : nullptr, nullptr, button};
  BoxWatch* outer = watch;
  watch = &own;
  own.hook = SetWindowsHookExW(WH_CBT, WatchBoxes, nullptr, GetCurrentThreadId());
  const int pressed = MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
  UnhookWindowsHookEx(own.hook);
  watch = outer;
  return pressed;
}

}  // namespace

void ShowOkBox(HWND owner, const std::wstring& caption, const std::wstring& text, BoxIcon icon,
               const BoxAnswerer& answerer) {
  ShowBox(owner, caption, text, MB_OK | IconFlag(icon), answerer, IDOK);
}

bool ShowYesNoBox(HWND owner, const std::wstring& caption, const std::wstring& text,
                  const BoxAnswerer& answerer, bool answerYes) {
  return ShowBox(owner, caption, text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, answerer,
                 answerYes ? IDYES : IDNO) == IDYES;
}

}  // namespace tolvane::win32
