// Under one lock per database: what the zone should hold, whether it holds it, and the update.
#include "server/publisher.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "server/dns_update.h"

namespace tolvane::server {
namespace {

using Clock = std::chrono::steady_clock;

// An exclusive lock on a file beside the database, waited for until the deadline. Only a
// publish holds it, for one update at most.
class PublishLock {
 public:
  // When the open fails, or O_NOFOLLOW meets a symbolic link, fd_ is negative: the loop is skipped
  // and Taken() stays false.
  PublishLock(const std::string& path, PublishDeadline deadline)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    auto pause = std::chrono::milliseconds(1);
    while (fd_ >= 0) {
      // flock has no time-out of its own, so the lock is tried without blocking and tried again
      // after a pause.
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        taken_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      const auto now = Clock::now();
      // Tested after the attempt, so even a deadline already past allows one try.
      if (now >= deadline) return;
      std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
      // The pauses run 1, 2, 4, 8, 16, 32, then 50 ms, each cut to the time left.
      pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
  }
  ~PublishLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  // A copy would close the same descriptor and so release the lock early.
  PublishLock(const PublishLock&) = delete;
  PublishLock& operator=(const PublishLock&) = delete;
  bool Taken() const { return taken_; }

 private:
  int fd_;
  bool taken_ = false;
};

PublishReport Failure(const std::string& reason, const std::string& log) {
  return {.published = false, .summary = "DNS not updated: " + reason, .log = log};
}

}  // namespace

// The settings are held by reference and must outlive the publisher.
Publisher::Publisher(const DnsPublishing& dns, const std::string& databasePath)
    : dns_(dns), lockPath_(databasePath + ".publish-lock") {}

PublishReport Publisher::Publish(Store& store, const std::string& name, Family family,
                                 std::int64_t now, bool force) {
  const std::optional<std::string> published = PublishedName(dns_, name);
  if (!published) {
    return {.published = false, .summary = "not published: the name has no DNS label", .log = {}};
  }
  // One deadline covers both the wait for the lock and the update, so a long wait leaves the
  // update less time.
  const PublishDeadline deadline = Clock::now() + kPublishBound;
  const PublishLock lock(lockPath_, deadline);
  if (!lock.Taken()) {
    return Failure("another publish did not end in time",
                   "the publish lock " + lockPath_ + " was not free within the bound");
  }
  // The record as it is now, under the lock: a set that came meanwhile is published here or
  // by its own request after this one, never overwritten by an older address.
  std::optional<Address> address;
  for (const Record& record : store.Records(name)) {
    if (record.family == family) address = ParseAddress(record.address);
  }
  if (!address) return Failure("no address is recorded", {});
  const std::optional<Publication> last = store.PublicationOf(name, family);
  if (!force && last && last->failure.empty() && last->publishedName == *published &&
      last->address == address->text) {
    return {.published = true, .summary = "published as " + *published, .log = {}};
  }
  const UpdateOutcome outcome = ReplaceAddress(dns_, *published, *address, deadline);
  // Stored while the lock is held, and on failure too: the non-empty failure is what makes the
  // next Publish try again.
  store.PutPublication({.name = name,
                        .family = family,
                        .publishedName = *published,
                        .address = address->text,
                        .time = now,
                        .failure = outcome.applied ? "" : outcome.reason});
  if (!outcome.applied) return Failure(outcome.reason, outcome.detail);
  return {.published = true, .summary = "published as " + *published, .log = {}};
}

// Works from the stored publications and leaves them in place, so it must run before
// Store::Remove, which deletes them.
bool Publisher::Unpublish(Store& store, const std::string& name, PublishReport& report) {
  const PublishDeadline deadline = Clock::now() + kPublishBound;
  const PublishLock lock(lockPath_, deadline);
  if (!lock.Taken()) {
    report = Failure("another publish did not end in time", {});
    return false;
  }
  // Grouped because the two families may stand under different published names: both under one
  // name take one removal, under two names two. With no publications nothing is sent and the
  // result is true.
  std::map<std::string, std::vector<Family>> families;
  for (const Publication& publication : store.Publications(name)) {
    families[publication.publishedName].push_back(publication.family);
  }
  for (const auto& [published, those] : families) {
    const UpdateOutcome outcome = RemoveAddresses(dns_, published, those, deadline);
    // Stops at the first failure. Removals already applied stay applied, and since the rows
    // remain, a later call goes through every name again.
    if (!outcome.applied) {
      report = Failure(outcome.reason, outcome.detail);
      return false;
    }
  }
  report = {.published = false, .summary = {}, .log = {}};
  return true;
}

}  // namespace tolvane::server
