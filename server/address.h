// Internet addresses as the service reads them: a caller's address and a trusted prefix.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::server {

enum class Family { IPv4 = 4, IPv6 = 6 };

const char* FamilyName(Family family);

// An address in its usual text form and its bytes (the first 4 of an IPv4 address).
struct Address {
  Family family = Family::IPv4;
  std::string text;
  std::array<std::uint8_t, 16> bytes = {};
};

// The address a text names, or nullopt. An IPv4 address in IPv6 form (::ffff:a.b.c.d) is
// the IPv4 address; a link-local zone (%eth0) is dropped, since the address alone is what
// a caller is.
std::optional<Address> ParseAddress(std::string_view text);

// An address with the number of leading bits that count: 192.0.2.0/24, 2001:db8::/32, or a
// whole address when no length is given.
struct AddressPrefix {
  Address base;
  int bits = 0;
};

std::optional<AddressPrefix> ParsePrefix(std::string_view text);
bool PrefixHolds(const AddressPrefix& prefix, const Address& address);

}  // namespace tolvane::server
