#include "platform/rtl/http/name_lookup.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace tolvane::http {
namespace {

using namespace std::chrono_literals;

TEST(LookupHost, AbandonsLookupsThatOutliveTheirBound) {
  // A bound of zero leaves the lookups running on their own threads after the caller has
  // gone; they must finish without touching anything of the caller's.
  int abandoned = 0;
  for (int lookup = 0; lookup < 20; ++lookup) {
    try {
      LookupHost("localhost", 80, 0ms);
    } catch (const EHttpError&) {
      ++abandoned;
    }
  }
  EXPECT_GT(abandoned, 0);
  EXPECT_FALSE(LookupHost("localhost", 80, 5s).empty());
}

}  // namespace
}  // namespace tolvane::http
