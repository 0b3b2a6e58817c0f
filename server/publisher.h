// Keeps the zone in step with the records: publishes a name's address when it changed or its
// last publish failed, and takes a removed name's addresses out of the zone.
#pragma once

#include <cstdint>
#include <string>

#include "server/address.h"
#include "server/config.h"
#include "server/store.h"

namespace tolvane::server {

// What publishing came to: for the set's reply (", published as home.example.org"), the
// operator, and the web server's error log (empty unless an update failed).
struct PublishReport {
  bool published = false;
  std::string summary;  // "published as home.example.org", "DNS not updated: NOTAUTH"
  std::string log;
};

// Publishes are one at a time for a database (its path names their lock), so that the zone
// ends with the address recorded last, whatever order concurrent sets come in.
class Publisher {
 public:
  Publisher(const DnsPublishing& dns, const std::string& databasePath);

  // Publishes the name's recorded address of the family unless the zone has it already
  // (force: in any case). Records what it came to.
  PublishReport Publish(Store& store, const std::string& name, Family family, std::int64_t now,
                        bool force = false);

  // Takes the name's published addresses out of the zone; false (with the reason in report)
  // when the server did not apply the removal.
  bool Unpublish(Store& store, const std::string& name, PublishReport& report);

 private:
  const DnsPublishing& dns_;
  std::string lockPath_;
};

}  // namespace tolvane::server
