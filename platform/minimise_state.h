// The minimise and restore flags both backends' application objects keep alike.
#pragma once

namespace tolvane {

// What the application object remembers about minimising: whether the
// application is minimised, and whether its window (the taskbar entry) is to show.
class MinimiseState {
 public:
  // Whether the application was not minimised yet: only then is there anything to do.
  bool Minimise() {
    if (minimised_) return false;
    minimised_ = true;
    return true;
  }
  // Whether the application was minimised: only then is there anything to do. A restored
  // application shows its window again.
  bool Restore() {
    if (!minimised_) return false;
    minimised_ = false;
    applicationWindowShown_ = true;
    return true;
  }
  void ShowApplicationWindow(bool show) { applicationWindowShown_ = show; }
  bool Minimised() const { return minimised_; }
  // Whether the minimised main window stays on the taskbar: while the application window
  // shows, and wherever its notification-area icon could not bring it back. The desktop is
  // asked (iconBringsItBack()) only when the answer depends on it.
  template <class Question>
  bool KeepsTaskbarEntry(const Question& iconBringsItBack) const {
    return applicationWindowShown_ || !iconBringsItBack();
  }

 private:
  bool minimised_ = false;
  bool applicationWindowShown_ = true;
};

}  // namespace tolvane
