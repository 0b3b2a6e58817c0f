// The main window as built from its design: what a person sees and how the keyboard
// walks it.
#include <windows.h>

#include <commctrl.h>

#include <functional>

#include "resources/main_form_design.h"
#include "win32_test_support.h"

namespace tolvane::win32::testing {
namespace {

class MainForm : public Win32Fixture {
 protected:
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  // Must stay below form: members are initialised in the order they are declared, and this one
  // reads the handle of the form built above.
  HWND window = WindowOf(*form);
};

struct ControlCase {
  const char* name;
  const wchar_t* className;
  RECT place;        // in the client area at 96 dpi
  const char* text;  // UTF-8
  const char* hint;
  bool tabStop;
  bool readOnly;
};

// Right and bottom are exclusive, so cmdEnd, from 560 to 633, is 73 pixels wide. Controls within
// groupRunAuto are also given in the form's client area, not relative to the group. FocusedControl
// searches this table too, so a focused control without a row here is reported as "(other)".
const ControlCase kControls[] = {
    {"labelCheckURL", L"Static", {16, 16, 81, 33}, "CheckURL", "", false, false},
    {"comboCheckURL", L"ComboBox", {88, 16, 433, 36}, "", "", true, false},
    {"cmdAddCheckURL",
     L"Button",
     {440, 16, 481, 33},
     "追加",
     "CheckURLをデータに追加します",
     true,
     false},
    {"cmdDeleteCheckURL",
     L"Button",
     {488, 16, 529, 33},
     "削除",
     "CheckURLをデータから削除します",
     true,
     false},
    {"labelUserName", L"Static", {16, 48, 81, 65}, "ユーザー名", "", false, false},
    {"comboUserName", L"ComboBox", {88, 48, 265, 68}, "", "ユーザー名を指定します", true, false},
    {"cmdAddUserName",
     L"Button",
     {272, 48, 313, 65},
     "追加",
     "ユーザー名をデータに追加します",
     true,
     false},
    {"cmdDeleteUserName",
     L"Button",
     {320, 48, 361, 65},
     "削除",
     "ユーザー名をデータから削除します",
     true,
     false},
    {"cmdManualSet",
     L"Button",
     {88, 80, 161, 105},
     "手動Set",
     "設定された条件で IPアドレスの登録を行います",
     true,
     false},
    {"cmdManualGet",
     L"Button",
     {168, 80, 241, 105},
     "手動Get",
     "設定された条件で IPアドレスの取得を行います",
     true,
     false},
    {"labelIPAddress", L"Static", {264, 88, 337, 105}, "IP Address", "", false, false},
    {"txtIPAddress",
     L"Edit",
     {344, 88, 513, 108},
     "",
     "取得した IPアドレスの表示を行います",
     false,
     true},
    {"labelStatus", L"Static", {288, 128, 337, 145}, "Status", "", false, false},
    {"txtStatus", L"Edit", {344, 128, 633, 209}, "", "CGIの実行結果が表示されます", false, true},
    {"cmdEnd", L"Button", {560, 0, 633, 25}, "終了", "プログラムを終了します", true, false},
    {"groupRunAuto", L"Button", {24, 120, 281, 209}, "自動処理", "", false, false},
    {"labelInterval1", L"Static", {40, 144, 89, 161}, "間隔", "", false, false},
    {"txtInterval",
     L"Edit",
     {96, 144, 153, 164},
     "60",
     "自動的に登録する間隔を指定します",
     true,
     false},
    {"cmdRunAuto", L"Button", {184, 144, 241, 161}, "開始", "自動実行を開始します", true, false},
    {"labelLastUpdate",
     L"Static",
     {32, 176, 273, 188},
     "最終更新 0000年00月00日 00時00分00秒",
     "自動処理時の最終更新時刻を表示します",
     false,
     false},
};

// GetWindowRect answers in screen coordinates. Mapping the rectangle as two points into the
// parent, which is the form, gives numbers that compare directly with the table.
RECT PlaceInClient(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// A tool is found by its window and identifier together, here the form and the control's handle.
// The buffer starts zeroed, so a control without a hint gives an empty string, as the table's
// empty hints expect.
std::string HintOf(HWND tooltip, HWND form, HWND control) {
  wchar_t text[256] = {};
  TOOLINFOW tool{};
  // The size of the structure without its last, reserved field; common controls before version 6
  // reject the full size.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = form;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  SendMessageW(tooltip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  return Utf8(text);
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

TEST_F(MainForm, EveryControlIsAChildOfTheFormAtItsPlaceWithItsTextHintAndStyle) {
  const HWND tooltip = dynamic_cast<Win32Form&>(*form).Tooltip();
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    const HWND control = Find(*form, c.name);
    ASSERT_NE(control, nullptr);
    // Window class names are not case-sensitive, so the spelling that GetClassNameW returns must
    // not matter.
    EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), c.className), 0);
    // Also the controls in the group box: their notifications must reach the form.
    EXPECT_EQ(GetParent(control), window);
    const RECT place = PlaceInClient(control);
    EXPECT_EQ(place.left, c.place.left);
    EXPECT_EQ(place.top, c.place.top);
    EXPECT_EQ(place.right, c.place.right);
    // The unit label takes the size of its text.
    if (std::string(c.name) != "labelInterval2") {
      EXPECT_EQ(place.bottom, c.place.bottom);
    }
    EXPECT_EQ(ShownText(control), c.text);
    EXPECT_EQ(HintOf(tooltip, window, control), c.hint);
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    EXPECT_EQ((style & WS_TABSTOP) != 0, c.tabStop);
    // The low style bits mean different things in each window class, so ES_READONLY can be tested
    // only on an edit field.
    if (ClassOf(control) == L"Edit") {
      EXPECT_EQ((style & ES_READONLY) != 0, c.readOnly);
    }
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    // A negative height asks for the height of the characters rather than of the whole cell.
    // Twelve pixels are 9 points at 96 dpi: 9 * 96 / 72 = 12.
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(Utf8(font.lfFaceName), "ＭＳ Ｐゴシック");
  }
}

TEST_F(MainForm, LabelsAlignAsDesignedAndTheUnitLabelTakesTheSizeOfItsText) {
  const auto alignment = [&](const char* name) {
    // The alignments are values of one masked field, not separate flags. SS_LEFT is 0, so testing
    // for it with a bitwise and could never succeed.
    return GetWindowLongPtrW(Find(*form, name), GWL_STYLE) & SS_TYPEMASK;
  };
  EXPECT_EQ(alignment("labelCheckURL"), SS_RIGHT);
  EXPECT_EQ(alignment("labelLastUpdate"), SS_CENTER);
  EXPECT_EQ(alignment("labelInterval2"), SS_LEFT);

  const HWND unit = Find(*form, "labelInterval2");
  RECT before = PlaceInClient(unit);
  EXPECT_EQ(before.left, 160);
  EXPECT_EQ(before.top, 144);
  form->Label("labelInterval2").SetCaption(Cp932("分ごと"));
  const RECT after = PlaceInClient(unit);
  // Setting the caption must resize the label at once: the three full-width characters need more
  // than twice the width of the caption it was built with.
  EXPECT_GT(after.right - after.left, 2 * (before.right - before.left));
}

TEST_F(MainForm, HasAFixedClientAreaBelowItsMenuBarAndOnlyTheMinimiseBox) {
  form->Show();
  RECT client;
  GetClientRect(window, &client);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height. The menu bar
  // lies outside it and takes nothing from the 221 pixels.
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 221);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
}

TEST_F(MainForm, IsCentredInTheWorkAreaWhenFirstShownAndStaysWhereMovedAfterwards) {
  form->Show();
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
  RECT frame;
  GetWindowRect(window, &frame);
  // Compares the sums of opposite edges, which are twice the centres, so no halves are lost. A
  // difference of 2 is one pixel off centre: a frame from 636 to 1283 in a work area from 0 to
  // 1920 gives 1919 against 1920, a difference of 1.
  EXPECT_LE(std::abs((frame.left + frame.right) - (info.rcWork.left + info.rcWork.right)), 2);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (info.rcWork.top + info.rcWork.bottom)), 2);

  // SWP_NOSIZE makes the two zero sizes ignored. Hiding and showing the form again must not centre
  // it a second time.
  SetWindowPos(window, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  form->Hide();
  form->Show();
  GetWindowRect(window, &frame);
  EXPECT_EQ(frame.left, 10);
  EXPECT_EQ(frame.top, 20);
}

// The design name of the control holding the keyboard focus (an editable drop-down box
// gives it to its own edit field).
std::string FocusedControl(TForm& form) {
  HWND focused = GetFocus();
  if (focused == nullptr) return "(none)";
  // For a control placed directly on the form the parent is the form itself, so only the edit
  // field inside a drop-down box is replaced by its parent.
  if (ClassOf(GetParent(focused)) == L"ComboBox") focused = GetParent(focused);
  for (const ControlCase& c : kControls) {
    if (dynamic_cast<Win32Form&>(form).ControlHandle(c.name) == focused) return c.name;
  }
  return "(other)";
}

// A key as the keyboard would send it: through the message pump and IsDialogMessageW.
void PressKey(WPARAM key, bool shift = false) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // The high bit marks a key as held. IsDialogMessageW reads Shift from this thread's key state,
  // not from the posted message, to choose the direction of Tab.
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  // Posted, not sent: a sent message goes straight to the window procedure and never passes
  // IsDialogMessageW, so Tab would not move the focus.
  PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
  // Bits 30 and 31 say that the key was down and is now released; the low 1 is the repeat count.
  PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
  DispatchPending();
  // Releases Shift again, so that it does not leak into later key presses.
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
}

TEST_F(MainForm, OpensOnTheUserNameAndTabWalksTheDesignOrderSkippingReadOnlyBoxes) {
  form->Show();
  SetForegroundWindow(window);
  // Windows may refuse to bring a window to the foreground. Activating it within this thread is
  // enough for GetFocus to see the focus.
  SetActiveWindow(window);
  DispatchPending();
  ASSERT_EQ(FocusedControl(*form), "comboUserName");

  // Eleven steps, one for each tab stop in kControls, so the walk must end where it began, on
  // comboUserName. The read-only txtIPAddress and txtStatus are not among them.
  const std::vector<std::string> forward = {
      "cmdAddUserName", "cmdDeleteUserName", "cmdManualSet", "cmdManualGet",
      "txtInterval",    "cmdRunAuto",        "cmdEnd",       "comboCheckURL",
      "cmdAddCheckURL", "cmdDeleteCheckURL", "comboUserName"};
  std::vector<std::string> walked;
  for (size_t i = 0; i < forward.size(); ++i) {
    PressKey(VK_TAB);
    walked.push_back(FocusedControl(*form));
  }
  EXPECT_EQ(walked, forward);

  // Three steps back from comboUserName cross the wrap-around in the other direction.
  std::vector<std::string> back;
  for (int i = 0; i < 3; ++i) {
    PressKey(VK_TAB, true);
    back.push_back(FocusedControl(*form));
  }
  EXPECT_EQ(back,
            (std::vector<std::string>{"cmdDeleteCheckURL", "cmdAddCheckURL", "comboCheckURL"}));
}

TEST(DesignPlaces, ScaleWithTheMonitorsDpiGroupMembersOverTheirGroup) {
  const FormDesign& design = MainFormDesign();
  struct Case {
    const char* name;
    UINT dpi;
    RECT place;
  };
  // Halves round up: at 144 dpi the factor is 1.5, so the right edge of cmdEnd goes from 633 to
  // 949.5 and then 950, and its bottom from 25 to 37.5 and then 38. At 192 dpi each number simply
  // doubles.
  const Case cases[] = {
      {"cmdEnd", 96, {560, 0, 633, 25}},
      {"cmdEnd", 144, {840, 0, 950, 38}},
      {"txtInterval", 144, {144, 216, 230, 246}},
      {"txtStatus", 192, {688, 256, 1266, 418}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.dpi));
    const ControlDesign* control = nullptr;
    // Iterates by reference, so the pointer kept here refers to the design's own element and stays
    // valid after the loop.
    for (const ControlDesign& each : design.controls) {
      if (each.name == c.name) control = &each;
    }
    ASSERT_NE(control, nullptr);
    const RECT place = PlaceOf(design, *control, c.dpi);
    EXPECT_EQ(place.left, c.place.left);
    EXPECT_EQ(place.top, c.place.top);
    EXPECT_EQ(place.right, c.place.right);
    EXPECT_EQ(place.bottom, c.place.bottom);
  }
  // The font follows the same factors: 12 * 1.5 = 18 and 12 * 2 = 24, negative as character
  // heights.
  for (const auto& [dpi, height] : {std::pair{96u, -12}, {144u, -18}, {192u, -24}}) {
    const HFONT font = CreateDesignFont(design, dpi);
    LOGFONTW logical{};
    GetObjectW(font, sizeof logical, &logical);
    // GetObjectW has copied the description into logical, so the font can be released before the
    // checks.
    DeleteObject(font);
    EXPECT_EQ(logical.lfHeight, height) << dpi;
    EXPECT_EQ(logical.lfCharSet, SHIFTJIS_CHARSET);
  }
}

}  // namespace
}  // namespace tolvane::win32::testing
