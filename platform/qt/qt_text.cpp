// Converts between shown text and code page 932 bytes; refuses what code page 932 cannot hold.
#include "platform/qt/qt_text.h"

#include "text/cp932.h"

namespace tolvane::qt {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

}  // namespace

QString ShownFromAnsi(const AnsiString& text) {
  return QString::fromStdString(rtl::Utf8FromCp932Replacing(text));
}

AnsiString AnsiFromShown(const QString& text) {
  if (auto bytes = rtl::Cp932FromUtf8(text.toStdString())) return *bytes;
  AnsiString result;
  for (const char32_t codePoint : text.toUcs4()) {
    const auto bytes = rtl::Cp932FromUtf8(QString::fromUcs4(&codePoint, 1).toStdString());
    result += bytes ? *bytes : AnsiString("?");
  }
  return result;
}

QValidator::State Cp932Validator::validate(QString& input, int& /*pos*/) const {
  QString withoutReplacements = input;
  withoutReplacements.remove(QChar(kReplacement));
  return rtl::Cp932FromUtf8(withoutReplacements.toStdString()) ? Acceptable : Invalid;
}

}  // namespace tolvane::qt
