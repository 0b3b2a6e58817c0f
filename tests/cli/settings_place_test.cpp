// tolvane-cli as an ordinary user runs it: a process of its own, its environment as the
// system gave it, a copy of the program in a folder the user cannot write.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::cli {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;
using test::LoopbackServer;
using test::ScratchDir;
using test::WriteFileBytes;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs program with args as the user nobody, with env as its whole environment; its
// output goes to files of folder.
Ran RunAsNobody(const ScratchDir& folder, const std::string& program,
                const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars = env;
  for (std::string& var : vars) envp.push_back(var.data());
  envp.push_back(nullptr);
  const std::string out = folder / "out", err = folder / "err";
  const pid_t child = ::fork();
  if (child == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
      ::_exit(125);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileBytes(out).value_or(""),
          FileBytes(err).value_or("")};
}

// A copy of the program in a folder of root's that others may read but not write, as an
// install's folder is, and a home of nobody's own.
class OrdinaryUserTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to become an ordinary user";
    fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    fs::create_directory(programs_);
    fs::copy_file(TOLVANE_CLI_PATH, program_);
    fs::permissions(program_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(home_);
    ASSERT_EQ(::chown(home_.c_str(), kNobody, kNoGroup), 0);
  }

  std::string Settings(const std::string& path) const {
    return "[System]\r\nCheckURL=" + server_.BaseUrl() + path + "\r\nUsername=alice\r\n";
  }

  ScratchDir root_;
  fs::path programs_ = root_.path() / "bin";
  std::string program_ = programs_ / "tolvane-cli";
  fs::path home_ = root_.path() / "home";
  LoopbackServer server_{LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\n203.0.113.7,x")};
};

// The first start beside a settings file the user cannot write takes its values.
TEST_F(OrdinaryUserTest, TheFirstStartTakesTheValuesOfTheFileBesideTheProgram) {
  WriteFileBytes(programs_ / "tolvane.ini", Settings("/beside.cgi"));
  const Ran ran = RunAsNobody(root_, program_, {"get"}, {"HOME=" + home_.string()});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "203.0.113.7\n");
  ASSERT_EQ(server_.RequestHeads().size(), 1u);
  EXPECT_TRUE(server_.RequestHeads()[0].starts_with("GET /beside.cgi?get=alice "));
}

// The user's own file is found where the environment of the process says, and a file of
// the user's own is preferred to the one beside the program.
TEST_F(OrdinaryUserTest, TheUsersFileIsWhereTheEnvironmentSays) {
  WriteFileBytes(programs_ / "tolvane.ini", Settings("/beside.cgi"));
  const fs::path config = home_ / "elsewhere";
  for (const fs::path& folder : {config, config / "tolvane"}) {
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNoGroup), 0);
  }
  WriteFileBytes(config / "tolvane/tolvane.ini", Settings("/own.cgi"));
  const Ran ran = RunAsNobody(root_, program_, {"get"},
                              {"HOME=" + home_.string(), "XDG_CONFIG_HOME=" + config.string()});
  EXPECT_EQ(ran.status, 0) << ran.err;
  ASSERT_EQ(server_.RequestHeads().size(), 1u);
  EXPECT_TRUE(server_.RequestHeads()[0].starts_with("GET /own.cgi?get=alice "));
  // Without the variable, the default place has no file yet: the file beside is read.
  const Ran plain = RunAsNobody(root_, program_, {"get"}, {"HOME=" + home_.string()});
  EXPECT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(server_.RequestHeads().size(), 2u);
  EXPECT_TRUE(server_.RequestHeads()[1].starts_with("GET /beside.cgi?get=alice "));
}

}  // namespace
}  // namespace tolvane::cli
