// The face that shows the design's font: the design's own wherever a font carries its
// family, by any of its names, otherwise the closest free counterpart the machine has.
#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "platform/qt/qt_font_family.h"
#include "qt_test_support.h"

namespace tolvane::qt::testing {
namespace {

const QString kDesignFamily = QString::fromUtf8("ＭＳ Ｐゴシック");

// The file of an installed font, found with the machine's own configuration.
std::string FileOf(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  FcChar8* file = nullptr;
  std::string path;
  if (fonts != nullptr && fonts->nfont > 0 &&
      FcPatternGetString(fonts->fonts[0], FC_FILE, 0, &file) == FcResultMatch) {
    path = reinterpret_cast<const char*>(file);
  }
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return path;
}

// For as long as this lives, fontconfig knows only the given font files, each scanned
// through the configuration text (where a font can be given other family names).
class OnlyFonts {
 public:
  OnlyFonts(const std::vector<std::string>& files, const std::string& configuration)
      : saved_(FcConfigReference(nullptr)) {
    FcConfig* own = FcConfigCreate();
    const std::string text = "<fontconfig>" + configuration + "</fontconfig>";
    EXPECT_TRUE(FcConfigParseAndLoadFromMemory(own, reinterpret_cast<const FcChar8*>(text.c_str()),
                                               FcTrue));
    for (const std::string& file : files) {
      EXPECT_TRUE(FcConfigAppFontAddFile(own, reinterpret_cast<const FcChar8*>(file.c_str())))
          << file;
    }
    EXPECT_TRUE(FcConfigSetCurrent(own));
    FcConfigDestroy(own);
  }
  ~OnlyFonts() {
    FcConfigSetCurrent(saved_);
    FcConfigDestroy(saved_);
  }
  OnlyFonts(const OnlyFonts&) = delete;
  OnlyFonts& operator=(const OnlyFonts&) = delete;

 private:
  FcConfig* saved_;
};

// Gives the proportional IPA face the names a Windows font carries, in that order.
std::string NamedAsTheWindowsFont(const char* first, const char* second) {
  return std::string(
             "<match target=\"scan\"><test name=\"family\"><string>IPAPGothic</string>"
             "</test><edit name=\"family\" mode=\"assign\" binding=\"same\"><string>") +
         first + "</string><string>" + second +
         "</string></edit><edit name=\"familylang\" mode=\"assign\" binding=\"same\">"
         "<string>en</string><string>ja</string></edit></match>";
}

// The choice is made as the application runs, which also ends fontconfig when it ends.
using DesignFontFamily = QtFixture;

TEST_F(DesignFontFamily, IsTheDesignsWhereAFontCarriesItElseTheClosestFreeCounterpart) {
  const std::string proportional = FileOf("IPAPGothic");
  const std::string fixedPitch = FileOf("IPAGothic");
  ASSERT_FALSE(proportional.empty());
  ASSERT_FALSE(fixedPitch.empty());
  struct Case {
    const char* machine;
    std::vector<std::string> files;
    std::string configuration;
    QString shown;
  };
  const std::vector<Case> cases = {
      {"the Windows font, its English name first",
       {proportional, fixedPitch},
       NamedAsTheWindowsFont("MS PGothic", "ＭＳ Ｐゴシック"),
       kDesignFamily},
      {"the Windows font, its Japanese name first",
       {proportional, fixedPitch},
       NamedAsTheWindowsFont("ＭＳ Ｐゴシック", "MS PGothic"),
       kDesignFamily},
      {"both IPA faces", {proportional, fixedPitch}, "", "IPAPGothic"},
      {"the fixed-pitch IPA face alone", {fixedPitch}, "", "IPAGothic"},
      {"none of them", {}, "", kDesignFamily},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    const OnlyFonts machine(c.files, c.configuration);
    EXPECT_EQ(ShownFontFamily(kDesignFamily).toStdString(), c.shown.toStdString());
  }
}

}  // namespace
}  // namespace tolvane::qt::testing
