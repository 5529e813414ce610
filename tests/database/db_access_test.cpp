// queryDB and the row reader: failure reporting, transactions it opens and
// those it must leave alone, bound values, fractions in INTEGER columns.
#include <gtest/gtest.h>

#include <limits>

#include "database/db_access.h"
#include "db_test_support.h"

namespace kv::testing {
namespace {

// Runs queryDB, selectRows and DbTransaction against one small table and judges them by what is
// left in it, what was logged and which alerts were raised. SetUp opens a bare connection, creates
// the table and empties the captured log, so a test sees its own messages. Statements run either
// alone, in a batch with its own BEGIN, or under a DbTransaction held by the test; the cases
// differ mainly in how much a failure undoes.
class QueryDbTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    openBare();
    ASSERT_EQ(execSilent("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, upgrade INTEGER DEFAULT 0);"), 0);
    pf::takeCapturedLog();
  }
  // SQLite turns autocommit off between BEGIN and the closing COMMIT or ROLLBACK, hence the
  // negation.
  static bool inTransaction() { return !sqlite3_get_autocommit(ovDB); }
};

TEST_F(QueryDbTest, SuccessLogsOnlyWithFlagOne) {
  EXPECT_TRUE(queryDB(0, "UPDATE t SET name = 'x' WHERE id = 99;"));  // no row matched: still a success
  EXPECT_EQ(pf::takeCapturedLog(), "");
  EXPECT_TRUE(queryDB(1, "INSERT INTO t (name) VALUES ('a');"));
  // Taking the log also empties it, so this exact match covers the insert alone.
  EXPECT_EQ(pf::takeCapturedLog(), "QUERY SUCCESS: \tINSERT INTO t (name) VALUES ('a');\n");
  EXPECT_TRUE(pf::alertHistory().empty());
}

TEST_F(QueryDbTest, FailureLogsBothLinesAndAlertsWhateverTheFlag) {
  queryDB(0, "INSERT INTO t (id, name) VALUES (1, 'a');");
  pf::takeCapturedLog();
  const std::string sql = "INSERT INTO t (id, name) VALUES (1, 'b');";
  // The key 1 is already taken. SQLite's code 19 is its constraint error; the alert repeats the
  // first log line, while the failing SQL goes to the log alone.
  EXPECT_FALSE(queryDB(0, sql));
  std::string log = pf::takeCapturedLog();
  EXPECT_NE(log.find("QUERY FAILED: 19 UNIQUE constraint failed: t.id\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Failing query: " + sql + "\n"), std::string::npos);
  ASSERT_EQ(pf::alertHistory().size(), 1u);
  EXPECT_EQ(pf::alertHistory()[0].title, "Database Error");
  EXPECT_EQ(pf::alertHistory()[0].message, "QUERY FAILED: 19 UNIQUE constraint failed: t.id");
  EXPECT_EQ(pf::alertHistory()[0].buttons, std::vector<std::string>{"OK"});
}

TEST_F(QueryDbTest, WithoutTransactionEarlierStatementsStayAndLaterOnesDoNotRun) {
  // With no BEGIN each statement commits by itself: row 1 is kept, the missing table stops the
  // batch, and row 3 is never tried.
  EXPECT_FALSE(queryDB(0, "INSERT INTO t (id) VALUES (1); INSERT INTO nowhere VALUES (2); INSERT INTO t (id) VALUES (3);"));
  EXPECT_EQ(number("SELECT COUNT(*) FROM t WHERE id = 1;"), 1);
  EXPECT_EQ(number("SELECT COUNT(*) FROM t WHERE id = 3;"), 0);
}

TEST_F(QueryDbTest, ItsOwnTransactionIsRolledBackOnFailure) {
  // The second id 1 fails before COMMIT is reached. SQLite undoes just that statement and leaves
  // the transaction open, so queryDB has to roll back rows 1 and 2 itself.
  EXPECT_FALSE(queryDB(0,
                       "BEGIN TRANSACTION; INSERT INTO t (id) VALUES (1); INSERT INTO t (id) VALUES (2); "
                       "INSERT INTO t (id) VALUES (1); COMMIT;"));
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(number("SELECT COUNT(*) FROM t;"), 0);
  // A transaction left open would swallow this insert, so the connection must be back in
  // autocommit.
  EXPECT_TRUE(queryDB(0, "INSERT INTO t (id) VALUES (5);"));
  EXPECT_FALSE(inTransaction());
}

TEST_F(QueryDbTest, CallersTransactionSurvivesAFailingStatement) {
  DbTransaction tx;
  ASSERT_TRUE(tx.ok());
  EXPECT_TRUE(queryDB(0, "INSERT INTO t (id) VALUES (1);"));
  // queryDB did not open this transaction, so it may not roll it back: row 1 stays, and row 2 can
  // still join it.
  EXPECT_FALSE(queryDB(0, "INSERT INTO t (id) VALUES (1);"));
  EXPECT_TRUE(inTransaction());
  EXPECT_TRUE(queryDB(0, "INSERT INTO t (id) VALUES (2);"));
  EXPECT_TRUE(tx.commit());
  EXPECT_EQ(number("SELECT COUNT(*) FROM t;"), 2);
}

TEST_F(QueryDbTest, NestedBatchUndoesOnlyItselfInsideCallersTransaction) {
  DbTransaction tx;
  queryDB(0, "INSERT INTO t (id) VALUES (1);");
  // SQLite refuses a BEGIN inside an open transaction, so the batch needs a nested form whose
  // COMMIT leaves the caller's transaction open.
  EXPECT_TRUE(queryDB(0, "BEGIN TRANSACTION; INSERT INTO t (id) VALUES (2); COMMIT;"));
  // Row 3 goes in, then the duplicate 1 fails: 3 is undone, while 1 and 2 from before the batch
  // remain.
  EXPECT_FALSE(queryDB(0, "BEGIN TRANSACTION; INSERT INTO t (id) VALUES (3); INSERT INTO t (id) VALUES (1); COMMIT;"));
  EXPECT_TRUE(inTransaction());
  EXPECT_TRUE(tx.commit());
  std::vector<int> ids;
  for (const DbRow& r : selectRows("SELECT id FROM t ORDER BY id;")) ids.push_back(static_cast<int>(r.integer("id")));
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
}

TEST_F(QueryDbTest, TransactionRolledBackUnlessCommitted) {
  {
    // Leaving the block without commit lets the destructor roll back.
    DbTransaction tx;
    queryDB(0, "INSERT INTO t (id) VALUES (1);");
  }
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(number("SELECT COUNT(*) FROM t;"), 0);
}

TEST_F(QueryDbTest, BoundTextWithQuotesRoundTrips) {
  for (const std::string name : {"Pat O'Leary", "The \"Flying\" Finn", "'); DROP TABLE t; --"}) {
    // The name is bound, not pasted into the SQL, so quotes and the DROP TABLE text are stored as
    // plain characters. The final count of 3 shows the table survived.
    ASSERT_TRUE(queryDB(0, "INSERT INTO t (name) VALUES (?);", name));
    EXPECT_EQ(selectRows("SELECT name FROM t WHERE id = ?;", {lastInsertRowId()}).at(0).text("name"), name);
  }
  EXPECT_EQ(number("SELECT COUNT(*) FROM t;"), 3);
}

TEST_F(QueryDbTest, FractionInIntegerColumnReadsBackAsFraction) {
  // An INTEGER column in SQLite still stores 7.5 as a decimal, because converting it would lose
  // the fraction.
  queryDB(0, "INSERT INTO t (id, upgrade) VALUES (1, ?), (2, ?);", 7.5, 3);
  std::vector<DbRow> rows = selectRows("SELECT upgrade FROM t ORDER BY id;");
  EXPECT_DOUBLE_EQ(rows.at(0).number("upgrade"), 7.5);
  EXPECT_DOUBLE_EQ(rows.at(1).number("upgrade"), 3.0);
  EXPECT_EQ(rows.at(0).integer("upgrade"), 7);  // the whole-number reader truncates, as its name says
}

// A stored decimal beyond the whole numbers reads as the nearest end, not as an
// undefined conversion.
TEST_F(QueryDbTest, DecimalsBeyondTheWholeNumbersReadAsTheNearestEnd) {
  // 9.3e18 lies just past the 64-bit maximum of about 9.22e18, so it tests the edge that 1e300
  // skips far beyond.
  queryDB(0, "INSERT INTO t (id, upgrade) VALUES (1, ?), (2, ?), (3, ?);", 1e300, -1e300, 9.3e18);
  std::vector<DbRow> rows = selectRows("SELECT upgrade FROM t ORDER BY id;");
  EXPECT_EQ(rows.at(0).integer("upgrade"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(rows.at(1).integer("upgrade"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(rows.at(2).integer("upgrade"), std::numeric_limits<std::int64_t>::max());
}

// A group that must stand whole: the first failure ends it quietly (its owner
// tells the player once), nothing more of it runs, and nothing of it is kept. A
// group begun inside another is a savepoint of it.
TEST_F(QueryDbTest, AllOrNothingGroupStopsAtItsFirstFailureAndKeepsNothing) {
  {
    DbTransaction tx(DbTransaction::Mode::AllOrNothing);
    ASSERT_TRUE(tx.ok());
    EXPECT_TRUE(queryDB(0, "INSERT INTO t (id) VALUES (1);"));
    EXPECT_FALSE(queryDB(0, "INSERT INTO t (id) VALUES (1);"));
    // Id 2 is free and would succeed alone; it is refused because the group has already failed.
    EXPECT_FALSE(queryDB(0, "INSERT INTO t (id) VALUES (2);"));
    // The constraint code from the duplicate is kept, not replaced by the later refusal.
    EXPECT_EQ(tx.firstFailure(), SQLITE_CONSTRAINT);
    EXPECT_FALSE(tx.commit());
  }
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(number("SELECT COUNT(*) FROM t;"), 0);
  EXPECT_TRUE(pf::alertHistory().empty());

  DbTransaction outer;
  queryDB(0, "INSERT INTO t (id) VALUES (10);");
  {
    DbTransaction inner;
    ASSERT_TRUE(inner.ok());
    queryDB(0, "INSERT INTO t (id) VALUES (11);");
  }  // not committed: only its own row goes
  {
    DbTransaction inner;
    queryDB(0, "INSERT INTO t (id) VALUES (12);");
    // This hands row 12 to the outer transaction; it becomes permanent when outer commits.
    EXPECT_TRUE(inner.commit());
  }
  EXPECT_TRUE(inTransaction());
  EXPECT_TRUE(outer.commit());
  std::vector<int> ids;
  for (const DbRow& r : selectRows("SELECT id FROM t ORDER BY id;")) ids.push_back(static_cast<int>(r.integer("id")));
  EXPECT_EQ(ids, (std::vector<int>{10, 12}));
}

TEST_F(QueryDbTest, ReaderNamesColumnsByAliasAndReportsBadQueries) {
  queryDB(0, "INSERT INTO t (id, name) VALUES (1, NULL);");
  DbRow row = selectRows("SELECT id AS Key, name FROM t;").at(0);
  EXPECT_EQ(row.integer("Key"), 1);
  EXPECT_TRUE(row.isNull("name"));
  // The second argument is the fallback for NULL.
  EXPECT_EQ(row.text("name", "none"), "none");
  std::vector<DbRow> rows;
  // This overload reports failure through its result, which an empty list alone could not tell
  // from a query without rows.
  EXPECT_FALSE(selectRows("SELECT nothing FROM t;", {}, rows));
  EXPECT_TRUE(pf::alertHistory().empty());  // reads report through the log only
}

TEST_F(QueryDbTest, NoConnectionFailsCleanly) {
  closeDB();
  pf::takeCapturedLog();
  // SQLite's code 21 is misuse, reported here for a statement without a connection.
  EXPECT_FALSE(queryDB(0, "SELECT 1;"));
  // Logged, not shown: start-up has already told the player there is no game file.
  EXPECT_NE(pf::takeCapturedLog().find("QUERY FAILED: 21 "), std::string::npos);
  EXPECT_TRUE(pf::alertHistory().empty());
  EXPECT_TRUE(selectRows("SELECT 1;").empty());
}

}  // namespace
}  // namespace kv::testing
