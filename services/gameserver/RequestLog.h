#pragma once
// The request log of a running server: lines are gathered in memory and written by a thread of
// their own, many lines per write. A worker thread only appends to a buffer under a short lock; it
// never waits for stderr (a file, a pipe or a terminal), and a burst of requests costs one write
// instead of one per line.
//
// The writer thread writes whenever a chunk is full, and otherwise at the latest kFlushInterval after
// the first waiting line, so a quiet server still shows its lines promptly. When the sink cannot keep
// up (stderr stuck), lines beyond kMaxPendingBytes are dropped, counted, and reported with the next
// write, instead of growing without bound or stalling the server.
//
// Threading: Append and Flush from any thread. The destructor writes what is left.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace Carrom::GameServer {

class RequestLog {
public:
    // Receives whole lines, each ending in '\n'; runs on the log's own thread only.
    using Sink = std::function<void(std::string_view lines)>;

    static constexpr std::chrono::milliseconds kFlushInterval{50};
    static constexpr std::size_t kChunkBytes = 64 * 1024;
    static constexpr std::size_t kMaxPendingBytes = 8 * 1024 * 1024;

    // prefix goes before every line (e.g. "[info] ").
    RequestLog(Sink sink, std::string prefix, std::size_t maxPendingBytes = kMaxPendingBytes);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void Append(std::string_view line);
    // Returns once every line appended before the call has been handed to the sink.
    void Flush();

    // A sink that writes to stderr.
    static Sink Stderr();

private:
    void Run();

    Sink sink_;
    std::string prefix_;
    std::size_t maxPendingBytes_;
    std::mutex mutex_;
    std::condition_variable wake_;     // the writer: lines are waiting, or stop
    std::condition_variable written_;  // Flush: a batch went out
    std::string pending_;
    std::string spare_;  // the last batch's buffer, kept for its capacity
    std::uint64_t dropped_ = 0;
    std::uint64_t appendedLines_ = 0;  // dropped ones included
    std::uint64_t writtenLines_ = 0;   // every line appended before the last batch was taken
    bool flushRequested_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace Carrom::GameServer
