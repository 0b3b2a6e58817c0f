/*
 * Checks the settings file in both directions: OpenWith writes exact bytes and opens the window on
 * them, and after clicks ReadBytes compares what was saved. A test looks at up to three copies of
 * the same data, the drop-down box, the list in memory and the file, which must agree after a
 * change and stay explainable after a failed one. File and lists hold code page 932 while the
 * boxes give UTF-8, so the helpers convert before anything is compared.
 */
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "tests/app/main_window_fixture.h"
#include "tests/support/case_name.h"
#include "text/cp932.h"

namespace tolvane::test {
namespace {

// A missing file reads as empty, so a before-and-after comparison also works when a save creates
// the file.
std::string ReadBytes(const std::filesystem::path& path) {
  return FileBytes(path.string()).value_or("");
}

// Code page 932 bytes of a UTF-8 literal.
std::string Cp932(const std::string& utf8) { return rtl::Cp932FromUtf8(utf8).value(); }

// The settings steps run when the window opens, so each test writes its file first.
class SettingsTest : public MainWindowTest {
 protected:
  // Opening is left to each test; a window opened here would already have read its settings.
  void SetUp() override {}

  void OpenWith(const std::string& fileBytes) {
    WriteFileBytes(SettingsFile().string(), fileBytes);
    Open();
  }

  std::vector<std::string> ItemsOf(const char* boxName) { return window_.ItemsOf(boxName); }

  // Converted to UTF-8 so that a list can be compared with the same literals as the box's items.
  std::vector<std::string> ListOf(const TStringList& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.Count(); ++i) entries.push_back(rtl::Utf8FromCp932(list[i]).value());
    return entries;
  }

  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const SeenBox& box : boxes_) texts.push_back(box.text);
    return texts;
  }
};

using Entries = std::vector<std::string>;

TEST_F(SettingsTest, WithoutAFileStartsEmptyAndCreatesNothing) {
  Open();
  EXPECT_EQ(TextOf("comboCheckURL"), "");
  EXPECT_EQ(TextOf("comboUserName"), "");
  EXPECT_EQ(TextOf("txtInterval"), "60");
  EXPECT_TRUE(ItemsOf("comboCheckURL").empty());
  EXPECT_TRUE(ItemsOf("comboUserName").empty());
  EXPECT_TRUE(boxes_.empty());
  // Opening alone must not write a file, not even one with defaults.
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(SettingsTest, LoadsAWindowsFileIntoTheBoxesAndLists) {
  // The interval $2D is hexadecimal for 45. The URL list claims 3 entries but has keys 0 and 1, so
  // the third comes out empty, while the user count of -1 gives no entries although key 0 exists.
  OpenWith(
      Cp932("; written by hand\r\n"
            "[Other]\r\nKeep=me\r\n\r\n"
            "[System]\r\nCheckURL=http://example.org/r.cgi\r\nUsername=ユーザー名\r\n\r\n"
            "[Timer]\r\nInterval=$2D\r\n\r\n"
            "[CheckURL]\r\nCount=3\r\n0=http://a.example/\r\n1=http://b.example/\r\n\r\n"
            "[User]\r\nCount=-1\r\n0=ignored\r\n"));
  EXPECT_EQ(TextOf("comboCheckURL"), "http://example.org/r.cgi");
  EXPECT_EQ(TextOf("comboUserName"), "ユーザー名");
  EXPECT_EQ(TextOf("txtInterval"), "45");
  EXPECT_EQ(ItemsOf("comboCheckURL"), (Entries{"http://a.example/", "http://b.example/", ""}));
  EXPECT_EQ(ListOf(*access_->UserData().CheckURLList),
            (Entries{"http://a.example/", "http://b.example/", ""}));
  EXPECT_TRUE(ItemsOf("comboUserName").empty());
  EXPECT_EQ(access_->UserData().UserNameList->Count(), 0);
}

struct IntervalCase {
  const char* stored;
  const char* shown;
};

class StoredIntervalTest : public SettingsTest, public testing::WithParamInterface<IntervalCase> {};

TEST_P(StoredIntervalTest, ReadsLeniently) {
  OpenWith(std::string("[Timer]\r\nInterval=") + GetParam().stored + "\r\n");
  EXPECT_EQ(TextOf("txtInterval"), GetParam().shown);
}

// Hexadecimal is accepted with 0x, X or $. A text that is not a number as a whole gives the
// default, so "30min" is 60 and not 30. Zero and negative numbers pass unchanged, as loading sets
// no lower bound, and $FFFFFFFF wraps to -1 in 32 bits.
INSTANTIATE_TEST_SUITE_P(Values, StoredIntervalTest,
                         testing::Values(IntervalCase{"0x2D", "45"}, IntervalCase{"X1e", "30"},
                                         IntervalCase{"abc", "60"}, IntervalCase{"30min", "60"},
                                         IntervalCase{"", "60"}, IntervalCase{"0", "0"},
                                         IntervalCase{"-5", "-5"}, IntervalCase{"$FFFFFFFF", "-1"}),
                         [](const auto& c) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and the stored texts include "$FFFFFFFF", "-5" and an empty
                           // one; the index is passed along with the text.
                           return tolvane::test::CaseNameOf(c.index, c.param.stored);
                         });

// The count alone sets the number of entries, missing ones being empty, so without a cap this file
// would ask for two billion. Key 0 is still read.
TEST_F(SettingsTest, ADamagedCountReadsAtMostTenThousandEntries) {
  OpenWith("[User]\r\nCount=2147483647\r\n0=alice\r\n");
  EXPECT_EQ(access_->UserData().UserNameList->Count(), 10000);
  EXPECT_EQ(ItemsOf("comboUserName").size(), 10000u);
  EXPECT_EQ(ItemsOf("comboUserName")[0], "alice");
}

TEST_F(SettingsTest, ReadsAtMost2047BytesOfAValue) {
  // The part before the letters is 19 bytes long, so 2029 letters make 2048 bytes, one more than
  // is read; the last letter is lost.
  const std::string url = "http://example.org/" + std::string(2048 - 19, 'a');
  ASSERT_EQ(url.size(), 2048u);
  OpenWith("[System]\r\nCheckURL=" + url + "\r\n");
  EXPECT_EQ(TextOf("comboCheckURL"), url.substr(0, 2047));
}

struct ListStep {
  const char* button;
  const char* typed;
  Entries messages;
  Entries items;  // of the user name box afterwards
  Entries list;   // UserNameList afterwards
  const char* textAfter;
  bool saved;
};

// Names the step in the trace of a failure, through the PrintToString call in the loop.
void PrintTo(const ListStep& step, std::ostream* os) { *os << step.button << " " << step.typed; }

// The user name pair through a run of clicks. The box and the list look texts up alike,
// folding ASCII and full-width letters, so a message never comes twice and the two never
// differ.
TEST_F(SettingsTest, AddAndDeleteKeepBoxAndListInStep) {
  OpenWith(Cp932("[User]\r\nCount=2\r\n0=alice\r\n1=ＢＯＢ\r\n"));
  const char* kKnown = "既に登録されています";
  const char* kUnknown = "登録されていません";
  // Each step starts from what the one before left, so their order matters: "ｂｏｂ" deletes "ＢＯＢ"
  // because width stays and only case is folded, and the next step then finds "ＢＯＢ" unknown. A
  // refused text stays in the box, a deleted one is cleared. The last step shows that an empty
  // name is accepted as an entry.
  const ListStep steps[] = {
      {"cmdAddUserName",
       "ALICE",
       {kKnown},
       {"alice", "ＢＯＢ"},
       {"alice", "ＢＯＢ"},
       "ALICE",
       false},
      {"cmdAddUserName",
       "carol",
       {},
       {"alice", "ＢＯＢ", "carol"},
       {"alice", "ＢＯＢ", "carol"},
       "carol",
       true},
      {"cmdAddUserName",
       "ｂｏｂ",
       {kKnown},
       {"alice", "ＢＯＢ", "carol"},
       {"alice", "ＢＯＢ", "carol"},
       "ｂｏｂ",
       false},
      {"cmdDeleteUserName", "ｂｏｂ", {}, {"alice", "carol"}, {"alice", "carol"}, "", true},
      {"cmdDeleteUserName",
       "ＢＯＢ",
       {kUnknown},
       {"alice", "carol"},
       {"alice", "carol"},
       "ＢＯＢ",
       false},
      {"cmdDeleteUserName",
       "dave",
       {kUnknown},
       {"alice", "carol"},
       {"alice", "carol"},
       "dave",
       false},
      {"cmdDeleteUserName", "Alice", {}, {"carol"}, {"carol"}, "", true},
      {"cmdAddUserName", "", {}, {"carol", ""}, {"carol", ""}, "", true},
  };
  for (const ListStep& step : steps) {
    SCOPED_TRACE(testing::PrintToString(step));
    boxes_.clear();
    // Taken anew for each step, because saved means that this click changed the file's bytes.
    const std::string before = ReadBytes(SettingsFile());
    Type("comboUserName", step.typed);
    Click(step.button);
    EXPECT_EQ(BoxTexts(), step.messages);
    EXPECT_EQ(ItemsOf("comboUserName"), step.items);
    EXPECT_EQ(ListOf(*access_->UserData().UserNameList), step.list);
    EXPECT_EQ(TextOf("comboUserName"), step.textAfter);
    EXPECT_EQ(ReadBytes(SettingsFile()) != before, step.saved);
  }
  // What was saved last reads back at the next start.
  const std::string saved = ReadBytes(SettingsFile());
  EXPECT_NE(saved.find("[User]\r\nCount=2\r\n0=carol\r\n1=\r\n"), std::string::npos) << saved;
}

// Deleting the entry the box shows empties the box, and the save says so: the deleted
// entry does not come back as the current value at the next start.
TEST_F(SettingsTest, DeletingTheEntryShownLeavesItOutOfTheNextStart) {
  OpenWith(
      "[System]\r\nCheckURL=http://a.example/\r\nUsername=alice\r\n"
      "[CheckURL]\r\nCount=1\r\n0=http://a.example/\r\n[User]\r\nCount=1\r\n0=alice\r\n");
  ASSERT_EQ(TextOf("comboUserName"), "alice");
  // Nothing is typed first: the button works on the text that loading put into the box.
  Click("cmdDeleteUserName");
  Click("cmdDeleteCheckURL");
  EXPECT_TRUE(boxes_.empty());
  const std::string saved = ReadBytes(SettingsFile());
  EXPECT_NE(saved.find("[System]\r\nCheckURL=\r\nUsername=\r\n"), std::string::npos) << saved;
  // Closes the first window before a second one reads the same file, which stands for the next
  // start.
  frmMain_->Form().Close();
  Open();
  EXPECT_EQ(TextOf("comboUserName"), "");
  EXPECT_EQ(TextOf("comboCheckURL"), "");
  EXPECT_EQ(ItemsOf("comboUserName"), std::vector<std::string>{});
}

// The texts are typed in another order than the file has, and one click on an add button saves all
// of them. The interval $3C is 60. The whole file is compared byte for byte, line ends included.
TEST_F(SettingsTest, WritesAFileFromScratchInOrder) {
  Open();
  Type("comboUserName", "ユーザー名");
  Type("txtInterval", "$3C");
  Type("comboCheckURL", "http://example.org/r.cgi");
  Click("cmdAddCheckURL");
  // The text after the check is evaluated only when it fails, and then there is a first box to
  // show.
  ASSERT_TRUE(boxes_.empty()) << boxes_[0].text;
  EXPECT_EQ(ReadBytes(SettingsFile()),
            ReadBytes(std::filesystem::path(TOLVANE_FORM_FIXTURES) / "fresh.ini"));
}

#if !defined(_WIN32)
// Only Qt's drop-down box can be made to refuse an item.
TEST_F(SettingsTest, ABoxThatRefusesTheItemEndsTheAddWithTheInsertError) {
  OpenWith("[User]\r\nCount=1\r\n0=alice\r\n");
  const std::string before = ReadBytes(SettingsFile());
  // Set after loading, when "alice" already fills the one place, so that the next insertion is
  // refused.
  window_.LimitItems("comboUserName", 1);
  Type("comboUserName", "bob");
  Click("cmdAddUserName");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "行を挿入できません.");
  EXPECT_EQ(boxes_[0].icon, BoxIcon::Stop);
  // The refusal comes before the list and the file are touched, so neither has "bob".
  EXPECT_EQ(ListOf(*access_->UserData().UserNameList), Entries{"alice"});
  EXPECT_EQ(ReadBytes(SettingsFile()), before);
}
#endif

TEST_F(SettingsTest, ShorterListsLeaveTheHigherKeys) {
  OpenWith("[CheckURL]\r\nCount=3\r\n0=a\r\n1=b\r\n2=c\r\n");
  Type("comboCheckURL", "b");
  Click("cmdDeleteCheckURL");
  const std::string saved = ReadBytes(SettingsFile());
  EXPECT_NE(saved.find("[CheckURL]\r\nCount=2\r\n0=a\r\n1=c\r\n2=c\r\n"), std::string::npos)
      << saved;
}

TEST_F(SettingsTest, AnIntervalThatIsNoNumberStopsTheSaveBeforeAnyWrite) {
  const std::string file = "[System]\r\nCheckURL=old\r\n";
  OpenWith(file);
  Type("comboCheckURL", "new");
  // The trailing space is the point: saving converts strictly and refuses it.
  Type("txtInterval", "60 ");
  Click("cmdAddCheckURL");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "'60 ' is not a valid integer value.");
  EXPECT_EQ(boxes_[0].icon, BoxIcon::Stop);
  // The new URL is valid, yet it is not written either, as the conversion precedes the first
  // write.
  EXPECT_EQ(ReadBytes(SettingsFile()), file);
  // The change stays in memory, and the two texts were taken before the conversion.
  EXPECT_EQ(ItemsOf("comboCheckURL"), Entries{"new"});
  EXPECT_EQ(access_->UserData().CheckURL, "new");
  EXPECT_EQ(access_->UserData().Interval, 60);
}

TEST_F(SettingsTest, AnUnwritableFileIsReportedAndNothingIsLost) {
  Open();
  // Made after the window opened, so the one box below comes from the save and not from loading.
  std::filesystem::create_directory(SettingsFile());  // a file cannot replace a folder
  Type("comboUserName", "alice");
  Click("cmdAddUserName");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            ShownPath(SettingsFile()) + " に書き込めません (通常のファイルではありません).");
  EXPECT_EQ(boxes_[0].icon, BoxIcon::Stop);
  EXPECT_EQ(ItemsOf("comboUserName"), Entries{"alice"});
  EXPECT_EQ(ListOf(*access_->UserData().UserNameList), Entries{"alice"});
}

#if !defined(_WIN32)
// Windows has no FIFO in a folder.
// A FIFO in the settings file's place (or a device, or a file far too large) is never
// waited on: the window opens with the defaults and says why, and a save leaves it alone.
TEST_F(SettingsTest, AFileThatIsNoRegularFileIsReportedAndKept) {
  // Must exist before Open, as loading is the first thing to meet it.
  ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0600), 0);
  Open();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{ShownPath(SettingsFile()) +
                                                 " は通常のファイルではないため読み込めません."});
  EXPECT_EQ(boxes_[0].icon, BoxIcon::Stop);
  EXPECT_EQ(TextOf("txtInterval"), "60");
  EXPECT_TRUE(ItemsOf("comboCheckURL").empty());
  Type("comboUserName", "alice");
  Click("cmdAddUserName");
  // The box from opening is still in the list, so the failed save adds the second.
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].text,
            ShownPath(SettingsFile()) + " に書き込めません (通常のファイルではありません).");
  EXPECT_TRUE(std::filesystem::is_fifo(SettingsFile()));
}
#endif

TEST_F(SettingsTest, AWindowsFileKeepsItsOtherLinesAndLineEndsThroughASave) {
  const std::string file = Cp932(
      "; written by hand\r\n[Other]\r\nKeep=me\r\n\r\n[System]\r\nCheckURL=old\r\nExtra=1\r\n");
  OpenWith(file);
  Type("comboCheckURL", "http://example.org/");
  Click("cmdAddCheckURL");
  const std::string saved = ReadBytes(SettingsFile());
  EXPECT_TRUE(
      saved.starts_with("; written by hand\r\n[Other]\r\nKeep=me\r\n\r\n[System]\r\n"
                        "CheckURL=http://example.org/\r\n"))
      << saved;
  // A key the program does not use survives inside a section that it rewrites.
  EXPECT_NE(saved.find("Extra=1\r\n"), std::string::npos);
  // The first line feed must belong to the first CR LF pair. The opening comment has 17
  // characters, so the pair starts at 17, the line feed is at 18, and both sides are 17; a bare
  // line feed earlier would make them differ.
  EXPECT_EQ(saved.find('\n', 0) - 1, saved.find("\r\n"));
}

}  // namespace
}  // namespace tolvane::test
