/*
 * Keeps the save in memory as text entries and mirrors each change to an SQLite file. The
 * constructor loads an existing file and settles whether it is usable, read-only, damaged or
 * unreadable; getters then read memory alone. Setters go through Put, which marks the key in
 * `_unwritten` and calls Flush unless a transaction scope is open. Keys that fail to reach the
 * disk stay marked, and the next flush, at the latest in the destructor, tries them again.
 * `_leaveFileAlone` turns writing off for the object's lifetime.
 */
#include "engine/services/SqliteSaveStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/services/SaveValue.h"

namespace engine {

namespace {

// Stored as user_version by MakeSchema. ReadAll counts any other number as damage, so raising this
// alone would have existing saves moved aside.
constexpr int kSchemaVersion = 1;

// Owns one prepared statement for the length of a scope. A failed prepare is remembered and
// returned by Step, so callers have a single code to check.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        _rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int PrepareResult() const { return _rc; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return _rc == SQLITE_OK ? sqlite3_step(_stmt) : _rc; }
    int Int(int column) const { return sqlite3_column_int(_stmt, column); }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(_stmt, column);
        // Copied because SQLite's pointer lasts only until the next step. The byte count keeps any
        // zero bytes inside the text, and SQL NULL becomes an empty string.
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column)))
                    : std::string();
    }

  private:
    sqlite3_stmt* _stmt = nullptr;
    int _rc;
};

std::string Describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    // The connection's message describes its latest error, so it is added only when that is the
    // error being described. The result reads like "SQL logic error: no such table: entries".
    if (db && sqlite3_errcode(db) == rc) {
        std::string detail = sqlite3_errmsg(db);
        if (detail != text) text += ": " + detail;
    }
    return text;
}

// Whether the error says the bytes are not a save, rather than that they could not be reached.
bool MeansDamaged(int rc) {
    // The low byte is the primary code; extended codes carry detail above it. 267
    // (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT. SQLITE_ERROR counts as damage because a
    // missing table or column reports it, while busy, I/O and cannot-open errors fall to the
    // default.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
        case SQLITE_MISMATCH:
            return true;
        default:
            return false;
    }
}

bool Exec(sqlite3* db, const char* sql, std::string& reason) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    reason = message ? message : sqlite3_errstr(rc);
    // sqlite3_exec allocates the message, so it is copied first and then freed here; freeing null
    // does nothing.
    sqlite3_free(message);
    return false;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// A path as the path of a "file:" address: the characters that address syntax gives a meaning
// written as %XX.
std::string UriPath(const std::filesystem::path& path) {
    std::string out;
    for (char c : std::filesystem::absolute(path).string()) {
        // Without this a folder named "a?b" would end the path at "a" and turn the rest into
        // parameters; it is written "a%3Fb". The percent sign itself is covered so that a literal
        // "%20" does not turn into a space.
        if (c == '%' || c == '?' || c == '#') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string& suffix) {
    return std::filesystem::path(path.string() + suffix);
}

}  // namespace

std::filesystem::path DefaultDataDir(const std::string& folder) {
    // A relative XDG_DATA_HOME is ignored, as it would make the save's place depend on the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / folder;
    const char* home = std::getenv("HOME");
    // With no HOME set, the user's entry in the password database supplies the folder.
    if (!home || !home[0]) {
        if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
    }
    // Last resort, relative to the working directory: folder "game" gives "game-data".
    if (!home || !home[0]) return std::filesystem::path(folder + "-data");
    return std::filesystem::path(home) / ".local" / "share" / folder;
}

SqliteSaveStore::SqliteSaveStore(std::filesystem::path dataDir, SaveFileIdentity identity,
                                 SaveRules rules, std::optional<SaveFileFaults> faults)
    : _dir(std::move(dataDir)),
      _path(_dir / kFileName),
      _identity(std::move(identity)),
      _rules(std::move(rules)),
      _faults(faults.value_or(SaveFileFaults{})) {
    // Only a caller that passes faults gets this layer. Otherwise `_files` stays null and the file
    // operations below use the standard library and SQLite's default file system.
    if (faults) _files = std::make_unique<FaultyFiles>(_faults);
    std::error_code ec;
    // Nothing is created here; the first flush makes the folder and the file.
    if (!std::filesystem::exists(_path, ec)) return;
    _fileExists = true;
    std::string reason;
    switch (OpenExisting(reason)) {
        case OpenResult::Ok:
            return;
        case OpenResult::ReadOnly:
            // With `_db` null again, the next flush goes through Create and retries opening for
            // writing, so saving resumes if the obstacle has gone. The flag below keeps that retry
            // from logging a second warning.
            Close();
            _writeFailureLogged = true;
            Log::Warning("Save file " + _path.string() + " can be read but not written (" + reason +
                         "); the game plays from it, but progress will not be kept");
            return;
        case OpenResult::Damaged:
            MoveAside(reason);
            return;
        case OpenResult::Unreadable:
            Close();
            // Rows read before the failure are dropped, so the game never runs on half a save.
            _entries.clear();
            // The file may be intact but out of reach for now, so defaults must not be written
            // over it later.
            _leaveFileAlone = true;
            Log::Warning("Save file " + _path.string() + " could not be read (" + reason +
                         "); the game runs on defaults and leaves the file as it is");
            return;
    }
}

SqliteSaveStore::~SqliteSaveStore() {
    if (!_unwritten.empty()) Flush();
    Close();
}

void SqliteSaveStore::Close() {
    // Finalized before closing, because sqlite3_close refuses while a statement is alive. Both
    // calls accept null, so Close may be repeated.
    sqlite3_finalize(_upsert);
    _upsert = nullptr;
    sqlite3_close(_db);
    _db = nullptr;
}

const char* SqliteSaveStore::Vfs() const {
    return _files ? _files->VfsName() : nullptr;
}

bool SqliteSaveStore::OpenDatabase(int flags, std::string& reason) {
    // NOMUTEX drops SQLite's own locking of the connection: the store must not be used by two
    // threads at once.
    int rc = sqlite3_open_v2(_path.c_str(), &_db, flags | SQLITE_OPEN_NOMUTEX, Vfs());
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it holds the error
        // text, so it is read before Close.
        reason = Describe(_db, rc);
        Close();
        _openFailure = rc;
        return false;
    }
    sqlite3_extended_result_codes(_db, 1);
    // Waits up to five seconds for another process's lock before reporting busy.
    sqlite3_busy_timeout(_db, 5000);
    return true;
}

SqliteSaveStore::OpenResult SqliteSaveStore::OpenExisting(std::string& reason) {
    // First try is a normal read-write open. Only an Unreadable result leads to the second,
    // read-only one; damage is final at once.
    OpenResult read = OpenDatabase(SQLITE_OPEN_READWRITE, reason) ? ReadAll(reason)
                      : MeansDamaged(_openFailure)                ? OpenResult::Damaged
                                                                  : OpenResult::Unreadable;
    if (read == OpenResult::Unreadable) {
        // Reading the way SQLite reads for writing needs files beside the save (its journal's
        // index), which a read-only folder or a full disk refuses: read the file as it lies.
        const std::string why = reason;
        Close();
        _entries.clear();
        // `immutable` tells SQLite that the file will not change, so it takes no locks on it.
        std::string uri = "file:" + UriPath(_path) + "?immutable=1";
        int rc = sqlite3_open_v2(
            uri.c_str(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, Vfs());
        read = rc == SQLITE_OK ? ReadAll(reason) : OpenResult::Unreadable;
        if (read == OpenResult::Ok) read = OpenResult::ReadOnly;
        // The first failure explains why the save cannot be written, so it is the one reported,
        // unless the second try found damage, which has its own reason.
        if (read != OpenResult::Damaged) reason = why;
        return read;
    }
    if (read != OpenResult::Ok) return read;
    // The entries are already loaded, so a failure here costs only the saving, not the values.
    if (!PrepareForWriting(reason)) return OpenResult::ReadOnly;
    return OpenResult::Ok;
}

SqliteSaveStore::OpenResult SqliteSaveStore::ReadAll(std::string& reason) {
    // Turns an SQLite code into both the reason text and the verdict, so each step below can fail
    // in one line.
    auto fail = [&](int code, const std::string& what = "") {
        reason = what + Describe(_db, code);
        return MeansDamaged(code) ? OpenResult::Damaged : OpenResult::Unreadable;
    };

    int rc = 0;
    int applicationId = 0;
    int version = 0;
    int tables = 0;
    {
        Statement id(_db, "PRAGMA application_id");
        if ((rc = id.Step()) != SQLITE_ROW) return fail(rc);
        applicationId = id.Int(0);
        Statement user(_db, "PRAGMA user_version");
        if ((rc = user.Step()) != SQLITE_ROW) return fail(rc);
        version = user.Int(0);
        Statement count(_db, "SELECT count(*) FROM sqlite_schema");
        if ((rc = count.Step()) != SQLITE_ROW) return fail(rc);
        tables = count.Int(0);
    }
    // An empty file is an empty database: a save that never got its first write.
    _needsSchema = applicationId == 0 && version == 0 && tables == 0;
    // The table is left to PrepareForWriting, as there is nothing to read yet.
    if (_needsSchema) return OpenResult::Ok;
    // Checked before the version, which means nothing in another program's file.
    if (applicationId != _identity.mark) {
        reason = _identity.foreignReason;
        return OpenResult::Damaged;
    }
    if (version != kSchemaVersion) {
        reason = "unknown schema version " + std::to_string(version);
        return OpenResult::Damaged;
    }
    {
        Statement check(_db, "PRAGMA integrity_check");
        if ((rc = check.Step()) != SQLITE_ROW) return fail(rc);
        // A sound database answers with the single row "ok"; otherwise the first row names a
        // problem and is quoted in the reason.
        if (std::string verdict = check.Text(0); verdict != "ok") {
            reason = "integrity check failed: " + verdict;
            return OpenResult::Damaged;
        }
    }
    // The table must be the one the game writes, keyed by its key, or no write could land.
    const char* notOurs = "its table of values is not the game's: ";
    if ((rc = CompileUpsert()) != SQLITE_OK) return fail(rc, notOurs);
    Statement rows(_db, "SELECT key, type, value FROM entries");
    if (rows.PrepareResult() != SQLITE_OK) return fail(rows.PrepareResult(), notOurs);
    while ((rc = rows.Step()) == SQLITE_ROW) {
        std::string key = rows.Text(0);
        std::string typeName = rows.Text(1);
        std::string value = rows.Text(2);
        std::optional<SaveType> type = ParseSaveType(typeName);
        std::string problem;
        // A bad row costs only its own key: it is logged and skipped, and the rest still load. Its
        // row stays in the file until that key is set again. A key without a rule needs only
        // well-formed text, so keys the game does not know are kept.
        if (!type || !IsValidSaveValue(*type, value)) {
            problem = "is not a value of that type";
        } else if (std::optional<SaveRule> rule = _rules ? _rules(key) : std::nullopt) {
            problem = SaveValueProblem(*rule, *type, value);
        }
        if (!problem.empty()) {
            Log::Warning("Save file " + _path.string() + ": key \"" + key + "\" holds \"" + value +
                         "\" as " + typeName + ", which " + problem + "; it reads as the default");
            continue;
        }
        _entries[key] = SaveEntry{key, *type, std::move(value)};
    }
    // The loop also ends on an error. The whole read then fails, and the callers clear whatever
    // entries were loaded.
    if (rc != SQLITE_DONE) return fail(rc);
    return OpenResult::Ok;
}

// Compiles the one statement used for both new and existing keys. It writes nothing, so ReadAll
// can use it as a test of the table: it fails if a column is missing or if `key` is not unique,
// which ON CONFLICT(key) requires.
int SqliteSaveStore::CompileUpsert() {
    sqlite3_finalize(_upsert);
    _upsert = nullptr;
    return sqlite3_prepare_v2(_db,
                              "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3)"
                              " ON CONFLICT(key) DO UPDATE SET type = excluded.type,"
                              " value = excluded.value",
                              -1, &_upsert, nullptr);
}

// Sets the connection up for durable writes, making the table in a new file.
bool SqliteSaveStore::PrepareForWriting(std::string& reason) {
    // In WAL mode with FULL, SQLite syncs the journal at each commit, so a committed change
    // survives a power cut. The journal mode has to be set outside a transaction.
    if (!Exec(_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", reason)) return false;
    if (_needsSchema) {
        // Comes before CompileUpsert, which cannot compile without the table.
        if (!MakeSchema(reason)) return false;
        _needsSchema = false;
    }
    // ReadAll has already compiled it for an existing save.
    if (_upsert) return true;
    int rc = CompileUpsert();
    if (rc != SQLITE_OK) {
        reason = Describe(_db, rc);
        return false;
    }
    return true;
}

bool SqliteSaveStore::MakeSchema(std::string& reason) {
    std::string schema =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL,"
        " type TEXT NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
        "PRAGMA application_id=" +
        std::to_string(_identity.mark) +
        ";"
        "PRAGMA user_version=" +
        std::to_string(kSchemaVersion) + ";COMMIT;";
    if (Exec(_db, schema.c_str(), reason)) return true;
    // Autocommit is off only while a transaction is open, so this undoes a batch that stopped
    // after BEGIN and does nothing if BEGIN itself failed.
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool SqliteSaveStore::Create(std::string& reason) {
    std::error_code ec;
    if (_files) {
        _files->CreateDirectories(_dir, ec);
    } else {
        std::filesystem::create_directories(_dir, ec);
    }
    if (ec) {
        reason = "cannot make " + _dir.string() + ": " + ec.message();
        return false;
    }
    if (OpenDatabase(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason)) {
        // A file read before (in a folder that refused writes then) keeps its table.
        _needsSchema = true;
        if (PrepareForWriting(reason)) return true;
    }
    // Leaves `_db` null, which is how Flush knows to call Create again.
    Close();
    return false;
}

void SqliteSaveStore::MoveAside(const std::string& reason) {
    // The connection has to let go of the file before it is renamed.
    Close();
    _entries.clear();
    std::filesystem::path target = WithSuffix(_path, ".damaged-" + UtcStamp());
    std::error_code ec;
    // Names are stamped to the second, so a second file within it gets "-2", the next "-3", and no
    // earlier one is overwritten.
    for (int n = 2; std::filesystem::exists(target, ec); ++n)
        target = WithSuffix(_path, ".damaged-" + UtcStamp() + "-" + std::to_string(n));
    Rename(_path, target, ec);
    if (ec) {
        // With the damaged file still in place, any later write would go into it.
        _leaveFileAlone = true;
        Log::Warning("Save file " + _path.string() + " is not a readable save (" + reason +
                     ") and could not be moved aside (" + ec.message() +
                     "); the game runs on defaults without saving");
        return;
    }
    // The journal belongs to the damaged file and must not be replayed into a new one.
    std::error_code ignored;
    if (std::filesystem::exists(WithSuffix(_path, "-wal"), ignored))
        Rename(WithSuffix(_path, "-wal"), WithSuffix(target, "-wal"), ignored);
    if (_files) {
        // The shared-memory file is only an index of the journal, which SQLite can rebuild, so it
        // is not kept.
        _files->Remove(WithSuffix(_path, "-shm"), ignored);
    } else {
        std::filesystem::remove(WithSuffix(_path, "-shm"), ignored);
    }
    _movedAside = target;
    _fileExists = false;
    Log::Warning("Save file " + _path.string() + " is not a readable save (" + reason +
                 "); moved it to " + target.string() + " and started from defaults");
}

void SqliteSaveStore::Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::error_code& ec) const {
    if (_files) {
        _files->Rename(from, to, ec);
    } else {
        std::filesystem::rename(from, to, ec);
    }
}

void SqliteSaveStore::Put(std::string_view key, SaveType type, std::string value) {
    // Counts requests, including those that never reach the disk.
    ++_writes;
    auto it = _entries.find(key);
    if (it == _entries.end()) it = _entries.emplace(std::string(key), SaveEntry{}).first;
    it->second = SaveEntry{std::string(key), type, std::move(value)};
    // Only the key is noted. Flush takes the value from `_entries`, so a key set several times
    // within one transaction is written with its last value.
    _unwritten.emplace(key);
    if (_depth == 0) Flush();
}

// Writes every value not yet on disk in one transaction; a failure keeps them for the next try.
void SqliteSaveStore::Flush() {
    // The keys stay in `_unwritten` and the values live in memory only.
    if (_leaveFileAlone) return;
    std::string reason;
    // The first write opens or creates the file here. IMMEDIATE takes the write lock up front, so
    // a conflict with another process shows before any row is written.
    bool written = (_db || Create(reason)) && Exec(_db, "BEGIN IMMEDIATE", reason);
    if (written) {
        for (const std::string& key : _unwritten) {
            const SaveEntry& entry = _entries.at(key);
            std::string_view typeName = SaveTypeName(entry.type);
            // A statement that has been stepped must be reset before new values can be bound.
            sqlite3_reset(_upsert);
            // SQLITE_STATIC means SQLite keeps the pointer without copying. That holds because
            // `_entries` does not change during the loop and the type names are literals.
            sqlite3_bind_text(_upsert, 1, entry.key.data(), static_cast<int>(entry.key.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(_upsert, 2, typeName.data(), static_cast<int>(typeName.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(_upsert, 3, entry.value.data(), static_cast<int>(entry.value.size()),
                              SQLITE_STATIC);
            int rc = sqlite3_step(_upsert);
            if (rc != SQLITE_DONE) {
                reason = Describe(_db, rc);
                written = false;
                break;
            }
        }
        sqlite3_reset(_upsert);
        // Drops the pointers into `_entries`, whose strings a later Put may replace.
        sqlite3_clear_bindings(_upsert);
        if (written) written = Exec(_db, "COMMIT", reason);
        // Some errors roll back by themselves and others leave the transaction open. An open one
        // would make the next BEGIN fail, so every later flush would too.
        if (!written && !sqlite3_get_autocommit(_db))
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (written) {
        _unwritten.clear();
        _fileExists = true;
        return;
    }
    // Warned once per store, since a full disk would otherwise log on every change.
    if (!_writeFailureLogged) {
        _writeFailureLogged = true;
        Log::Warning("Save file " + _path.string() + " could not be written (" + reason +
                     "); the game runs on with the values in memory");
    }
}

void SqliteSaveStore::SetInt(std::string_view key, std::int32_t value) {
    Put(key, SaveType::Int, FormatSaveInt(value));
}
void SqliteSaveStore::SetFloat(std::string_view key, float value) {
    Put(key, SaveType::Float, FormatSaveFloat(value));
}
void SqliteSaveStore::SetBool(std::string_view key, bool value) {
    Put(key, SaveType::Bool, FormatSaveBool(value));
}
void SqliteSaveStore::SetRecord(std::string_view key, const std::string& json) {
    // Stored as given, without a check: text that is not well-formed JSON would be skipped by
    // ReadAll at the next start.
    Put(key, SaveType::Record, json);
}

std::int32_t SqliteSaveStore::GetInt(std::string_view key, std::int32_t fallback) const {
    auto it = _entries.find(key);
    // The stored type must match exactly, with no conversion: a key saved by SetFloat yields the
    // fallback here, even if its text is "3".
    if (it == _entries.end() || it->second.type != SaveType::Int) return fallback;
    return ParseSaveInt(it->second.value).value_or(fallback);
}
float SqliteSaveStore::GetFloat(std::string_view key, float fallback) const {
    auto it = _entries.find(key);
    if (it == _entries.end() || it->second.type != SaveType::Float) return fallback;
    return ParseSaveFloat(it->second.value).value_or(fallback);
}
bool SqliteSaveStore::GetBool(std::string_view key, bool fallback) const {
    auto it = _entries.find(key);
    if (it == _entries.end() || it->second.type != SaveType::Bool) return fallback;
    return ParseSaveBool(it->second.value).value_or(fallback);
}
std::optional<std::string> SqliteSaveStore::GetRecord(std::string_view key) const {
    auto it = _entries.find(key);
    if (it == _entries.end() || it->second.type != SaveType::Record) return std::nullopt;
    return it->second.value;
}

bool SqliteSaveStore::HasKey(std::string_view key) const {
    return _entries.contains(key);
}

std::vector<SaveEntry> SqliteSaveStore::Entries() const {
    std::vector<SaveEntry> out;
    out.reserve(_entries.size());
    for (const auto& [key, entry] : _entries) out.push_back(entry);
    return out;
}

void SqliteSaveStore::CommitTransaction() {
    // A commit without a matching begin is ignored, so the depth never falls below zero.
    if (_depth == 0) return;
    // Only the outermost scope writes: depth 2 to 1 does nothing, 1 to 0 flushes. A scope in which
    // nothing was set does not create a file.
    if (--_depth == 0 && !_unwritten.empty()) Flush();
}

bool SqliteSaveStore::DeleteSave(const std::filesystem::path& dataDir, std::string& error) {
    std::filesystem::path path = dataDir / kFileName;
    // The journal goes too, or its contents could outlive the save they belong to. A file that
    // does not exist is no error to `remove`, so deleting an absent save succeeds. The first real
    // failure stops the loop, leaving the remaining files.
    for (const std::filesystem::path& file :
         {path, WithSuffix(path, "-wal"), WithSuffix(path, "-shm")}) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        if (ec) {
            error = "cannot delete " + file.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace engine
