/*
 * Moves frames between a websocket's callbacks and the main thread through one shared block of
 * queues, times and state. Received frames go from the handlers set in Connect into a waiting
 * list; ReadPump dates them and passes them on, and FillAndClearMessages gives them to the owner.
 * Outgoing ones go from SendWrite into a priority queue that WritePump empties one message at a
 * time. Update drives both pumps, so without it received messages stay waiting and queued ones
 * stay unsent. OnDestroy stops the pumps and reports unsent messages as failed.
 */
#include "src/online/WebSocketConnection.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "src/foundation/Routines.h"

WebSocketConnection* WebSocketConnection::Create() {
  engine::GameObject* go = engine::GameObject::Create("webSocket");
  engine::KeepAcrossSceneLoads(go);
  WebSocketConnection* c = go->AddComponent<WebSocketConnection>();
  c->Init();
  return c;
}

void WebSocketConnection::Init() {
  set_state(State::Closed);
  readPump = ReadPump();
  writePump = WritePump();
}

void WebSocketConnection::Awake() {
  if (!readPump) readPump = ReadPump();
  if (!writePump) writePump = WritePump();
}

void WebSocketConnection::MarkMessageTime() {
  std::lock_guard lock(shared_->msgTimeLock);
  shared_->lastMsgTime = engine::MonotonicClock::Now();
}

void WebSocketConnection::Connect(const std::string& address) {
  set_state(State::Connecting);
  // The handlers hold the shared block weakly: an event that comes after the connection is gone
  // finds nothing to lock and returns, while one already running keeps the block alive until it
  // ends.
  std::weak_ptr<Shared> weak = shared_;
  engine::WebSocketHandlers h;
  h.onOpen = [weak] {
    auto s = weak.lock();
    if (!s) return;
    {
      // Stamped before the state turns Connected; in the other order isInTimeout could see
      // Connected with the initial zero time and report a silence that never happened.
      std::lock_guard lock(s->msgTimeLock);
      s->lastMsgTime = engine::MonotonicClock::Now();
    }
    s->state.store(State::Connected);
  };
  h.onMessage = [weak](engine::WebSocketFrame kind, std::string payload) {
    auto s = weak.lock();
    if (!s) return;
    const auto now = engine::MonotonicClock::Now();
    {
      std::lock_guard lock(s->msgTimeLock);
      s->lastMsgTime = now;
    }
    // A ping only proves the peer is there.
    if (kind == engine::WebSocketFrame::Ping) return;
    WebSocketRecMessage m;
    m.type = WebSocketMessageType::Message;
    if (kind == engine::WebSocketFrame::Text)
      m.strData = std::move(payload);
    else
      m.byteData = engine::Bytes(payload.begin(), payload.end());
    // Both lists grow under one lock because ReadPump pairs them by index.
    std::lock_guard lock(s->messageLock);
    s->waitingMessages.push_back(std::move(m));
    s->waitingTimes.push_back(now);
  };
  h.onClose = [weak] {
    if (auto s = weak.lock()) s->state.store(State::Closed);
  };
  h.onError = [weak](const std::string& why) {
    (void)why;  // may name the address; the owner logs what it needs
    if (auto s = weak.lock()) s->state.store(State::Closed);
  };
  webSocket = std::make_unique<engine::WebSocketClient>(address, std::move(h), clientOptions);
  webSocket->ConnectAsync();
}

void WebSocketConnection::Close() {
  engine::Log::Info("Close");
  if (webSocket) webSocket->CloseAsync();
}

void WebSocketConnection::DestroyConnection() { engine::DestroyImmediate(GetGameObject()); }

void WebSocketConnection::SendWrite(WebSocketSendMessage message) {
  if (closed_) {
    // Nothing will ever send it.
    if (message.onSent) message.onSent(false);
    return;
  }
  std::lock_guard lock(shared_->writeLock);
  auto& q = shared_->writeMessages;
  // Keeps the queue sorted by falling priority, first come first served among equals. With 5, 3, 0
  // queued, another 3 fails this test against the 0, and the loop puts it before the 0, giving 5,
  // 3, 3, 0. The loop always finds a place, since the last entry is known to be lower.
  if (q.empty() || q.back().priority >= message.priority) {
    q.push_back(std::move(message));
    return;
  }
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (it->priority < message.priority) {
      q.insert(it, std::move(message));
      return;
    }
  }
}

std::size_t WebSocketConnection::QueuedCount() const {
  std::lock_guard lock(shared_->writeLock);
  return shared_->writeMessages.size();
}

void WebSocketConnection::FillAndClearMessages(std::vector<WebSocketRecMessage>& list) {
  list.clear();
  std::lock_guard lock(shared_->messageLock);
  for (WebSocketRecMessage& m : shared_->messages) list.push_back(std::move(m));
  shared_->messages.clear();
}

bool WebSocketConnection::isInTimeout() const {
  if (state() != State::Connected) return false;
  engine::MonotonicClock::time_point last;
  {
    std::lock_guard lock(shared_->msgTimeLock);
    last = shared_->lastMsgTime;
  }
  // The cast drops the fraction: 7.9 s counts as 7 and is still within the limit, 8.0 s is the
  // first to exceed it.
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(engine::MonotonicClock::Now() - last);
  return elapsed.count() > 7;
}

engine::Routine WebSocketConnection::ReadPump() {
  for (;;) {
    {
      std::lock_guard lock(shared_->messageLock);
      const auto now = shared_->waitingMessages.empty() ? engine::MonotonicClock::time_point{}
                                                        : engine::MonotonicClock::Now();
      const engine::DateTime wallNow = shared_->waitingMessages.empty() ? engine::DateTime{} : engine::DateTime::Now();
      for (std::size_t i = 0; i < shared_->waitingMessages.size(); ++i) {
        WebSocketRecMessage& m = shared_->waitingMessages[i];
        // Stamped here (the wall clock belongs to the main thread), dated
        // back to the moment the socket's thread received it.
        const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(now - shared_->waitingTimes[i]);
        // A frame received 40 ms before this pass, with the wall clock at 12:00:00.100, is dated
        // 12:00:00.060.
        m.time = wallNow.Add(engine::TimeSpan::FromMilliseconds(-static_cast<double>(age.count())));
        shared_->messages.push_back(std::move(m));
      }
      shared_->waitingMessages.clear();
      shared_->waitingTimes.clear();
    }
    co_yield engine::NextFrame{};
  }
}

engine::Routine WebSocketConnection::WritePump() {
  for (;;) {
    {
      std::lock_guard lock(shared_->writeLock);
      if (!shared_->writeMessages.empty()) {
        // Held in inFlight_ outside the queue, so the lock is free during the frames the send
        // takes and FailAllQueued can still reach the message.
        inFlight_ = std::move(shared_->writeMessages.front());
        shared_->writeMessages.erase(shared_->writeMessages.begin());
      }
    }
    if (!inFlight_) {
      co_yield engine::NextFrame{};
      continue;
    }
    // Shared with the callback, which may run after the deadline has passed: it then writes to its
    // own send's record and cannot mark the next one as complete.
    auto completion = std::make_shared<Completion>();
    const bool binary = inFlight_->byteData && !inFlight_->byteData->empty();
    if (webSocket) {
      std::string payload = binary ? std::string(inFlight_->byteData->begin(), inFlight_->byteData->end())
                                   : inFlight_->strData;
      webSocket->SendAsync(binary ? engine::WebSocketFrame::Binary : engine::WebSocketFrame::Text,
                           std::move(payload), [completion](bool ok) {
                             completion->isSuccess.store(ok);
                             completion->complete.store(true);
                           });
    } else {
      completion->complete.store(true);  // nothing to send through: a failed send
    }
    const auto deadline = engine::MonotonicClock::Now() + sendDeadline;
    while (!completion->complete.load()) {
      if (engine::MonotonicClock::Now() >= deadline) {
        engine::Log::Warning("Websocket send timed out");
        break;
      }
      co_yield engine::NextFrame{};
    }
    const bool ok = completion->complete.load() && completion->isSuccess.load();
    std::function<void(bool)> onSent = std::move(inFlight_->onSent);
    // Cleared before the callback runs, so that FailAllQueued has nothing left here to report a
    // second time.
    inFlight_.reset();
    if (onSent) onSent(ok);
    co_yield engine::NextFrame{};
  }
}

void WebSocketConnection::Update() {
  Xa::UpdateEnumerator(readPump);
  Xa::UpdateEnumerator(writePump);
}

void WebSocketConnection::FailAllQueued() {
  std::vector<WebSocketSendMessage> dropped;
  {
    // Only the swap is under the lock; a callback that calls QueuedCount would otherwise lock the
    // same mutex twice on one thread.
    std::lock_guard lock(shared_->writeLock);
    dropped.swap(shared_->writeMessages);
  }
  std::optional<WebSocketSendMessage> current = std::move(inFlight_);
  inFlight_.reset();
  if (current && current->onSent) current->onSent(false);
  for (WebSocketSendMessage& m : dropped) {
    if (m.onSent) m.onSent(false);
  }
}

void WebSocketConnection::OnDestroy() {
  if (closed_) return;
  // Set before the callbacks run: one that sends again gets onSent(false) from SendWrite at once
  // instead of adding to a queue that no pump reads any more.
  closed_ = true;
  Close();
  readPump = nullptr;
  writePump = nullptr;
  FailAllQueued();
  webSocket.reset();
  set_state(State::Closed);
}

void WebSocketConnection::OnApplicationQuit() { Close(); }
