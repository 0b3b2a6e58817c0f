// What a reply's body shows: the status text and the address of a get reply.
#pragma once

#include <vector>

#include "text/ansi_string.h"

namespace tolvane::request {

// The fields of a get reply. Outside quotes, commas, CR and LF end a field and runs of
// them are skipped; an apostrophe or double quotation mark opens a stretch that only the
// same mark closes (or the end of the text), and the marks stay in the field. Empty fields
// are not collected. Double-byte characters of code page 932 are read whole.
std::vector<AnsiString> SplitReplyFields(const AnsiString& text);

// What the status box holds of a reply body: the text before its first NUL byte.
AnsiString StatusText(const AnsiString& body);

// The service's reason for a failure status, as one line to show after the status: the
// body's first line (up to CR, LF or NUL), trimmed, with every other control byte written
// as \xNN, cut between characters after at most kMaxReasonBytes bytes with "..." added.
constexpr size_t kMaxReasonBytes = 160;
AnsiString FailureReason(const AnsiString& body);

// The address that a get reply gives: its first field, trimmed, when the trimmed reply
// splits into exactly two fields; otherwise empty.
AnsiString AddressText(const AnsiString& statusText);

}  // namespace tolvane::request
