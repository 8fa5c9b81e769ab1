/*
 * Keeps the application's flags in one shared state and tells components when focus or pause
 * changes. Those two setters store the new value and then send it through a common broadcast,
 * while the other setters only store. The quit notice uses the same broadcast and leaves the
 * quitting flag to its caller.
 */
#include "engine/core/Application.h"

#include <vector>

#include "engine/core/WorldInternal.h"

namespace engine {
namespace {

struct AppState {
  bool playing = true;
  bool editor = false;
  bool quitRequested = false;
  bool quitting = false;
  bool focus = true;
  bool paused = false;
};
AppState& A() {
  static AppState a;
  return a;
}

// Ids are copied beside the pointers because a callback may destroy or disable components still
// waiting their turn. The liveness test comes first, since the pointer may be used only while its
// id is live.
template <class F>
void Broadcast(F&& f) {
  const auto& reg = World().registry;
  std::vector<std::pair<ObjectId, Component*>> targets;
  for (Component* c : reg)
    if (c && ComponentAccess::Notified(c)) targets.emplace_back(c->Id(), c);
  for (auto& [id, c] : targets)
    if (detail::IsLiveId(id) && ComponentAccess::Notified(c)) f(c);
}

}  // namespace

bool Application::IsPlaying() { return A().playing; }
void Application::SetPlaying(bool playing) { A().playing = playing; }
bool Application::IsEditor() { return A().editor; }
void Application::SetEditor(bool editor) { A().editor = editor; }
void Application::Quit() { A().quitRequested = true; }
bool Application::QuitRequested() { return A().quitRequested; }
bool Application::IsQuitting() { return A().quitting; }
void Application::SetQuitting(bool quitting) { A().quitting = quitting; }
bool Application::HasFocus() { return A().focus; }
bool Application::IsPaused() { return A().paused; }

void Application::SetFocus(bool hasFocus) {
  if (A().focus == hasFocus) return;
  // Stored before the broadcast, so a handler that reads HasFocus sees the new value.
  A().focus = hasFocus;
  Broadcast([&](Component* c) { ComponentAccess::CallFocus(c, hasFocus); });
}

void Application::SetPaused(bool paused) {
  if (A().paused == paused) return;
  A().paused = paused;
  Broadcast([&](Component* c) { ComponentAccess::CallPause(c, paused); });
}

// Restores the defaults without notifying components.
void Application::Reset() { A() = AppState{}; }

namespace detail {
void BroadcastQuit() {
  Broadcast([](Component* c) { ComponentAccess::CallQuit(c); });
}
}  // namespace detail

}  // namespace engine
