#pragma once
// What the game is waiting for from the network, for a driver that steps
// frames faster than real time (the headless shell and its benchmarks).
// Such a driver lets frame-time waits (a connect's or a join's time-out, a
// retry's pause) run far ahead of the clock, so while an answer is awaited
// it must give the network real time; when nothing is awaited it need not
// wait at all. The I/O threads raise Notify after every event they hand the
// game, so the driver wakes as soon as the answer is there rather than
// after a fixed pause.
//
// Awaited: a websocket connect until it opens or fails, a websocket send
// until it completes, every running HTTP transfer of the shared client,
// whatever the game marks with an Awaiting (a matchmaking search, a room
// join), and a frame in which the game said it had nothing to do but wait
// (AwaitThisFrame: an online match between its own turns and simulations).
// The few frames right after an event never wait: the game's pumps take a
// frame or two to carry a message to whoever waits for it.
#include <chrono>
#include <cstdint>

namespace engine {

class NetActivity {
 public:
  // Held while the game waits for an answer from the network.
  class Awaiting {
   public:
    Awaiting();
    ~Awaiting();
    Awaiting(const Awaiting&) = delete;
    Awaiting& operator=(const Awaiting&) = delete;
  };

  // This frame did nothing but wait for the network (the frame's thread).
  static void AwaitThisFrame();

  // An event was handed to the game (any thread).
  static void Notify();
  // Counts the events so far; a driver reads it before a frame.
  static std::uint64_t Serial();
  // Answers awaited now (HTTP transfers not included).
  static int AwaitingCount();

  // After a frame: returns at once when nothing is awaited or an event came
  // after `since` was read or shortly before; otherwise waits for the next
  // event (or the shared HTTP client's sockets), at most `limit`.
  static void WaitForAnswer(std::uint64_t since, std::chrono::microseconds limit);
};

}  // namespace engine
