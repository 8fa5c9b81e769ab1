/*
 * Runs a matchmaking search as a routine that Update steps. Find resets the result flags and
 * starts it; the caller polls isComplete, then reads isRoomFound and roomCreated. The running flag
 * stays set when a search ends by itself and is cleared by StopFind, which tells a finished search
 * from a stopped one. Every attempt drops the previous connection before it opens its own.
 */
#include "src/online/FindMatch.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/net/NetActivity.h"
#include "src/foundation/Routines.h"
#include "src/online/MatchServer.h"
#include "src/online/RoomServer.h"

namespace {

constexpr int kRetries = 3;
constexpr float kConnectWait = 7.0f;

}  // namespace

FindMatch* FindMatch::Create() {
  engine::GameObject* go = engine::GameObject::Create("FindMatch");
  engine::KeepAcrossSceneLoads(go);
  return go->AddComponent<FindMatch>();
}

void FindMatch::DestroyConnectionObject() {
  if (WebSocketConnection* c = connection.Get()) c->DestroyConnection();
  connection.Reset();
}

void FindMatch::Find(XaServ::MsgRequestMatch request, std::string address) {
  DestroyConnectionObject();
  isRunning_ = true;
  isComplete_ = false;
  isRoomFound_ = false;
  attempts_ = 0;
  // RoomAddress needs the scheme later, and the copy must come before the parameter is moved into
  // the routine.
  address_ = address;
  action = ConnectAndSend(std::move(request), std::move(address));
}

void FindMatch::StopFind() {
  DestroyConnectionObject();
  isRunning_ = false;
  // A stopped search counts as complete, so a caller waiting on isComplete is released.
  isComplete_ = true;
  action = nullptr;
}

std::optional<std::string> FindMatch::RoomAddress() const {
  const bool secure = address_.rfind("wss://", 0) == 0;
  return RoomServer::AddressFor(roomCreated_.ServerName, secure);
}

engine::Routine FindMatch::ConnectAndSend(XaServ::MsgRequestMatch request, std::string address) {
  // The matchmaker's answer is awaited (the connect's wait counts frame time).
  engine::NetActivity::Awaiting awaiting;
  std::vector<WebSocketRecMessage> messages;
  for (;;) {
    // The count is tested before it is raised: 0, 1, 2 and 3 pass and 4 ends the search.
    if (attempts_ > kRetries) {
      isComplete_ = true;
      isRoomFound_ = false;
      co_return;
    }
    ++attempts_;
    DestroyConnectionObject();
    WebSocketConnection* created = WebSocketConnection::Create();
    connection = created;
    created->Connect(address);
    float waited = 0;
    while (connection.IsLive() && connection.Get()->state() == WebSocketConnection::State::Connecting &&
           waited <= kConnectWait) {
      co_yield engine::NextFrame{};
      waited += engine::Time::DeltaTime();
    }
    if (!connection.IsLive() || connection.Get()->state() != WebSocketConnection::State::Connected) continue;

    // The result is shared with the callback, which may still hold it after this routine has been
    // dropped.
    auto sent = std::make_shared<std::optional<bool>>();
    WebSocketSendMessage m;
    m.SetBytesFromProto(&request);
    m.onSent = [sent](bool ok) { *sent = ok; };
    connection.Get()->SendWrite(std::move(m));
    while (!sent->has_value()) co_yield engine::NextFrame{};
    // A failed send ends the whole search, whereas a failed connect moves on to the next attempt.
    if (!**sent) {
      isComplete_ = true;
      isRoomFound_ = false;
      co_return;
    }

    bool answered = false;
    for (;;) {
      WebSocketConnection* c = connection.Get();
      // An answer is acted on one pass after it arrived. It is tested first, so it still counts if
      // the connection closed in between; a lost or timed-out connection without one leads to a
      // new attempt.
      if (answered || !c || !c->readyToReceive() || c->isInTimeout()) {
        DestroyConnectionObject();
        if (answered) {
          isComplete_ = true;
          isRoomFound_ = true;
          // An answer that carries an Error still counts as found, so that the caller can read the
          // error from roomCreated.
          if (roomCreated_.Error.empty() && !RoomAddress()) {
            engine::Log::Error("Matchmaker named an invalid room server");
            isRoomFound_ = false;
          }
          co_return;
        }
        break;  // the next attempt
      }
      c->FillAndClearMessages(messages);
      for (const WebSocketRecMessage& rec : messages) {
        XaServ::MessageType kind;
        if (!MatchServer::MessageType(rec, kind) || kind != XaServ::MessageType::MtMsgRequestMatchComplete) continue;
        if (auto answer = rec.ProtoMessage<XaServ::MsgRequestMatchComplete>()) {
          roomCreated_ = std::move(*answer);
          answered = true;
        }
      }
      co_yield engine::NextFrame{};
    }
  }
}

void FindMatch::Update() { Xa::UpdateEnumerator(action); }

void FindMatch::OnDestroy() { DestroyConnectionObject(); }
