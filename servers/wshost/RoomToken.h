#pragma once
// The room access token the matchmaker hands each paired player and the room
// server checks on join: "<player index>." followed by the Base64
// HMAC-SHA256 of the room name, the player id and the index (each part
// length-prefixed, "<bytes>:<text>") under a key
// that both servers are given. Neither the key nor a token is ever logged.
#include <optional>
#include <string>

namespace servers {

std::string MakeRoomToken(const std::string& key, const std::string& roomName, const std::string& playerId,
                          int playerIndex);
// The player index the token was made for; none when it was not made with
// this key for this room and player.
std::optional<int> CheckRoomToken(const std::string& key, const std::string& roomName, const std::string& playerId,
                                  const std::string& token);
// A random key for one run of the local services.
std::string NewTokenKey();

}  // namespace servers
