/*
 * Checks key-value storage in two suites. The parameterised one runs the same cases against the
 * memory and the SQLite backend, and passes the store through Reopen between writing and reading,
 * so the file backend has to prove that its data reached the disk. The other covers what can only
 * happen to a file: its permission bits, garbage contents, a read-only mode, a damaged page and a
 * path that cannot be created. There Open is the strict entry that refuses a corrupt file, while
 * OpenOrRecover hands back a store together with a report of what it had to do.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/storage/headless/MemoryKeyValueStore.h"
#include "engine/storage/sqlite/SqliteKeyValueStore.h"
#include "engine/storage/tests/support/ObeyFileModes.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Joins a random number and the running test's name, so that runs side by side do not share a
// path. Nothing is created here: a test that writes a plain file itself has to call
// create_directories first. Call it only while a test runs, because current_test_info() is null
// otherwise.
fs::path FreshDir() {
    return fs::temp_directory_path() / ("carrom-kv-" + std::to_string(std::random_device{}()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// The mask drops the file type bits and leaves the nine permission bits, ready to compare with
// octal values such as 0600. A failed stat is recorded as a test failure but does not stop the
// test.
unsigned Mode(const fs::path& p) {
    struct stat info {};
    EXPECT_EQ(::stat(p.c_str(), &info), 0) << p;
    return info.st_mode & 0777;
}

// Binary mode and raw stream iterators keep every byte, whitespace and newlines included. A file
// that cannot be opened gives an empty string, so compare the result with content known not to be
// empty.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Both backends keep the same contract; the SQLite one is also reopened from its file.
class KeyValueStoreContract : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { dir_ = FreshDir(); }
    void TearDown() override { fs::remove_all(dir_); }
    // The parameter picks the backend: false is memory, true is SQLite on prefs.db. A second call
    // in one test reaches the same file with SQLite but makes an unrelated object in memory, which
    // is why Reopen does not come here for the memory backend.
    std::unique_ptr<KeyValueStore> Make() {
        if (!GetParam()) return std::make_unique<MemoryKeyValueStore>();
        auto opened = SqliteKeyValueStore::Open(dir_ / "prefs.db");
        // ASSERT_TRUE works only in functions that return void, so the failure is recorded with
        // EXPECT_TRUE. The conditional asks for Error() only when the open failed.
        EXPECT_TRUE(opened) << (opened ? "" : opened.Error().message);
        return std::move(opened.Value());
    }
    // The memory backend keeps the same object; the file backend is closed and opened again.
    std::unique_ptr<KeyValueStore> Reopen(std::unique_ptr<KeyValueStore> store) {
        if (!GetParam()) return store;
        // The old connection has to close before the new one opens, so that later reads come from
        // the file.
        store.reset();
        return Make();
    }
    fs::path dir_;
};

TEST_P(KeyValueStoreContract, KeepsKindsApartAndEmptyDistinctFromAbsent) {
    auto store = Make();
    // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit in an
    // int.
    ASSERT_TRUE(store->SetInt("i", -2147483647 - 1));
    // 0.25 is exact in binary, so the value can be compared with plain equality even after a trip
    // through a double.
    ASSERT_TRUE(store->SetFloat("f", 0.25f));
    // The length of 5 keeps the zero byte and the c after it; from the literal alone the string
    // would end at b. The quote would break any statement that pasted values into its SQL text.
    ASSERT_TRUE(store->SetString("s", std::string("a'b\0c", 5)));
    ASSERT_TRUE(store->SetString("empty", ""));
    // The same key is written as an integer and then as text. The second write must replace the
    // first altogether, so GetInt finds nothing afterwards.
    ASSERT_TRUE(store->SetInt("changed", 1));
    ASSERT_TRUE(store->SetString("changed", "now text"));
    store = Reopen(std::move(store));

    EXPECT_EQ(store->GetInt("i"), -2147483647 - 1);
    EXPECT_EQ(store->GetFloat("f"), 0.25f);
    EXPECT_EQ(store->GetString("s"), std::string("a'b\0c", 5));
    EXPECT_EQ(store->GetString("empty"), std::string());
    EXPECT_EQ(store->GetString("never"), std::nullopt);
    EXPECT_FALSE(store->Has("never"));
    EXPECT_TRUE(store->Has("empty"));
    // A key read as another kind than it holds gives nothing, never a converted value.
    EXPECT_EQ(store->GetInt("s"), std::nullopt);
    EXPECT_EQ(store->GetString("i"), std::nullopt);
    EXPECT_EQ(store->GetInt("changed"), std::nullopt);
    EXPECT_EQ(store->GetString("changed"), "now text");
}

TEST_P(KeyValueStoreContract, DeleteAllExceptKeepsExactlyTheListedKeys) {
    auto store = Make();
    for (const char* key : {"a", "keep1", "b", "keep2"}) ASSERT_TRUE(store->SetString(key, key));
    ASSERT_TRUE(store->DeleteKey("b"));
    // Deleting a key that does not exist counts as success.
    ASSERT_TRUE(store->DeleteKey("not there"));
    // The list may name keys that are not stored, and naming one must not create it. Of a, keep1
    // and keep2, which are left at this point, only a goes.
    ASSERT_TRUE(store->DeleteAllExcept({"keep1", "keep2", "absent"}));
    store = Reopen(std::move(store));
    EXPECT_FALSE(store->Has("a"));
    EXPECT_FALSE(store->Has("b"));
    EXPECT_FALSE(store->Has("absent"));
    EXPECT_EQ(store->GetString("keep1"), "keep1");
    EXPECT_EQ(store->GetString("keep2"), "keep2");
    ASSERT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->Has("keep1"));
}

TEST_P(KeyValueStoreContract, ApplyMakesEveryChangeInOrder) {
    auto store = Make();
    ASSERT_TRUE(store->SetString("gone", "x"));
    // Later entries win over earlier ones for the same key, so n ends as 2. A monostate value
    // deletes its key, which lets one batch mix writes and deletions.
    ASSERT_TRUE(store->Apply({{"n", std::int32_t{1}},
                              {"n", std::int32_t{2}},
                              {"f", 0.5f},
                              {"s", std::string("text")},
                              {"gone", std::monostate{}}}));
    // An empty batch succeeds and leaves the earlier values alone.
    ASSERT_TRUE(store->Apply({}));
    store = Reopen(std::move(store));
    EXPECT_EQ(store->GetInt("n"), 2);
    EXPECT_EQ(store->GetFloat("f"), 0.5f);
    EXPECT_EQ(store->GetString("s"), "text");
    EXPECT_FALSE(store->Has("gone"));
}

INSTANTIATE_TEST_SUITE_P(Backends, KeyValueStoreContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

class SqliteKeyValueStoreFile : public ::testing::Test {
protected:
    void SetUp() override { dir_ = FreshDir(); }
    void TearDown() override {
        // A directory without write or search permission could not be emptied, so the owner's bits
        // are added back first. This call throws if dir_ does not exist, so each test of this
        // suite has to create it, directly or by opening a store.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(SqliteKeyValueStoreFile, IsPrivateToItsUser) {
    // Neither level exists yet. Open has to create both, and both must end up closed to other
    // users.
    const fs::path nested = dir_ / "data" / "carrom";
    {
        auto store = SqliteKeyValueStore::Open(nested / "prefs.db");
        ASSERT_TRUE(store) << store.Error().message;
        // The write makes SQLite create the -wal file, whose mode is checked while the store is
        // still open, because closing the last connection normally removes it.
        ASSERT_TRUE(store.Value()->SetString("accessToken", "secret"));
        EXPECT_EQ(Mode(nested / "prefs.db"), 0600u);
        EXPECT_EQ(Mode(nested / "prefs.db-wal"), 0600u);
    }
    EXPECT_EQ(Mode(nested), 0700u);
    EXPECT_EQ(Mode(dir_ / "data"), 0700u);

    // A file left readable by others (an older version, a copy) is tightened on open.
    const fs::path loose = dir_ / "loose.db";
    { std::ofstream(loose).flush(); }
    // The mode becomes 0644. SQLite accepts an empty file as an empty database, so the open below
    // succeeds and only the mode has to change.
    fs::permissions(loose, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    ASSERT_TRUE(SqliteKeyValueStore::Open(loose));
    EXPECT_EQ(Mode(loose), 0600u);
}

TEST_F(SqliteKeyValueStoreFile, ACorruptFileIsMovedAsideOnceAndTheStoreStartsEmpty) {
    fs::create_directories(dir_);
    const fs::path path = dir_ / "prefs.db";
    const std::string garbage = "this was never a database, but it is somebody's data\n";
    { std::ofstream(path, std::ios::binary) << garbage; }

    EXPECT_FALSE(SqliteKeyValueStore::Open(path)) << "the strict open refuses";
    EXPECT_EQ(ReadAll(path), garbage) << "and leaves the file as it was";

    // The garbage is renamed and a fresh database takes its place at the same path, so the store
    // is still backed by a file and inMemoryOnly stays false.
    auto opening = SqliteKeyValueStore::OpenOrRecover(path);
    ASSERT_NE(opening.store, nullptr);
    EXPECT_FALSE(opening.inMemoryOnly);
    EXPECT_NE(opening.problem.find("moved aside"), std::string::npos) << opening.problem;
    EXPECT_EQ(ReadAll(opening.movedAsideTo), garbage);
    EXPECT_NE(opening.movedAsideTo.filename().string().find("prefs.db.corrupt-"), std::string::npos);
    EXPECT_FALSE(opening.store->Has("anything"));
    ASSERT_TRUE(opening.store->SetInt("UserId", 7));
    opening.store.reset();

    // The second opening finds a healthy database, so it reports no problem, still holds 7 and
    // moves nothing: the count of .corrupt- files stays at one.
    auto again = SqliteKeyValueStore::OpenOrRecover(path);
    EXPECT_EQ(again.problem, "");
    EXPECT_EQ(again.store->GetInt("UserId"), 7);
    int asideFiles = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
        asideFiles += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(asideFiles, 1);
}

// A file that can be read but not written (its mode, a read-only mount) is neither moved nor replaced:
// its values are played with in memory, and the file stays exactly as it was.
TEST_F(SqliteKeyValueStoreFile, AReadOnlyFileIsReadIntoMemoryAndLeftAlone) {
    const fs::path path = dir_ / "prefs.db";
    {
        auto store = SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(
            store.Value()->Apply({{"UserId", std::int32_t{41}}, {"accessToken", std::string("kept")}}));
    }
    // Taken after the store has closed, so these are the file's final bytes.
    const std::string before = ReadAll(path);
    fs::permissions(path, fs::perms::owner_read, fs::perm_options::replace);
    {
        // Root would be allowed to write despite mode 0400. The guard is declared before the store
        // is opened and so outlives it: the file is closed before the capabilities come back.
        testing::ObeyFileModes obey;
        ASSERT_TRUE(obey.Holds());
        // Only UserId is listed, yet accessToken is expected below as well: a file that can be
        // read is loaded whole, whatever the list says.
        auto opening = SqliteKeyValueStore::OpenOrRecover(path, {"UserId"});
        EXPECT_TRUE(opening.readOnly);
        EXPECT_TRUE(opening.inMemoryOnly);
        EXPECT_TRUE(opening.movedAsideTo.empty());
        EXPECT_NE(opening.problem.find("will not be kept"), std::string::npos) << opening.problem;
        EXPECT_EQ(opening.store->GetInt("UserId"), 41);
        EXPECT_EQ(opening.store->GetString("accessToken"), "kept");
        ASSERT_TRUE(opening.store->SetInt("UserId", 99));
        EXPECT_EQ(opening.store->GetInt("UserId"), 99);
    }
    EXPECT_EQ(ReadAll(path), before);
    // The limit of 3 leaves room for prefs.db and its -wal and -shm companions.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
    EXPECT_LE(entries, 3) << "no copy moved aside, nothing but the file and its journal";
}

// A page of the table goes bad (a disk, a crash of the file system): the keys asked for are looked up
// one by one past it and carried into the fresh file; the damaged copy stays beside it.
TEST_F(SqliteKeyValueStoreFile, ADamagedPageKeepsTheKeysThatCanStillBeRead) {
    const fs::path path = dir_ / "prefs.db";
    {
        auto store = SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(store);
        // The 200 padding values of 500 bytes come to 100,000 bytes, at least 24 pages of 4096,
        // well over the 16 demanded below. Starting the numbers at 1000 gives each key four
        // digits, so text order and number order agree.
        std::vector<KeyValueWrite> writes = {{"UserId", std::int32_t{41}},
                                             {"accessToken", std::string("kept-token")},
                                             {"CoinBalance", std::int32_t{1200}}};
        // Padding sorts after the account keys and fills pages of its own, the last of which is damaged.
        for (int i = 0; i < 200; ++i)
            writes.push_back({"zz-pad-" + std::to_string(1000 + i), std::string(500, 'p')});
        ASSERT_TRUE(store.Value()->Apply(writes));
    }  // closing checkpoints the log into the file
    // While a log existed, an intact copy of the page could still be read from it and the damage
    // would not show.
    ASSERT_FALSE(fs::exists(path.string() + "-wal"));
    const auto size = fs::file_size(path);
    ASSERT_GT(size, 16u * 4096u);
    {
        // Opening for both reading and writing keeps the existing contents, where writing alone
        // would truncate the file. With a size of 102,400 bytes the garbage would start at 98,304
        // and cover just the last page.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(size - 4096));
        const std::string garbage(4096, '\xA5');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    const std::string damaged = ReadAll(path);

    // The last key was never stored, so it must be absent from salvaged, which lists the others in
    // the order they were asked for.
    auto opening =
        SqliteKeyValueStore::OpenOrRecover(path, {"UserId", "accessToken", "CoinBalance", "never-written"});
    EXPECT_FALSE(opening.inMemoryOnly);
    EXPECT_NE(opening.problem.find("moved aside"), std::string::npos) << opening.problem;
    EXPECT_EQ(opening.salvaged, (std::vector<std::string>{"UserId", "accessToken", "CoinBalance"}));
    EXPECT_EQ(ReadAll(opening.movedAsideTo), damaged);
    opening.store.reset();
    // The strict Open shows that the rebuilt file is a valid database on its own, without another
    // recovery.
    auto reopened = SqliteKeyValueStore::Open(path);
    ASSERT_TRUE(reopened) << reopened.Error().message;
    EXPECT_EQ(reopened.Value()->GetInt("UserId"), 41);
    EXPECT_EQ(reopened.Value()->GetString("accessToken"), "kept-token");
    EXPECT_EQ(reopened.Value()->GetInt("CoinBalance"), 1200);
    // Padding keys were not on the list, so they are not carried over.
    EXPECT_FALSE(reopened.Value()->Has("zz-pad-1000"));
}

TEST_F(SqliteKeyValueStoreFile, WithNowhereToWriteItFallsBackToMemory) {
    fs::create_directories(dir_);
    // A plain file stands where a directory is needed, so the path cannot be created even by root,
    // whom a permission bit would not stop.
    const fs::path blocker = dir_ / "not-a-directory";
    { std::ofstream(blocker) << "x"; }
    auto opening = SqliteKeyValueStore::OpenOrRecover(blocker / "prefs.db");
    ASSERT_NE(opening.store, nullptr);
    EXPECT_TRUE(opening.inMemoryOnly);
    EXPECT_FALSE(opening.problem.empty());
    ASSERT_TRUE(opening.store->SetInt("k", 1));
    EXPECT_EQ(opening.store->GetInt("k"), 1);
    EXPECT_EQ(ReadAll(blocker), "x");
}

}  // namespace
}  // namespace engine
