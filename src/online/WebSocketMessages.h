#pragma once
// The transport's received and queued messages, apart from the connection so
// that the frame readers need no socket.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/crypto/Bytes.h"
#include "src/profile/ProtoIO.h"

enum class WebSocketMessageType { Closed, Error, Open, Message, Ping };

// One received frame.
struct WebSocketRecMessage {
  WebSocketMessageType type = WebSocketMessageType::Message;
  std::optional<std::string> strData;     // a text frame's text
  std::optional<engine::Bytes> byteData;  // a binary frame's payload
  engine::DateTime time;                  // local time of arrival

  static WebSocketRecMessage Create(WebSocketMessageType type, std::optional<std::string> strData,
                                    std::optional<engine::Bytes> byteData);

  // The bytes decoded as a T; none without bytes or when they do not decode.
  template <class T>
  std::optional<T> ProtoMessage() const {
    if (!byteData) return std::nullopt;
    std::optional<T> out;
    ProtoIO::LoadFromByteStream<T>(engine::ByteView(*byteData), out);
    return out;
  }
};

// One queued outgoing message.
struct WebSocketSendMessage {
  std::int32_t priority = 0;            // higher goes first
  std::string strData;                  // sent as text when there are no bytes
  std::optional<engine::Bytes> byteData;  // sent as binary when not empty
  std::function<void(bool)> onSent;     // on the main thread; may be empty

  template <class T>
  void SetBytesFromProto(const T* record) {
    if (record == nullptr) return;
    byteData = ProtoIO::SerializeToByteArray<T>(record);
    strData.clear();
  }
};

