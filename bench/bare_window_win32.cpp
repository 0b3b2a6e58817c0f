// A bare Win32 window with the same controls, font, menu bar and notification-area icon as
// the program's main window, open until it is closed: the floor for Tolvane.exe's start and
// memory, measured under Wine by bench/run-windows.sh.
#include <windows.h>

#include <shellapi.h>

namespace {

// Opens a fixed-size window full of standard controls and keeps it until it is destroyed. The
// shared font is created first because Place hands it to each control; the controls and the tray
// icon come after the window because they need its handle. The message loop then runs until
// WindowProc receives WM_DESTROY, removes the icon and posts the quit message.
constexpr wchar_t kTitle[] = L"Tolvane Version 1.2.0.12";
HFONT font;

void Place(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int x, int y, int w,
           int h) {
  HWND control = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
  // A control does not own the font it is given, so the font must outlive it.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void AddControls(HWND window) {
  constexpr DWORD kCombo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
  constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
  constexpr DWORD kReadOnly = ES_READONLY | ES_AUTOHSCROLL | WS_BORDER;
  Place(window, L"STATIC", L"CheckURL", 0, 16, 16, 65, 17);
  // The height of a drop-down combo box includes its opened list, so 200 limits the list and not
  // the closed box.
  Place(window, L"COMBOBOX", L"", kCombo, 88, 16, 345, 200);
  Place(window, L"BUTTON", L"追加", kButton, 440, 16, 41, 17);
  Place(window, L"BUTTON", L"削除", kButton, 488, 16, 41, 17);
  Place(window, L"STATIC", L"ユーザー名", 0, 16, 48, 65, 17);
  Place(window, L"COMBOBOX", L"", kCombo, 88, 48, 177, 200);
  Place(window, L"BUTTON", L"追加", kButton, 272, 48, 41, 17);
  Place(window, L"BUTTON", L"削除", kButton, 320, 48, 41, 17);
  Place(window, L"BUTTON", L"手動Set", kButton, 88, 80, 73, 25);
  Place(window, L"BUTTON", L"手動Get", kButton, 168, 80, 73, 25);
  Place(window, L"STATIC", L"IP Address", 0, 264, 88, 73, 17);
  Place(window, L"EDIT", L"", kReadOnly, 344, 88, 169, 20);
  Place(window, L"STATIC", L"Status", 0, 288, 128, 49, 17);
  Place(window, L"EDIT", L"", kReadOnly | ES_MULTILINE, 344, 128, 289, 81);
  Place(window, L"BUTTON", L"終了", kButton, 560, 0, 73, 25);
  // The group box is a sibling of the controls inside it, not their parent, so their positions
  // count from the window: the next label's x of 40 is 16 within the frame's 24.
  Place(window, L"BUTTON", L"自動処理", BS_GROUPBOX, 24, 120, 257, 89);
  Place(window, L"STATIC", L"間隔", 0, 40, 144, 49, 17);
  Place(window, L"EDIT", L"60", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 96, 144, 57, 20);
  Place(window, L"STATIC", L"分", 0, 160, 144, 12, 12);
  Place(window, L"BUTTON", L"開始", kButton, 184, 144, 57, 17);
  Place(window, L"STATIC", L"最終更新 0000年00月00日 00時00分00秒", 0, 32, 176, 241, 12);
}

NOTIFYICONDATAW TrayIcon(HWND window) {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = window;
  // Window handle and number together identify the icon, which lets WindowProc rebuild this
  // structure to delete the icon that wWinMain added.
  icon.uID = 1;
  icon.uFlags = NIF_ICON | NIF_TIP;
  icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  lstrcpynW(icon.szTip, kTitle, ARRAYSIZE(icon.szTip));
  return icon;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    NOTIFYICONDATAW icon = TrayIcon(window);
    Shell_NotifyIconW(NIM_DELETE, &icon);
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  // A negative height asks for 12 units of character height, without the internal leading that a
  // positive one would include.
  font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック");
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour is passed as its index plus 1, which keeps index 0 distinct from a null brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"BareWindow";
  RegisterClassW(&windowClass);

  HMENU help = CreatePopupMenu();
  AppendMenuW(help, MF_STRING, 1, L"ヘルプの目次(&C)");
  HMENU menu = CreateMenu();
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"ヘルプ(&H)");

  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, 640, 221};
  // Grows the 640 by 221 client area to the outer size, with TRUE making room for the menu bar.
  // Left and top may turn negative, so the size is taken as differences.
  AdjustWindowRect(&frame, kStyle, TRUE);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, kTitle, kStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, menu, instance, nullptr);
  AddControls(window);
  NOTIFYICONDATAW icon = TrayIcon(window);
  Shell_NotifyIconW(NIM_ADD, &icon);
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG message;
  // GetMessageW returns 0 for the quit message and -1 on an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Moves the focus on Tab among the WS_TABSTOP controls. A message handled here must not be
    // dispatched again.
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(font);
  return 0;
}
