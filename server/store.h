// The service's SQLite database: addresses recorded under names, and names' secrets.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/address.h"

namespace tolvane::server {

// A database that cannot be opened, read or written; what() is SQLite's reason, one line.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One address recorded under a name; time in seconds since 1970 (UTC).
struct Record {
  std::string name;
  Family family = Family::IPv4;
  std::string address;
  std::int64_t time = 0;
};

// What the service last published in DNS for a name and family: the name it published
// under, the address and when; failure is empty when the server applied the update, else
// why it did not.
struct Publication {
  std::string name;
  Family family = Family::IPv4;
  std::string publishedName;
  std::string address;
  std::int64_t time = 0;
  std::string failure;
};

// A name's secret as stored: never the secret itself.
struct StoredSecret {
  std::string salt;
  std::string hash;
  int iterations = 0;
};

// The service's one SQLite database: made with its schema on first use, in WAL mode, each
// connection waiting for the others' locks instead of failing. Names are bytes (BLOBs), and
// every value reaches SQL as a bound parameter.
class Store {
 public:
  // Opens (and makes, when create is true) the database at path.
  Store(const std::string& path, bool create);
  // Opens the database at path to read it only, as a get needs, which must be answered where
  // nothing can be written: a full disk, a folder the web server may not write.
  struct ReadOnly {};
  Store(const std::string& path, ReadOnly);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A write transaction (the write lock of the database), rolled back unless committed.
  class WriteTransaction {
   public:
    explicit WriteTransaction(Store& store);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void Commit();

   private:
    Store& store_;
    bool done_ = false;
  };

  std::optional<StoredSecret> Secret(const std::string& name);
  void PutRecord(const Record& record);
  // The record of the preferred family, else of the other one.
  std::optional<Record> Lookup(const std::string& name, Family preferred);
  // Every record of the name, or of every name when name is nullopt, sorted by name.
  std::vector<Record> Records(const std::optional<std::string>& name);
  // Names that have a secret and no record are listed too.
  std::vector<std::string> NamesWithSecret();
  // Removes the name's records, publications and secret; whether there was anything.
  bool Remove(const std::string& name);
  std::optional<Publication> PublicationOf(const std::string& name, Family family);
  void PutPublication(const Publication& publication);
  // Every publication of the name, or of every name when name is nullopt, sorted by name.
  std::vector<Publication> Publications(const std::optional<std::string>& name);
  void PutSecret(const std::string& name, const StoredSecret& secret);
  bool ClearSecret(const std::string& name);

 private:
  friend class WriteTransaction;
  void Open(const std::string& name, int flags);
  std::int64_t SchemaVersion();
  void Close();
  void Execute(const char* sql);
  // Where SQLite answers "busy" at once instead of waiting (changing the journal mode, and
  // taking the write lock while another process changes it, on a new database), waits
  // here, up to the same time-out.
  void ExecuteWhenFree(const char* sql);
  void UseWriteAheadLog();

  sqlite3* db_ = nullptr;
};

}  // namespace tolvane::server
