/*
 * Runs the SQLite wrapper against real database files in a temporary directory. Failures come back
 * as values, so the tests look at Error().code and Error().message instead of catching exceptions.
 * OpenOrDie makes a new connection to the same path on each call, which is how a test reopens its
 * data or sets two connections against each other. Count relies on the test having created a table
 * named t.
 */
#include "engine/storage/SqliteDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>

namespace engine {
namespace {

class SqliteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("carrom-sqlite-" + std::to_string(std::random_device{}()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // SQLite creates a missing database file but not the directories above it, so this has to
        // come before any open.
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "test.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    SqliteDatabase OpenOrDie() {
        auto db = SqliteDatabase::Open(path_);
        EXPECT_TRUE(db.Ok()) << (db.Ok() ? "" : db.Error().message);
        return std::move(db.Value());
    }

    // COUNT(*) gives one row even for an empty table, so Step() must report a row before the
    // column is read.
    std::int64_t Count(SqliteDatabase& db) {
        auto st = db.Prepare("SELECT COUNT(*) FROM t");
        EXPECT_TRUE(st.Ok());
        EXPECT_TRUE(st.Value().Step().Value());
        return st.Value().ColumnInt64(0);
    }

    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(SqliteDatabaseTest, TypedValuesSurviveAReopenInWalMode) {
    {
        auto db = OpenOrDie();
        // The journal mode is stored in the database file, so the second connection below reads
        // back wal without having asked for it.
        ASSERT_TRUE(db.EnableWriteAheadLog());
        ASSERT_TRUE(db.Exec("CREATE TABLE t(i INTEGER, d REAL, s TEXT, b BLOB, n TEXT)"));
        auto st = db.Prepare("INSERT INTO t VALUES (?1, ?2, ?3, ?4, ?5)");
        ASSERT_TRUE(st);
        auto& insert = st.Value();
        // Parameters are numbered from 1 and columns from 0, so ?1 is read back as column 0. The
        // value needs more than 32 bits, so a cut to int would show.
        ASSERT_TRUE(insert.Bind(1, std::int64_t{1} << 40));
        ASSERT_TRUE(insert.Bind(2, 2.5));
        // Bound text is never parsed as SQL, so the quote and the DROP TABLE come back as plain
        // characters.
        ASSERT_TRUE(insert.Bind(3, std::string_view("it's; DROP TABLE t; --")));
        ASSERT_TRUE(insert.BindBlob(4, std::string_view("\0\1\2", 3)));
        ASSERT_TRUE(insert.BindNull(5));
        ASSERT_TRUE(insert.Run());
        EXPECT_EQ(db.Changes(), 1);
        EXPECT_EQ(db.LastInsertRowId(), 1);
    }
    auto db = OpenOrDie();
    auto mode = db.Prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.Value().Step().Value());
    EXPECT_EQ(mode.Value().ColumnText(0), "wal");
    auto st = db.Prepare("SELECT i, d, s, b, n FROM t");
    ASSERT_TRUE(st);
    ASSERT_TRUE(st.Value().Step().Value());
    EXPECT_EQ(st.Value().ColumnInt64(0), std::int64_t{1} << 40);
    EXPECT_DOUBLE_EQ(st.Value().ColumnDouble(1), 2.5);
    EXPECT_EQ(st.Value().ColumnText(2), "it's; DROP TABLE t; --");
    EXPECT_EQ(st.Value().ColumnBlob(3), std::string("\0\1\2", 3));
    EXPECT_TRUE(st.Value().ColumnIsNull(4));
    // NULL reads as empty text, so only ColumnIsNull tells it from a stored empty string.
    EXPECT_EQ(st.Value().ColumnText(4), "");
    // The end of the rows is a successful Step holding false, not an error.
    EXPECT_FALSE(st.Value().Step().Value());
}

TEST_F(SqliteDatabaseTest, TransactionsCommitOrRollBackWhenDropped) {
    auto db = OpenOrDie();
    // UNIQUE gives the last block a statement that fails by itself, since 1 is already committed
    // when it is inserted again.
    ASSERT_TRUE(db.Exec("CREATE TABLE t(x INTEGER UNIQUE)"));
    {
        auto tx = SqliteDatabase::Transaction::Begin(db);
        ASSERT_TRUE(tx);
        ASSERT_TRUE(db.Exec("INSERT INTO t VALUES (1)"));
    }  // dropped: rolled back
    EXPECT_EQ(Count(db), 0);
    {
        auto tx = SqliteDatabase::Transaction::Begin(db);
        ASSERT_TRUE(db.Exec("INSERT INTO t VALUES (1)"));
        ASSERT_TRUE(tx.Value().Commit());
        // Once committed the transaction is inactive, so leaving the block has nothing to roll
        // back.
        EXPECT_FALSE(tx.Value().Active());
    }
    EXPECT_EQ(Count(db), 1);
    {
        // A failing statement inside a transaction is an error value; the rest rolls back.
        auto tx = SqliteDatabase::Transaction::Begin(db);
        ASSERT_TRUE(db.Exec("INSERT INTO t VALUES (2)"));
        auto duplicate = db.Exec("INSERT INTO t VALUES (1)");
        ASSERT_FALSE(duplicate);
        // SQLite's extended codes carry the primary code in their low byte:
        // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, which is SQLITE_CONSTRAINT.
        EXPECT_EQ(duplicate.Error().code & 0xff, SQLITE_CONSTRAINT);
        EXPECT_NE(duplicate.Error().message.find("UNIQUE"), std::string::npos) << duplicate.Error().message;
    }
    // The 2 inserted before the failure is gone too; had it stayed, the count would be 2.
    EXPECT_EQ(Count(db), 1);
}

TEST_F(SqliteDatabaseTest, ErrorsCarrySqliteMessagesAndNothingThrows) {
    auto db = OpenOrDie();
    auto bad = db.Prepare("SELEC 1");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.Error().message.find("syntax error"), std::string::npos) << bad.Error().message;

    auto missing =
        SqliteDatabase::Open((dir_ / "absent" / "x.db").string(), SqliteDatabase::OpenMode::ReadWrite);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error().code & 0xff, SQLITE_CANTOPEN);

    ASSERT_TRUE(db.Exec("CREATE TABLE t(x)"));
    auto st = db.Prepare("INSERT INTO t VALUES (?1)");
    // The statement has one parameter, so index 5 is refused when binding, before anything runs.
    auto outOfRange = st.Value().Bind(5, 1);
    ASSERT_FALSE(outOfRange);
    EXPECT_EQ(outOfRange.Error().code, SQLITE_RANGE);

    // Opening read-only succeeds; the refusal comes only with the write.
    auto readOnly = SqliteDatabase::Open(path_, SqliteDatabase::OpenMode::ReadOnly);
    ASSERT_TRUE(readOnly);
    auto write = readOnly.Value().Exec("INSERT INTO t VALUES (1)");
    ASSERT_FALSE(write);
    EXPECT_EQ(write.Error().code & 0xff, SQLITE_READONLY);
}

TEST_F(SqliteDatabaseTest, ASecondWriterWaitsForTheBusyTimeoutThenGetsBusyWhileReadersGoOn) {
    auto writer = OpenOrDie();
    ASSERT_TRUE(writer.EnableWriteAheadLog());
    ASSERT_TRUE(writer.Exec("CREATE TABLE t(x); INSERT INTO t VALUES (1)"));
    auto other = OpenOrDie();
    // With no waiting time the blocked connection gives up at once, which keeps the test quick.
    ASSERT_TRUE(other.SetBusyTimeout(std::chrono::milliseconds(0)));

    auto tx = SqliteDatabase::Transaction::Begin(writer);
    ASSERT_TRUE(tx);
    ASSERT_TRUE(writer.Exec("INSERT INTO t VALUES (2)"));

    // Begin itself fails here, not the first write after it, so a transaction claims the write
    // lock as it starts. Callers have to check its result before writing.
    auto second = SqliteDatabase::Transaction::Begin(other);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.Error().code & 0xff, SQLITE_BUSY);
    EXPECT_EQ(Count(other), 1) << "a reader sees the last committed state while a write is open";

    ASSERT_TRUE(tx.Value().Commit());
    EXPECT_EQ(Count(other), 2);
    // The commit has freed the lock, so the call that was refused before now succeeds.
    EXPECT_TRUE(SqliteDatabase::Transaction::Begin(other));
}

}  // namespace
}  // namespace engine
