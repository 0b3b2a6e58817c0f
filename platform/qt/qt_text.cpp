#include "platform/qt/qt_text.h"

#include "platform/rtl/cp932.h"

namespace tolvane::qt {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

}  // namespace

QString ShownFromAnsi(const AnsiString& text) {
  if (auto utf8 = rtl::Utf8FromCp932(text)) return QString::fromStdString(*utf8);
  // Character by character, so that only the bad bytes are lost and a good character
  // after a bad lead byte still shows.
  QString shown;
  for (size_t i = 0; i < text.size();) {
    const bool doubleByte =
        rtl::IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    const auto unit = rtl::Utf8FromCp932(text.substr(i, doubleByte ? 2 : 1));
    if (unit) {
      shown += QString::fromStdString(*unit);
      i += doubleByte ? 2 : 1;
    } else {
      shown += kReplacement;
      ++i;
    }
  }
  return shown;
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
