/*
 * Declares the outer frames, which keep their kind in field 1, error details in fields 2 and 3 and
 * their payload from 101 up. FrameKind reads the kind, after which the same bytes are decoded as
 * the matching record. MsgRequestMatchComplete supplies the RoomName and RoomAuthToken that
 * MsgJoinRoom also has. Match content travels inside these frames as bytes and needs a second
 * decoding with the XaBocce records.
 */
#pragma once
// The room-server and matchmaking frames: one record per binary websocket
// message, recognised by reading it first as MessageBase. The MsgType members
// are plain int32 (any value passes); only the enumerations as types of their
// own are range-checked. Every record keeps unknown fields.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"

namespace XaServ {

// Values follow position: MtMsgRequestMatchComplete is 4, MtMsgClientMessage 7 and
// MtMsgMasterServerStatus 14. FrameKind gives 0 for a frame without field 1, the same number as
// MtMsgNone. Add new kinds at the end so that existing numbers stay put.
enum class MessageType : std::int32_t {
  MtMsgNone,
  MtMsgJoinRoom,
  MtMsgSendMesssage,
  MtMsgRequestMatch,
  MtMsgRequestMatchComplete,
  MtMsgJoinRoomResponse,
  MtMsgPlayerCountChanged,
  MtMsgClientMessage,
  MtMsgRoomMapResponse,
  MtMultiPartMessage,
  MtAuthRequest,
  MtAuthResponse,
  MtMsgMatchStateChange,
  MtMsgMatchMessage,
  MtMsgMasterServerStatus,
};
// Declares the range 0 to 14 for the enumeration only. A frame of kind 20 still passes FrameKind,
// so code that switches on the result needs a branch for unknown kinds.
constexpr records::EnumDecl RecordEnum(MessageType) { return {"XaServ.MessageType", 15}; }

// NoError is 0, the value MsgRequestMatchComplete starts with, so an answer without field 3 reads
// as having no typed error. Its Error text is separate.
enum class ErrorType : std::int32_t { NoError, UserNotAuthenticated, UserDoesNotHavePermission };
constexpr records::EnumDecl RecordEnum(ErrorType) { return {"XaServ.ErrorType", 3}; }

// Declares field 1 alone, which is why it can read any frame: the other fields go to the extension
// store instead of failing the decode.
struct MessageBase final {
  std::int32_t MsgType = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaServ.MessageBase", records::KeepUnknown<&MessageBase::extensions>,
                                       records::Field<1, &MessageBase::MsgType>>;
};

struct MsgRequestMatch final {
  std::int32_t MsgType = 0;
  std::string Guid;
  std::string RoomName;
  // A number here, whereas Players in MsgRequestMatchComplete is the list of ids.
  std::int32_t Players = 0;
  std::int32_t Rank = 0;
  std::string RatingChangeName;
  // Raw bytes, unlike the base64 texts of the same name in the answer. PlayerDataString, field
  // 111, is the text member of this request.
  std::optional<records::Bytes> PlayerData;
  std::string PlayerId;
  std::string GameType;
  std::string GameConfigToken;
  std::string UserAccessToken;
  std::string PlayerDataString;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaServ.MsgRequestMatch", records::KeepUnknown<&MsgRequestMatch::extensions>,
      records::Field<1, &MsgRequestMatch::MsgType>, records::Field<101, &MsgRequestMatch::Guid>,
      records::Field<102, &MsgRequestMatch::RoomName>, records::Field<103, &MsgRequestMatch::Players>,
      records::Field<104, &MsgRequestMatch::Rank>, records::Field<105, &MsgRequestMatch::RatingChangeName>,
      records::Field<106, &MsgRequestMatch::PlayerData>, records::Field<107, &MsgRequestMatch::PlayerId>,
      records::Field<108, &MsgRequestMatch::GameType>, records::Field<109, &MsgRequestMatch::GameConfigToken>,
      records::Field<110, &MsgRequestMatch::UserAccessToken>, records::Field<111, &MsgRequestMatch::PlayerDataString>>;
};

// OpponentId and OpponentProfile both read this record, by different routes: the first compares
// ids in Players, the second works from PlayerIndex.
struct MsgRequestMatchComplete final {
  std::int32_t MsgType = 0;
  std::string Error;
  // Hides the enumeration of the same name inside this struct, so code here has to write
  // XaServ::ErrorType to mean the type.
  std::int32_t ErrorType = 0;  // an XaServ::ErrorType value
  std::string Guid;
  std::string RoomAuthToken;
  std::string RoomName;
  std::string ServerName;
  // The base for finding the opponent: with two players, 1 leads to PlayerData[0]. An answer
  // without this field reads as 0, the first player.
  std::int32_t PlayerIndex = 0;
  std::string GameType;
  std::vector<std::string> Players;
  std::string GameConfigToken;
  std::vector<std::string> PlayerData;  // base64 profiles, indexed like Players
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaServ.MsgRequestMatchComplete", records::KeepUnknown<&MsgRequestMatchComplete::extensions>,
      records::Field<1, &MsgRequestMatchComplete::MsgType>, records::Field<2, &MsgRequestMatchComplete::Error>,
      records::Field<3, &MsgRequestMatchComplete::ErrorType>, records::Field<101, &MsgRequestMatchComplete::Guid>,
      records::Field<102, &MsgRequestMatchComplete::RoomAuthToken>,
      records::Field<103, &MsgRequestMatchComplete::RoomName>,
      records::Field<104, &MsgRequestMatchComplete::ServerName>,
      records::Field<105, &MsgRequestMatchComplete::PlayerIndex>,
      records::Field<106, &MsgRequestMatchComplete::GameType>, records::Field<107, &MsgRequestMatchComplete::Players>,
      records::Field<108, &MsgRequestMatchComplete::GameConfigToken>,
      records::Field<109, &MsgRequestMatchComplete::PlayerData>>;
};

// Create starts as false, so a sender that wants it has to set it explicitly.
struct MsgJoinRoom final {
  std::int32_t MsgType = 0;
  std::string RoomName;
  bool Create = false;
  std::string RoomAuthToken;
  std::string PlayerId;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaServ.MsgJoinRoom", records::KeepUnknown<&MsgJoinRoom::extensions>, records::Field<1, &MsgJoinRoom::MsgType>,
      records::Field<101, &MsgJoinRoom::RoomName>, records::Field<102, &MsgJoinRoom::Create>,
      records::Field<103, &MsgJoinRoom::RoomAuthToken>, records::Field<104, &MsgJoinRoom::PlayerId>>;
};

// A room's shared key-value map.
struct MsgRoomMapResponse final {
  // Each value is three less than the number of the KeyValue field it selects: String 0 is field
  // 3, Int32 1 is field 4, Float 2 is field 5 and Bytes 3 is field 6. Keep that pairing when
  // adding a type.
  enum class ValueType : std::int32_t { String, Int32, Float, Bytes };
  // Declared as a friend so that it is a namespace function, not a member. Argument-dependent
  // lookup finds it through the enclosing class of ValueType.
  friend constexpr records::EnumDecl RecordEnum(ValueType) { return {"XaServ.MsgRoomMapResponse.ValueType", 4}; }

  // One typed entry; valueType says which of fields 3 to 6 holds the value.
  struct KeyValue final {
    std::string Key;
    // Decide by this and not by which member looks filled: an Int32 entry holding 0 has the same
    // members as one whose value was not set. An entry without field 2 reads as String.
    ValueType valueType = ValueType::String;
    std::string StrValue;
    std::int32_t Int32Value = 0;
    float FloatValue = 0;
    std::optional<records::Bytes> BytesValue;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<
        "XaServ.MsgRoomMapResponse.KeyValue", records::KeepUnknown<&KeyValue::extensions>,
        records::Field<1, &KeyValue::Key>, records::Field<2, &KeyValue::valueType>,
        records::Field<3, &KeyValue::StrValue>, records::Field<4, &KeyValue::Int32Value>,
        records::Field<5, &KeyValue::FloatValue>, records::Field<6, &KeyValue::BytesValue>>;
  };

  std::int32_t MsgType = 0;
  std::string Error;
  // KeyValue has to be defined above this line. The list may repeat a Key, as nothing in the
  // record enforces uniqueness.
  std::vector<KeyValue> Data;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaServ.MsgRoomMapResponse", records::KeepUnknown<&MsgRoomMapResponse::extensions>,
                                       records::Field<1, &MsgRoomMapResponse::MsgType>,
                                       records::Field<2, &MsgRoomMapResponse::Error>,
                                       records::Field<101, &MsgRoomMapResponse::Data>>;
};

struct MsgJoinRoomResponse final {
  std::int32_t MsgType = 0;
  std::string Error;
  std::string PlayerId;
  std::int32_t PlayerCount = 0;
  // A whole MsgRoomMapResponse frame is nested, so it has its own MsgType and Error beside those
  // of this response.
  std::optional<MsgRoomMapResponse> RoomMap;
  // None means that no state came with the response; test it before decoding the bytes.
  std::optional<records::Bytes> GameState;  // an encoded XaBocce::BocceState
  std::vector<std::string> ConnectedPlayers;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaServ.MsgJoinRoomResponse", records::KeepUnknown<&MsgJoinRoomResponse::extensions>,
      records::Field<1, &MsgJoinRoomResponse::MsgType>, records::Field<2, &MsgJoinRoomResponse::Error>,
      records::Field<101, &MsgJoinRoomResponse::PlayerId>, records::Field<102, &MsgJoinRoomResponse::PlayerCount>,
      records::Field<103, &MsgJoinRoomResponse::RoomMap>, records::Field<104, &MsgJoinRoomResponse::GameState>,
      records::Field<105, &MsgJoinRoomResponse::ConnectedPlayers>>;
};

// Carries the count before and after, so a receiver can tell the direction without remembering the
// last value: from 1 to 2 is a rise, from 2 to 1 a drop.
struct MsgPlayerCountChanged final {
  std::int32_t MsgType = 0;
  std::string PlayerId;
  std::int32_t PlayerCount = 0;
  std::int32_t PrevPlayerCount = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaServ.MsgPlayerCountChanged", records::KeepUnknown<&MsgPlayerCountChanged::extensions>,
      records::Field<1, &MsgPlayerCountChanged::MsgType>, records::Field<101, &MsgPlayerCountChanged::PlayerId>,
      records::Field<102, &MsgPlayerCountChanged::PlayerCount>,
      records::Field<103, &MsgPlayerCountChanged::PrevPlayerCount>>;
};

// Wraps a match message with a player id. Two kinds are involved: MsgType here is an XaServ kind,
// while the one inside Data is an XaBocce::MsgType with its own numbering, so 5 means different
// things in each.
struct MsgClientMessage final {
  std::int32_t MsgType = 0;
  std::string PlayerId;
  std::optional<records::Bytes> Data;  // one encoded match message
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaServ.MsgClientMessage", records::KeepUnknown<&MsgClientMessage::extensions>,
                                       records::Field<1, &MsgClientMessage::MsgType>,
                                       records::Field<101, &MsgClientMessage::PlayerId>,
                                       records::Field<102, &MsgClientMessage::Data>>;
};

// Data keeps number 102 as in MsgClientMessage and MsgMatchMessage, and 101 is undeclared, so a
// received field 101 goes to the extension store.
struct MsgMatchStateChange final {
  std::int32_t MsgType = 0;
  std::optional<records::Bytes> Data;  // an encoded XaBocce::BocceState
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaServ.MsgMatchStateChange",
                                       records::KeepUnknown<&MsgMatchStateChange::extensions>,
                                       records::Field<1, &MsgMatchStateChange::MsgType>,
                                       records::Field<102, &MsgMatchStateChange::Data>>;
};

struct MsgMatchMessage final {
  std::int32_t MsgType = 0;
  // An int32 at field 101, where MsgClientMessage has the player id text. The two frames are told
  // apart by MsgType, not by their shape.
  std::int32_t InnerMsgType = 0;
  std::optional<records::Bytes> Data;  // one encoded match message
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaServ.MsgMatchMessage", records::KeepUnknown<&MsgMatchMessage::extensions>,
                                       records::Field<1, &MsgMatchMessage::MsgType>,
                                       records::Field<101, &MsgMatchMessage::InnerMsgType>,
                                       records::Field<102, &MsgMatchMessage::Data>>;
};

// --- records of the protocol that the game neither builds nor reads

struct MultiPartMessage final {
  // The payload bytes are at field 104 here, and 102 is the int32 MsgPart, unlike the frames that
  // keep their bytes at 102.
  std::int32_t MsgType = 0;
  std::string MsgId;
  std::int32_t MsgPart = 0;
  std::int32_t TotalPars = 0;
  std::optional<records::Bytes> Data;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaServ.MultiPartMessage", records::KeepUnknown<&MultiPartMessage::extensions>,
      records::Field<1, &MultiPartMessage::MsgType>, records::Field<101, &MultiPartMessage::MsgId>,
      records::Field<102, &MultiPartMessage::MsgPart>, records::Field<103, &MultiPartMessage::TotalPars>,
      records::Field<104, &MultiPartMessage::Data>>;
};

// Guid is field 102 here and in AuthResponse, so a reply can be matched with its request; in
// MsgRequestMatch it is field 101.
struct AuthRequest final {
  std::int32_t MsgType = 0;
  std::string UserAccessToken;
  std::string Guid;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaServ.AuthRequest", records::KeepUnknown<&AuthRequest::extensions>,
                                       records::Field<1, &AuthRequest::MsgType>,
                                       records::Field<101, &AuthRequest::UserAccessToken>,
                                       records::Field<102, &AuthRequest::Guid>>;
};

struct AuthResponse final {
  std::int32_t MsgType = 0;
  std::string Error;
  // Starts as false, so a response without field 101 reads as unsuccessful even when Error is
  // empty.
  bool Success = false;
  std::string Guid;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"XaServ.AuthResponse", records::KeepUnknown<&AuthResponse::extensions>,
                                       records::Field<1, &AuthResponse::MsgType>,
                                       records::Field<2, &AuthResponse::Error>,
                                       records::Field<101, &AuthResponse::Success>,
                                       records::Field<102, &AuthResponse::Guid>>;
};

struct MsgMasterServerStatus final {
  std::int32_t MsgType = 0;
  std::int32_t RoomsWake = 0;
  std::int32_t RoomsSleep = 0;
  std::string Address;
  // A text, not a number, so it needs parsing before numeric use.
  std::string Port;
  bool Active = false;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaServ.MsgMasterServerStatus", records::KeepUnknown<&MsgMasterServerStatus::extensions>,
      records::Field<1, &MsgMasterServerStatus::MsgType>, records::Field<101, &MsgMasterServerStatus::RoomsWake>,
      records::Field<102, &MsgMasterServerStatus::RoomsSleep>, records::Field<103, &MsgMasterServerStatus::Address>,
      records::Field<104, &MsgMasterServerStatus::Port>, records::Field<105, &MsgMasterServerStatus::Active>>;
};

// Has no kind; its field 1 is a text.
struct StoreRoomState final {
  // Takes field 1, the place of the kind in the frames, so FrameKind is no way to recognise this
  // record; the reader has to know the type beforehand.
  std::string Name;
  std::int64_t SleepStart = 0;
  std::optional<records::Bytes> HandlerState;
  // Holds the entries directly and not a MsgRoomMapResponse, so rebuilding that frame from stored
  // state means setting its MsgType anew.
  std::vector<MsgRoomMapResponse::KeyValue> RoomMap;
  std::optional<records::Bytes> HandlerSavedState;
  std::string HandlerName;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaServ.StoreRoomState", records::KeepUnknown<&StoreRoomState::extensions>,
      records::Field<1, &StoreRoomState::Name>, records::Field<2, &StoreRoomState::SleepStart>,
      records::Field<3, &StoreRoomState::HandlerState>, records::Field<4, &StoreRoomState::RoomMap>,
      records::Field<5, &StoreRoomState::HandlerSavedState>, records::Field<6, &StoreRoomState::HandlerName>>;
};

}  // namespace XaServ
