#pragma once
// The app-wide event bus. Two kinds of traffic:
//  - named broadcasts: a text handed to every handler of onMessage;
//  - typed events: an object delivered, through each event dispatcher in
//    turn, to the listeners registered for the object's exact run-time type
//    (listeners of a base type do not receive it).
// A scene-component service: created on first use on its own kept object,
// set up once by Init (which makes the default dispatcher).
//
// One failing handler or listener never stops the others and never reaches
// the sender: the failure is logged and delivery goes on. A typed listener's
// line is "ERROR IN DELEGATE"; a broadcast handler's line adds the error's
// text ("ERROR IN DELEGATE: <what>").
#include <atomic>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Delegate.h"
#include "src/foundation/Singleton.h"

class XaNotificationCenter : public BehaviourSingletonInit<XaNotificationCenter> {
 public:
  static constexpr const char* PurchaseIAPSuccess = "Purchase.IAP.Success";

  using XaNotificationCenterDelegate = engine::Delegate<void(const std::string&)>;

  // A typed event as listeners see it: its exact run-time type and the
  // object itself, valid for the duration of the call.
  class EventObject {
   public:
    template <class T>
    explicit EventObject(const T& e) : type_(typeid(e)), object_(MostDerived(e)) {}
    EventObject(std::type_index type, const void* object) : type_(type), object_(object) {}

    std::type_index Type() const { return type_; }
    // The object when T is its exact type, otherwise nullptr.
    template <class T>
    const T* Get() const {
      return type_ == std::type_index(typeid(T)) ? static_cast<const T*>(object_) : nullptr;
    }

   private:
    template <class T>
    static const void* MostDerived(const T& e) {
      if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(&e);
      else return &e;
    }
    std::type_index type_;
    const void* object_;
  };

  class EventDispatcher {
   public:
    using EventDelegateListener = engine::Delegate<void(const EventObject&)>;

    struct EventDelegate {
      EventDelegateListener onMessageCall;
    };

    class EventDelegateList {
     public:
      std::vector<EventDelegate> eventList;
      // Calls every listener in registration order, including listeners
      // appended by a listener during this very delivery.
      void NotifyListeners(const EventObject& data);
    };

    std::unordered_map<std::type_index, EventDelegateList> eventMap;

    // Registers the listener for exactly that type, once: a listener equal
    // to one already there (same handler, same target) is not added again.
    void AssignListener(std::type_index type, EventDelegateListener listener);
    template <class T>
    void AssignListener(EventDelegateListener listener) {
      AssignListener(std::type_index(typeid(T)), std::move(listener));
    }
    void NotifyListeners(std::type_index type, const EventObject& data);
  };

  // The named-broadcast handlers. Adding and removing are lock-free and may
  // come from any thread: each replaces the whole list in one atomic swap.
  class MessageEvent {
   public:
    using Handler = XaNotificationCenterDelegate;
    using List = std::vector<Handler>;

    MessageEvent();
    // A handler added twice is called twice.
    void Add(Handler handler);
    // Takes away the most recently added occurrence; nothing when absent.
    void Remove(const Handler& handler);
    MessageEvent& operator+=(Handler handler) {
      Add(std::move(handler));
      return *this;
    }
    MessageEvent& operator-=(const Handler& handler) {
      Remove(handler);
      return *this;
    }
    // The handlers as they stand now; later changes do not touch it.
    std::shared_ptr<const List> Snapshot() const { return handlers_.load(); }
    size_t Count() const { return Snapshot()->size(); }

   private:
    std::atomic<std::shared_ptr<const List>> handlers_;
  };

  MessageEvent onMessage;
  std::vector<std::shared_ptr<EventDispatcher>> eventDispatchers;
  std::shared_ptr<EventDispatcher> defaultEventDispatcher;

  void Init() override;

  // Logs "XaNotificationCenter.Broadcast('<message>')" (always) and calls
  // the handlers subscribed when the broadcast starts, in order.
  void Broadcast(const std::string& message);
  // Delivers e to the listeners of e's exact run-time type.
  template <class T>
  void BroadcastEvent(const T& e) {
    const EventObject data(e);
    NotifyEventDispatchers(data.Type(), data);
  }
  // Every dispatcher of eventDispatchers in list order; absent ones skipped.
  void NotifyEventDispatchers(std::type_index type, const EventObject& data);
  void AddEventDispatcher(std::shared_ptr<EventDispatcher> dispatcher);
  // Removes the first occurrence.
  void RemoveEventDispatcher(const std::shared_ptr<EventDispatcher>& dispatcher);
};
