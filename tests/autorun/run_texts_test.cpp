// The running caption and the last update's text, to the digit.
#include "autorun/run_texts.h"

#include <gtest/gtest.h>

#include "text/cp932.h"

namespace tolvane::autorun {
namespace {

std::string Utf8(const AnsiString& text) { return rtl::Utf8FromCp932(text).value(); }

TEST(RunTextsTest, RunningTextShowsTheIntervalInDecimal) {
  EXPECT_EQ(Utf8(RunningText(10)), "間隔 10分で実行中．．．");
  EXPECT_EQ(Utf8(RunningText(-3)), "間隔 -3分で実行中．．．");
  EXPECT_EQ(Utf8(RunningText(0)), "間隔 0分で実行中．．．");
}

TEST(RunTextsTest, LastUpdateTextPadsEveryNumber) {
  EXPECT_EQ(Utf8(LastUpdateText({2026, 1, 2, 3, 4, 5})), "最終更新 2026年01月02日 03時04分05秒");
  EXPECT_EQ(Utf8(LastUpdateText({999, 12, 31, 23, 59, 59})),
            "最終更新 0999年12月31日 23時59分59秒");
}

}  // namespace
}  // namespace tolvane::autorun
