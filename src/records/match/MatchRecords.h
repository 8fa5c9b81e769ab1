#pragma once
// The match and room-server records: XaBocce, XaBoccePlayer and XaServ.
#include "src/records/match/XaBocce.h"
#include "src/records/match/XaBoccePlayer.h"
#include "src/records/match/XaServ.h"

namespace records::family {

// Every type of the family, in key order.
using MatchTypes = records::TypeList<
    XaBocce::Ball, XaBocce::BallAndLevel, XaBocce::BallZip, XaBocce::BocceConfig, XaBocce::BocceState,
    XaBocce::CommandState, XaBocce::ErrorReason, XaBocce::MatchConfig, XaBocce::MessageBase, XaBocce::MsgType,
    XaBocce::PlayerControl, XaBocce::PlayerControlSet, XaBocce::PlayerControlState, XaBocce::PlayerExitedGame,
    XaBocce::PlayerStarted, XaBocce::PlayerState, XaBocce::PlayerTurnResponse, XaBocce::Prop, XaBocce::Quaternion,
    XaBocce::RequestResponse, XaBocce::ServerSymResponse, XaBocce::SymulationResponse,
    XaBocce::SymulationResponseZip, XaBocce::SymulationState, XaBocce::TurnParams, XaBocce::TurnStartReason,
    XaBocce::Vector2, XaBocce::Vector3, XaBocce::WinReasonEnum, XaBocce::WorldState, XaBoccePlayer::PlayerData,
    XaServ::AuthRequest, XaServ::AuthResponse, XaServ::ErrorType, XaServ::MessageBase, XaServ::MessageType,
    XaServ::MsgClientMessage, XaServ::MsgJoinRoom, XaServ::MsgJoinRoomResponse, XaServ::MsgMasterServerStatus,
    XaServ::MsgMatchMessage, XaServ::MsgMatchStateChange, XaServ::MsgPlayerCountChanged, XaServ::MsgRequestMatch,
    XaServ::MsgRequestMatchComplete, XaServ::MsgRoomMapResponse, XaServ::MsgRoomMapResponse::KeyValue,
    XaServ::MsgRoomMapResponse::ValueType, XaServ::MultiPartMessage, XaServ::StoreRoomState>;

}  // namespace records::family
