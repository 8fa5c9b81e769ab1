/*
 * Holds online events as plain data, with each member tied to a numbered field by its struct's
 * Declaration. An OnlineEventsList carries events; an event carries data points, panels and
 * messages; a panel carries its buttons. The structs keep values as they were read and do not
 * check times, versions or links against each other.
 */
#pragma once
// The online events of the backend: the events list with the server's time,
// each event with its data values, information panels and messages, and a
// bare list of event messages.
#include <cstdint>
#include <string>
#include <vector>

#include "src/records/encoding/Declare.h"

namespace ProtoModels {

// The nested types come first because the members use them, and the Declaration comes last because
// it takes the address of members that must already be declared.
struct OnlineEvent final {
  // One button, despite the name.
  struct ButtonList final {
    std::string text;
    std::string url;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"OnlineEvent.ButtonList",
        records::KeepUnknown<&ButtonList::extensions>,
        records::Field<1, &ButtonList::text>,
        records::Field<2, &ButtonList::url>>;
  };
  // A pair of texts, so a number or a flag has to travel as text and be parsed by its user.
  // Nothing keeps names unique within an event's list.
  struct DataPoint final {
    std::string name;
    std::string data_string;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"OnlineEvent.DataPoint",
        records::KeepUnknown<&DataPoint::extensions>,
        records::Field<1, &DataPoint::name>,
        records::Field<2, &DataPoint::data_string>>;
  };
  // Has no event id or time of its own. A message belongs to an event only by sitting in that
  // event's list; in an OnlineEventMessageList that link is absent.
  struct EventMessage final {
    std::string sender_image;
    std::string promoted_player_image;
    std::string promoted_player_name;
    std::string title;
    std::string open_link;
    std::string message;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"OnlineEvent.EventMessage",
        records::KeepUnknown<&EventMessage::extensions>,
        records::Field<1, &EventMessage::sender_image>,
        records::Field<2, &EventMessage::promoted_player_image>,
        records::Field<3, &EventMessage::promoted_player_name>,
        records::Field<4, &EventMessage::title>,
        records::Field<5, &EventMessage::open_link>,
        records::Field<6, &EventMessage::message>>;
  };
  struct InfoPanel final {
    std::string imageUrl;
    std::string title;
    std::string footer;
    std::string main;
    // May be empty, so a panel need not have a button.
    std::vector<ButtonList> buttonList;
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"OnlineEvent.InfoPanel",
        records::KeepUnknown<&InfoPanel::extensions>,
        records::Field<1, &InfoPanel::imageUrl>,
        records::Field<2, &InfoPanel::title>,
        records::Field<3, &InfoPanel::footer>,
        records::Field<4, &InfoPanel::main>,
        records::Field<5, &InfoPanel::buttonList>>;
  };

  // Start is field 1 and end is field 2, whereas EventLeads puts the end first, in field 2, and
  // the start in field 3. The record does not check that the start comes before the end.
  std::int64_t startTimeTimestamp = 0;
  std::int64_t endTimeTimestamp = 0;
  std::string name;
  std::string eventId;
  // Left at 0 when the field is missing; a test of client version >= 0 then lets through clients
  // numbered 0 or higher.
  std::int32_t min_client_version = 0;
  std::vector<DataPoint> data;
  std::string imageUrl;
  std::string description;
  std::vector<InfoPanel> panel;
  std::vector<EventMessage> messages;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"OnlineEvent",
      records::KeepUnknown<&OnlineEvent::extensions>,
      records::Field<1, &OnlineEvent::startTimeTimestamp>,
      records::Field<2, &OnlineEvent::endTimeTimestamp>,
      records::Field<3, &OnlineEvent::name>,
      records::Field<4, &OnlineEvent::eventId>,
      records::Field<5, &OnlineEvent::min_client_version>,
      records::Field<6, &OnlineEvent::data>,
      records::Field<7, &OnlineEvent::imageUrl>,
      records::Field<8, &OnlineEvent::description>,
      records::Field<9, &OnlineEvent::panel>,
      records::Field<10, &OnlineEvent::messages>>;
};

struct OnlineEventsList final {
  // Also 0 when the reply lacks it. An event start of 1,000 minus 0 would look like a wait of
  // 1,000, so 0 has to be told apart before subtracting.
  std::int64_t serverTimeTimestamp = 0;
  std::vector<OnlineEvent> eventsList;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"OnlineEventsList",
      records::KeepUnknown<&OnlineEventsList::extensions>,
      records::Field<1, &OnlineEventsList::serverTimeTimestamp>,
      records::Field<2, &OnlineEventsList::eventsList>>;
};

struct OnlineEventMessageList final {
  std::vector<OnlineEvent::EventMessage> messages;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"OnlineEventMessageList",
      records::KeepUnknown<&OnlineEventMessageList::extensions>,
      records::Field<1, &OnlineEventMessageList::messages>>;
};

}  // namespace ProtoModels
