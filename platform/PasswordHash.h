#pragma once
// The protected form of the lock password: a salted one-way hash in the system's crypt
// format ("$y$..." yescrypt, or "$6$..." SHA-512 where yescrypt is missing), with a random
// salt. A stored value that does not start with "$" is a password an earlier version kept
// in the clear.
#include <string>
#include <string_view>

namespace kav::platform {

// The protected form of `password`; empty when no hash could be made (no random bytes,
// no usable hash method), so a caller never stores the clear text by mistake.
std::string protectPassword(std::string_view password);

// Whether `stored` is in the protected form.
bool isProtectedPassword(std::string_view stored);

// Whether `typed` unlocks `stored`: the hash of `typed` with the stored salt equals the
// stored hash, or, for a clear value, the texts are equal (case counts).
bool passwordMatches(std::string_view stored, std::string_view typed);

} // namespace kav::platform
