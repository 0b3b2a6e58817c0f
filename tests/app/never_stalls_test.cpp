#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "autorun/run_texts.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/process_usage.h"
#include "tests/support/loopback_server.h"
#include "tests/support/refusing_port.h"
#include "text/cp932.h"

namespace tolvane::test {
namespace {

using namespace std::chrono_literals;

// What the service does with one tick's pair of requests.
enum class Fault {
  kNone,
  kServerError,
  kGarbage,
  kReset,
  kRefused,
  kUnresolvable,
  kSilence,
  kDrip
};

// Silence and drips wait for the client's time-out, so they come less often than the rest.
constexpr std::array kFaults = {
    Fault::kNone,    Fault::kNone,    Fault::kServerError,  Fault::kServerError,
    Fault::kGarbage, Fault::kGarbage, Fault::kReset,        Fault::kReset,
    Fault::kRefused, Fault::kRefused, Fault::kUnresolvable, Fault::kUnresolvable,
    Fault::kNone,    Fault::kGarbage, Fault::kSilence,      Fault::kDrip};

constexpr int kTicks = 1000;
constexpr int kTicksPerServer = 100;
// Silence and drips meet the short time-out; a server that answers at once gets time
// enough even on a busy machine.
constexpr int kShortTimeOut = 30;     // ms
constexpr int kAnswerTimeOut = 2000;  // ms

// A name no resolver can look up: a label longer than 63 bytes fails before any query.
const std::string kUnresolvableHost = std::string(64, 'a') + ".invalid";

// Whether the server answers (or resets) at once: then it has read both requests of the
// tick by the time the tick ends. Others may time out before their request is sent.
bool IsAnswered(Fault fault) {
  return fault == Fault::kNone || fault == Fault::kServerError || fault == Fault::kGarbage ||
         fault == Fault::kReset;
}

// Answers as the path of the request says: "/<fault>/r.cgi?…".
void Misbehave(LoopbackServer::Connection& connection) {
  const std::string& head = connection.RequestHead();
  const auto fault = static_cast<Fault>(std::stoi(head.substr(head.find('/') + 1)));
  switch (fault) {
    case Fault::kNone:
      connection.Send("HTTP/1.0 200 OK\r\n\r\n203.0.113.7,abc");
      break;
    case Fault::kServerError:
      connection.Send("HTTP/1.0 503 Service Unavailable\r\n\r\nbusy");
      break;
    case Fault::kGarbage: {
      std::mt19937 bytes(static_cast<std::uint32_t>(std::hash<std::string>()(head)));
      std::string garbage(1 + bytes() % 200, '\0');
      for (char& c : garbage) c = static_cast<char>(bytes());
      connection.Send(garbage);
      break;
    }
    case Fault::kReset:
      connection.Send("HTTP/1.0 200 OK\r\nContent-");
      connection.Reset();
      break;
    case Fault::kDrip:
      for (const char c : std::string("HTT")) {
        connection.Send(std::string(1, c));
        std::this_thread::sleep_for(10ms);
      }
      connection.WaitForClientClose();
      break;
    case Fault::kSilence:
    case Fault::kRefused:  // never reaches the server
    case Fault::kUnresolvable:
      connection.WaitForClientClose();
      break;
  }
}

// Automatic registration at interval 1 against a service that fails at random, ticked by
// the test: every due tick must send its pair, and the program must not grow.
class NeverStallsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    Open();
    access_->SetClock(
        [this] { return TDateTime{2026, 12, 15, tick_ / 3600, tick_ / 60 % 60, tick_ % 60}; });
    frmMain_->Form().Show();
  }

  void Tick() { app_.Dispatch(access_->timerAutoRun().OnTimer); }
  std::string LastUpdate() { return Caption("labelLastUpdate"); }
  std::string Expected(int tick) {
    return rtl::Utf8FromCp932(
               autorun::LastUpdateText({2026, 12, 15, tick / 3600, tick / 60 % 60, tick % 60}))
        .value();
  }

  // Where this tick's pair goes, and under which name.
  void Aim(Fault fault, const LoopbackServer& server) {
    std::string base = server.BaseUrl();
    if (fault == Fault::kRefused) base = "http://127.0.0.1:" + std::to_string(refusing_.Port());
    if (fault == Fault::kUnresolvable) base = "http://" + kUnresolvableHost;
    access_->UserData().CheckURL = base + "/" + std::to_string(static_cast<int>(fault)) + "/r.cgi";
    access_->UserData().UserName = "t" + std::to_string(tick_);
    const bool waits = fault == Fault::kSilence || fault == Fault::kDrip;
    access_->SetRequestTimeOut(waits ? kShortTimeOut : kAnswerTimeOut);
  }

  int tick_ = 0;
  RefusingPort refusing_;
};

TEST_F(NeverStallsTest, EveryDueTickSendsItsPairAndNothingGrows) {
  std::mt19937 random(20261215);  // fixed: every run meets the same faults
  auto server = std::make_unique<LoopbackServer>(Misbehave);

  Type("comboCheckURL", server->BaseUrl() + "/0/r.cgi");
  Type("comboUserName", "t0");
  Type("txtInterval", "1");
  Click("cmdRunAuto");
  ASSERT_TRUE(access_->AutoRunning());

  // Sampled whenever the server is replaced, from the third on.
  std::vector<std::size_t> heap;
  std::vector<std::size_t> descriptors;
  for (tick_ = 1; tick_ <= kTicks; ++tick_) {
    if (tick_ % kTicksPerServer == 1) {
      // A fresh server now and then, so that what it keeps of past requests does not count.
      server.reset();
      server = std::make_unique<LoopbackServer>(Misbehave);
      if (tick_ > 2 * kTicksPerServer) {
        heap.push_back(HeapInUse());
        descriptors.push_back(OpenHandles());
      }
    }
    const Fault fault = kFaults[random() % kFaults.size()];
    Aim(fault, *server);
    Tick();
    ASSERT_EQ(LastUpdate(), Expected(tick_)) << "tick " << tick_ << " did not finish its pair";
    if (IsAnswered(fault)) {
      // An answer comes only after its request was read, so both are in by now.
      const std::string name = access_->UserData().UserName;
      const auto heads = server->RequestHeads();
      for (const std::string& request : {"?set=" + name + " ", "?get=" + name + " "}) {
        EXPECT_TRUE(std::any_of(heads.begin(), heads.end(), [&](const std::string& h) {
          return h.find(request) != h.npos;
        })) << request;
      }
    }
    ASSERT_TRUE(access_->AutoRunning()) << "tick " << tick_;
    ASSERT_TRUE(access_->timerAutoRun().Enabled()) << "tick " << tick_;
  }
  server.reset();
  heap.push_back(HeapInUse());
  descriptors.push_back(OpenHandles());

  // Flat: a leak would add to the heap in every stretch of 100 ticks, while caches and
  // allocator pools grow once, in one stretch. So the typical stretch must add next to
  // nothing: less than 80 bytes a tick.
  std::vector<long long> growth;
  for (std::size_t i = 1; i < heap.size(); ++i) {
    growth.push_back(static_cast<long long>(heap[i]) - static_cast<long long>(heap[i - 1]));
  }
  std::nth_element(growth.begin(), growth.begin() + growth.size() / 2, growth.end());
  EXPECT_LT(growth[growth.size() / 2], 80 * kTicksPerServer) << testing::PrintToString(heap);
  EXPECT_LE(descriptors.back(), descriptors.front());
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace tolvane::test
