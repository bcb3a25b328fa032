/*
 * Plays one game room's traffic against a server and measures how the relayed messages come back.
 * Start resolves, connects and handshakes both clients, then calls OnMessage with an empty frame,
 * which signs in and starts the read; each completed read calls OnMessage again with its data.
 * Once the room is ready, StartStreaming arms a timer that runs Frame, and Frame hands its
 * messages to Send, which queues and writes them. The steps share the flags in Impl and Client
 * without locks, so they must all run on the room's io_context. Pending handlers hold a shared_ptr
 * to the room, so it outlives them.
 */
#include "services/roomserver/load/LoadRoom.h"

#include "services/roomserver/protocol/MessageWriter.h"
#include "services/roomserver/protocol/TableView.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <unistd.h>
#include <chrono>

namespace Carrom::RoomLoad {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace RoomProtocol;

constexpr int kMaster = 0;
constexpr int kShooter = 1;
constexpr auto kFrame = std::chrono::microseconds(16667);  // 60 frames a second
constexpr int kStepsPerFrame = 2;                          // physics at 120 steps a second
constexpr int kPieces = 14;                                // the striker and 13 men

}  // namespace

// The cast keeps the low 32 bits, so the value wraps about every 71.6 minutes and fits the
// protocol's Int type.
std::uint32_t NowMicros() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// Walks the buckets until more than fraction * total samples have been seen. With 100 samples and
// 0.99, wanted is 99, so the bucket holding the 100th smallest sample decides. An empty histogram
// gives 0.
double LatencyHistogram::PercentileMs(double fraction) const {
    std::uint64_t total = 0;
    for (auto c : counts) total += c;
    if (total == 0) return 0;
    const auto wanted = static_cast<std::uint64_t>(fraction * static_cast<double>(total));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
        seen += counts[i];
        // Bucket 123 holds 1230 to 1239 microseconds and reports 1.24 ms.
        if (seen > wanted) return static_cast<double>(i + 1) * 0.01;  // the bucket's upper edge
    }
    // Reached when fraction is 1: wanted then equals total and seen can't exceed it. The result is
    // the top of the range, 1000 ms.
    return static_cast<double>(kBuckets) * 0.01;
}

struct LoadRoom::Client {
    explicit Client(net::io_context& io) : ws(io) {}
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    // Bytes waiting for the write in flight to end. They are kept apart from out, which
    // async_write reads from and which must not change until its handler runs.
    std::string pending;
    std::string out;
    bool open = false;
    // Beast allows one async_write at a time on a stream; this flag keeps Send to that.
    bool writing = false;
    bool connected = false;
    bool closing = false;
    // Sequence numbers start at 0, so -1 lets the first message count as new.
    std::int32_t lastEvent = -1;
    std::int32_t lastProperty = -1;
};

struct LoadRoom::Impl {
    explicit Impl(net::io_context& io) : timer(io), resolver(io) {}
    net::steady_timer timer;
    tcp::resolver resolver;
    std::string roomName;
    bool masterJoined = false;
    bool joinSent = false;
    bool ready = false;
    bool stopped = false;
    // Counts the read loops that have ended; at 2 the room is finished.
    int closed = 0;
    std::int32_t eventSeq = 0;
    std::int32_t propertySeq = 0;
    float timeRemaining = 30;
};

LoadRoom::LoadRoom(net::io_context& io, LoadTarget target, int index, LoadAccount master, LoadAccount shooter,
                   LoadCounters& counters, LatencyHistogram& latencies)
    : io_(io),
      target_(std::move(target)),
      index_(index),
      accounts_{master, shooter},
      counters_(counters),
      latencies_(latencies),
      impl_(std::make_unique<Impl>(io)) {
    clients_[0] = std::make_shared<Client>(io);
    clients_[1] = std::make_shared<Client>(io);
    // The process id keeps the room names of load processes running side by side on one machine
    // apart, and the index those of rooms within one process.
    impl_->roomName = "load-" + std::to_string(getpid()) + "-" + std::to_string(index);
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
LoadRoom::~LoadRoom() = default;

void LoadRoom::Start() {
    auto self = shared_from_this();
    impl_->resolver.async_resolve(
        target_.host, target_.port, [self](beast::error_code ec, tcp::resolver::results_type results) {
            if (ec) {
                ++self->counters_.errors;
                return;
            }
            for (int i = 0; i < 2; ++i) {
                auto& client = *self->clients_[i];
                // This deadline bounds the TCP connect. It is lifted before the handshake, because
                // the WebSocket stream then applies its own timeouts and the two would interfere.
                beast::get_lowest_layer(client.ws).expires_after(std::chrono::seconds(20));
                beast::get_lowest_layer(client.ws).async_connect(
                    results, [self, i](beast::error_code ec, const tcp::endpoint&) {
                        auto& client = *self->clients_[i];
                        if (ec) {
                            ++self->counters_.errors;
                            return;
                        }
                        // Without no_delay, small writes could be held back until earlier data is
                        // acknowledged, and that wait would show up in the measured latencies.
                        beast::get_lowest_layer(client.ws).socket().set_option(tcp::no_delay(true), ec);
                        beast::get_lowest_layer(client.ws).expires_never();
                        client.ws.set_option(
                            websocket::stream_base::timeout::suggested(beast::role_type::client));
                        client.ws.binary(true);
                        // Twice kMaxServerFrameBytes, so the longest message the service may send
                        // still fits.
                        client.ws.read_message_max(2 * 1024 * 1024);
                        client.ws.async_handshake(self->target_.host + ":" + self->target_.port, "/",
                                                  [self, i](beast::error_code ec) {
                                                      auto& client = *self->clients_[i];
                                                      if (ec) {
                                                          ++self->counters_.errors;
                                                          return;
                                                      }
                                                      client.open = true;
                                                      self->OnMessage(i, {});  // read loop and first step
                                                  });
                    });
            }
        });
}

// Queues bytes and starts a write if none is running. While one is running, the bytes stay in
// pending and the completion handler calls Send again with an empty string to go on. Bytes for a
// client that isn't open yet, or is closing, are dropped.
void LoadRoom::Send(int index, std::string bytes) {
    auto& client = *clients_[index];
    if (!client.open || client.closing) return;
    client.pending.append(bytes);
    if (client.writing) return;
    // Cuts at a message boundary so that a batch stays within the service's limit. If 100000 bytes
    // are queued, the write takes the whole messages that fit into 65536 and the rest follows in
    // later writes.
    const std::size_t take = WholeMessagesWithin(client.pending, kMaxClientFrameBytes);
    if (take >= client.pending.size()) {
        client.out.swap(client.pending);
        client.pending.clear();
    } else {
        client.out.assign(client.pending, 0, take);
        client.pending.erase(0, take);
    }
    client.writing = true;
    client.ws.async_write(net::buffer(client.out),
                          [self = shared_from_this(), index](beast::error_code ec, std::size_t) {
                              auto& client = *self->clients_[index];
                              client.writing = false;
                              client.out.clear();
                              if (ec) {
                                  if (!client.closing) ++self->counters_.errors;
                                  return;
                              }
                              if (!client.pending.empty()) self->Send(index, {});
                          });
}

// Handles one WebSocket message, which may hold many protocol messages, then starts the next read.
// The join sequence is a small state machine: the master's Connected triggers CreateRoom, its
// JoinedRoom sets masterJoined, the shooter then joins, and the shooter's JoinedRoom makes the
// room ready.
void LoadRoom::OnMessage(int index, std::string_view frame) {
    auto& client = *clients_[index];
    if (frame.empty() && !client.connected) {
        // Just opened: sign in (the echo needs none), and start reading.
        if (target_.echo) {
            client.connected = true;
            if (index == kShooter) {
                impl_->ready = true;
                ++counters_.ready;
            }
        } else {
            std::string bytes;
            MessageWriter w(bytes);
            w.Begin(Op::Connect);
            w.String(Key::UserId, std::to_string(accounts_[index].id));
            w.String(Key::Token, accounts_[index].token);
            w.String(Key::Version, "load");
            w.String(Key::Nickname, "Load,0");
            w.End();
            Send(index, std::move(bytes));
        }
    }
    MessageReader reader(frame);
    // Taken once per frame, so the time spent decoding earlier messages of a batch doesn't add to
    // the latency of later ones.
    const std::uint32_t now = NowMicros();
    for (auto result = reader.Next(); result != MessageReader::Result::End; result = reader.Next()) {
        if (result != MessageReader::Result::Message) {
            ++counters_.errors;
            // Broken ends the frame; any other failed result costs one error and the loop goes on
            // to the next message.
            if (result == MessageReader::Result::Broken) break;
            continue;
        }
        const auto& body = reader.Body();
        const Op op = reader.Operation();
        std::optional<TableView> payload;
        bool isEvent = false;
        // RaiseEvent and SetRoomProperties are what the clients send. They come back under the
        // same operation from an echo, while a room relays them as Event and RoomProperties.
        if (op == Op::Event || op == Op::RaiseEvent) {
            payload = body.Nested(Key::Data);
            isEvent = true;
        } else if (op == Op::RoomProperties || op == Op::SetRoomProperties) {
            payload = body.Nested(Key::Properties);
        } else if (op == Op::Connected) {
            client.connected = true;
            if (index == kMaster) {
                std::string bytes;
                MessageWriter w(bytes);
                w.Begin(Op::CreateRoom);
                w.String(Key::Name, impl_->roomName);
                w.String(Key::Lobby, "load");
                w.BeginTable(Key::Options);
                w.Int(Key::MaxMembers, 2);
                w.Bool(Key::Visible, false);
                w.EndTable();
                w.End();
                Send(index, std::move(bytes));
            }
        } else if (op == Op::JoinedRoom) {
            if (index == kShooter) {
                impl_->ready = true;
                ++counters_.ready;
            } else {
                impl_->masterJoined = true;
            }
        } else if (op == Op::Failed || op == Op::Notice || op == Op::Disconnect) {
            ++counters_.errors;
        }
        // The shooter joins once both are signed in and the master's room exists.
        if (!target_.echo && impl_->masterJoined && clients_[kShooter]->connected && !impl_->joinSent &&
            !impl_->stopped) {
            // The two sign-ins and the room's creation may complete in any order, so the condition
            // is tested after each decoded message of either client, and this flag keeps the join
            // to one.
            impl_->joinSent = true;
            std::string bytes;
            MessageWriter w(bytes);
            w.Begin(Op::JoinRoom);
            w.String(Key::Name, impl_->roomName);
            w.End();
            Send(kShooter, std::move(bytes));
        }
        if (!payload) continue;
        // Events and properties are numbered by separate counters, so each client tracks a last
        // number for each kind.
        const auto seq = payload->Int(isEvent ? "messageId" : "seq");
        const auto sent = payload->Int("t");
        if (!seq || !sent) {
            ++counters_.errors;
            continue;
        }
        std::int32_t& last = isEvent ? client.lastEvent : client.lastProperty;
        // With last at 7, a 7 counts as duplicated, a 5 as reordered, and a 9 as received, which
        // moves last to 9. A late 8 then counts as reordered. A number that never arrives isn't
        // noted here; it shows as sent exceeding received.
        if (*seq == last) {
            ++counters_.duplicated;
        } else if (*seq < last) {
            ++counters_.reordered;
        } else {
            last = *seq;
            ++counters_.received;
            // The unsigned subtraction holds across the clock's wrap: sent at 4294967290 and
            // received at 10 gives 16 microseconds. The second argument is the whole seconds since
            // streaming began, so 2500000 microseconds falls in second 2.
            latencies_.Add(static_cast<std::int64_t>(now - static_cast<std::uint32_t>(*sent)),
                           (now - counters_.streamStartMicros.load(std::memory_order_relaxed)) / 1000000);
        }
    }
    if (!client.open) return;
    // The buffer is emptied only now because frame, and the payload views taken from it, point
    // into it.
    client.buffer.consume(client.buffer.size());
    client.ws.async_read(
        client.buffer, [self = shared_from_this(), index](beast::error_code ec, std::size_t) {
            auto& client = *self->clients_[index];
            // A failed read ends this client's loop, after a requested close as well as after a
            // lost connection; only the latter is an error.
            if (ec) {
                client.open = false;
                if (!client.closing) ++self->counters_.errors;
                if (++self->impl_->closed == 2) ++self->counters_.finished;
                return;
            }
            const auto data = client.buffer.cdata();
            self->OnMessage(index, std::string_view(static_cast<const char*>(data.data()), data.size()));
        });
}

void LoadRoom::StartStreaming() {
    if (!impl_->ready) return;
    // Spread the rooms over the frame, as independent games would be.
    impl_->timer.expires_after(std::chrono::microseconds(index_ * 7919 % kFrame.count()));
    impl_->timer.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->Frame();
    });
}

void LoadRoom::Frame() {
    // Cancelling a timer can't recall a handler that is already queued, so a last call may arrive
    // after StopStreaming. Returning here also leaves the timer unarmed.
    if (impl_->stopped) return;
    // The master's timer refresh: one property write a frame, which every member hears (echo: the
    // master alone).
    {
        std::string bytes;
        MessageWriter w(bytes);
        w.Begin(Op::SetRoomProperties);
        w.BeginTable(Key::Properties);
        w.Bool("TimerTick", true);
        w.Float("TimeRemaining", impl_->timeRemaining);
        w.Int("seq", impl_->propertySeq++);
        w.Int("t", static_cast<std::int32_t>(NowMicros()));
        w.EndTable();
        w.End();
        // Counts down by about one frame's seconds and starts again at 30 before the value could
        // go below zero.
        impl_->timeRemaining = impl_->timeRemaining > 0.02f ? impl_->timeRemaining - 0.0167f : 30;
        Send(kMaster, std::move(bytes));
        counters_.sent += target_.echo ? 1 : 2;
    }
    // The shooter's stream: every piece on every physics step of the frame, in one batch.
    std::string batch;
    MessageWriter w(batch);
    const auto t = static_cast<std::int32_t>(NowMicros());
    for (int step = 0; step < kStepsPerFrame; ++step) {
        for (int piece = 0; piece < kPieces; ++piece) {
            w.Begin(Op::RaiseEvent);
            // Piece 0 goes out under code 4 without a viewId; pieces 1 to 13 use code 5 and viewId
            // 0 to 12.
            w.Int(Key::Code, piece == 0 ? 4 : 5);
            w.BeginTable(Key::Data);
            w.Int("messageId", impl_->eventSeq++);
            if (piece > 0) {
                w.Int("viewId", piece - 1);
                w.Int("ownerId", accounts_[kShooter].id);
                w.Bool("isFinalPosition", false);
            }
            w.Vector("position", Vec3{0.01f * piece, -0.02f * step, 1});
            w.Int("t", t);
            w.EndTable();
            w.End();
        }
    }
    Send(kShooter, std::move(batch));
    // Adds 28 a frame, one expected receiver per event. With the property write, a frame adds 30
    // in a room and 29 against an echo.
    counters_.sent += kStepsPerFrame * kPieces;
    // The next expiry is counted from the last one, not from now, so delays don't add up. A frame
    // that runs 5 ms late is followed by a wait of about 11.7 ms, and one later than a whole frame
    // by an immediate call.
    impl_->timer.expires_at(impl_->timer.expiry() + kFrame);
    impl_->timer.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->Frame();
    });
}

// Also holds back a join that hasn't been sent yet, since OnMessage tests the same flag.
void LoadRoom::StopStreaming() {
    impl_->stopped = true;
    impl_->timer.cancel();
}

void LoadRoom::Close() {
    StopStreaming();
    for (auto& client : clients_) {
        if (!client->open) continue;
        // Set before async_close, so that Send writes nothing more and the failing read isn't
        // counted as an error.
        client->closing = true;
        // Bounds the closing handshake in case the peer never answers. The close handler does
        // nothing because the pending read reports the end; it only keeps the client alive.
        beast::get_lowest_layer(client->ws).expires_after(std::chrono::seconds(2));
        client->ws.async_close(websocket::close_code::normal, [client](beast::error_code) {});
    }
}

}  // namespace Carrom::RoomLoad
