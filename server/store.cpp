// The database's schema, statements and transactions, and its waits on concurrent writers.
#include "server/store.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>
#include <utility>

namespace tolvane::server {
namespace {

// 2 added the publications; a database of 1 gains the table when first opened.
constexpr int kSchemaVersion = 2;
// Long enough for a queue of concurrent writers to drain, short of a web server's time-out.
constexpr int kBusyTimeOutMs = 10000;
// A log of this many pages or more is copied into the database and emptied after a commit:
// every request reads the whole log when it opens the database, and a checkpoint costs a few
// syncs, so a few dozen sets share each.
constexpr int kCheckpointPages = 64;

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS records (
  name BLOB NOT NULL,
  family INTEGER NOT NULL CHECK (family IN (4, 6)),
  address TEXT NOT NULL,
  time INTEGER NOT NULL,
  PRIMARY KEY (name, family)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS secrets (
  name BLOB NOT NULL PRIMARY KEY,
  salt BLOB NOT NULL,
  hash BLOB NOT NULL,
  iterations INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS publications (
  name BLOB NOT NULL,
  family INTEGER NOT NULL CHECK (family IN (4, 6)),
  published_name TEXT NOT NULL,
  address TEXT NOT NULL,
  time INTEGER NOT NULL,
  failure TEXT NOT NULL,
  PRIMARY KEY (name, family)
) WITHOUT ROWID;
PRAGMA user_version = 2;
)";

// A prepared statement, finalised however its scope ends.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
      throw StoreError(sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Blob(int index, const std::string& value) {
    Check(sqlite3_bind_blob(statement_, index, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Text(int index, const std::string& value) {
    Check(sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Int(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
    return *this;
  }
  // Whether a row came.
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw StoreError(sqlite3_errmsg(db_));
  }
  std::string ColumnBytes(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string();
  }
  std::int64_t ColumnInt(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  void Check(int result) const {
    if (result != SQLITE_OK) throw StoreError(sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

Record RecordFrom(const Statement& row) {
  return {.name = row.ColumnBytes(0),
          .family = row.ColumnInt(1) == 6 ? Family::IPv6 : Family::IPv4,
          .address = row.ColumnBytes(2),
          .time = row.ColumnInt(3)};
}

Publication PublicationFrom(const Statement& row) {
  return {.name = row.ColumnBytes(0),
          .family = row.ColumnInt(1) == 6 ? Family::IPv6 : Family::IPv4,
          .publishedName = row.ColumnBytes(2),
          .address = row.ColumnBytes(3),
          .time = row.ColumnInt(4),
          .failure = row.ColumnBytes(5)};
}

// The path as an SQLite URI names it, every byte but the plainest escaped.
std::string UriOf(const std::string& path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::string_view("/._-~").find(c) != std::string_view::npos) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    }
  }
  return uri;
}

// SQLite's own checkpoint after a commit would leave the log's pages in place: the next
// process to open the database, the first to map its shared index, rebuilds the index from
// the log and counts every page in it as not yet copied, so the log would grow with each set
// and, once past the checkpoint's size, be copied and synced whole by every later set. A
// truncated log is read by no one. A checkpoint that finds the database busy is left to the
// next commit; the commit itself is done either way.
int CheckpointALongLog(void* /*unused*/, sqlite3* db, const char* schema, int pages) {
  if (pages >= kCheckpointPages) {
    sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  }
  return SQLITE_OK;
}

}  // namespace

void Store::Open(const std::string& name, int flags) {
  if (sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    Close();
    throw StoreError(reason);
  }
  sqlite3_busy_timeout(db_, kBusyTimeOutMs);
}

void Store::Close() {
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::int64_t Store::SchemaVersion() {
  Statement version(db_, "PRAGMA user_version");
  version.Step();
  return version.ColumnInt(0);
}

Store::Store(const std::string& path, ReadOnly) {
  Open(path, SQLITE_OPEN_READONLY);
  std::int64_t found = 0;
  try {
    found = SchemaVersion();
  } catch (const StoreError&) {
    // A reader of a database in WAL mode needs its -shm file and makes it when missing, which
    // a full disk or a folder it may not write refuses. Without a -wal file everything is in
    // the database file, and a writer of the same user could not make one either: read it
    // as a file that does not change.
    const int primary = sqlite3_errcode(db_) & 0xff;
    const bool cannotMakeIndex = primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
    Close();
    std::error_code unknown;
    if (!cannotMakeIndex || std::filesystem::exists(path + "-wal", unknown) || unknown) throw;
    Open(UriOf(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    try {
      found = SchemaVersion();
    } catch (const StoreError&) {
      Close();
      throw;
    }
  }
  if (found == 0 || found > kSchemaVersion) {
    Close();
    throw StoreError(found == 0 ? "not a database of this service"
                                : "made by a newer version (schema " + std::to_string(found) + ")");
  }
}

Store::Store(const std::string& path, bool create) {
  Open(path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
  try {
    // Each request is a process of its own: a checkpoint at every close would cost a sync of
    // the database file per request. A commit checkpoints when the log is long.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_wal_hook(db_, CheckpointALongLog, nullptr);
    UseWriteAheadLog();
    // A commit is in the log before the reply: no crash of a process loses it, and the
    // database is never torn. Only a power cut may lose the last sets, which their clients
    // repeat at the next interval; syncing each one would double the time of a set.
    Execute("PRAGMA synchronous = NORMAL");
    const std::int64_t found = SchemaVersion();  // its read ends before a write begins
    if (found > kSchemaVersion) {
      throw StoreError("made by a newer version (schema " + std::to_string(found) + ")");
    }
    if (found < kSchemaVersion) {
      // A database of an earlier version is brought up to date; an empty one only made.
      if (found == 0 && !create) throw StoreError("not a database of this service");
      WriteTransaction transaction(*this);
      Execute(kSchema);
      transaction.Commit();
    }
  } catch (const StoreError&) {
    Close();
    throw;
  }
}

Store::~Store() { sqlite3_close_v2(db_); }

void Store::UseWriteAheadLog() {
  {
    Statement mode(db_, "PRAGMA journal_mode");
    if (mode.Step() && mode.ColumnBytes(0) == "wal") return;
  }  // a statement still open would hold a transaction
  ExecuteWhenFree("PRAGMA journal_mode = WAL");
}

void Store::ExecuteWhenFree(const char* sql) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeOutMs);
  for (;;) {
    try {
      Execute(sql);
      return;
    } catch (const StoreError&) {
      if ((sqlite3_errcode(db_) & 0xff) != SQLITE_BUSY ||
          std::chrono::steady_clock::now() > deadline)
        throw;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Store::Execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string reason = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw StoreError(reason);
  }
}

Store::WriteTransaction::WriteTransaction(Store& store) : store_(store) {
  store_.ExecuteWhenFree("BEGIN IMMEDIATE");
}

Store::WriteTransaction::~WriteTransaction() {
  if (!done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Store::WriteTransaction::Commit() {
  store_.Execute("COMMIT");
  done_ = true;
}

std::optional<StoredSecret> Store::Secret(const std::string& name) {
  Statement query(db_, "SELECT salt, hash, iterations FROM secrets WHERE name = ?1");
  query.Blob(1, name);
  if (!query.Step()) return std::nullopt;
  return StoredSecret{.salt = query.ColumnBytes(0),
                      .hash = query.ColumnBytes(1),
                      .iterations = static_cast<int>(query.ColumnInt(2))};
}

void Store::PutRecord(const Record& record) {
  Statement put(db_,
                "INSERT INTO records (name, family, address, time) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (name, family) DO UPDATE SET address = ?3, time = ?4");
  put.Blob(1, record.name)
      .Int(2, static_cast<int>(record.family))
      .Text(3, record.address)
      .Int(4, record.time);
  put.Step();
}

std::optional<Record> Store::Lookup(const std::string& name, Family preferred) {
  Statement query(db_,
                  "SELECT name, family, address, time FROM records WHERE name = ?1 "
                  "ORDER BY family = ?2 DESC LIMIT 1");
  query.Blob(1, name).Int(2, static_cast<int>(preferred));
  if (!query.Step()) return std::nullopt;
  return RecordFrom(query);
}

std::vector<Record> Store::Records(const std::optional<std::string>& name) {
  Statement query(db_, name ? "SELECT name, family, address, time FROM records "
                              "WHERE name = ?1 ORDER BY family"
                            : "SELECT name, family, address, time FROM records "
                              "ORDER BY name, family");
  if (name) query.Blob(1, *name);
  std::vector<Record> records;
  while (query.Step()) records.push_back(RecordFrom(query));
  return records;
}

std::vector<std::string> Store::NamesWithSecret() {
  Statement query(db_, "SELECT name FROM secrets ORDER BY name");
  std::vector<std::string> names;
  while (query.Step()) names.push_back(query.ColumnBytes(0));
  return names;
}

bool Store::Remove(const std::string& name) {
  WriteTransaction transaction(*this);
  Statement records(db_, "DELETE FROM records WHERE name = ?1");
  records.Blob(1, name).Step();
  int removed = sqlite3_changes(db_);
  Statement secret(db_, "DELETE FROM secrets WHERE name = ?1");
  secret.Blob(1, name).Step();
  removed += sqlite3_changes(db_);
  Statement publications(db_, "DELETE FROM publications WHERE name = ?1");
  publications.Blob(1, name).Step();
  transaction.Commit();
  return removed > 0;
}

std::optional<Publication> Store::PublicationOf(const std::string& name, Family family) {
  Statement query(db_,
                  "SELECT name, family, published_name, address, time, failure FROM publications "
                  "WHERE name = ?1 AND family = ?2");
  query.Blob(1, name).Int(2, static_cast<int>(family));
  if (!query.Step()) return std::nullopt;
  return PublicationFrom(query);
}

void Store::PutPublication(const Publication& publication) {
  Statement put(db_,
                "INSERT INTO publications (name, family, published_name, address, time, failure) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (name, family) DO UPDATE SET "
                "published_name = ?3, address = ?4, time = ?5, failure = ?6");
  put.Blob(1, publication.name)
      .Int(2, static_cast<int>(publication.family))
      .Text(3, publication.publishedName)
      .Text(4, publication.address)
      .Int(5, publication.time)
      .Text(6, publication.failure);
  put.Step();
}

std::vector<Publication> Store::Publications(const std::optional<std::string>& name) {
  Statement query(db_, name ? "SELECT name, family, published_name, address, time, failure "
                              "FROM publications WHERE name = ?1 ORDER BY family"
                            : "SELECT name, family, published_name, address, time, failure "
                              "FROM publications ORDER BY name, family");
  if (name) query.Blob(1, *name);
  std::vector<Publication> publications;
  while (query.Step()) publications.push_back(PublicationFrom(query));
  return publications;
}

void Store::PutSecret(const std::string& name, const StoredSecret& secret) {
  Statement put(db_,
                "INSERT INTO secrets (name, salt, hash, iterations) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (name) DO UPDATE SET salt = ?2, hash = ?3, iterations = ?4");
  put.Blob(1, name).Blob(2, secret.salt).Blob(3, secret.hash).Int(4, secret.iterations);
  put.Step();
}

bool Store::ClearSecret(const std::string& name) {
  Statement clear(db_, "DELETE FROM secrets WHERE name = ?1");
  clear.Blob(1, name).Step();
  return sqlite3_changes(db_) > 0;
}

}  // namespace tolvane::server
