/*
 * Runs SQL texts on one shared SQLite connection, reads rows back by column name, and groups texts
 * into transactions. Writes go through runText, to which queryDB adds savepoints, rollback and the
 * player's alert; reads go through stepRows, which hands each row to a callback. DbTransaction
 * opens the outermost transaction or a savepoint within it, and shares a scope counter and the
 * innermost AllOrNothing group with runText and queryDB, so that a dropped transaction or an
 * earlier failure stops later queryDB texts. The connection has to be set before a scope is begun,
 * and scopes have to end in the reverse order of their creation.
 */
#include "database/db_access.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/alert.h"
#include "platform/log.h"
#include "shell/dictionary.h"

namespace kv {

sqlite3* ovDB = nullptr;

namespace {

// Above zero while SQLite reports autocommit, this tells runText that the transaction was dropped
// while a scope still counted on it.
int openScopes = 0;  // DbTransaction objects alive
bool readOnlyFile = false;
// Shared by the kv_batch_ and kv_group_ names and not reset by closeDB, so nested savepoints get
// different names and ROLLBACK TO finds the right one.
int savepointSerial = 0;
// The innermost AllOrNothing group alive, and what first failed in it.
DbTransaction* strictScope = nullptr;
struct StrictFailure {
  int code = 0;
  std::string message;
};
// Keyed by the scope's address. The entry is made when an AllOrNothing group opens and lives until
// its destructor, so the failure can still be read after rollback().
std::map<const DbTransaction*, StrictFailure> strictFailures;

struct RunResult {
  int code = SQLITE_OK;
  std::string message;
};


// toupper is undefined for a negative char, hence the unsigned cast. The length does not change,
// and splitBatch relies on that to use positions found in the copy on the original.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// A text of the form "BEGIN [TRANSACTION]; body COMMIT;" gives its body.
bool splitBatch(const std::string& sql, std::string& body) {
  // Matching is done on the upper-case copy but the body is cut from t, so text literals keep
  // their case. For "begin; DELETE FROM a; commit;" beginLen is 6, the closer takes 7 and " DELETE
  // FROM a; " is left.
  std::string t = trimmed(sql);
  std::string u = upper(t);
  size_t beginLen = 0;
  for (const char* opener : {"BEGIN TRANSACTION;", "BEGIN;"})
    if (u.rfind(opener, 0) == 0) {
      beginLen = std::char_traits<char>::length(opener);
      break;
    }
  if (beginLen == 0) return false;
  for (const char* closer : {"COMMIT;", "COMMIT TRANSACTION;", "END;", "END TRANSACTION;"}) {
    size_t n = std::char_traits<char>::length(closer);
    // The size test keeps opener and closer from overlapping and the subtraction from wrapping
    // below zero.
    if (u.size() >= beginLen + n && u.compare(u.size() - n, n, closer) == 0) {
      body = t.substr(beginLen, t.size() - beginLen - n);
      return true;
    }
  }
  return false;
}

void bindValue(sqlite3_stmt* stmt, int index, const DbValue& v) {
  if (std::holds_alternative<std::int64_t>(v))
    sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(v));
  else if (std::holds_alternative<double>(v))
    sqlite3_bind_double(stmt, index, std::get<double>(v));
  else if (std::holds_alternative<std::string>(v)) {
    const std::string& s = std::get<std::string>(v);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the value need not outlive this call.
    sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  } else
    sqlite3_bind_null(stmt, index);
}

// Runs every statement of the text in order, binding values across them;
// stops at the first failure and reports the connection's code and message.
RunResult runText(const std::string& sql, const DbValues& values) {
  RunResult r;
  if (!ovDB) return {SQLITE_MISUSE, "the game database is not open"};
  // A scope is alive but its transaction is gone: running on would commit each statement by
  // itself.
  if (openScopes > 0 && sqlite3_get_autocommit(ovDB))
    return {SQLITE_ABORT, "the enclosing transaction was rolled back"};
  const char* tail = sql.c_str();
  const char* end = tail + sql.size();
  size_t next = 0;
  while (tail < end) {
    sqlite3_stmt* stmt = nullptr;
    const char* rest = nullptr;
    int rc = sqlite3_prepare_v2(ovDB, tail, static_cast<int>(end - tail), &stmt, &rest);
    if (rc != SQLITE_OK) return {sqlite3_errcode(ovDB), sqlite3_errmsg(ovDB)};
    tail = rest;
    if (!stmt) continue;  // blanks or a lone semicolon
    int params = sqlite3_bind_parameter_count(stmt);
    // next is not reset between statements: if the first statement has two parameters and the
    // second has one, the first takes values 0 and 1 and the second takes value 2. Parameters left
    // when the values run out stay NULL.
    for (int i = 1; i <= params && next < values.size(); ++i) bindValue(stmt, i, values[next++]);
    do rc = sqlite3_step(stmt);
    while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE) {
      r = {sqlite3_errcode(ovDB), sqlite3_errmsg(ovDB)};
      sqlite3_finalize(stmt);
      return r;
    }
    sqlite3_finalize(stmt);
  }
  // A count that does not match is a slip in the calling code; say so where it shows.
  if (next != values.size())
    pf::log("SQL text given " + std::to_string(values.size()) + " values but used " + std::to_string(next) + ": " + sql);
  return r;
}

void execPlain(const char* sql) {
  if (ovDB) sqlite3_exec(ovDB, sql, nullptr, nullptr, nullptr);
}

void reportFailure(const std::string& sql, const RunResult& r) {
  std::string message = "QUERY FAILED: " + std::to_string(r.code) + " " + r.message;
  pf::log(message);
  pf::log("Failing query: " + sql);
  if (strictScope) {
    // The group's owner tells the player once, from the first failure.
    StrictFailure& f = strictFailures[strictScope];
    if (f.code == 0) f = {r.code, r.message};
    return;
  }
  // Start-up has already told the player why nothing can be saved.
  if (ovDB && !readOnlyFile) pf::showAlert("Database Error", message, {"OK"});
}

}  // namespace

bool queryDB(int logFlag, const std::string& sql, const DbValues& values) {
  // After the first failure of an all-or-nothing group nothing more of it runs.
  if (strictScope && strictFailures[strictScope].code != 0) return false;
  // Taken before anything runs, because the text may open a transaction itself; the rollback below
  // must be able to tell that one from the caller's.
  bool callerHoldsTransaction = ovDB && !sqlite3_get_autocommit(ovDB);
  std::string body;
  RunResult r;
  if (callerHoldsTransaction && splitBatch(sql, body)) {
    // A batch inside the caller's transaction: a savepoint undoes only the batch.
    std::string name = "kv_batch_" + std::to_string(++savepointSerial);
    r = runText("SAVEPOINT " + name + ";", {});
    if (r.code == SQLITE_OK) {
      r = runText(body, values);
      if (r.code == SQLITE_OK) r = runText("RELEASE " + name + ";", {});
      // If SQLite has already rolled back the whole transaction, the savepoint went with it and
      // there is nothing to undo.
      if (r.code != SQLITE_OK && !sqlite3_get_autocommit(ovDB)) {
        // ROLLBACK TO undoes the changes but leaves the savepoint on the stack; RELEASE takes it
        // off.
        std::string undo = "ROLLBACK TO " + name + "; RELEASE " + name + ";";
        execPlain(undo.c_str());
      }
    }
  } else {
    r = runText(sql, values);
    // Only a transaction that this text opened is ours to roll back.
    if (r.code != SQLITE_OK && ovDB && !callerHoldsTransaction && !sqlite3_get_autocommit(ovDB))
      execPlain("ROLLBACK;");
  }
  if (r.code != SQLITE_OK) {
    reportFailure(sql, r);
    return false;
  }
  if (logFlag == 1) pf::log("QUERY SUCCESS: \t" + sql);
  return true;
}

// Bypasses queryDB, so a failure here is not recorded in an AllOrNothing group and does not by
// itself make commit() refuse.
int execSilent(const std::string& sql, const DbValues& values) { return runText(sql, values).code; }

bool probe(const std::string& sql) { return execSilent(sql) == SQLITE_OK; }

// ---- reading rows

const DbValue& DbRow::operator[](const std::string& column) const {
  // One shared empty value, so a reference can be returned for a column that is not in the row.
  // Such a column reads as NULL; has() tells the two apart.
  static const DbValue none;
  auto it = values_.find(column);
  return it == values_.end() ? none : it->second;
}

bool DbRow::isNull(const std::string& column) const {
  return std::holds_alternative<std::monostate>((*this)[column]);
}

std::int64_t DbRow::integer(const std::string& column, std::int64_t fallback) const {
  const DbValue& v = (*this)[column];
  if (auto i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto d = std::get_if<double>(&v)) {
    // A stored decimal beyond the whole numbers (or not a number) would be
    // undefined to convert: it is held at the nearest end instead.
    if (std::isnan(*d)) return fallback;
    // As a double the literal is rounded to 2 to the power 63, one past the largest int64, so >=
    // stops the first value that would not fit. Inside the range the cast drops the fraction: 7.9
    // gives 7 and -7.9 gives -7.
    if (*d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (*d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*d);
  }
  return fallback;
}

double DbRow::number(const std::string& column, double fallback) const {
  const DbValue& v = (*this)[column];
  if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto d = std::get_if<double>(&v)) return *d;
  return fallback;
}

std::string DbRow::text(const std::string& column, const std::string& fallback) const {
  const DbValue& v = (*this)[column];
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) {
    char buf[40];
    // Fifteen digits hide binary rounding noise: 0.1 gives "0.1", and 3.0 gives "3" without a
    // decimal point.
    snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  return fallback;
}

namespace {

// Steps through a query's rows; SQLITE_OK when every row was read (or the
// callback stopped early), else the code of the failure.
int stepRows(const std::string& sql, const DbValues& values, const std::function<bool(const DbRow&)>& onRow) {
  if (!ovDB) {
    pf::log("Read failed: the game database is not open, in: " + sql);
    return SQLITE_MISUSE;
  }
  sqlite3_stmt* stmt = nullptr;
  // No tail is asked for, so only the first statement of the text is read.
  if (sqlite3_prepare_v2(ovDB, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
    // A text with no statement in it prepares without error and reads nothing.
    const int code = sqlite3_errcode(ovDB) == SQLITE_OK ? SQLITE_MISUSE : sqlite3_errcode(ovDB);
    pf::log("Read failed: " + std::string(sqlite3_errmsg(ovDB)) + " in: " + sql);
    sqlite3_finalize(stmt);
    return code;
  }
  int params = sqlite3_bind_parameter_count(stmt);
  // Parameters without a value stay NULL and surplus values are ignored, without the log line
  // runText writes.
  for (int i = 1; i <= params && i <= static_cast<int>(values.size()); ++i) bindValue(stmt, i, values[i - 1]);
  int rc;
  const int columns = sqlite3_column_count(stmt);
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    DbRow row;
    for (int c = 0; c < columns; ++c) {
      DbValue v;
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER: v = static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)); break;
        case SQLITE_FLOAT: v = sqlite3_column_double(stmt, c); break;
        case SQLITE_NULL: break;
        default: {
          // Text and blobs both land here as strings. The pointer is fetched before the byte count
          // because sqlite3_column_text may convert the value, and it can be null, for instance
          // when memory runs out.
          const unsigned char* t = sqlite3_column_text(stmt, c);
          v = std::string(t ? reinterpret_cast<const char*>(t) : "", sqlite3_column_bytes(stmt, c));
        }
      }
      // Of two columns with the same name the later one wins, so a join that needs both has to
      // give them aliases.
      row.values_[sqlite3_column_name(stmt, c)] = std::move(v);
    }
    if (!onRow(row)) {
      // A callback that stops early counts as a complete read, not as a failure.
      rc = SQLITE_DONE;
      break;
    }
  }
  const int code = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(ovDB);
  if (code != SQLITE_OK) pf::log("Read failed: " + std::string(sqlite3_errmsg(ovDB)) + " in: " + sql);
  sqlite3_finalize(stmt);
  return code;
}

}  // namespace

bool forEachRow(const std::string& sql, const DbValues& values, const std::function<bool(const DbRow&)>& onRow) {
  return stepRows(sql, values, onRow) == SQLITE_OK;
}

ReadResult readRows(const std::string& sql, const DbValues& values) {
  ReadResult r;
  r.code = stepRows(sql, values, [&r](const DbRow& row) {
    r.rows.push_back(row);
    return true;
  });
  if (r.code != SQLITE_OK) {
    r.rows.clear();
    r.state = ReadState::Failed;
  } else {
    r.state = r.rows.empty() ? ReadState::Absent : ReadState::Found;
  }
  return r;
}

// An open alert is recognised by its translated title. When one is found, this call returns
// without keeping its afterOK.
void tellReadFailed(std::function<void()> afterOK) {
  const std::string title = getText(kReadFailedTitleKey);
  for (const pf::AlertRecord& open : pf::openAlerts())
    if (open.title == title) return;  // one failed action, one message
  pf::showAlert(title, getText("GameFile:02"), {"OK"}, [afterOK = std::move(afterOK)](int) {
    if (afterOK) afterOK();
  });
}

bool selectRows(const std::string& sql, const DbValues& values, std::vector<DbRow>& rows) {
  return forEachRow(sql, values, [&](const DbRow& r) {
    rows.push_back(r);
    return true;
  });
}

// A failed read and an empty result can look the same here; use readRows where the difference
// matters.
std::vector<DbRow> selectRows(const std::string& sql, const DbValues& values) {
  std::vector<DbRow> rows;
  selectRows(sql, values, rows);
  return rows;
}

// A read that finds no row, and a value that is NULL or text, leave the fallback in place.
// Returning false from the callback ends the read after one row.
double selectNumber(const std::string& sql, const DbValues& values, double fallback) {
  double result = fallback;
  forEachRow(sql, values, [&](const DbRow& r) {
    if (!r.values_.empty()) {
      const DbValue& v = r.values_.begin()->second;
      if (auto i = std::get_if<std::int64_t>(&v)) result = static_cast<double>(*i);
      if (auto d = std::get_if<double>(&v)) result = *d;
    }
    return false;
  });
  return result;
}

std::int64_t lastInsertRowId() { return ovDB ? sqlite3_last_insert_rowid(ovDB) : 0; }

// ---- transactions

DbTransaction::DbTransaction(Begin begin) : DbTransaction(Mode::Lenient, begin) {}

DbTransaction::DbTransaction(Mode mode, Begin begin) : mode_(mode) {
  if (!ovDB) {
    pf::log("Database transaction not started: no connection");
    return;
  }
  const bool nested = !sqlite3_get_autocommit(ovDB);
  if (nested && openScopes == 0) {
    // A transaction some text left open is not ours to extend.
    pf::log("Database transaction not started: one is already open");
    return;
  }
  // A filled savepoint_ marks an inner group; commit() and rollback() choose their SQL by it.
  // begin has no effect on such a group, since the transaction is already under way.
  if (nested) savepoint_ = "kv_group_" + std::to_string(++savepointSerial);
  const std::string sql = nested                     ? "SAVEPOINT " + savepoint_ + ";"
                          : begin == Begin::Immediate ? std::string("BEGIN IMMEDIATE TRANSACTION;")
                                                      : std::string("BEGIN TRANSACTION;");
  // On failure open_ stays false, which makes commit() return false and rollback() do nothing.
  if (sqlite3_exec(ovDB, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    pf::log("Database transaction not started: " + std::string(sqlite3_errmsg(ovDB)));
    return;
  }
  open_ = true;
  ++openScopes;
  // AllOrNothing groups form a chain through outerStrict_. A Lenient group inside one leaves
  // strictScope alone, so its failures are charged to the enclosing AllOrNothing group.
  if (mode_ == Mode::AllOrNothing) {
    outerStrict_ = strictScope;
    strictScope = this;
    strictFailures[this] = {};
  }
}

// After a commit the rollback does nothing. The failure entry has to go as well, since a later
// scope may be created at the same address.
DbTransaction::~DbTransaction() {
  rollback();
  strictFailures.erase(this);
}

int DbTransaction::firstFailure() const {
  auto it = strictFailures.find(this);
  return it == strictFailures.end() ? 0 : it->second.code;
}

std::string DbTransaction::firstFailureMessage() const {
  auto it = strictFailures.find(this);
  return it == strictFailures.end() ? "" : it->second.message;
}

void DbTransaction::reportFirstFailure() const {
  if (firstFailure() == 0 || !ovDB || readOnlyFile) return;
  pf::showAlert("Database Error", "QUERY FAILED: " + std::to_string(firstFailure()) + " " + firstFailureMessage(),
                {"OK"});
}

namespace {
void leaveStrict(DbTransaction* scope, DbTransaction* outer) {
  if (strictScope == scope) strictScope = outer;
}
}  // namespace

bool DbTransaction::commit() {
  if (!open_) return false;
  if (firstFailure() != 0) {
    pf::log("Database commit refused: a text of the group failed");
    rollback();
    return false;
  }
  // Autocommit being back on means the transaction has already ended, and COMMIT would have
  // nothing to act on.
  bool stillOpen = !sqlite3_get_autocommit(ovDB);
  const std::string end = savepoint_.empty() ? std::string("COMMIT;") : "RELEASE " + savepoint_ + ";";
  int rc = stillOpen ? sqlite3_exec(ovDB, end.c_str(), nullptr, nullptr, nullptr) : SQLITE_ABORT;
  if (rc != SQLITE_OK) {
    pf::log("Database commit failed: " +
            std::string(stillOpen ? sqlite3_errmsg(ovDB) : "the transaction was rolled back"));
    // A COMMIT that fails, for example on a busy file, can leave the transaction open, so it is
    // ended here.
    rollback();
    return false;
  }
  // An inner group has only been released: its changes reach the file when the outermost group
  // commits.
  open_ = false;
  --openScopes;
  leaveStrict(this, outerStrict_);
  return true;
}

void DbTransaction::rollback() {
  if (!open_) return;
  // If SQLite has already rolled back, just the bookkeeping below is left to do; without it
  // openScopes would stay above zero and runText would go on refusing texts.
  if (ovDB && !sqlite3_get_autocommit(ovDB)) {
    const std::string undo =
        savepoint_.empty() ? std::string("ROLLBACK;") : "ROLLBACK TO " + savepoint_ + "; RELEASE " + savepoint_ + ";";
    sqlite3_exec(ovDB, undo.c_str(), nullptr, nullptr, nullptr);
  }
  open_ = false;
  --openScopes;
  leaveStrict(this, outerStrict_);
}

bool inTransaction() { return ovDB && !sqlite3_get_autocommit(ovDB); }

// Call it with no DbTransaction alive, because the scope counter starts again from zero here.
void closeDB() {
  if (ovDB) sqlite3_close_v2(ovDB);
  ovDB = nullptr;
  openScopes = 0;
  strictScope = nullptr;
  readOnlyFile = false;
}

void setGameFileReadOnly(bool readOnly) { readOnlyFile = readOnly; }
bool gameFileReadOnly() { return readOnlyFile; }

}  // namespace kv
