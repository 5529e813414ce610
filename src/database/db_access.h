// The one connection to the game database (ovDB) and the ways the game talks to
// it: queryDB for statements whose failure the player is told about, silent
// statements and probes, and a small row reader for everything that reads.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace kv {

extern sqlite3* ovDB;

// A value bound to a statement parameter or read from a column.
using DbValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using DbValues = std::vector<DbValue>;

// Wraps plain C++ values into DbValues (ints, doubles, strings, nullptr for NULL).
inline DbValue dbValue(std::nullptr_t) { return std::monostate{}; }
inline DbValue dbValue(const char* s) { return std::string(s); }
inline DbValue dbValue(std::string s) { return s; }
inline DbValue dbValue(double d) { return d; }
inline DbValue dbValue(bool b) { return std::int64_t(b ? 1 : 0); }
inline DbValue dbValue(const DbValue& v) { return v; }
template <typename T>
  requires std::is_integral_v<T>
DbValue dbValue(T i) { return std::int64_t(i); }

// Runs one SQL text (one or more statements, semicolon-separated, in order,
// stopping at the first failure). Values bind to the parameters ("?") in order
// across the statements. On failure: the two failure log lines, rollback of a
// transaction this text opened, the "Database Error" alert, false.
// With logFlag 1 a success is logged too.
//
// A text that opens its own transaction ("BEGIN TRANSACTION;" ... "COMMIT;")
// while the caller already holds one runs as a savepoint inside it, so a
// failing batch undoes only itself and the caller's transaction lives on.
bool queryDB(int logFlag, const std::string& sql, const DbValues& values);
inline bool queryDB(int logFlag, const std::string& sql) { return queryDB(logFlag, sql, DbValues{}); }
template <typename... Ts>
  requires(sizeof...(Ts) > 0)
bool queryDB(int logFlag, const std::string& sql, const Ts&... values) {
  return queryDB(logFlag, sql, DbValues{dbValue(values)...});
}

// Runs a text directly on the connection: no log, no alert. Returns SQLite's
// result code (0 on success). Probes and the silent statements use this.
int execSilent(const std::string& sql, const DbValues& values = {});
// True when the SELECT runs without error (the column or table exists).
bool probe(const std::string& sql);

// One result row, by column name (or alias).
class DbRow {
 public:
  const DbValue& operator[](const std::string& column) const;
  bool has(const std::string& column) const { return values_.count(column) != 0; }
  bool isNull(const std::string& column) const;
  // Whole numbers; a fractional value is truncated (one beyond the 64-bit range is
  // held at its end), NULL and text give fallback.
  std::int64_t integer(const std::string& column, std::int64_t fallback = 0) const;
  // Any number, fraction kept: INTEGER columns such as Upgrade1 or CumulativeDeg
  // may hold 7.5, so read them with this and not integer().
  double number(const std::string& column, double fallback = 0) const;
  std::string text(const std::string& column, const std::string& fallback = "") const;

  std::map<std::string, DbValue> values_;
};

// What a read found. A read that fails (the file locked by another program,
// damaged, not open) is never "nothing there": a caller that would start afresh,
// delete or replace on an empty answer stops on Failed and tells the player.
enum class ReadState { Found, Absent, Failed };
struct ReadResult {
  ReadState state = ReadState::Failed;
  std::vector<DbRow> rows;  // empty unless Found
  int code = 0;             // SQLite's result code of a failure
  bool failed() const { return state == ReadState::Failed; }
  bool found() const { return state == ReadState::Found; }
  bool absent() const { return state == ReadState::Absent; }
};
// Reads every row of a query; on a failure no rows are kept (and a log line says why).
ReadResult readRows(const std::string& sql, const DbValues& values = {});

// The one message for a read that failed: the game file is busy, nothing has been
// changed, try again. In the player's language; not shown twice over itself.
// afterOK runs when the player has read it (a screen that tries the read again).
void tellReadFailed(std::function<void()> afterOK = {});
// Key of the message's title, so a test or a caller can tell it from other alerts.
inline constexpr const char* kReadFailedTitleKey = "GameFile:01";

// Reads every row of a query. False (and a log line, no alert) when the query
// cannot run; rows read before a failure are kept.
bool selectRows(const std::string& sql, const DbValues& values, std::vector<DbRow>& rows);
std::vector<DbRow> selectRows(const std::string& sql, const DbValues& values = {});
// Calls back for each row; the callback returns false to stop early.
bool forEachRow(const std::string& sql, const DbValues& values, const std::function<bool(const DbRow&)>& onRow);
// The first column of the first row as a number; fallback when there is none.
double selectNumber(const std::string& sql, const DbValues& values = {}, double fallback = 0);

std::int64_t lastInsertRowId();

// Holds one transaction open for a group of texts (the first build, one ladder
// step, one player action). queryDB texts inside it that open their own
// transaction become savepoints, and a DbTransaction begun while another is open
// becomes a savepoint of it, so a helper that stores its own rows as one piece
// can also be part of a caller's larger piece. If SQLite drops the transaction on
// its own (disk full, I/O error), later texts refuse to run instead of committing
// piecemeal.
class DbTransaction {
 public:
  // Immediate takes the write lock at once: a file another program holds is met
  // by one busy wait at the start, not by one per statement.
  enum class Begin { Deferred, Immediate };
  enum class Mode {
    Lenient,      // every failing text is reported as queryDB reports it
    AllOrNothing, // the first failure ends the group: it is logged, not shown (the
                  // owner tells the player once), later texts refuse to run, and
                  // commit() keeps nothing
  };
  // BEGIN (or, inside another group, SAVEPOINT); check ok()
  explicit DbTransaction(Mode mode = Mode::Lenient, Begin begin = Begin::Deferred);
  explicit DbTransaction(Begin begin);
  ~DbTransaction();  // rolls back unless committed
  bool ok() const { return open_; }
  bool commit();     // false (logged) when the commit failed; nothing is kept then
  void rollback();
  // SQLite's code of the first text that failed inside an AllOrNothing group, 0
  // while none has.
  int firstFailure() const;
  std::string firstFailureMessage() const;
  // Shows the first failure as queryDB would have shown it (once, for the group).
  void reportFirstFailure() const;

  DbTransaction(const DbTransaction&) = delete;
  DbTransaction& operator=(const DbTransaction&) = delete;

 private:
  bool open_ = false;
  std::string savepoint_;  // set when this group is a savepoint of an outer one
  Mode mode_;
  DbTransaction* outerStrict_ = nullptr;
};

// True while a transaction is open on the connection.
bool inTransaction();

// Closes the connection (application exit, tests).
void closeDB();

// Set by dbSetup when the game file can be read but not written (the file or its
// folder is read-only). The player has been told once at start-up, so a failing
// statement is then only logged, as it is when there is no connection at all.
void setGameFileReadOnly(bool readOnly);
bool gameFileReadOnly();

}  // namespace kv
