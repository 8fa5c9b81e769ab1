/*
 * Does a websocket client's handshake, framing and record decoding by hand over a blocking
 * loopback socket. Received bytes gather in in_; ReadUntil cuts whole frames out of them, joins
 * continuation frames in message_ and hands finished messages to OnMessage, which fills the public
 * members that the callers' conditions look at. Nothing is read in the background, so those
 * members change only while ReadUntil, or an Await method built on it, is running. A failed
 * connect, handshake or send ends in Disconnect, after which open() is false and sending does
 * nothing.
 */
#include "tests/online/HostilePeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "src/records/match/Frames.h"

namespace online_test {

HostilePeer::HostilePeer(std::uint16_t port, bool smallReceiveBuffer) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) return;
  if (smallReceiveBuffer) {
    // Has to be set before connect, because TCP agrees on the window scale during its handshake; a
    // later change would not shrink what was already offered.
    int size = 4096;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) { Disconnect(); return; }
  const std::string hello = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                            "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  if (::send(fd_, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) { Disconnect(); return; }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::size_t end = std::string::npos;
  // ReadSome gives false both for a quiet 100 ms and for an ended connection. Just the second,
  // told by closed_, gives up early; silence goes on until the ten seconds are over.
  while ((end = in_.find("\r\n\r\n")) == std::string::npos && std::chrono::steady_clock::now() < until)
    if (!ReadSome(std::chrono::milliseconds(100)) && closed_) {
      Disconnect();
      return;
    }
  if (end == std::string::npos || in_.compare(0, 12, "HTTP/1.1 101") != 0) { Disconnect(); return; }
  // Removes the headers and their blank line but keeps what follows: the server's first frames may
  // have come in the same read.
  in_.erase(0, end + 4);
}

HostilePeer::~HostilePeer() { Disconnect(); }

// Can be called repeatedly: fd_ becomes -1, so the destructor does not close a descriptor number
// that the system may have given to something else since.
void HostilePeer::Disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  closed_ = true;
}

void HostilePeer::SendFrame(int opcode, const std::string& payload) {
  if (!open()) return;
  std::string frame;
  frame.push_back(static_cast<char>(0x80 | opcode));
  const std::size_t n = payload.size();
  // The length takes the shortest of the protocol's three forms, high byte first. A payload of 300
  // bytes is marked 126 and followed by 0x01 0x2C, since 1 * 256 + 44 = 300. The 0x80 bit beside
  // the length says that a mask follows, which the protocol demands of clients.
  if (n < 126) {
    frame.push_back(static_cast<char>(0x80 | n));
  } else if (n < 65536) {
    frame.push_back(static_cast<char>(0x80 | 126));
    frame.push_back(static_cast<char>(n >> 8));
    frame.push_back(static_cast<char>(n & 0xff));
  } else {
    frame.push_back(static_cast<char>(0x80 | 127));
    for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((n >> shift) & 0xff));
  }
  // The fixed seed makes the sequence of masks the same in each run; being static, the generator
  // is shared by the peers of a process.
  static std::mt19937 random{7};
  char mask[4];
  for (char& m : mask) m = static_cast<char>(random());
  frame.append(mask, 4);
  for (std::size_t i = 0; i < n; ++i) frame.push_back(static_cast<char>(payload[i] ^ mask[i % 4]));
  std::size_t sent = 0;
  // A send may take just part of the frame, so the rest is offered again from `sent` on.
  // MSG_NOSIGNAL turns a broken connection into an error result instead of a SIGPIPE that would
  // end the test process.
  while (sent < frame.size()) {
    const ssize_t k = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (k <= 0) { Disconnect(); return; }
    sent += static_cast<std::size_t>(k);
  }
}

void HostilePeer::SendPayload(const std::string& payload) { SendFrame(0x2, payload); }

void HostilePeer::Join(const std::string& room, const std::string& player, const std::string& token, bool create) {
  XaServ::MsgJoinRoom join;
  join.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgJoinRoom);
  join.RoomName = room;
  join.Create = create;
  join.PlayerId = player;
  join.RoomAuthToken = token;
  Send(join);
}

bool HostilePeer::ReadSome(std::chrono::milliseconds wait) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
  char buffer[65536];
  const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  if (n <= 0) {
    closed_ = true;
    return false;
  }
  in_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

void HostilePeer::OnMessage(const std::string& payload) {
  const records::ByteView view(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
  const auto kind = XaServ::FrameKind(view);
  if (!kind) return;
  using MT = XaServ::MessageType;
  switch (static_cast<MT>(*kind)) {
    case MT::MtMsgJoinRoomResponse:
      if (auto m = records::Decode<XaServ::MsgJoinRoomResponse>(view); m.ok()) {
        // A join answer can carry the match as it stands, so `state` may be set before the first
        // change message. It is read here because the next statement moves the record away.
        if (m->GameState)
          if (auto s = records::Decode<XaBocce::BocceState>(*m->GameState); s.ok()) state = *s;
        joinAnswer = std::move(*m);
      }
      break;
    case MT::MtMsgMatchStateChange:
      if (auto m = records::Decode<XaServ::MsgMatchStateChange>(view); m.ok() && m->Data)
        if (auto s = records::Decode<XaBocce::BocceState>(*m->Data); s.ok()) state = *s;
      break;
    case MT::MtMsgRoomMapResponse:
      if (auto m = records::Decode<XaServ::MsgRoomMapResponse>(view); m.ok()) roomMap = std::move(*m);
      break;
    case MT::MtMsgClientMessage:
      ++clientMessages;
      break;
    default:
      break;
  }
}

bool HostilePeer::ReadUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  // The condition is asked after each frame, so a passing state is noticed even when a newer one
  // is already in the buffer. Frames behind the one that satisfied it stay in in_ for the next
  // call.
  for (;;) {
    // Every complete frame in the buffer first.
    for (;;) {
      if (in_.size() < 2) break;
      const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in_[i]); };
      // Mirrors the three length forms of SendFrame, without a mask, as servers send none. With
      // the bytes 0x82 0x7E 0x01 0x2C the header is 4 and the length 300, so nothing is taken out
      // until 304 bytes are there.
      std::size_t length = byte(1) & 0x7f, header = 2;
      if (length == 126) {
        if (in_.size() < 4) break;
        length = (std::size_t{byte(2)} << 8) | byte(3);
        header = 4;
      } else if (length == 127) {
        if (in_.size() < 10) break;
        length = 0;
        for (std::size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
        header = 10;
      }
      if (in_.size() < header + length) break;
      const int opcode = byte(0) & 0x0f;
      const bool fin = (byte(0) & 0x80) != 0;
      std::string payload = in_.substr(header, length);
      in_.erase(0, header + length);
      // Pings are answered just while this loop runs, so a peer whose test stops reading also
      // falls silent to the server.
      if (opcode == 0x9) {
        SendFrame(0xA, payload);
      } else if (opcode == 0x8) {
        closed_ = true;
      } else if (opcode == 0x0 || opcode == 0x1 || opcode == 0x2) {
        message_ += payload;
        if (fin) {
          OnMessage(message_);
          message_.clear();
        }
      }
      if (done()) return true;
    }
    // Asked once more without a frame, for a condition that already held on entry and for closed_,
    // which ReadSome sets without one. It comes before the closed and time checks so that a
    // condition met at the last moment still counts.
    if (done()) return true;
    if (closed_ || std::chrono::steady_clock::now() >= until) return false;
    ReadSome(std::chrono::milliseconds(20));
  }
}

bool HostilePeer::AwaitState(const std::function<bool(const XaBocce::BocceState&)>& done,
                             std::chrono::milliseconds limit) {
  return ReadUntil([&] { return state && done(*state); }, limit);
}

bool HostilePeer::AwaitClose(std::chrono::milliseconds limit) {
  ReadUntil([&] { return closed_; }, limit);
  return closed_;
}

}  // namespace online_test
