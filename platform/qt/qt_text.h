// Code page 932 bytes and the QString a widget shows, and the input a widget may take.
#pragma once

#include <QString>
#include <QValidator>

#include "text/ansi_string.h"

namespace tolvane::qt {

// The text a widget shows for code page 932 bytes. Bytes that are not code page 932 are
// shown as U+FFFD each, so that whatever a server sends can still be displayed.
QString ShownFromAnsi(const AnsiString& text);

// The code page 932 bytes of a shown text; a character that code page 932 cannot hold
// (only U+FFFD can get this far, see Cp932Validator) becomes '?'.
AnsiString AnsiFromShown(const QString& text);

// Refuses input that code page 932 cannot hold, as an ANSI window never holds it. U+FFFD
// stands for bytes that were set but not decodable, and is let through so that such a
// text can still be edited.
class Cp932Validator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

}  // namespace tolvane::qt
