/*
 * Forwards to the engine's SHA-256, which also does the Base64 encoding.
 */
#include "src/foundation/Hash.h"

#include "engine/crypto/Hash.h"

std::string Hash::getHashSha256(std::string_view text) { return engine::Sha256Base64(text); }
