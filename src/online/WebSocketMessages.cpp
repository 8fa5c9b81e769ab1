/*
 * Builds a received message by moving in the payloads and stamping it with the local time of the
 * call.
 */
#include "src/online/WebSocketMessages.h"

WebSocketRecMessage WebSocketRecMessage::Create(WebSocketMessageType type, std::optional<std::string> strData,
                                                std::optional<engine::Bytes> byteData) {
  WebSocketRecMessage m;
  m.type = type;
  m.strData = std::move(strData);
  m.byteData = std::move(byteData);
  m.time = engine::DateTime::Now();
  return m;
}
