#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::crypto {

// Must run once before any other call here (libsodium's setup).
void init();

// A random secret of `bytes` bytes, Base64url without padding.
std::string random_token(std::size_t bytes = 32);

// SHA-256 of the text, lower-case hex. Used to store high-entropy secrets
// (session ids, API tokens, mail links) so the database never holds them.
std::string sha256_hex(std::string_view text);

// Compares in time independent of where the texts differ.
bool constant_time_equal(std::string_view a, std::string_view b);

// Argon2id password hash in the self-describing string form.
std::string hash_password(std::string_view password);
bool verify_password(std::string_view password, const std::string& stored_hash);

// HMAC-SHA-256 of `message` under `key`, Base64url without padding.
std::string mac(std::string_view key, std::string_view message);

// Bytes as standard Base64 with padding, and back (nullopt for text that is
// no such encoding). For binary content kept in a text column.
std::string to_base64(std::string_view bytes);
std::optional<std::string> from_base64(std::string_view text);

// A time-ordered UUID (version 7), lower-case 8-4-4-4-12.
std::string new_uuid_v7();

}  // namespace qm::crypto
