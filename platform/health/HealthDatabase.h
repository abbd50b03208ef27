#pragma once
// A thin owner of one SQLite connection for the health store: opening with the
// store's settings (WAL, full sync, foreign keys, busy timeout), prepared
// statements with bound parameters, transactions, and SQLite result codes
// turned into the store's errors. Not thread-safe: the store uses it from its
// one serial queue only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/UUID.h"

// The connection's SQLite types stay opaque here; only the .cpp files that
// call SQLite include it.
struct sqlite3;
struct sqlite3_stmt;

namespace health {

// The store's error for a SQLite result code: the database-accessibility
// error for locked, busy, damaged or unreadable files, an internal error else.
// The text is what, followed by the code's meaning unless what already is
// SQLite's own message.
base::Error HealthDatabaseError(int resultCode, const std::string& what, bool withCodeText = true);

class HealthDatabase;

// One prepared statement. Parameters are numbered from 1; columns from 0.
class HealthStatement {
  public:
    HealthStatement(const HealthStatement&) = delete;
    HealthStatement& operator=(const HealthStatement&) = delete;
    ~HealthStatement();

    HealthStatement& bindNull(int index);
    HealthStatement& bind(int index, int64_t value);
    HealthStatement& bind(int index, double value);
    HealthStatement& bind(int index, std::string_view text);
    HealthStatement& bind(int index, const base::UUID& uuid);
    HealthStatement& bindBlob(int index, const std::vector<uint8_t>& bytes);
    HealthStatement& bind(int index, const std::optional<std::string>& text);

    // SQLITE_ROW: true; SQLITE_DONE: false; anything else: the error.
    base::Result<bool> step();
    // Steps to the end; the error of the first failing step.
    [[nodiscard]] std::optional<base::Error> run();
    void reset();

    bool isNull(int column) const;
    int64_t int64At(int column) const;
    double doubleAt(int column) const;
    std::string textAt(int column) const;
    std::optional<std::string> optionalTextAt(int column) const;
    std::vector<uint8_t> blobAt(int column) const;
    std::optional<base::UUID> uuidAt(int column) const;

  private:
    friend class HealthDatabase;
    HealthStatement(sqlite3_stmt* statement, std::string sql)
        : statement_(statement), sql_(std::move(sql)) {}
    void check(int rc);

    sqlite3_stmt* statement_;
    std::string sql_;
    std::optional<base::Error> bindError_;
};

class HealthDatabase {
  public:
    struct Options {
        // How long a statement waits for another connection's lock.
        int busyTimeoutMilliseconds = 5000;
        // Reads only: the file must exist, and nothing of it (not even its
        // journal mode) is changed.
        bool readOnly = false;
    };

    // Opens (creating when absent, unless read-only) the file and applies the
    // connection's settings. A damaged file gives the accessibility error and
    // stays as it is.
    static base::Result<std::unique_ptr<HealthDatabase>> open(const std::filesystem::path& path,
                                                              Options options);
    ~HealthDatabase();
    HealthDatabase(const HealthDatabase&) = delete;
    HealthDatabase& operator=(const HealthDatabase&) = delete;

    // A statement of the connection's cache, reset (its bindings cleared and
    // any read it holds ended) when the handle goes. A text already in use
    // gets a statement of its own.
    class CachedStatement {
      public:
        CachedStatement(HealthStatement* shared, bool* inUse) : shared_(shared), inUse_(inUse) {}
        explicit CachedStatement(std::unique_ptr<HealthStatement> owned)
            : owned_(std::move(owned)) {}
        CachedStatement(CachedStatement&& other) noexcept
            : shared_(std::exchange(other.shared_, nullptr)),
              inUse_(std::exchange(other.inUse_, nullptr)),
              owned_(std::move(other.owned_)) {}
        CachedStatement& operator=(CachedStatement&&) = delete;
        ~CachedStatement();
        HealthStatement* operator->() const { return owned_ ? owned_.get() : shared_; }
        HealthStatement& operator*() const { return *operator->(); }

      private:
        HealthStatement* shared_ = nullptr;
        bool* inUse_ = nullptr;
        std::unique_ptr<HealthStatement> owned_;
    };

    // sql is a constant text of the store's; values go in through bind.
    base::Result<std::unique_ptr<HealthStatement>> prepare(const std::string& sql);
    base::Result<CachedStatement> cached(const std::string& sql);
    // Runs constant SQL without parameters (schema, pragmas, BEGIN/COMMIT).
    [[nodiscard]] std::optional<base::Error> execute(const std::string& sql);

    [[nodiscard]] std::optional<base::Error> begin();
    [[nodiscard]] std::optional<base::Error> commit();
    void rollback();

    int64_t changes() const;
    bool isReadOnly() const { return readOnly_; }
    sqlite3* handle() const { return db_; }

  private:
    struct CacheEntry {
        std::unique_ptr<HealthStatement> statement;
        bool inUse = false;
    };

    HealthDatabase(sqlite3* db, bool readOnly) : db_(db), readOnly_(readOnly) {}
    sqlite3* db_;
    bool readOnly_;
    std::unordered_map<std::string, CacheEntry> cache_;
};

}  // namespace health
