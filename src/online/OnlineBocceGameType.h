#pragma once
// The rules of an online match. They decide nothing: the room server owns
// the match and publishes its state; the rules follow it. They announce the
// player while the match waits, restore the server's world and start the
// named player's turn, send the local throw and simulate it at once,
// simulate the opponent's throw when the server asks, answer each
// simulation with the resulting world, stream the local aim to the
// opponent, and end with the server's winner. Every re-handled state
// resends the cached answer instead of acting again (turns,
// sentSymResponses, currentSym).
//
// What it takes from the room, and how a match ends:
//  - aim batches relayed by the room are taken only from the opponent and
//    only for the opponent's running turn;
//  - the player's own exit is a loss marked localPlayerLeft, not a
//    disconnect of the other player;
//  - a match the server cancels runs the room's cancel bookkeeping
//    (onMatchEnd with Cancel) before the match is left;
//  - the reconnecting overlay's leave button ends the match as an exit.
// Before every simulation the balls are made again from the snapshot and
// the physics library's world is reset, so both devices simulate a throw
// from the same start bit for bit.
#include <any>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/match/BoccePlayer.h"
#include "src/match/IGameType.h"
#include "src/match/MatchActions.h"
#include "src/match/OnlineControlFeed.h"
#include "src/match/StartTurnParams.h"
#include "src/online/RoomServer.h"
#include "src/records/match/XaBocce.h"

class BocceHumanPlayer;

// Batches the local player's aim samples.
class BoccePlayerControlCollector {
 public:
  std::vector<XaBocce::PlayerControl> list;

  // Unless forced, a sample equal to the last one is dropped.
  void Add(const XaBocce::PlayerControl& control, bool force);
  void Clear() { list.clear(); }
  // 0 for an empty collector, else currentTime less the first sample's.
  float GetTotalTime(float currentTime) const;
  XaBocce::PlayerControlSet GetControlSet() const;
  static bool IsEqual(const XaBocce::PlayerControl& a, const XaBocce::PlayerControl& b);
};

// The room client's converter for bocce, and the reader of relayed client
// messages.
class BocceGameMessageConverter : public GameMessageConverter {
 public:
  using ClientData = std::variant<std::monostate, XaBocce::PlayerControlSet, XaBocce::PlayerControl>;

  std::any ConvertFromData(const std::optional<engine::Bytes>& bytes) override;
  static ClientData DeserializeBocceData(const std::optional<engine::Bytes>& bytes);
};

class OnlineBocceGameType : public IGameType, public OnlineControlFeed {
 public:
  struct PlayerTurn {
    bool isStarted = false;
    std::optional<XaBocce::WorldState> worldSym;
    std::optional<XaBocce::PlayerTurnResponse> turnResponse;
  };

  struct CurrentSymulation {
    std::string symId;
    std::string turnId;
    bool isSymulating = false;
    bool isAlreadySymulatingTurn(const std::string& id) const { return isSymulating && turnId == id; }
    bool isAlreadySymulating(const std::string& id) const { return isSymulating && symId == id; }
    void Clear() { *this = CurrentSymulation{}; }
  };

  GameArguments* ga = nullptr;
  std::string playerId;
  BoccePlayerControlCollector controlCollector;
  std::shared_ptr<BocceGameMessageConverter> converter = std::make_shared<BocceGameMessageConverter>();
  engine::RoutineField action;
  engine::RoutineField connectAction;
  engine::RoutineField symAction;
  engine::RoutineField debugAction;  // a slot for a testing routine; nothing fills it
  std::map<std::string, PlayerTurn> turns;
  std::map<std::string, XaBocce::SymulationResponse> sentSymResponses;
  CurrentSymulation currentSym;

  explicit OnlineBocceGameType(std::string localPlayerId = {}) : playerId(std::move(localPlayerId)) {}
  ~OnlineBocceGameType() override;

  // --- the rules' slots
  void Init(GameArguments* ga) override;
  void StartGame() override;
  void Update() override;
  void OnFocusChange(bool focus) override;
  void OnButtonCallback_PlayerWantsToExit() override;

  std::shared_ptr<const XaBocce::PlayerControlSet> lastControlSet() const override { return lastControlSet_; }

  void SetPlayerId(std::string id) { playerId = std::move(id); }
  void ReactToState(const XaBocce::BocceState* state);
  void ReactToCurrentState();
  void OnClientMessage(const XaServ::MsgClientMessage& message);

  // --- smaller operations
  BoccePlayer* Player(int index) const;
  static const XaBocce::PlayerState* GetPlayerState(const XaBocce::BocceState& state, const std::string& id);
  static bool IsPlayerStarted(const XaBocce::BocceState& state, const std::string& id);
  bool IsMyPlayerResponendWithSym(const XaBocce::BocceState& state) const;
  std::vector<BallAndLevel> AvailableBalls(const XaBocce::BocceState& state, const std::string& id) const;
  int ThrownBalls(const XaBocce::BocceState& state, const std::string& id) const;
  PlayerTurn& GetOrCreateTurn(const std::string& turnId) { return turns[turnId]; }
  void SendTurnResponse(const XaBocce::PlayerTurnResponse& response);
  void SetSymResponse(const XaBocce::SymulationResponse& response) { sentSymResponses[response.SymId] = response; }
  void SendSymResponse(const XaBocce::SymulationResponse& response);
  const XaBocce::SymulationResponse* GetCompleteSymResponse(const std::string& symId) const;
  // A turn's world after this device simulated its throw (none before), and
  // setting it.
  const XaBocce::WorldState* GetCompleteTurnSymResponse(const std::string& turnId) const;
  void SetCompleteTurnSymResponse(const std::string& turnId, const XaBocce::WorldState& world);
  std::shared_ptr<StartTurnParams> CreateStartTurnParams(const XaBocce::BocceState& state);
  void OnTurnComplete(const BoccePlayer::TurnCompleteArguments& complete, const XaBocce::BocceState& state);
  void StartSymLocal(const XaBocce::PlayerTurnResponse& turnResponse, const XaBocce::BocceState& state);
  void OnSymComplete(BocceSymulationAction* symAction, const XaBocce::BocceState& state);
  void OnAfterPlayerUpdate(const XaBocce::BocceState& state, BoccePlayer* player);
  // Nothing of the match runs on this side until the room server's next
  // state: the opponent's turn, or this side's throw or answer sent (not
  // merely queued).
  bool OnlyAwaitsTheRoomServer() const;
  // One aim sample of the local player in its turn into the stream.
  void OnAimSample(const XaBocce::PlayerControl& control);
  void SendControlIfPossible();
  void DoEndGame(const EndGameState& init);
  void DoEndGameNow(XaBocce::CommandState commandState);
  // Ends the match without a result: the room's cancel bookkeeping (fee,
  // trophies, play count back), then a dialog saying why, whose closing
  // leaves the match. Also when a rejoin is refused (the room server no
  // longer holds the match), so a lost room is not retried for ever.
  void CancelMatch(const std::string& why);
  // The player leaves: PlayerExitedGame, the connection stopped a second
  // later, and the match ends as a loss.
  void LeaveMatch();

  engine::Routine WatchStateChange(std::shared_ptr<const XaBocce::BocceState> startState);
  engine::Routine WatchConnection(RoomServer* roomServer);
  engine::Routine DoStartSymLocal(XaBocce::PlayerTurnResponse turnResponse,
                                  std::shared_ptr<const XaBocce::BocceState> state);
  // Outage testing: stops the connection in every frame of random spells.
  engine::Routine DestroyConnectionEvery(float from, float to, float delayFrom, float delayTo);

  // Turns on the rebuild from the snapshot before a simulation (tests of
  // the difference turn it off).
  static bool rebuildBeforeSymulation;
  // How long the room may stay unjoined (reconnects failing) before the
  // match is cancelled as lost by the server; the turn time is 30 s.
  static std::chrono::milliseconds roomServerLostAfter;

 private:
  bool IsDone() const;
  RoomServer* Room() const;
  const XaBocce::BocceState* CurrentState() const;
  std::string OpponentId() const;
  void RestoreWorld(const XaBocce::WorldState* world, bool rebuild);
  // Marks the match done and lets the room go; false when it already was.
  bool StopMatch();

  std::shared_ptr<const XaBocce::PlayerControlSet> lastControlSet_;
  engine::Ref<RoomServer> subscribedRoom_;
};
