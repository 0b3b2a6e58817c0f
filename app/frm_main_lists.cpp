// The remembered check URLs and user names: the add and delete buttons, box and list together.
#include "app/frm_main.h"
#include "platform/platform_texts.h"
#include "resources/texts.h"

namespace tolvane {

bool TfrmMain::AddToList(const AnsiString& Text, TStringList& List) {
  if (List.IndexOf(Text) < 0) {
    List.Add(Text);
    return true;
  }
  Application.ShowMessage(texts::kMessageCaption, texts::kAlreadyRegistered);
  return false;
}

bool TfrmMain::RemoveFromList(const AnsiString& Text, TStringList& List) {
  const int index = List.IndexOf(Text);
  if (index >= 0) {
    List.Delete(index);
    return true;
  }
  Application.ShowMessage(texts::kMessageCaption, texts::kNotRegistered);
  return false;
}

// The box and the list look the text up each in their own way; where they disagree, the
// message comes a second time and nothing is saved.
void TfrmMain::AddToBoxAndList(TComboBox& box, TStringList& list) {
  const AnsiString text = box.Text();
  if (box.FindItemExact(text) >= 0) {
    Application.ShowMessage(texts::kMessageCaption, texts::kAlreadyRegistered);
    return;
  }
  if (!box.AddItem(text)) throw Exception(rtl::texts::kCannotInsertLine);
  if (AddToList(text, list)) {
    SaveSettings();
  } else {
    Application.ShowMessage(texts::kMessageCaption, texts::kAlreadyRegistered);
  }
}

void TfrmMain::DeleteFromBoxAndList(TComboBox& box, TStringList& list) {
  const AnsiString text = box.Text();
  const int index = box.FindItemExact(text);
  if (index < 0) {
    Application.ShowMessage(texts::kMessageCaption, texts::kNotRegistered);
    return;
  }
  box.DeleteItem(index);
  box.SetText("");
  if (RemoveFromList(text, list)) {
    SaveSettings();
  } else {
    Application.ShowMessage(texts::kMessageCaption, texts::kNotRegistered);
  }
}

void TfrmMain::cmdAddCheckURLClick() { AddToBoxAndList(comboCheckURL, *UserData.CheckURLList); }

void TfrmMain::cmdDeleteCheckURLClick() {
  DeleteFromBoxAndList(comboCheckURL, *UserData.CheckURLList);
}

void TfrmMain::cmdAddUserNameClick() { AddToBoxAndList(comboUserName, *UserData.UserNameList); }

void TfrmMain::cmdDeleteUserNameClick() {
  DeleteFromBoxAndList(comboUserName, *UserData.UserNameList);
}

}  // namespace tolvane
