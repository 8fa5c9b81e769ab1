/*
 * Pairs players who ask for the same room name and game type over a websocket. OnMessage decodes a
 * request, applies the test mode and the login check, clears outdated searches, then either hands
 * a waiting search and the new one to Pair or adds the new one to the list. Pair sends both
 * players their answers. One mutex guards the mode, the counters, the list and the room server
 * name, and it stays held while answers are sent.
 */
#include "servers/matchmaker/Matchmaker.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "servers/wshost/RoomToken.h"
#include "servers/wshost/WsServer.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/match/Frames.h"
#include "src/records/match/XaServ.h"

namespace servers {

namespace {

struct Search {
  WsServer::SessionId session = 0;
  XaServ::MsgRequestMatch request;
  std::chrono::steady_clock::time_point since;
};

// Ids travel into room names, tokens and logs: no control characters.
bool PlainText(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would read as -61 and count as a control
    // character. The cast keeps such names allowed.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

std::string ToPayload(const records::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

struct Matchmaker::Impl {
  Options options;
  std::unique_ptr<WsServer> server;
  mutable std::mutex mutex;
  Mode mode = Mode::Normal;
  std::vector<Search> waiting;
  int requests = 0;
  std::uint64_t rooms = 0;

  void Answer(WsServer::SessionId session, const XaServ::MsgRequestMatchComplete& answer) {
    auto bytes = records::Encode(answer);
    // An answer that fails to encode is dropped, and the player gets no frame for it.
    if (bytes.ok()) server->Send(session, true, ToPayload(*bytes));
  }

  // The request's Guid is echoed so that the answer can be matched to it. With the default type,
  // only the text in Error marks the answer as a refusal.
  void Refuse(WsServer::SessionId session, const XaServ::MsgRequestMatch& request, const std::string& why,
              XaServ::ErrorType type = XaServ::ErrorType::NoError) {
    XaServ::MsgRequestMatchComplete answer;
    answer.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgRequestMatchComplete);
    answer.Guid = request.Guid;
    answer.Error = why;
    answer.ErrorType = static_cast<std::int32_t>(type);
    Answer(session, answer);
  }

  // Text frames, other record kinds and undecodable requests are ignored without an answer or a
  // count. From the lock onward everything runs under mutex, including verifyAccess, so that
  // callback must not call a Matchmaker member that locks.
  void OnMessage(WsServer::SessionId session, bool binary, const std::string& payload) {
    if (!binary) return;
    const records::ByteView view(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
    const auto kind = XaServ::FrameKind(view);
    if (!kind || *kind != static_cast<std::int32_t>(XaServ::MessageType::MtMsgRequestMatch)) return;
    auto request = records::Decode<XaServ::MsgRequestMatch>(view);
    if (!request.ok()) return;
    std::lock_guard lock(mutex);
    // Counting comes before the mode is looked at, so RequestsSeen includes requests that a test
    // mode leaves unanswered or refuses.
    ++requests;
    switch (mode) {
      case Mode::Silent:
      case Mode::NeverOpen:
        return;
      case Mode::DropOnRequest:
        server->Drop(session);
        return;
      case Mode::ErrorAnswer:
        Refuse(session, *request, "Matchmaking is not available");
        return;
      case Mode::Normal:
        break;
    }
    // The game logs in again on UserNotAuthenticated before it searches again.
    if (request->PlayerId.empty() || request->UserAccessToken.empty() ||
        (options.verifyAccess && !options.verifyAccess(request->PlayerId, request->UserAccessToken))) {
      Refuse(session, *request, "Not logged in", XaServ::ErrorType::UserNotAuthenticated);
      return;
    }
    if (!PlainText(request->PlayerId) || !PlainText(request->RoomName) || !PlainText(request->GameType)) {
      Refuse(session, *request, "Bad request");
      return;
    }
    // A player or a connection searching again replaces the earlier search;
    // a search nobody has answered for waitingExpiry is forgotten.
    const auto now = std::chrono::steady_clock::now();
    // This has to run before the search for a partner, or a player asking twice could be paired
    // with their own earlier request. Expiry is checked only here, so an expired search stays in
    // Waiting() until the next request gets this far.
    std::erase_if(waiting, [&](const Search& w) {
      return w.request.PlayerId == request->PlayerId || w.session == session || now - w.since >= options.waitingExpiry;
    });
    // New searches are added at the end, so the first match is the one that has waited longest.
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
      if (it->request.RoomName != request->RoomName || it->request.GameType != request->GameType) continue;
      // The search is moved out before erase destroys its element. The erase also invalidates the
      // iterator, so the loop must not go on after it.
      Search first = std::move(*it);
      waiting.erase(it);
      Pair(first, Search{session, std::move(*request), now});
      return;
    }
    waiting.push_back(Search{session, std::move(*request), now});
  }

  // Needs mutex held, since it advances rooms. For RoomName "park" the third pairing gives
  // "park-3-" and eight characters of a new key, so equal requests still get separate rooms.
  void Pair(const Search& first, const Search& second) {
    const std::string room = first.request.RoomName + "-" + std::to_string(++rooms) + "-" + NewTokenKey().substr(0, 8);
    const Search* players[2] = {&first, &second};
    // Both answers carry the same room and the same player order, so Players[PlayerIndex] is the
    // receiver. Guid, PlayerIndex and the room token differ.
    for (int index = 0; index < 2; ++index) {
      XaServ::MsgRequestMatchComplete answer;
      answer.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgRequestMatchComplete);
      answer.Guid = players[index]->request.Guid;
      answer.RoomName = room;
      answer.ServerName = options.roomServerName;
      answer.RoomAuthToken = MakeRoomToken(options.tokenKey, room, players[index]->request.PlayerId, index);
      answer.PlayerIndex = index;
      answer.GameType = first.request.GameType;
      // Both players get the earlier request's config token, even if the later request brought
      // another.
      answer.GameConfigToken = first.request.GameConfigToken;
      for (const Search* p : players) {
        answer.Players.push_back(p->request.PlayerId);
        answer.PlayerData.push_back(p->request.PlayerDataString);
      }
      Answer(players[index]->session, answer);
    }
  }

  void OnClose(WsServer::SessionId session) {
    std::lock_guard lock(mutex);
    // A search left behind by a closed connection would be paired with the next matching player,
    // who would then wait for an absent opponent.
    std::erase_if(waiting, [&](const Search& w) { return w.session == session; });
  }
};

Matchmaker::Matchmaker(Options options) : impl_(std::make_shared<Impl>()) { impl_->options = std::move(options); }

// The server goes first because its handlers use the mutex and the waiting list. Impl declares
// those after the server, so its own destruction would remove them earlier.
Matchmaker::~Matchmaker() { impl_->server.reset(); }

bool Matchmaker::Start(std::string* error) {
  WsServer::Options o;
  o.secure = impl_->options.secure;
  o.identity = impl_->options.identity;
  o.pingInterval = impl_->options.pingInterval;
  WsServer::Handlers h;
  // The handlers take a plain pointer: a shared_ptr stored in the server would make Impl keep
  // itself alive.
  Impl* impl = impl_.get();
  h.onMessage = [impl](WsServer::SessionId s, bool binary, std::string payload) { impl->OnMessage(s, binary, payload); };
  h.onClose = [impl](WsServer::SessionId s) { impl->OnClose(s); };
  impl_->server = std::make_unique<WsServer>(std::move(o), std::move(h));
  return impl_->server->Start(error);
}

std::string Matchmaker::Address() const { return impl_->server ? impl_->server->Address() : std::string(); }

void Matchmaker::SetMode(Mode mode) {
  std::lock_guard lock(impl_->mutex);
  impl_->mode = mode;
  if (impl_->server) {
    // Each call sets both switches, so leaving Silent or NeverOpen turns back on what that mode
    // had turned off.
    impl_->server->SetPinging(mode != Mode::Silent);
    impl_->server->SetHandshaking(mode != Mode::NeverOpen);
  }
}

void Matchmaker::SetRoomServerName(std::string name) {
  std::lock_guard lock(impl_->mutex);
  // Pairs made from now on get the new name; answers already sent keep the old one.
  impl_->options.roomServerName = std::move(name);
}

int Matchmaker::RequestsSeen() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::size_t Matchmaker::Waiting() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->waiting.size();
}

}  // namespace servers
