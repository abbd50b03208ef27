/*
 * Wraps SQLite connections and prepared statements, turning result codes into PVError values
 * returned to the caller. open() sets up a connection, either read-only or as a writer in WAL
 * mode, and closes it again if any setup step fails. Statements come from prepare() or, for
 * repeated SQL, from cached(); a caller binds, steps, reads columns, and resets before using one
 * again. Bind failures are held inside the statement and come out of the next step().
 */
#include "health/HealthDatabase.h"

#include <cctype>
#include <cstdio>

#include <sqlite3.h>

#include "health/PVError.h"

namespace health {

namespace {

// The connection's own text for its last failure, which already says what
// the result code means ("database is locked"), so it is not repeated.
base::Error connectionError(int resultCode, sqlite3* db, const std::string& context = {}) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    return HealthDatabaseError(resultCode, context.empty() ? message : context + ": " + message,
                               false);
}

}  // namespace

// The low byte of an extended code is its primary code, so 266 (a read failure) gives 10,
// SQLITE_IOERR, and counts as inaccessible. Without the mask every extended code would fall
// through to the internal error. Trouble with the file or its locks is thereby kept apart from
// mistakes in SQL or its use.
base::Error HealthDatabaseError(int resultCode, const std::string& what, bool withCodeText) {
    const int primary = resultCode & 0xff;
    const std::string text = withCodeText ? what + ": " + sqlite3_errstr(resultCode) : what;
    switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_PROTOCOL:
            return PVErrorWithCode(PVErrorDatabaseInaccessible, text);
        default:
            return PVErrorWithCode(PVErrorInternal, text);
    }
}

HealthStatement::~HealthStatement() {
    sqlite3_finalize(statement_);
}

// Keeps the first failure only, so binds can be chained without checks and the error reported is
// the one that came first.
void HealthStatement::check(int rc) {
    if (rc != SQLITE_OK && !bindError_)
        bindError_ = HealthDatabaseError(rc, "bind");
}

HealthStatement& HealthStatement::bindNull(int index) {
    check(sqlite3_bind_null(statement_, index));
    return *this;
}

HealthStatement& HealthStatement::bind(int index, int64_t value) {
    check(sqlite3_bind_int64(statement_, index, value));
    return *this;
}

HealthStatement& HealthStatement::bind(int index, double value) {
    check(sqlite3_bind_double(statement_, index, value));
    return *this;
}

HealthStatement& HealthStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the text may be gone before
    // step() runs.
    check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
}

// No value binds NULL, while an empty string binds as empty text, so the two stay distinct in the
// database.
HealthStatement& HealthStatement::bind(int index, const std::optional<std::string>& text) {
    return text ? bind(index, std::string_view(*text)) : bindNull(index);
}

HealthStatement& HealthStatement::bind(int index, const base::UUID& uuid) {
    check(sqlite3_bind_blob(statement_, index, uuid.bytes().data(),
                            static_cast<int>(uuid.bytes().size()), SQLITE_TRANSIENT));
    return *this;
}

HealthStatement& HealthStatement::bindBlob(int index, const std::vector<uint8_t>& bytes) {
    check(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT));
    return *this;
}

// True means a row is ready to read, false that the statement has finished. After a failed bind
// the statement is not run at all, and each call returns that same error until reset().
base::Result<bool> HealthStatement::step() {
    if (bindError_)
        return *bindError_;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return connectionError(rc, sqlite3_db_handle(statement_));
}

// Steps to the end and drops any rows, so it suits statements run for their effect.
std::optional<base::Error> HealthStatement::run() {
    while (true) {
        auto result = step();
        if (!result.ok())
            return result.error();
        if (!*result)
            return std::nullopt;
    }
}

// sqlite3_reset alone keeps the bound values, so they are cleared too; otherwise a parameter left
// unbound next time would silently reuse the old value.
void HealthStatement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    bindError_.reset();
}

bool HealthStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

int64_t HealthStatement::int64At(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double HealthStatement::doubleAt(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string HealthStatement::textAt(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    if (!text)
        return {};
    // The length is asked for after the text, since fetching the text may convert the value and
    // change its byte count. Passing the length also keeps embedded NUL characters.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<std::string> HealthStatement::optionalTextAt(int column) const {
    if (isNull(column))
        return std::nullopt;
    return textAt(column);
}

// NULL and a zero-length blob both come back empty; isNull() tells them apart.
std::vector<uint8_t> HealthStatement::blobAt(int column) const {
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
    const int length = sqlite3_column_bytes(statement_, column);
    if (!bytes || length <= 0)
        return {};
    return std::vector<uint8_t>(bytes, bytes + length);
}

// NULL, or a blob of any length but 16, gives no value rather than a partly filled UUID.
std::optional<base::UUID> HealthStatement::uuidAt(int column) const {
    auto bytes = blobAt(column);
    if (bytes.size() != 16)
        return std::nullopt;
    base::UUID::Bytes array{};
    std::copy(bytes.begin(), bytes.end(), array.begin());
    return base::UUID(array);
}

namespace {

// A file: URI of the path, for the read-only opening's parameters.
std::string fileURI(const std::filesystem::path& path, const char* parameters) {
    std::string uri = "file:";
    // Bytes are taken as unsigned because isalnum is undefined for negative values. Escaping keeps
    // a '?' or '#' in a file name from ending the path: "a?b" becomes "a%3Fb".
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?" + parameters;
}

// The caller owns the returned connection. NOMUTEX leaves out SQLite's own locking, so two threads
// must not use the connection at the same time.
base::Result<sqlite3*> openConnection(const std::string& name, int flags, int busyTimeout) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        base::Error error = HealthDatabaseError(rc, "open " + name);
        // A failed open can still hand back a handle, which has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return error;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeout);
    return db;
}

// Two connections that switch a new file to WAL at once may find each
// other's lock without the busy handler being asked (SQLite refuses rather
// than deadlock), so the switch is tried again until the busy timeout.
std::optional<base::Error> switchToWAL(HealthDatabase& database, int busyTimeoutMilliseconds) {
    constexpr int kPauseMilliseconds = 5;
    // Only the pauses are counted, not time spent inside execute(). A timeout of 12 tries at 0, 5,
    // 10 and 15 and then returns the error; a timeout of 0 tries once.
    for (int waited = 0;; waited += kPauseMilliseconds) {
        auto error = database.execute("PRAGMA journal_mode = WAL");
        const int code = sqlite3_errcode(database.handle()) & 0xff;
        if (!error || (code != SQLITE_BUSY && code != SQLITE_LOCKED) ||
            waited >= busyTimeoutMilliseconds)
            return error;
        sqlite3_sleep(kPauseMilliseconds);
    }
}

}  // namespace

base::Result<std::unique_ptr<HealthDatabase>> HealthDatabase::open(
    const std::filesystem::path& path,
    Options options) {
    if (options.readOnly) {
        auto reader = [&](const char* parameters) -> base::Result<std::unique_ptr<HealthDatabase>> {
            auto db =
                openConnection(fileURI(path, parameters), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                               options.busyTimeoutMilliseconds);
            if (!db.ok())
                return db.error();
            std::unique_ptr<HealthDatabase> database(new HealthDatabase(*db, true));
            // SQLite opens files lazily, so this query forces a first read. Without it, a failure
            // to open would appear only later, past the fallback below.
            if (auto error = database->execute("SELECT count(*) FROM sqlite_master"))
                return *error;
            return database;
        };
        auto database = reader("mode=ro");
        // A WAL file needs its shared-memory file, which a reader without
        // write permission on the folder cannot make. When no other
        // connection has the file open (no -wal file), the file alone is
        // complete and is read as unchanging.
        std::error_code ec;
        if (!database.ok() && (database.error().code() == PVErrorDatabaseInaccessible) &&
            !std::filesystem::exists(path.string() + "-wal", ec))
            database = reader("mode=ro&immutable=1");
        return database;
    }
    auto db = openConnection(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             options.busyTimeoutMilliseconds);
    if (!db.ok())
        return db.error();
    std::unique_ptr<HealthDatabase> database(new HealthDatabase(*db, false));
    // journal_mode answers a row; the others none. A damaged or foreign file
    // fails here, on its first read.
    if (auto error = switchToWAL(*database, options.busyTimeoutMilliseconds))
        return *error;
    // Both settings belong to the connection and not the file, so they are made at every open for
    // writing.
    for (const char* pragma : {"PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"}) {
        if (auto error = database->execute(pragma))
            return *error;
    }
    return database;
}

// Cached statements are finalized first. sqlite3_close_v2 then lets statements from prepare()
// outlive this object, the connection really closing with the last of them. A CachedStatement lent
// from the cache must be gone by now, as it points into cache_.
HealthDatabase::~HealthDatabase() {
    cache_.clear();
    sqlite3_close_v2(db_);
}

// The reset ends any read still in progress and drops the bindings before the entry is marked free
// for the next caller.
HealthDatabase::CachedStatement::~CachedStatement() {
    if (shared_) {
        shared_->reset();
        *inUse_ = false;
    }
}

// The key is the exact SQL text, so each different text adds an entry; bind values instead of
// writing them into the SQL. The result points at the entry's inUse flag, so entries must not move
// in memory when others are added.
base::Result<HealthDatabase::CachedStatement> HealthDatabase::cached(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        auto prepared = prepare(sql);
        if (!prepared.ok())
            return prepared.error();
        it = cache_.emplace(sql, CacheEntry{std::move(*prepared), false}).first;
    }
    // The same SQL is already being stepped, as in a nested query. A separate statement outside
    // the cache keeps the inner use from resetting the outer one's position.
    if (it->second.inUse) {
        auto prepared = prepare(sql);
        if (!prepared.ok())
            return prepared.error();
        return CachedStatement(std::move(*prepared));
    }
    it->second.inUse = true;
    return CachedStatement(it->second.statement.get(), &it->second.inUse);
}

// Compiles only the first statement in the text; use execute() for several separated by
// semicolons.
base::Result<std::unique_ptr<HealthStatement>> HealthDatabase::prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return HealthDatabaseError(rc, std::string(sqlite3_errmsg(db_)) + " in " + sql, false);
    }
    return std::unique_ptr<HealthStatement>(new HealthStatement(statement, sql));
}

std::optional<base::Error> HealthDatabase::execute(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return std::nullopt;
    if (!message)
        return connectionError(rc, db_);
    // The message is SQLite's allocation, so it is copied before being released with sqlite3_free.
    std::string what = message;
    sqlite3_free(message);
    return HealthDatabaseError(rc, what, false);
}

// Takes the write lock at once, so waiting for another writer happens here and not at the first
// write, midway through the work. Transactions do not nest: a second begin() fails.
std::optional<base::Error> HealthDatabase::begin() {
    return execute("BEGIN IMMEDIATE");
}

// A commit refused as busy leaves the transaction open, so the caller must retry or call
// rollback().
std::optional<base::Error> HealthDatabase::commit() {
    return execute("COMMIT");
}

// Autocommit is off only inside a transaction. The test makes this harmless when none is open,
// including after SQLite has itself rolled back on an error such as a full disk.
void HealthDatabase::rollback() {
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Counts the rows of the latest INSERT, UPDATE or DELETE, without those changed by triggers. Other
// statements leave the number as it was, so read it right after the write.
int64_t HealthDatabase::changes() const {
    return sqlite3_changes64(db_);
}

}  // namespace health
