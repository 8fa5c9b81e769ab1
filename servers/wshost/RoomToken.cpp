/*
 * Makes and checks tokens that bind a player index to one room and player: the index stands in
 * clear before the dot, and checking recomputes the MAC from it with the same key.
 */
#include "servers/wshost/RoomToken.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Hash.h"

namespace servers {

namespace {

// Each part with its length in front, so that no room or player id can
// shift the boundary between the parts.
std::string Part(const std::string& text) { return std::to_string(text.size()) + ":" + text; }

// Room "ab", player "c" and index 1 are hashed as "2:ab1:c1:1", while room "a" and player "bc"
// give "1:a2:bc1:1".
std::string Mac(const std::string& key, const std::string& roomName, const std::string& playerId, int index) {
  return engine::HmacSha256Base64(key, Part(roomName) + Part(playerId) + Part(std::to_string(index)));
}

}  // namespace

std::string MakeRoomToken(const std::string& key, const std::string& roomName, const std::string& playerId,
                          int playerIndex) {
  return std::to_string(playerIndex) + "." + Mac(key, roomName, playerId, playerIndex);
}

std::optional<int> CheckRoomToken(const std::string& key, const std::string& roomName, const std::string& playerId,
                                  const std::string& token) {
  const std::size_t dot = token.find('.');
  // A dot at position 1 also proves that token[0] exists. Only the indices 0 and 1 pass, so a
  // token made for any other index is turned down.
  if (dot != 1 || (token[0] != '0' && token[0] != '1')) return std::nullopt;
  const int index = token[0] - '0';
  const std::string expected = Mac(key, roomName, playerId, index);
  const std::string given = token.substr(dot + 1);
  // The sizes must match first, because CRYPTO_memcmp reads that many bytes from both. Its running
  // time does not depend on where the bytes differ.
  if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0)
    return std::nullopt;
  return index;
}

std::string NewTokenKey() {
  unsigned char bytes[32];
  RAND_bytes(bytes, sizeof bytes);
  return engine::Base64Encode(engine::ByteView(bytes, sizeof bytes));
}

}  // namespace servers
