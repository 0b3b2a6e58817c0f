// Reads addresses and prefixes with the system's own parser, so that every form it takes is
// taken and nothing else.
#include "server/address.h"

#include <arpa/inet.h>

#include <cstring>

namespace tolvane::server {

// Turns text into addresses and prefixes and tests whether a prefix covers an address. ParsePrefix
// reads its base through ParseAddress, so both treat IPv4 in IPv6 form as IPv4, and PrefixHolds
// can compare families and then raw bytes.
const char* FamilyName(Family family) { return family == Family::IPv6 ? "IPv6" : "IPv4"; }

std::optional<Address> ParseAddress(std::string_view text) {
  const std::string bare(text.substr(0, text.find('%')));
  char shown[INET6_ADDRSTRLEN] = {};
  Address address;
  in_addr v4{};
  if (inet_pton(AF_INET, bare.c_str(), &v4) == 1) {
    std::memcpy(address.bytes.data(), &v4, sizeof v4);
  } else {
    in6_addr v6{};
    if (inet_pton(AF_INET6, bare.c_str(), &v6) != 1) return std::nullopt;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      std::memcpy(address.bytes.data(), &v6.s6_addr[12], 4);
    } else {
      address.family = Family::IPv6;
      std::memcpy(address.bytes.data(), &v6, sizeof v6);
    }
  }
  // Writing the text anew from the bytes gives one spelling per address: 2001:DB8:0:0::7 becomes
  // 2001:db8::7.
  inet_ntop(address.family == Family::IPv6 ? AF_INET6 : AF_INET, address.bytes.data(), shown,
            sizeof shown);
  address.text = shown;
  return address;
}

std::optional<AddressPrefix> ParsePrefix(std::string_view text) {
  const size_t slash = text.find('/');
  // A zone means nothing in a prefix.
  if (text.find('%') != std::string_view::npos) return std::nullopt;
  const std::optional<Address> base = ParseAddress(text.substr(0, slash));
  if (!base) return std::nullopt;
  // An IPv4 prefix written in IPv6 form (::ffff:a.b.c.d/120) counts its bits after the 96 of
  // the form.
  const bool mapped = base->family == Family::IPv4 && text.find(':') < slash;
  const int most = base->family == Family::IPv6 || mapped ? 128 : 32;
  int bits = most;
  if (slash != std::string_view::npos) {
    const std::string_view length = text.substr(slash + 1);
    if (length.empty() || length.size() > 3 ||
        length.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    // At most three digits get here, so the value is 999 or less and stoi cannot overflow.
    bits = std::stoi(std::string(length));
    if (bits > most || (mapped && bits < 96)) return std::nullopt;
  }
  return AddressPrefix{*base, mapped ? bits - 96 : bits};
}

bool PrefixHolds(const AddressPrefix& prefix, const Address& address) {
  if (prefix.base.family != address.family) return false;
  const int whole = prefix.bits / 8;
  // With 0 bits nothing is compared, so the prefix holds every address of its family.
  if (std::memcmp(prefix.base.bytes.data(), address.bytes.data(), static_cast<size_t>(whole)) != 0)
    return false;
  const int rest = prefix.bits % 8;
  // Returning here also keeps a 128-bit prefix from reading byte 16, one past the array.
  if (rest == 0) return true;
  // For a /20, whole is 2 and rest is 4, so the mask 0xF0 compares the upper half of the third
  // byte.
  const auto mask = static_cast<std::uint8_t>(0xFF << (8 - rest));
  return (prefix.base.bytes[static_cast<size_t>(whole)] & mask) ==
         (address.bytes[static_cast<size_t>(whole)] & mask);
}

}  // namespace tolvane::server
