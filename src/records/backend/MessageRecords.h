/*
 * Plain structs describe their own encoding: the nested `Declaration` ties each member to a field
 * number, so the numbers, not the member names or their order, decide where a value goes. Nested
 * records are held by value, a single one in an optional and a repeated one in a vector. Every
 * record also owns an extension store, handed over through `KeepUnknown`, which takes the fields
 * whose numbers it does not declare. The inbox and the request lists are separate trees; the
 * second also borrows the ranking record of the leaderboards.
 */
#pragma once
// The player's inbox as the backend sends it (`ServerMessages`, whose texts
// are partly written even when empty) and the message lists of the message
// requests (`MessageList` of `MessageDetails.MessagePoint`).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/records/backend/LeaderboardRecords.h"
#include "src/records/encoding/Declare.h"

namespace ProtoModels {

// The nested types come before the members because optionals and vectors hold them by value and
// need their full definition.
struct ServerMessages final {
  struct XaServerMessage final {
    struct Sender final {
      // As an optional, a name that never came differs from one that came empty. `FBId` is a plain
      // string and cannot tell the two apart.
      std::optional<std::string> name;
      std::string FBId;
      // Takes what `Declaration` has no number for. A sender that arrives with fields 1, 2 and 3
      // fills `name` and `FBId`, and field 3 stays here until the record is written again.
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"ServerMessages.XaServerMessage.Sender",
          records::KeepUnknown<&Sender::extensions>,
          records::Field<1, &Sender::name>,
          records::Field<2, &Sender::FBId>>;
    };
    // An action attached to a message: a function key and typed arguments.
    struct Attachment final {
      // Nothing in the record marks which of the four values is meant. They are plain members, so
      // 0, false or an empty text looks the same as an argument that was never sent.
      struct Params final {
        std::string stringArg;
        std::int32_t intArg = 0;
        float floatArg = 0;
        bool boolArg = false;
        records::ExtensionStore extensions;

        using Declaration = records::Declare<"ServerMessages.XaServerMessage.Attachment.Params",
            records::KeepUnknown<&Params::extensions>,
            records::Field<1, &Params::stringArg>,
            records::Field<2, &Params::intArg>,
            records::Field<3, &Params::floatArg>,
            records::Field<4, &Params::boolArg>>;
      };

      std::optional<std::string> functionKey;
      // Arguments have no names, so only their position in the vector tells them apart; keep the
      // order.
      std::vector<Params> args;
      records::ExtensionStore extensions;

      using Declaration = records::Declare<"ServerMessages.XaServerMessage.Attachment",
          records::KeepUnknown<&Attachment::extensions>,
          records::Field<1, &Attachment::functionKey>,
          records::Field<2, &Attachment::args>>;
    };

    // Check for presence before reading: the optional texts of a message may each be missing,
    // independently of the others.
    std::optional<std::string> title;
    std::optional<std::string> message;
    std::optional<std::string> type;
    // A message without a sender leaves this empty, which is not the same as a sender whose texts
    // are empty.
    std::optional<Sender> sender;
    std::string imageUrl;
    std::vector<Attachment> attachments;
    std::optional<std::string> requestId;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"ServerMessages.XaServerMessage",
        records::KeepUnknown<&XaServerMessage::extensions>,
        records::Field<1, &XaServerMessage::title>,
        records::Field<2, &XaServerMessage::message>,
        records::Field<3, &XaServerMessage::type>,
        records::Field<4, &XaServerMessage::sender>,
        records::Field<5, &XaServerMessage::imageUrl>,
        records::Field<6, &XaServerMessage::attachments>,
        records::Field<7, &XaServerMessage::requestId>>;
  };

  std::vector<XaServerMessage> messages;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"ServerMessages",
      records::KeepUnknown<&ServerMessages::extensions>,
      records::Field<1, &ServerMessages::messages>>;
};

// No member of its own: any field read into it is kept and written back.
struct MessageDetails final {
  // Wraps a single text; `MessagePoint` holds at most one of these.
  struct MessageAttachment final {
    std::string attachment;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"MessageDetails.MessageAttachment",
        records::KeepUnknown<&MessageAttachment::extensions>,
        records::Field<1, &MessageAttachment::attachment>>;
  };
  // There is no field 1.
  struct MessageBody final {
    // Numbered 2, so a field 1 that arrives in a body goes to `extensions` and not here.
    std::string data;
    std::string message;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"MessageDetails.MessageBody",
        records::KeepUnknown<&MessageBody::extensions>,
        records::Field<2, &MessageBody::data>,
        records::Field<3, &MessageBody::message>>;
  };
  // One message; there is no field 3. The send date comes twice, as a number
  // and as text, and `attachments` is one record, not a list.
  struct MessagePoint final {
    std::int64_t message_id = 0;
    std::int64_t sender = 0;
    std::int64_t player_id = 0;
    // Nothing here keeps this in step with the text in `send_date`; code that changes one has to
    // set the other itself.
    std::int64_t send_date_old = 0;
    std::string app;
    bool is_read = false;
    // May be missing, so test it before reading `data` or `message`.
    std::optional<MessageBody> message_body;
    std::int64_t external_id = 0;
    std::string external_id_type;
    std::int64_t external_index = 0;
    std::optional<MessageAttachment> attachments;
    std::string title;
    std::string sender_img;
    // The type belongs to LeaderboardRecords.h, so a change to the ranking record also changes how
    // messages are read and written.
    std::optional<Lead::Leaderboard::Ranking> rank_obj;
    std::string send_date;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"MessageDetails.MessagePoint",
        records::KeepUnknown<&MessagePoint::extensions>,
        records::Field<1, &MessagePoint::message_id>,
        records::Field<2, &MessagePoint::sender>,
        records::Field<4, &MessagePoint::player_id>,
        records::Field<5, &MessagePoint::send_date_old>,
        records::Field<6, &MessagePoint::app>,
        records::Field<7, &MessagePoint::is_read>,
        records::Field<8, &MessagePoint::message_body>,
        records::Field<9, &MessagePoint::external_id>,
        records::Field<10, &MessagePoint::external_id_type>,
        records::Field<11, &MessagePoint::external_index>,
        records::Field<12, &MessagePoint::attachments>,
        records::Field<13, &MessagePoint::title>,
        records::Field<14, &MessagePoint::sender_img>,
        records::Field<15, &MessagePoint::rank_obj>,
        records::Field<16, &MessagePoint::send_date>>;
  };
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"MessageDetails", records::KeepUnknown<&MessageDetails::extensions>>;
};

// Holds the points directly. `MessageDetails` only lends its scope to the type, and no
// `MessageDetails` object takes part in a list.
struct MessageList final {
  std::vector<MessageDetails::MessagePoint> messages;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"MessageList",
      records::KeepUnknown<&MessageList::extensions>,
      records::Field<1, &MessageList::messages>>;
};

}  // namespace ProtoModels
