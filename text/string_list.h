// TStringList and the letter-case rule of code page 932 text, for the remembered lists.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/ansi_string.h"

namespace tolvane {

// An unsorted list of texts that accepts repeated entries and looks them up ignoring
// letter case.
class TStringList {
 public:
  int Count() const { return static_cast<int>(strings_.size()); }
  const AnsiString& operator[](int index) const { return strings_.at(index); }
  void Add(const AnsiString& text) { strings_.push_back(text); }
  void Delete(int index);
  // The first entry equal to text ignoring letter case, or -1.
  int IndexOf(const AnsiString& text) const;

 private:
  std::vector<AnsiString> strings_;
};

// Whether two code page 932 texts are equal ignoring letter case: ASCII letters and the
// full-width Latin, Greek and Cyrillic letters of code page 932 are folded.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// The text with its letters folded as SameTextIgnoringCase folds them: two texts are the
// same ignoring case exactly when their folded texts are equal, so it can key a look-up.
AnsiString FoldedText(const AnsiString& text);

// A hash of FoldedText(text), made without building it.
std::size_t FoldedTextHash(std::string_view text);

}  // namespace tolvane
