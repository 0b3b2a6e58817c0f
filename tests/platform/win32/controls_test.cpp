// Controls of a built window on Win32: typed and pasted text in code page 932 and refused
// input, the late tick KillTimer leaves behind and the shown text's conversion. What every
// backend does is in tests/platform.
#include "resources/main_form_design.h"
#include "win32_test_support.h"

namespace tolvane::win32::testing {
namespace {

class Controls : public Win32Fixture {
 protected:
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

// Types text into an edit field as a person would, one character message at a time.
void Type(HWND edit, const std::wstring& text) {
  for (const wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 1);
}

HWND EditFieldOf(HWND control) {
  const HWND inner = FindWindowExW(control, nullptr, L"Edit", nullptr);
  return inner != nullptr ? inner : control;
}

TEST_F(Controls, TypedTextIsReadInCodePage932AndUndecodableCharactersBecomeQuestionMarks) {
  const HWND interval = Find(*form, "txtInterval");
  SetWindowTextW(interval, L"");
  Type(interval, L"15分");
  EXPECT_EQ(form->Edit("txtInterval").Text(), "15" + Cp932("分"));

  // A box holding undecodable bytes can still be edited.
  form->Edit("txtInterval").SetText("ab\x80");
  SendMessageW(interval, EM_SETSEL, 3, 3);
  Type(interval, L"c");
  EXPECT_EQ(form->Edit("txtInterval").Text(), "ab?c");
}

// A long reply shows from its start, however far the box was scrolled before.
TEST_F(Controls, ATextThatTheProgramPutsInShowsFromItsStart) {
  const HWND status = Find(*form, "txtStatus");
  const std::string reply = "IPv4: OK alice = 203.0.113.7 (IPv4) at 2026-12-18T02:41:57Z" +
                            std::string(200, ' ') + "| IPv6: OK";
  form->Edit("txtStatus").SetText(reply);
  SendMessageW(status, EM_SETSEL, reply.size(), reply.size());
  SendMessageW(status, EM_SCROLLCARET, 0, 0);
  form->Edit("txtStatus").SetText(reply);
  EXPECT_EQ(SendMessageW(status, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(Controls, EditableBoxesRefuseCharactersThatCodePage932CannotHold) {
  for (const char* name : {"comboCheckURL", "comboUserName", "txtInterval"}) {
    SCOPED_TRACE(name);
    const HWND control = Find(*form, name);
    const HWND edit = EditFieldOf(control);
    SetWindowTextW(edit, L"");
    // An emoji comes as two surrogate halves, each refused.
    Type(edit, L"a\U0001F600\u00e9\u2460\uff5eb");
    EXPECT_EQ(Utf8(WindowText(edit)), "a①～b");
    const AnsiString expected =
        "a\x87\x40\x81\x60"
        "b";
    EXPECT_EQ(edit == control ? form->Edit(name).Text() : form->ComboBox(name).Text(), expected);
  }
}

TEST_F(Controls, APasteThatBringsInWhatCodePage932CannotHoldIsUndoneWhole) {
  const HWND edit = Find(*form, "txtInterval");
  form->Edit("txtInterval").SetText("60");
  SendMessageW(edit, EM_SETSEL, 2, 2);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"分\u00e9"));
  EXPECT_EQ(form->Edit("txtInterval").Text(), "60");
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end, 2u);
}

class Timer : public Win32Fixture {
 protected:
  std::unique_ptr<TTimer> timer = app.CreateTimer();
};

TEST_F(Timer, ATickOfAPeriodThatHasEndedIsIgnored) {
  timer->SetInterval(1);
  int ticks = 0;
  timer->OnTimer = [&] { ++ticks; };
  // The tick is due by now, but the timer was switched off first; switched on again it
  // starts a fresh period, far from over.
  Sleep(50);
  timer->SetEnabled(false);
  timer->SetInterval(60000);
  timer->SetEnabled(true);
  DispatchPending();
  EXPECT_EQ(ticks, 0);
}

TEST(ShownText, CharactersCodePage932CannotHoldAreRefusedButReplacementsPass) {
  struct Case {
    const wchar_t* text;
    bool holds;
  };
  const Case cases[] = {
      {L"ユーザー名", true}, {L"\u2460\u9ad9\uff5e", true}, {L"ab\uFFFDc", true},
      {L"caf\u00e9", false}, {L"\U0001F600", false},        {L"\xD800", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsInCp932(c.text), c.holds) << Utf8(c.text);
  EXPECT_EQ(AnsiFromShown(L"a\uFFFDb"), "a?b");
}

}  // namespace
}  // namespace tolvane::win32::testing
