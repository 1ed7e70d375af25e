// The registry on SQLite, loaded when a game first opens the registry (see
// Platform_OnDemand.h; the browser build links it in, and its home folder,
// where the store lives, is kept in IndexedDB); see Platform_Registry.h.
#include "platform/Platform_Registry.h"

#include <sqlite3.h>

#include <mutex>
#include <system_error>

#include "data/Text_Ascii.h"
#include "platform/Platform_OnDemand.h"

namespace brixel::platform {

namespace {

// Every SQLite function this file calls; the same list builds the pointer table, the linked-in
// assignments and the on-demand binding, so a call added elsewhere must also be added here or its
// pointer stays null.
#define BRIXEL_SQLITE_FUNCTIONS(X) \
  X(sqlite3_bind_double) \
  X(sqlite3_bind_int) \
  X(sqlite3_bind_null) \
  X(sqlite3_bind_text) \
  X(sqlite3_busy_timeout) \
  X(sqlite3_clear_bindings) \
  X(sqlite3_close) \
  X(sqlite3_column_bytes) \
  X(sqlite3_column_double) \
  X(sqlite3_column_text) \
  X(sqlite3_column_type) \
  X(sqlite3_errmsg) \
  X(sqlite3_exec) \
  X(sqlite3_finalize) \
  X(sqlite3_free) \
  X(sqlite3_open_v2) \
  X(sqlite3_prepare_v2) \
  X(sqlite3_reset) \
  X(sqlite3_step)

// One pointer per listed function, typed from sqlite3.h's own declaration, null until loaded.
struct RSqlite {
#define BRIXEL_SQLITE_POINTER(name) decltype(&::name) name = nullptr;
  BRIXEL_SQLITE_FUNCTIONS(BRIXEL_SQLITE_POINTER)
#undef BRIXEL_SQLITE_POINTER
};

RLoaded<RSqlite> g_sqlite;

// Outside the browser the names are bound in list order, and loading stops at the first one that
// cannot be bound.
void LoadSqliteTable() {
#ifdef __EMSCRIPTEN__
  // The browser build links SQLite in.
#define BRIXEL_SQLITE_LINKED(name) g_sqlite.table.name = &::name;
  BRIXEL_SQLITE_FUNCTIONS(BRIXEL_SQLITE_LINKED)
#undef BRIXEL_SQLITE_LINKED
#else
  void* handle = OpenOnDemand("registry", kSqliteSoname, "BRIXEL_SQLITE_LIBRARY", g_sqlite.failure);
  if (!handle) return;
#define BRIXEL_SQLITE_LOAD(name) \
  if (!BindOnDemand(handle, "registry", #name, g_sqlite.table.name, g_sqlite.failure)) return;
  BRIXEL_SQLITE_FUNCTIONS(BRIXEL_SQLITE_LOAD)
#undef BRIXEL_SQLITE_LOAD
#endif
}

// SQLite's functions, loaded the first time; false with `error` when they cannot be.
bool LoadSqlite(std::string& error) {
  return g_sqlite.Get(LoadSqliteTable, error) != nullptr;
}

// Called only once LoadSqlite has succeeded: every store is opened after.
const RSqlite& Sqlite() { return g_sqlite.table; }

// The lookup form of a key path: "\"-separated parts, ASCII lower case.
std::string FoldKey(const std::string& key) {
  std::string folded;
  for (char c : key) {
    if (c == '/') c = '\\';
    // Skips a separator at the start or right after another; a trailing one is removed below. For
    // example, "/Software//Brixel\123\" becomes "software\brixel\123".
    if (c == '\\' && (folded.empty() || folded.back() == '\\')) continue;
    folded += data::LowerAscii(c);
  }
  if (!folded.empty() && folded.back() == '\\') folded.pop_back();
  return folded;
}

// Value names are only lowered; any "\" or "/" in them stays as it is.
std::string FoldName(const std::string& name) { return data::LowerAscii(name); }

// The table is created only when missing, so an existing store keeps its rows; the primary key
// allows one value per name under a key, held as text in text_value or as a real in real_value.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS registry_values ("
    "  root INTEGER NOT NULL, key TEXT NOT NULL, name TEXT NOT NULL,"
    "  text_value TEXT, real_value REAL,"
    "  PRIMARY KEY (root, key, name));";

class CSqliteRegistry : public IRegistryStore {
 public:
  explicit CSqliteRegistry(sqlite3* db) : db_(db) {}
  // Both statements are finalized before the database is closed, as sqlite3_close requires;
  // finalizing a null statement does nothing.
  ~CSqliteRegistry() override {
    Sqlite().sqlite3_finalize(read_);
    Sqlite().sqlite3_finalize(write_);
    Sqlite().sqlite3_close(db_);
  }

  bool Prepare(std::string& error) {
    // Waits up to 10 seconds for another game's lock instead of failing at once.
    Sqlite().sqlite3_busy_timeout(db_, 10000);
    char* message = nullptr;
    if (Sqlite().sqlite3_exec(db_, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
      error = message ? message : "cannot set up the registry";
      Sqlite().sqlite3_free(message);
      return false;
    }
    const char* read = "SELECT text_value, real_value FROM registry_values WHERE root=?1 AND key=?2 AND name=?3";
    const char* write =
        "INSERT INTO registry_values (root, key, name, text_value, real_value) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (root, key, name) DO UPDATE SET text_value=excluded.text_value, real_value=excluded.real_value";
    // Both statements are prepared once and reused by every Read and Write; ?1 to ?3 are bound by
    // Bind.
    if (Sqlite().sqlite3_prepare_v2(db_, read, -1, &read_, nullptr) != SQLITE_OK ||
        Sqlite().sqlite3_prepare_v2(db_, write, -1, &write_, nullptr) != SQLITE_OK) {
      error = Sqlite().sqlite3_errmsg(db_);
      return false;
    }
    return true;
  }

  std::optional<RegistryValue> Read(int32_t root, const std::string& key, const std::string& name) override {
    Bind(read_, root, key, name);
    std::optional<RegistryValue> value;
    if (Sqlite().sqlite3_step(read_) == SQLITE_ROW) {
      // A text column gives the string; anything else is read as the real in column 1, where
      // SQLite gives 0.0 for a NULL.
      if (Sqlite().sqlite3_column_type(read_, 0) == SQLITE_TEXT)
        value = std::string(reinterpret_cast<const char*>(Sqlite().sqlite3_column_text(read_, 0)),
                            static_cast<size_t>(Sqlite().sqlite3_column_bytes(read_, 0)));
      else
        value = Sqlite().sqlite3_column_double(read_, 1);
    }
    // Resetting ends the statement's read, so it does not keep holding the database.
    Sqlite().sqlite3_reset(read_);
    return value;
  }

  bool Write(int32_t root, const std::string& key, const std::string& name, const RegistryValue& value) override {
    Bind(write_, root, key, name);
    // Text binds column 4 and nulls column 5, and a real does the reverse, so the upsert clears
    // the other kind left by an earlier write.
    if (const std::string* text = std::get_if<std::string>(&value)) {
      Sqlite().sqlite3_bind_text(write_, 4, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
      Sqlite().sqlite3_bind_null(write_, 5);
    } else {
      Sqlite().sqlite3_bind_null(write_, 4);
      Sqlite().sqlite3_bind_double(write_, 5, std::get<double>(value));
    }
    // One step is one autocommit transaction; SQLITE_DONE means the write was committed.
    const bool ok = Sqlite().sqlite3_step(write_) == SQLITE_DONE;
    Sqlite().sqlite3_reset(write_);
    return ok;
  }

 private:
  void Bind(sqlite3_stmt* statement, int32_t root, const std::string& key, const std::string& name) {
    // Reset and clear first, so a statement left mid-step by an earlier call starts over;
    // SQLITE_TRANSIENT copies the folded strings, which die when Bind returns.
    Sqlite().sqlite3_reset(statement);
    Sqlite().sqlite3_clear_bindings(statement);
    const std::string folded_key = FoldKey(key), folded_name = FoldName(name);
    Sqlite().sqlite3_bind_int(statement, 1, root);
    Sqlite().sqlite3_bind_text(statement, 2, folded_key.data(), static_cast<int>(folded_key.size()), SQLITE_TRANSIENT);
    Sqlite().sqlite3_bind_text(statement, 3, folded_name.data(), static_cast<int>(folded_name.size()), SQLITE_TRANSIENT);
  }

  sqlite3* db_;
  sqlite3_stmt* read_ = nullptr;
  sqlite3_stmt* write_ = nullptr;
};

}  // namespace

std::unique_ptr<IRegistryStore> OpenRegistryStore(const std::filesystem::path& file, std::string& error) {
  if (!LoadSqlite(error)) return nullptr;
  std::error_code ignored;
  // A folder that cannot be made is not reported here; the open below then fails and says why.
  std::filesystem::create_directories(file.parent_path(), ignored);
  sqlite3* db = nullptr;
  if (Sqlite().sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // With no handle there is no message to ask for; closing a null handle does nothing.
    error = db ? Sqlite().sqlite3_errmsg(db) : "out of memory";
    Sqlite().sqlite3_close(db);
    return nullptr;
  }
  auto store = std::make_unique<CSqliteRegistry>(db);
  // On failure the store is destroyed here, which finalizes its statements and closes the
  // database.
  if (!store->Prepare(error)) return nullptr;
  return store;
}

}  // namespace brixel::platform
