#include "engine/store/SettingsStore.h"

#include <sqlite3.h>

#include <array>
#include <bit>
#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/store/DataFolderLock.h"

namespace gh {

namespace fs = std::filesystem;

namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Step v turns a store of schema version v into version v + 1, bumping user_version in the
// same transaction. A later release appends a step (and raises kSchemaVersion); a step must
// carry every existing row over, since this file is all of a player's progress.
constexpr std::array<const char*, SettingsStore::kSchemaVersion> kMigrations = {
    // 0 -> 1: the settings table, a column per value type.
    "CREATE TABLE settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " int_value INTEGER,"
    " float_value REAL,"
    " text_value TEXT"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;",
    // 1 -> 2: a checksum of each row, computed for the rows already there.
    "ALTER TABLE settings ADD COLUMN checksum INTEGER;"
    "UPDATE settings SET checksum = gh_checksum(key, type, int_value, float_value, text_value);"
    "PRAGMA user_version = 2;",
};

// A row whose checksum does not match what is stored (any value, NULL included, differs).
constexpr const char* kBadRow =
    "checksum IS NOT gh_checksum(key, type, int_value, float_value, text_value)";

// CRC-32 (the polynomial of zip and PNG): catches every flipped bit and burst in a row.
class Crc32 {
  public:
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) crc_ = kTable[(crc_ ^ bytes[i]) & 0xffu] ^ (crc_ >> 8);
    }
    // Little-endian, so a file checks the same on any machine.
    void add64(std::uint64_t n) {
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(n >> (8 * i));
        add(bytes, sizeof bytes);
    }
    std::uint32_t value() const { return crc_ ^ 0xffffffffu; }

  private:
    static constexpr std::array<std::uint32_t, 256> kTable = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return table;
    }();
    std::uint32_t crc_ = 0xffffffffu;
};

// gh_checksum(key, type, int_value, float_value, text_value): CRC-32 of every column with its
// storage class, so a flipped bit anywhere in a row, or a value that changed class, shows.
void checksumFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    Crc32 crc;
    for (int i = 0; i < argc; ++i) {
        sqlite3_value* v = argv[i];
        const unsigned char kind = static_cast<unsigned char>(sqlite3_value_type(v));
        crc.add(&kind, 1);
        switch (kind) {
            case SQLITE_INTEGER:
                crc.add64(static_cast<std::uint64_t>(sqlite3_value_int64(v)));
                break;
            case SQLITE_FLOAT: {
                // SQLite may keep -0.0 as the integer 0 and give it back as +0.0.
                double d = sqlite3_value_double(v);
                if (d == 0.0) d = 0.0;
                crc.add64(std::bit_cast<std::uint64_t>(d));
                break;
            }
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const void* bytes = kind == SQLITE_TEXT
                                        ? static_cast<const void*>(sqlite3_value_text(v))
                                        : sqlite3_value_blob(v);
                const int size = sqlite3_value_bytes(v);
                crc.add64(static_cast<std::uint64_t>(size));
                if (size > 0) crc.add(bytes, static_cast<size_t>(size));
                break;
            }
            default:  // NULL: its class is all there is
                break;
        }
    }
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(crc.value()));
}

void addChecksumFunction(sqlite3* db, const std::string& name) {
    if (sqlite3_create_function(db, "gh_checksum", 5,
                                SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                checksumFunction, nullptr, nullptr) != SQLITE_OK) {
        throw StoreError("store " + name + " cannot be set up: " + sqlite3_errmsg(db));
    }
}

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string errorText(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Resets a statement when leaving scope, so no read transaction stays open between calls
// and every write commits on its own.
class StmtUse {
  public:
    explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
    ~StmtUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;

  private:
    sqlite3_stmt* s_;
};

std::string columnText(sqlite3_stmt* s, int col) {
    const unsigned char* text = sqlite3_column_text(s, col);
    int bytes = sqlite3_column_bytes(s, col);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

std::int32_t columnInt(sqlite3_stmt* s, int col) {
    return static_cast<std::int32_t>(sqlite3_column_int64(s, col));
}

// SQLite keeps NaN as NULL; give it back as NaN rather than as 0.
float columnFloat(sqlite3_stmt* s, int col) {
    if (sqlite3_column_type(s, col) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sqlite3_column_double(s, col));
}

// Brings the store to kSchemaVersion in one transaction. The version is read after the write
// lock is taken, so a second process that upgraded the file first is seen and not redone.
void migrate(sqlite3* db, const std::string& name) {
    auto fail = [&](const std::string& what) {
        std::string message = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw StoreError("store " + name + ": " + what + ": " + message);
    };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot start the schema upgrade");
    auto readVersion = [&] {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &raw, nullptr) != SQLITE_OK)
            fail("cannot read the schema version");
        Stmt s(raw);
        if (sqlite3_step(s.get()) != SQLITE_ROW) fail("cannot read the schema version");
        return sqlite3_column_int(s.get(), 0);
    };

    const int version = readVersion();
    if (version > SettingsStore::kSchemaVersion) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw StoreError("store " + name +
                         " was written by a newer version of the game"
                         " (schema " +
                         std::to_string(version) + ", this build knows up to " +
                         std::to_string(SettingsStore::kSchemaVersion) + ")");
    }
    for (int v = version; v < SettingsStore::kSchemaVersion; ++v) {
        if (sqlite3_exec(db, kMigrations[static_cast<size_t>(v)], nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            fail("schema upgrade from version " + std::to_string(v) + " failed");
        }
        if (readVersion() != v + 1) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw StoreError("store " + name + ": schema step " + std::to_string(v) +
                             " did not set its version");
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot commit the schema upgrade");
}

// Runs the integrity check, which is also the first read of the file. Returns an empty string
// when the file is sound, otherwise what is wrong with it; throws for any other failure.
std::string damageOf(sqlite3* db, const std::string& name) {
    sqlite3_stmt* raw = nullptr;
    // A few findings are enough to know, and keep the log line readable.
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(3)", -1, &raw, nullptr);
    Stmt s(raw);
    if (isDamage(rc)) return sqlite3_errmsg(db);
    if (rc != SQLITE_OK) {
        throw StoreError("store " + name + " cannot be read: " + sqlite3_errmsg(db));
    }
    std::string report;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        std::string line = columnText(s.get(), 0);
        if (line == "ok") continue;
        for (char& c : line)
            if (c == '\n') c = ' ';
        if (!report.empty()) report += "; ";
        report += line;
    }
    if (isDamage(rc)) return sqlite3_errmsg(db);
    if (rc != SQLITE_DONE) {
        throw StoreError("store " + name + " cannot be read: " + sqlite3_errmsg(db));
    }
    return report;
}

// What can still be read of a damaged file: the rows up to the first page that cannot be read
// that match their checksums. A file from before checksums gives nothing, since nothing in it
// can be trusted.
std::vector<SettingsStore::Entry> verifiedRows(sqlite3* db) {
    std::vector<SettingsStore::Entry> rows;
    const std::string sql =
        std::string(
            "SELECT key, type, int_value, float_value, text_value FROM settings WHERE NOT (") +
        kBadRow + ")";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return rows;
    Stmt s(raw);
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        SettingsStore::Entry e{columnText(s.get(), 0), columnText(s.get(), 1), std::int32_t{0}};
        if (e.type == "int")
            e.value = columnInt(s.get(), 2);
        else if (e.type == "float")
            e.value = columnFloat(s.get(), 3);
        else if (e.type == "string")
            e.value = columnText(s.get(), 4);
        else
            continue;
        rows.push_back(std::move(e));
    }
    return rows;
}

// Opens and prepares the database file. Returns null, with `damage` set and the rows that
// could be saved in `rescued`, when the file is not a sound database; throws StoreError for
// anything else.
Db openFileConnection(const fs::path& file, std::string& damage,
                      std::vector<SettingsStore::Entry>& rescued) {
    const std::string name = file.string();
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        throw StoreError("cannot open store " + name + ": " + errorText(raw, rc));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        throw StoreError("store " + name + " is read-only");
    }
    sqlite3_busy_timeout(db.get(), 2000);
    addChecksumFunction(db.get(), name);

    damage = damageOf(db.get(), name);
    if (!damage.empty()) {
        // Leave the damaged file exactly as it is for whoever looks at it later.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        rescued = verifiedRows(db.get());
        return nullptr;
    }

    // WAL: a commit is one append and one sync. Where WAL is unavailable SQLite stays on its
    // rollback journal, which is just as durable with synchronous=FULL.
    // Switching the journal does not wait on the busy timeout while another connection to the
    // file (a second game reaching it through a link) is mid-transaction; wait here instead.
    for (int tries = 0; tries < 100; ++tries) {
        rc = sqlite3_exec(db.get(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if ((rc & 0xff) != SQLITE_BUSY) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (rc != SQLITE_OK || sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr,
                                        nullptr) != SQLITE_OK) {
        throw StoreError("store " + name + " cannot be set up: " + sqlite3_errmsg(db.get()));
    }
    migrate(db.get(), name);
    return db;
}

std::string timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

// A timestamped name beside `file` that neither a database nor its journal files use yet.
fs::path asideName(const fs::path& file) {
    const std::string base = file.stem().string() + "-damaged-" + timestamp();
    for (int n = 1;; ++n) {
        std::string name =
            base + (n > 1 ? "-" + std::to_string(n) : "") + file.extension().string();
        fs::path aside = file.parent_path() / name;
        bool taken = fs::exists(aside);
        for (const char* suffix : kCompanions) taken = taken || fs::exists(aside.string() + suffix);
        if (!taken) return aside;
    }
}

// Moves (or copies) a damaged database, with its journal files, to a timestamped name beside
// it, so that a fresh or repaired store can go on without destroying anything. Must run with
// no connection open to the file: SQLite's locks do not survive another open of it.
fs::path setAside(const fs::path& file, bool copy) {
    const fs::path aside = asideName(file);
    auto put = [&](const fs::path& from, const fs::path& to) {
        std::error_code ec;
        if (copy)
            fs::copy_file(from, to, ec);
        else
            fs::rename(from, to, ec);
        if (ec) {
            throw StoreError(std::string("cannot ") + (copy ? "copy" : "move") + " damaged store " +
                             from.string() + " to " + to.string() + ": " + ec.message());
        }
    };
    put(file, aside);
    for (const char* suffix : kCompanions) {
        fs::path companion = file.string() + suffix;
        if (fs::exists(companion)) put(companion, aside.string() + suffix);
    }
    return aside;
}

// Keys of the rows that fail their checksum, at most `limit` of them, shown with any byte
// that is not printable ASCII escaped (a damaged key is not valid text).
std::vector<std::string> badRows(sqlite3* db, const std::string& name, size_t& count,
                                 size_t limit) {
    const std::string sql = std::string("SELECT key FROM settings WHERE ") + kBadRow;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        throw StoreError("store " + name + " cannot be checked: " + sqlite3_errmsg(db));
    }
    Stmt s(raw);
    std::vector<std::string> keys;
    count = 0;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (count++ >= limit) continue;
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(s.get(), 0));
        const int size = sqlite3_column_bytes(s.get(), 0);
        std::string key;
        for (int i = 0; i < size; ++i) {
            unsigned char c = bytes[i];
            if (c >= 0x20 && c < 0x7f && c != '\\') {
                key += static_cast<char>(c);
            } else {
                static constexpr char kHex[] = "0123456789abcdef";
                key += "\\x";
                key += kHex[c >> 4];
                key += kHex[c & 15];
            }
        }
        keys.push_back(std::move(key));
    }
    if (rc != SQLITE_DONE) {
        throw StoreError("store " + name + " cannot be checked: " + sqlite3_errmsg(db));
    }
    return keys;
}

}  // namespace

struct SettingsStore::Impl {
    Db db;
    fs::path file;
    std::string name;  // for messages
    Stmt select, replace, has, clear, all;
    int depth = 0;  // transactions open, outermost first

    Impl(Db connection, fs::path path)
        : db(std::move(connection)),
          file(std::move(path)),
          name(file.empty() ? std::string("(in memory)") : file.string()) {
        select = prepare(
            "SELECT type, int_value, float_value, text_value FROM settings "
            "WHERE key = ?1");
        replace = prepare(
            "INSERT OR REPLACE INTO settings "
            "(key, type, int_value, float_value, text_value, checksum) "
            "VALUES (?1, ?2, ?3, ?4, ?5, gh_checksum(?1, ?2, ?3, ?4, ?5))");
        has = prepare("SELECT 1 FROM settings WHERE key = ?1");
        clear = prepare("DELETE FROM settings");
        all = prepare(
            "SELECT key, type, int_value, float_value, text_value FROM settings "
            "ORDER BY key");
    }

    Stmt prepare(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
            SQLITE_OK) {
            fail("cannot prepare a query");
        }
        return Stmt(raw);
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw StoreError("store " + name + ": " + what + ": " + sqlite3_errmsg(db.get()));
    }

    void exec(const char* sql, const char* what) {
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(what);
    }

    // A failed statement may end the whole transaction (disk full, I/O error); writes after
    // that would each commit on their own, so the group refuses them.
    void checkGroupAlive() {
        if (depth > 0 && sqlite3_get_autocommit(db.get())) {
            throw StoreError("store " + name +
                             ": the transaction was undone after an earlier error");
        }
    }

    void begin() {
        checkGroupAlive();
        // IMMEDIATE: the write lock up front, so the group cannot fail halfway for want of it.
        exec(depth == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT nested", "cannot start a transaction");
        ++depth;
    }

    void commit() {
        --depth;
        if (depth > 0) {
            checkGroupAlive();
            exec("RELEASE nested", "cannot commit a transaction");
            return;
        }
        if (sqlite3_get_autocommit(db.get())) {
            throw StoreError("store " + name +
                             ": the transaction was undone after an earlier error");
        }
        if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::string message = sqlite3_errmsg(db.get());
            if (!sqlite3_get_autocommit(db.get()))
                sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw StoreError("store " + name + ": cannot commit a transaction: " + message);
        }
        persist();
    }

    // Called while an exception is on its way out: never throws. What SQLite cannot undo here
    // its journal undoes on the next open.
    void rollback() noexcept {
        --depth;
        if (sqlite3_get_autocommit(db.get())) return;  // already undone by SQLite
        if (depth == 0) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(db.get(), "ROLLBACK TO nested; RELEASE nested", nullptr, nullptr, nullptr);
        }
    }

    void bindKey(sqlite3_stmt* s, std::string_view key) {
        if (sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK) {
            fail("cannot bind key \"" + std::string(key) + "\"");
        }
    }

    // Calls read(statement) when `key` holds a value of `type`; returns whether it did.
    template <class Read>
    bool readValue(std::string_view key, std::string_view type, Read&& read) {
        sqlite3_stmt* s = select.get();
        StmtUse use(s);
        bindKey(s, key);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) return false;
        if (rc != SQLITE_ROW) fail("cannot read \"" + std::string(key) + "\"");
        if (columnText(s, 0) != type) return false;
        read(s);
        return true;
    }

    // Writes one row; the column of `type` is bound by bindValue, the others stay NULL.
    template <class BindValue>
    void write(std::string_view key, const char* type, BindValue&& bindValue) {
        checkGroupAlive();
        sqlite3_stmt* s = replace.get();
        StmtUse use(s);
        bindKey(s, key);
        if (sqlite3_bind_text(s, 2, type, -1, SQLITE_STATIC) != SQLITE_OK ||
            bindValue(s) != SQLITE_OK)
            fail("cannot bind the value of \"" + std::string(key) + "\"");
        if (sqlite3_step(s) != SQLITE_DONE) fail("cannot write \"" + std::string(key) + "\"");
        if (depth == 0) persist();
    }

    // In the browser the files live in memory until the page copies them to its persistent
    // storage. The copy to IndexedDB finishes later, so a tab killed meanwhile would lose a
    // write that returned: the page first keeps the file in localStorage, which the browser
    // holds before this returns, then asks for the IndexedDB copy.
    void persist() const {
#ifdef __EMSCRIPTEN__
        if (!file.empty())
            EM_ASM(
                {
                    if (Module["gemhopKeep"]) Module["gemhopKeep"](UTF8ToString($0));
                    if (Module["gemhopPersist"]) Module["gemhopPersist"]();
                },
                file.c_str());
#endif
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;
SettingsStore::~SettingsStore() = default;

SettingsStore SettingsStore::openFile(const DataFolderLock& folder, std::string_view fileName,
                                      Log& log) {
    const fs::path name(fileName);
    if (fileName.empty() || name.has_parent_path() || name == "." || name == "..") {
        throw StoreError("store file name \"" + std::string(fileName) +
                         "\" is not a plain file name");
    }
    const fs::path file = folder.folder() / name;
    std::string damage;
    std::vector<Entry> rescued, none;
    Db db = openFileConnection(file, damage, rescued);
    if (!db) {
        fs::path aside = setAside(file, false);
        log.error("store " + file.string() + " is damaged (" + damage + "); moved it aside to " +
                  aside.string() + " and started a fresh store with the " +
                  std::to_string(rescued.size()) + (rescued.size() == 1 ? " value" : " values") +
                  " that could be read and checked");
        db = openFileConnection(file, damage, none);
        if (!db) {
            throw StoreError("fresh store " + file.string() + " is damaged too: " + damage);
        }
    }
    size_t bad = 0;
    std::vector<std::string> keys = badRows(db.get(), file.string(), bad, 8);
    if (bad > 0) {
        // Keep the file exactly as found for whoever looks at it later, then drop only the
        // values that cannot be trusted.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        db.reset();
        fs::path aside = setAside(file, true);
        db = openFileConnection(file, damage, none);
        if (!db) throw StoreError("store " + file.string() + " is damaged: " + damage);
        const std::string sql = std::string("DELETE FROM settings WHERE ") + kBadRow;
        if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw StoreError("store " + file.string() +
                             ": cannot remove damaged values: " + sqlite3_errmsg(db.get()));
        }
        std::string list;
        for (const auto& key : keys) list += (list.empty() ? "\"" : ", \"") + key + "\"";
        if (bad > keys.size()) list += " and " + std::to_string(bad - keys.size()) + " more";
        log.error("store " + file.string() + ": " + std::to_string(bad) +
                  (bad == 1 ? " value fails" : " values fail") + " its checksum (" + list +
                  "); copied the file to " + aside.string() +
                  ", removed those values and kept the others");
    }
    SettingsStore store(std::make_unique<Impl>(std::move(db), file));
    if (!rescued.empty())
        store.transaction([&] {
            for (const Entry& e : rescued) store.set(e.key, e.value);
        });
    return store;
}

SettingsStore SettingsStore::openInMemory(Log&) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        throw StoreError("cannot open an in-memory store: " + errorText(raw, rc));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    addChecksumFunction(db.get(), "(in memory)");
    migrate(db.get(), "(in memory)");
    return SettingsStore(std::make_unique<Impl>(std::move(db), fs::path()));
}

std::int32_t SettingsStore::getInt(std::string_view key) const {
    std::int32_t value = 0;
    impl_->readValue(key, "int", [&](sqlite3_stmt* s) { value = columnInt(s, 1); });
    return value;
}

float SettingsStore::getFloat(std::string_view key) const {
    float value = 0.0f;
    impl_->readValue(key, "float", [&](sqlite3_stmt* s) { value = columnFloat(s, 2); });
    return value;
}

std::string SettingsStore::getString(std::string_view key) const {
    std::string value;
    impl_->readValue(key, "string", [&](sqlite3_stmt* s) { value = columnText(s, 3); });
    return value;
}

void SettingsStore::setInt(std::string_view key, std::int32_t value) {
    impl_->write(key, "int", [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

void SettingsStore::setFloat(std::string_view key, float value) {
    impl_->write(key, "float", [&](sqlite3_stmt* s) {
        return sqlite3_bind_double(s, 4, static_cast<double>(value));
    });
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    impl_->write(key, "string", [&](sqlite3_stmt* s) {
        return sqlite3_bind_text(s, 5, value.data(), static_cast<int>(value.size()),
                                 SQLITE_TRANSIENT);
    });
}

void SettingsStore::set(std::string_view key, const Entry::Value& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
        setInt(key, *i);
    else if (const auto* f = std::get_if<float>(&value))
        setFloat(key, *f);
    else
        setString(key, std::get<std::string>(value));
}

bool SettingsStore::hasKey(std::string_view key) const {
    sqlite3_stmt* s = impl_->has.get();
    StmtUse use(s);
    impl_->bindKey(s, key);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        impl_->fail("cannot look up \"" + std::string(key) + "\"");
    return rc == SQLITE_ROW;
}

void SettingsStore::deleteAll() {
    impl_->checkGroupAlive();
    sqlite3_stmt* s = impl_->clear.get();
    StmtUse use(s);
    if (sqlite3_step(s) != SQLITE_DONE) impl_->fail("cannot delete every key");
    if (impl_->depth == 0) impl_->persist();
}

void SettingsStore::transaction(const std::function<void()>& work) {
    impl_->begin();
    try {
        work();
    } catch (...) {
        impl_->rollback();
        throw;
    }
    impl_->commit();
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    sqlite3_stmt* s = impl_->all.get();
    StmtUse use(s);
    std::vector<Entry> result;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Entry e{columnText(s, 0), columnText(s, 1), std::int32_t{0}};
        if (e.type == "float")
            e.value = columnFloat(s, 3);
        else if (e.type == "string")
            e.value = columnText(s, 4);
        else
            e.value = columnInt(s, 2);
        result.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) impl_->fail("cannot list the keys");
    return result;
}

const fs::path& SettingsStore::path() const {
    return impl_->file;
}

}  // namespace gh
