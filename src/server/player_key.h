// Player keys: 32 random bytes shown once as 64 hex digits; only their SHA-256 is stored. A key
// is as strong as a password manager's, so a plain hash (no slow key stretching) is enough: no
// one can guess their way back from it.
#pragma once

#include <string>
#include <string_view>

// A new key from the system's random source (empty when it cannot be read).
std::string NewPlayerKey();
// Hex SHA-256 of the key.
std::string PlayerKeyHash(std::string_view key);
// Hex SHA-256 of any bytes (the recording's own hash, which finds one submitted twice).
std::string Sha256Hex(std::string_view bytes);
// Well formed: 64 lowercase hex digits.
bool IsPlayerKey(std::string_view key);
// Equal in time that does not depend on where they differ.
bool SameHash(std::string_view a, std::string_view b);
