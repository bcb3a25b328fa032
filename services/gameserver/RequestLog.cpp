/*
 * Collects log lines in memory and hands them to a sink in batches from one background thread, so
 * callers of Append do not wait for the output. Append, Flush and Run share the buffer and
 * counters under one mutex; wake_ signals the writer and written_ signals those waiting in Flush.
 * Lines that would exceed the pending limit are counted and reported in the next batch.
 */
#include "services/gameserver/RequestLog.h"

#include <cstdio>

namespace Carrom::GameServer {

RequestLog::RequestLog(Sink sink, std::string prefix, std::size_t maxPendingBytes)
    : sink_(std::move(sink)), prefix_(std::move(prefix)), maxPendingBytes_(maxPendingBytes) {
    // Started in the constructor body, once every member Run uses has been initialised.
    thread_ = std::thread([this] { Run(); });
}

RequestLog::~RequestLog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void RequestLog::Append(std::string_view line) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Dropped lines count too, so Flush's target is reached even when some lines were never
        // stored.
        ++appendedLines_;
        if (pending_.size() + prefix_.size() + line.size() + 1 > maxPendingBytes_) {
            ++dropped_;
            // The first drop wakes the writer, which also waits on dropped_; later drops join the
            // same report.
            wake = dropped_ == 1;
        } else {
            wake = pending_.empty();
            pending_.append(prefix_).append(line).push_back('\n');
            wake = wake || pending_.size() >= kChunkBytes;
        }
    }
    // The writer needs a nudge only to start a batch or to cut one short; other lines just join.
    if (wake) wake_.notify_one();
}

void RequestLog::Flush() {
    std::unique_lock lock(mutex_);
    const auto target = appendedLines_;
    flushRequested_ = true;
    wake_.notify_one();
    written_.wait(lock, [&] { return writtenLines_ >= target; });
}

void RequestLog::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !pending_.empty() || dropped_ > 0; });
        // Let a batch gather, unless it is full already or someone waits for it.
        wake_.wait_for(lock, kFlushInterval,
                       [&] { return stopping_ || flushRequested_ || pending_.size() >= kChunkBytes; });
        // The two buffers trade places each round, so their capacity is reused instead of
        // allocated anew.
        std::string batch = std::move(spare_);
        batch.clear();
        batch.swap(pending_);
        const auto dropped = dropped_;
        dropped_ = 0;
        const auto upTo = appendedLines_;
        flushRequested_ = false;
        // The sink runs unlocked so that Append can go on during slow output. upTo was read
        // together with the swap and therefore covers exactly the lines in this batch or its drop
        // count.
        lock.unlock();
        if (dropped > 0)
            batch.append(prefix_)
                .append(std::to_string(dropped))
                .append(" log lines dropped: the log output could not keep up\n");
        if (!batch.empty()) sink_(batch);
        lock.lock();
        spare_ = std::move(batch);
        writtenLines_ = upTo;
        written_.notify_all();
        // Lines that arrived during the sink call get another round before the thread ends, so the
        // destructor's join waits for them to be handed over.
        if (stopping_ && pending_.empty() && dropped_ == 0) return;
    }
}

RequestLog::Sink RequestLog::Stderr() {
    return [](std::string_view lines) { std::fwrite(lines.data(), 1, lines.size(), stderr); };
}

}  // namespace Carrom::GameServer
