// Chooses the face for a design's font by asking fontconfig which family names its fonts
// carry, before Qt is asked for the font.
#include "platform/qt/qt_font_family.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace tolvane::qt {

namespace {

// Metric-compatible counterparts of the design's Windows font, the closest first.
constexpr const char* kFreeCounterparts[] = {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP"};

// Whether a font of the current configuration carries the family name, in any language:
// Qt matches such a name itself, where its own list holds only each font's first name.
bool HasFamily(const QString& family) {
  const QByteArray name = family.toUtf8();
  const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                        FcPatternDestroy);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.data()));
  const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FAMILY, nullptr), FcObjectSetDestroy);
  const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
      FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
  return fonts != nullptr && fonts->nfont > 0;
}

}  // namespace

// Named at once, because a family that no font carries costs Qt a fontconfig sort of every
// font for each script it is drawn in, before it tries a substitute.
QString ShownFontFamily(const QString& designFamily) {
  if (HasFamily(designFamily)) return designFamily;
  for (const char* counterpart : kFreeCounterparts) {
    if (HasFamily(counterpart)) return counterpart;
  }
  return designFamily;
}

}  // namespace tolvane::qt
