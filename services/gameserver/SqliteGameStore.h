#pragma once
// The SQLite backend of GameStore: one database file in the write-ahead log, a pool of reader
// connections and one writer connection, versioned schema migrations applied on Open.
//
// Group commit: Write hands its function to the store's writer thread and waits (on a fiber of the
// game server's handlers, it gives its thread to other handlers meanwhile). The writer runs
// every function that is waiting in one transaction and commits them together: many writes, one
// disk sync. Write returns only after that commit is on disk, so a coin change is exactly as durable
// as with a transaction of its own; only the sync is shared.
//
// A function that refuses or fails must leave none of its writes behind, while its neighbours keep
// theirs. A savepoint per function does that, but it costs a copy of every page the function
// changes, and most functions are kept or refuse before they change anything. So the batch first
// runs without savepoints; only when a function changed rows and then refused or failed is the
// whole transaction dropped and the batch run again with a savepoint for each function. A function
// may therefore run twice: as on PostgresGameStore, it must keep no state across calls other than
// what it assigns anew.
//
// The disk sync of a batch overlaps the next batch: the writer commits without syncing, and the
// store's waker thread syncs the log and only then answers that batch's callers. An answered write
// is on disk, as before; a reader may see a committed write a few milliseconds before it is (a
// power cut in between takes it back, unanswered).
#include "engine/storage/SqliteDatabase.h"
#include "services/gameserver/GameStore.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Carrom::GameServer {

class SqliteGameStore final : public GameStore {
public:
    struct Connection;  // a database with its prepared statements

    // Opens or creates the file, applies pending migrations. readers: connections for parallel reads.
    // On failure returns nullptr and sets error. migrateTo stops the migrations at that version, for
    // tests that need a database of an earlier schema (the store's own queries expect the latest:
    // such a store is only for closing again).
    static std::unique_ptr<SqliteGameStore> Open(const std::string& path, int readers, std::string& error,
                                                 int migrateTo = kLatestSchema);
    ~SqliteGameStore() override;

    std::string Read(const std::function<void(GameStoreReader&)>& fn) override;
    std::string Write(const std::function<bool(GameStoreWriter&)>& fn) override;

    // Copies the write-ahead log back into the database file and lets the log start again from its
    // beginning. Readers always hold some snapshot under load, so a passive checkpoint alone never
    // catches up with the writer and the log grew without end (hundreds of megabytes in seconds,
    // each commit appending to an ever longer file). So: a passive checkpoint on a reader
    // connection copies the bulk without holding up writers, then the writer, between two
    // batches, copies what came since and restarts the log (waiting a few milliseconds at most
    // for readers of older snapshots; when they take longer, the log restarts next time). The owner
    // calls this now and then (the game server's maintenance, every second). Any thread; "" or the
    // failure. Every committed write stays in the log or the file: a kill at any moment loses none.
    std::string Checkpoint();

    // Writes waiting for the writer thread (tests line up a batch with it).
    std::size_t QueuedWrites();

    // The schema version after Open (the number of migrations applied so far, ever).
    int SchemaVersion() const { return schemaVersion_; }

    // The schema version of this build (its number of migrations).
    static const int kLatestSchema;

    // The most functions one commit takes: a longer batch would keep its first callers waiting, a
    // shorter one writes the same index pages to the log more often (with 2,000 clients paying
    // fees, 1,024 cost the writer 20-22 us a write against 21-26 us at 512).
    static constexpr std::size_t kMaxBatch = 1024;

private:
    struct Job {
        const std::function<bool(GameStoreWriter&)>* fn = nullptr;
        bool restartLog = false;  // not a write: a checkpoint that restarts the log, run alone
        std::string error;
        // Called once the job is done (after the disk sync when it was kept): its caller goes on.
        // Each caller waits on its own job (see FiberPool::Await): one shared condition woke every
        // waiting caller at each commit, and their scramble for the queue's mutex held up the
        // writer's next batch.
        std::function<void()> resume;
        bool kept = false;  // its function's work was committed: the caller waits for the disk sync
    };

    // The write-ahead log file, opened beside SQLite's own handle for the syncs of the waker.
    struct LogFile {
        int fd = -1;
        LogFile() = default;
        LogFile(const LogFile&) = delete;
        LogFile& operator=(const LogFile&) = delete;
        ~LogFile();
    };

    SqliteGameStore() = default;
    void WriterLoop();
    // Runs the batch; true when it committed a job's work (which then waits for the disk sync).
    bool RunBatch(std::vector<Job*>& batch);
    // One pass over the batch in one transaction. Without savepoints, a job that changes rows and
    // then refuses or fails undoes the whole pass (Undone: nothing is written, the jobs' errors are
    // partly set); with them, each such job is undone alone, and the pass always ends Committed
    // (or with every job's error set).
    enum class Pass { Committed, Undone };
    Pass RunJobs(std::vector<Job*>& batch, bool savepoints, bool& committed);
    std::int64_t TotalChanges();  // rows the writer connection changed since it opened
    void RestartLog(Job& job);
    std::string Submit(Job& job);  // queues the job for the writer and waits until it is done
    // Syncs the log of committed batches to disk, then wakes their callers. The writer's commits do
    // not sync (synchronous=NORMAL): it goes on with the next batch while the last one's sync runs
    // here, and one sync covers every batch committed meanwhile. Waking callers one by one is a
    // system call each, and on the writer it took a tenth of its time.
    void WakerLoop();

    std::unique_ptr<Connection> writer_;  // the writer thread's alone once it runs
    std::mutex queueMutex_;
    std::condition_variable jobQueued_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::thread writerThread_;
    std::mutex wakeMutex_;
    std::condition_variable wakeQueued_;
    std::vector<Job*> toWake_;  // committed (or failed) jobs whose callers still wait
    bool syncDue_ = false;      // some of them were committed since the last sync
    bool wakerStopping_ = false;
    LogFile log_;  // fd -1: the writer's commits sync by themselves (synchronous=FULL)
    std::thread wakerThread_;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<Connection>> idleReaders_;
    int schemaVersion_ = 0;
};

}  // namespace Carrom::GameServer
