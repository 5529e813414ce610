/*
 * Decides whether an SQLite file holds just what the game would have written, and answers with the
 * first mismatch found. checkGameFileShape walks the rows of sqlite_schema; each CREATE text goes
 * through tokens and Parser into a Table, and checkTable compares its columns with those that
 * knownTables allows. That list is built by sending the game's own schema texts through the same
 * parser, so both sides are compared in one form. The tables required at the given version are
 * looked for only after the whole list has passed.
 */
#include "database/game_file_shape.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <vector>

#include "database/db_schema.h"

namespace kv {
namespace {

// ---- reading a CREATE TABLE text
//
// The game only ever writes "CREATE TABLE name (column TYPE [PRIMARY KEY] [NOT
// NULL] [DEFAULT literal], ...)", and ALTER TABLE keeps that form. Whatever else
// a text holds (CHECK, UNIQUE, COLLATE, ON CONFLICT, generated columns, WITHOUT
// ROWID, comments) is not the game's, so the reader refuses it rather than
// understanding it. One pass over a text of bounded length.

constexpr size_t kLongestCreateText = 8192;

struct Token {
  enum Kind { Word, QuotedName, String, Number, Punct } kind;
  std::string text;   // quotes taken off
  std::string upper;  // of a word, for keywords
};

// Cuts the text into tokens, or gives nullopt for a text that is too long, a quote that never
// closes, or a character outside the game's form.
std::optional<std::vector<Token>> tokens(const std::string& sql) {
  if (sql.size() > kLongestCreateText) return std::nullopt;
  auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::vector<Token> out;
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      ++i;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < sql.size() && isWordChar(sql[j])) ++j;
      Token t{Token::Word, sql.substr(i, j - i), ""};
      for (char u : t.text) t.upper += static_cast<char>(std::toupper(static_cast<unsigned char>(u)));
      out.push_back(std::move(t));
      i = j;
    } else if (c == '"' || c == '\'') {
      Token t{c == '"' ? Token::QuotedName : Token::String, "", ""};
      size_t j = i + 1;
      // A doubled quote inside a quoted piece stands for one: 'it''s' gives it's, with the extra
      // ++j stepping over the second quote. A single one ends the piece and leaves j on it.
      for (;; ++j) {
        if (j >= sql.size()) return std::nullopt;
        if (sql[j] != c) {
          t.text += sql[j];
        } else if (j + 1 < sql.size() && sql[j + 1] == c) {
          t.text += c;
          ++j;
        } else {
          break;
        }
      }
      out.push_back(std::move(t));
      i = j + 1;
    } else if (isDigit(c) || ((c == '-' || c == '+') && i + 1 < sql.size() && isDigit(sql[i + 1]))) {
      size_t j = i + 1;
      while (j < sql.size() && (isDigit(sql[j]) || sql[j] == '.')) ++j;
      out.push_back({Token::Number, sql.substr(i, j - i), ""});
      i = j;
    } else if (c == '(' || c == ')' || c == ',' || c == ';') {
      out.push_back({Token::Punct, std::string(1, c), ""});
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

struct Column {
  std::string name, type, defaultValue;  // defaultValue "" when none (DEFAULT NULL is none)
  bool notNull = false, primaryKey = false;
  // checkTable's lookup rests on this: a column that differs in just its default or its NOT NULL
  // is a different definition.
  bool operator==(const Column&) const = default;
};

struct Table {
  std::string name;
  std::vector<Column> columns;
};

// Reads the tokens left to right and never steps back. word, punct and name move at_ only when
// they match, so a caller may try one after another; once column fails, createTable gives up the
// whole text.
class Parser {
 public:
  explicit Parser(std::vector<Token> t) : t_(std::move(t)) {}

  std::optional<Table> createTable(bool allowIfNotExists) {
    Table table;
    if (!word("CREATE") || !word("TABLE")) return std::nullopt;
    // SQLite leaves IF NOT EXISTS out of the text it stores, so only the game's own schema texts
    // may carry it. With the flag off, IF is read as the table name and the missing "(" after it
    // ends the parse.
    if (allowIfNotExists && peekWord("IF") && !(word("IF") && word("NOT") && word("EXISTS"))) return std::nullopt;
    if (!name(table.name) || !punct("(")) return std::nullopt;
    do {
      Column c;
      if (!column(c)) return std::nullopt;
      table.columns.push_back(c);
    } while (punct(","));
    if (!punct(")")) return std::nullopt;
    punct(";");
    // Leftover tokens mean a clause the reader does not know, such as WITHOUT ROWID after the
    // closing bracket.
    if (at_ != t_.size()) return std::nullopt;
    return table;
  }

 private:
  bool peekWord(const char* w) const { return at_ < t_.size() && t_[at_].kind == Token::Word && t_[at_].upper == w; }
  bool word(const char* w) {
    if (!peekWord(w)) return false;
    ++at_;
    return true;
  }
  bool punct(const char* p) {
    if (at_ >= t_.size() || t_[at_].kind != Token::Punct || t_[at_].text != p) return false;
    ++at_;
    return true;
  }
  bool name(std::string& out) {
    if (at_ >= t_.size()) return false;
    const Token& t = t_[at_];
    if (t.kind == Token::Word) {
      // A table constraint starts where a column name would.
      for (const char* keyword : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})
        if (t.upper == keyword) return false;
    } else if (t.kind != Token::QuotedName) {
      return false;
    }
    // Quotes are already off, so a name that ALTER TABLE RENAME wrote in double quotes equals the
    // bare one.
    out = t.text;
    ++at_;
    return true;
  }
  bool column(Column& c) {
    if (!name(c.name)) return false;
    for (const char* type : {"INTEGER", "REAL", "TEXT"})
      if (word(type)) c.type = type;
    if (c.type.empty()) return false;
    // Clauses may come in any order. The first token that starts none of them is left in place for
    // createTable, which accepts only a comma or a closing bracket there.
    for (;;) {
      if (word("PRIMARY")) {
        if (!word("KEY") || c.primaryKey) return false;
        c.primaryKey = true;
      } else if (word("NOT")) {
        if (!word("NULL") || c.notNull) return false;
        c.notNull = true;
      } else if (word("DEFAULT")) {
        if (word("NULL")) continue;
        if (at_ >= t_.size() || (t_[at_].kind != Token::Number && t_[at_].kind != Token::String)) return false;
        // The mark in front keeps the kinds apart: DEFAULT 0 is stored as #0, DEFAULT '0' with a
        // leading quote. It also keeps an empty text default from looking like no default at all.
        c.defaultValue = (t_[at_].kind == Token::String ? "'" : "#") + t_[at_].text;
        ++at_;
      } else {
        return true;
      }
    }
  }

  std::vector<Token> t_;
  size_t at_ = 0;
};

std::optional<Table> parseCreateTable(const std::string& sql, bool allowIfNotExists) {
  auto t = tokens(sql);
  if (!t) return std::nullopt;
  return Parser(std::move(*t)).createTable(allowIfNotExists);
}

// ---- what the game makes

struct KnownTable {
  std::vector<Column> finalColumns;  // empty for tables the current build no longer makes
  std::vector<Column> anyForm;       // every column definition any release gave it
  std::string key;
};

struct Form {
  const char* text;
  std::vector<const char*> names;  // the tables that carry this form
  bool isFinal;
};

// Built once, on the first call. Forms that share a table name are merged into one entry: the
// final form gives finalColumns, while every form adds to anyForm, so ovTyreSet accepts columns as
// either ovTyreSet or ovTyreSetV25 defines them.
const std::map<std::string, KnownTable>& knownTables() {
  static const std::map<std::string, KnownTable> known = [] {
    using namespace schema;
    const Form forms[] = {
        {ovYear, {"ovYear"}, true},
        {ovCountry, {"ovCountry"}, true},
        {ovRace, {"ovRace"}, true},
        {ovRaceYear, {"ovRaceYear"}, true},
        {ovTeamYear, {"ovTeamYear"}, true},
        {ovDriverYear, {"ovDriverYear"}, true},
        {ovNewsSource, {"ovNewsSource"}, true},
        {ovQualSampleRun, {"ovQualSampleRun"}, true},
        {ovCircuitData, {"ovCircuitData"}, true},
        {ovPlayer, {"ovPlayer"}, true},
        {ovVersion, {"ovVersion"}, true},
        {ovSeason, {"ovSeason"}, true},
        {ovSeasonDriver, {"ovSeasonDriver"}, true},
        {ovQual, {"ovQual"}, true},
        {ovQualRun, {"ovQualRun"}, true},
        {ovLap, {"ovLap"}, true},
        {ovQualResult, {"ovQualResult"}, true},
        {ovTyreSet, {"ovTyreSet"}, true},
        {ovTyreSetV25, {"ovTyreSet"}, false},
        {ovQualResultV29, {"ovQualResult"}, false},
        {ovTeamDefault, {"ovTeamDefault", "ovTeamDefaultLegacy"}, false},
        {ovDriverDefault, {"ovDriverDefault", "ovDriverDefaultLegacy"}, false},
        {ovTeamV1, {"ovTeam", "ovTeamLegacy"}, false},
        {ovDriverV1, {"ovDriver", "ovDriverLegacy"}, false},
        // Columns the ladder adds in a form no CREATE text gives them.
        {"CREATE TABLE ovDriverDefault (Score INTEGER DEFAULT 0)", {"ovDriverDefault", "ovDriverDefaultLegacy"}, false},
        {"CREATE TABLE ovQualRun (DriverNum INTEGER NOT NULL DEFAULT 0, Stage INTEGER NOT NULL DEFAULT 0)",
         {"ovQualRun"},
         false},
    };
    std::map<std::string, KnownTable> out;
    for (const Form& form : forms) {
      const std::optional<Table> parsed = parseCreateTable(form.text, true);
      if (!parsed) continue;  // caught by the tests of this check
      for (const char* name : form.names) {
        KnownTable& k = out[name];
        if (form.isFinal) k.finalColumns = parsed->columns;
        for (const Column& c : parsed->columns) {
          k.anyForm.push_back(c);
          if (c.primaryKey) k.key = c.name;
        }
      }
    }
    return out;
  }();
  return known;
}

// The schema version from which the ladder or the first build makes each table
// that the game reads; an older file must hold the tables of its own version.
struct Needed {
  const char* table;
  int fromVersion;
  int untilVersion;  // the last version that reads it
};
// Both bounds are inclusive: version 20 needs ovYear (from 11) but not ovTyreSet (from 25). At
// version 50 no row would apply, so the upper bounds have to follow a raised dbVersion.
constexpr Needed kNeeded[] = {
    {"ovPlayer", 1, 49},      {"ovCountry", 1, 49},      {"ovRace", 1, 49},          {"ovSeason", 1, 49},
    {"ovSeasonDriver", 1, 49}, {"ovVersion", 5, 49},     {"ovYear", 11, 49},         {"ovRaceYear", 11, 49},
    {"ovTeamYear", 11, 49},   {"ovDriverYear", 11, 49},  {"ovNewsSource", 11, 49},   {"ovTyreSet", 25, 49},
    {"ovQual", 26, 49},       {"ovQualRun", 26, 49},     {"ovLap", 26, 49},          {"ovQualResult", 26, 49},
    {"ovQualSampleRun", 33, 49}, {"ovCircuitData", 36, 49},
};
// Before season years the ladder reads the one list under either name.
struct NeededEither {
  const char* table;
  const char* legacyName;
  int fromVersion;
  int untilVersion;
};
// One name of each pair is enough. Version 5 needs the team and driver lists, version 6 the two
// default lists as well, and version 11 none of them.
constexpr NeededEither kNeededEither[] = {
    {"ovTeam", "ovTeamLegacy", 1, 10},
    {"ovDriver", "ovDriverLegacy", 1, 10},
    {"ovTeamDefault", "ovTeamDefaultLegacy", 6, 10},
    {"ovDriverDefault", "ovDriverDefaultLegacy", 6, 10},
};

// Returns "" when the table passes, else the reason. Below dbVersion a missing column is let
// through unless it is the key.
std::string checkTable(const Table& table, const KnownTable& known, int version) {
  std::vector<std::string> seen;
  for (const Column& c : table.columns) {
    if (std::find(seen.begin(), seen.end(), c.name) != seen.end()) return table.name + " names " + c.name + " twice";
    seen.push_back(c.name);
    if (std::find(known.anyForm.begin(), known.anyForm.end(), c) == known.anyForm.end())
      return "column " + table.name + "." + c.name + " is not made the way the game makes it";
  }
  if (!known.key.empty() && std::find(seen.begin(), seen.end(), known.key) == seen.end())
    return table.name + " has no key column " + known.key;
  // At the current version the names must be those of finalColumns exactly, in whatever order;
  // equal counts, no repeats and no name missing prove it. A definition may still be an older
  // form, which the loop above has already allowed. Tables without a final form skip this.
  if (version == dbVersion && !known.finalColumns.empty()) {
    if (seen.size() != known.finalColumns.size()) return table.name + " does not hold the columns of this version";
    for (const Column& c : known.finalColumns)
      if (std::find(seen.begin(), seen.end(), c.name) == seen.end()) return table.name + " has no column " + c.name;
  }
  return "";
}

}  // namespace

std::string checkGameFileShape(sqlite3* db, int version) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema;", -1, &st, nullptr) != SQLITE_OK)
    return std::string("its list of tables cannot be read: ") + sqlite3_errmsg(db);
  std::vector<std::string> tables;
  std::string why;
  int rc;
  while (why.empty() && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    // SQLite owns the column text and may drop it at the next step, so it is copied. A NULL, as in
    // the sql of an automatic index, becomes an empty string.
    auto text = [&](int i) {
      const unsigned char* t = sqlite3_column_text(st, i);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    const std::string type = text(0), name = text(1), owner = text(2), sql = text(3);
    // Indexes that SQLite makes by itself are listed here too, so a table of the game must not
    // need one; an INTEGER PRIMARY KEY does not.
    if (type != "table") {
      why = "it holds a " + type + " (" + name + "), which the game never makes";
      break;
    }
    const auto known = knownTables().find(name);
    if (name != owner || known == knownTables().end()) {
      why = "it holds a table the game does not make (" + name + ")";
      break;
    }
    const std::optional<Table> parsed = parseCreateTable(sql, false);
    if (!parsed || parsed->name != name) {
      why = "table " + name + " is not made the way the game makes it";
      break;
    }
    why = checkTable(*parsed, known->second, version);
    tables.push_back(name);
  }
  // rc is read only when why is empty, so the last step has set it. Anything but SQLITE_DONE means
  // the list broke off early.
  if (why.empty() && rc != SQLITE_DONE) why = std::string("its list of tables cannot be read: ") + sqlite3_errmsg(db);
  sqlite3_finalize(st);
  if (!why.empty()) return why;

  auto holds = [&](const char* t) { return std::find(tables.begin(), tables.end(), t) != tables.end(); };
  for (const Needed& n : kNeeded)
    if (version >= n.fromVersion && version <= n.untilVersion && !holds(n.table))
      return std::string("it has no table ") + n.table;
  for (const NeededEither& n : kNeededEither)
    if (version >= n.fromVersion && version <= n.untilVersion && !holds(n.table) && !holds(n.legacyName))
      return std::string("it has no table ") + n.table;
  return "";
}

}  // namespace kv
