// Converts between shown text and code page 932 bytes; refuses what code page 932 cannot hold.
#include "platform/qt/qt_text.h"

#include "platform/shown_text.h"
#include "text/cp932.h"

namespace tolvane::qt {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

}  // namespace

QString ShownFromAnsi(const AnsiString& text) {
  return QString::fromStdString(ShownUtf8FromAnsi(text));
}

AnsiString AnsiFromShown(const QString& text) { return AnsiFromShownUtf8(text.toStdString()); }

QValidator::State Cp932Validator::validate(QString& input, int& /*pos*/) const {
  QString withoutReplacements = input;
  withoutReplacements.remove(QChar(kReplacement));
  return rtl::Cp932FromUtf8(withoutReplacements.toStdString()) ? Acceptable : Invalid;
}

}  // namespace tolvane::qt
