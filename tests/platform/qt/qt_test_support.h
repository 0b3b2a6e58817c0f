#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_form.h"
#include "tests/support/offscreen_by_default.h"
#include "text/cp932.h"

namespace tolvane::qt::testing {

// Code page 932 bytes of a UTF-8 literal.
inline AnsiString Cp932(const std::string& utf8) { return rtl::Cp932FromUtf8(utf8).value(); }

inline std::string Utf8(const QString& text) { return text.toStdString(); }

using test::OffscreenByDefault;

// Ends every running event loop with code 1 if the test is still looping after a while,
// so that a fault shows as a failure rather than a hang.
class LoopGuard {
 public:
  LoopGuard() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    timer_.start(10000);
  }

 private:
  QTimer timer_;
};

// A real application whose boxes are answered at once and remembered.
class QtFixture : public ::testing::Test {
 protected:
  QtFixture() {
    app.SetBoxAnswerer([this](const ShownBox& box) { boxes.push_back(box); });
  }

  // The widget of a control by its design name.
  template <class Widget = QWidget>
  static Widget* Find(TForm& form, const char* name) {
    auto* widget = dynamic_cast<QtForm&>(form).Window().findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  OffscreenByDefault offscreen;
  QtApplication app{"/opt/tolvane/tolvane", {}};
  std::vector<ShownBox> boxes;
};

}  // namespace tolvane::qt::testing
