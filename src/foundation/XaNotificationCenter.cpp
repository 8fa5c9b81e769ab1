#include "src/foundation/XaNotificationCenter.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace {

// Runs one handler or listener; its failure is logged and goes no further.
// A typed listener's line is the bare "ERROR IN DELEGATE"; a broadcast
// handler's line also names the error: the sender never hears of it, so the
// log is the only place it shows.
template <class Call>
void CallIsolated(Call&& call, bool withReason) {
  try {
    call();
  } catch (const std::exception& e) {
    engine::Log::Info(withReason ? std::string("ERROR IN DELEGATE: ") + e.what() : std::string("ERROR IN DELEGATE"));
  } catch (...) {
    engine::Log::Info(withReason ? "ERROR IN DELEGATE: unknown error" : "ERROR IN DELEGATE");
  }
}

}  // namespace

void XaNotificationCenter::EventDispatcher::EventDelegateList::NotifyListeners(const EventObject& data) {
  // By index with the length read anew each step: entries appended during
  // delivery are reached in this pass.
  for (size_t i = 0; i < eventList.size(); ++i) {
    // A copy: a listener that appends may move the list under its own call.
    const EventDelegateListener listener = eventList[i].onMessageCall;
    if (listener.IsEmpty()) continue;
    CallIsolated([&] { listener(data); }, false);
  }
}

void XaNotificationCenter::EventDispatcher::AssignListener(std::type_index type, EventDelegateListener listener) {
  EventDelegateList& list = eventMap[type];
  for (const EventDelegate& entry : list.eventList)
    if (entry.onMessageCall == listener) return;
  list.eventList.push_back(EventDelegate{std::move(listener)});
}

void XaNotificationCenter::EventDispatcher::NotifyListeners(std::type_index type, const EventObject& data) {
  // unordered_map keeps its elements in place when others are inserted, so
  // the list stays valid while listeners register for other types.
  if (auto it = eventMap.find(type); it != eventMap.end()) it->second.NotifyListeners(data);
}

XaNotificationCenter::MessageEvent::MessageEvent() : handlers_(std::make_shared<const List>()) {}

void XaNotificationCenter::MessageEvent::Add(Handler handler) {
  if (handler.IsEmpty()) return;
  std::shared_ptr<const List> current = handlers_.load();
  std::shared_ptr<const List> next;
  do {
    auto grown = std::make_shared<List>(*current);
    grown->push_back(handler);
    next = std::move(grown);
  } while (!handlers_.compare_exchange_weak(current, next));
}

void XaNotificationCenter::MessageEvent::Remove(const Handler& handler) {
  std::shared_ptr<const List> current = handlers_.load();
  std::shared_ptr<const List> next;
  do {
    const auto found = std::find(current->rbegin(), current->rend(), handler);
    if (found == current->rend()) return;
    auto shrunk = std::make_shared<List>(*current);
    shrunk->erase(shrunk->begin() + (std::distance(found, current->rend()) - 1));
    next = std::move(shrunk);
  } while (!handlers_.compare_exchange_weak(current, next));
}

void XaNotificationCenter::Init() {
  ComponentInit::Init();
  defaultEventDispatcher = std::make_shared<EventDispatcher>();
  eventDispatchers.push_back(defaultEventDispatcher);
}

void XaNotificationCenter::Broadcast(const std::string& message) {
  engine::Log::Info("XaNotificationCenter.Broadcast('" + message + "')");
  const std::shared_ptr<const MessageEvent::List> handlers = onMessage.Snapshot();
  for (const MessageEvent::Handler& handler : *handlers) CallIsolated([&] { handler(message); }, true);
}

void XaNotificationCenter::NotifyEventDispatchers(std::type_index type, const EventObject& data) {
  for (size_t i = 0; i < eventDispatchers.size(); ++i) {
    // Held for the call, so a listener that removes its dispatcher is safe.
    const std::shared_ptr<EventDispatcher> dispatcher = eventDispatchers[i];
    if (dispatcher) dispatcher->NotifyListeners(type, data);
  }
}

void XaNotificationCenter::AddEventDispatcher(std::shared_ptr<EventDispatcher> dispatcher) {
  eventDispatchers.push_back(std::move(dispatcher));
}

void XaNotificationCenter::RemoveEventDispatcher(const std::shared_ptr<EventDispatcher>& dispatcher) {
  const auto it = std::find(eventDispatchers.begin(), eventDispatchers.end(), dispatcher);
  if (it != eventDispatchers.end()) eventDispatchers.erase(it);
}
