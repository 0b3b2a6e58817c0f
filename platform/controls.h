// The controls the window's design names, as the program drives them; widgets are the
// backends'.
#pragma once

#include <functional>

#include "text/ansi_string.h"

namespace tolvane {

using TNotifyEvent = std::function<void()>;

// The controls of a window, as the program sees them. A backend raises the On… events
// through TApplication::Dispatch so that an error escaping a handler is reported.
class TControl {
 public:
  virtual ~TControl() = default;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

class TLabel : public TControl {
 public:
  virtual AnsiString Caption() const = 0;
  virtual void SetCaption(const AnsiString& caption) = 0;
};

class TEdit : public TControl {
 public:
  virtual AnsiString Text() const = 0;
  virtual void SetText(const AnsiString& text) = 0;
};

// An editable drop-down box: a text and a list of items.
class TComboBox : public TControl {
 public:
  virtual AnsiString Text() const = 0;
  virtual void SetText(const AnsiString& text) = 0;
  virtual int ItemCount() const = 0;
  virtual AnsiString Item(int index) const = 0;
  // False when the box refuses the item.
  virtual bool AddItem(const AnsiString& item) = 0;
  virtual void DeleteItem(int index) = 0;
  // The first item equal to text ignoring letter case as the remembered lists compare
  // (SameTextIgnoringCase: ASCII and full-width letters), or -1.
  int FindItemExact(const AnsiString& text) const;
};

class TButton : public TControl {
 public:
  virtual AnsiString Caption() const = 0;
  virtual void SetCaption(const AnsiString& caption) = 0;
  // Acts as a click by the user: raises OnClick when the button is enabled.
  virtual void Click() = 0;
  TNotifyEvent OnClick;
};

class TGroupBox : public TControl {};

class TMenuItem : public TControl {
 public:
  virtual void Click() = 0;
  TNotifyEvent OnClick;
};

class TTimer {
 public:
  virtual ~TTimer() = default;
  virtual bool Enabled() const = 0;
  // Switching on starts a fresh period; switching off stops the ticks at once.
  virtual void SetEnabled(bool enabled) = 0;
  virtual int Interval() const = 0;
  virtual void SetInterval(int milliseconds) = 0;
  TNotifyEvent OnTimer;
};

}  // namespace tolvane
