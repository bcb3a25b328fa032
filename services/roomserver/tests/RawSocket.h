#pragma once
// A bare WebSocket to the room service for the tests that misbehave on purpose: it sends whatever
// bytes it is given and reads the service's messages back, with a read time-out.
#include "services/roomserver/protocol/MessageWriter.h"
#include "services/roomserver/protocol/TableView.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Carrom::RoomServer::Testing {

struct RawMessage {
    RoomProtocol::Op op{};
    RoomProtocol::Table body;
};

class RawSocket {
public:
    explicit RawSocket(unsigned short port);
    ~RawSocket();

    bool Ok() const;  // the WebSocket handshake succeeded
    bool Send(const std::string& bytes, bool binary = true);
    // Reads messages until `done` holds for one of them (true) or the socket is closed or quiet
    // past `bound` (false).
    bool ReadUntil(const std::function<bool(const RawMessage&)>& done,
                   std::chrono::milliseconds bound = std::chrono::seconds(10));
    // Sends Connect and waits for Connected.
    bool SignIn(std::int32_t userId, const std::string& token);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One protocol message built with the writer.
std::string Message(RoomProtocol::Op op, const std::function<void(RoomProtocol::MessageWriter&)>& fill = {});

}  // namespace Carrom::RoomServer::Testing
