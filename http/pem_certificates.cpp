// PEM blocks and base64, read strictly: a damaged certificate block refuses the whole file.
#include "http/pem_certificates.h"

#include <array>
#include <cstdint>

namespace tolvane::http {
namespace {

// Scans a text for begin lines, pairs each with the end line that repeats its label, and decodes
// the body between them when the label is a certificate's. The scan position only moves forward,
// so blocks come out in the order they stand. DecodeBase64 reports a bad body as nullopt, which
// the scan passes on, dropping the certificates already gathered. A text without certificate
// blocks gives an empty vector instead.
constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kDashes = "-----";
constexpr std::string_view kEnd = "-----END ";

constexpr std::array<std::int8_t, 256> MakeBase64Values() {
  std::array<std::int8_t, 256> values{};
  // -1 marks a byte outside the alphabet. '=' is one of these, so padding anywhere but in the last
  // two places is refused.
  for (auto& value : values) value = -1;
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  }
  return values;
}
constexpr std::array<std::int8_t, 256> kBase64Values = MakeBase64Values();

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The bytes of a base64 body that may be broken into lines; nullopt when it is not base64.
std::optional<std::string> DecodeBase64(std::string_view body) {
  std::string digits;
  digits.reserve(body.size());
  for (const char c : body) {
    if (!IsBlank(c)) digits += c;
  }
  // Past this check there are at least four digits, so the padding loop cannot index before the
  // start.
  if (digits.empty() || digits.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && digits[digits.size() - 1 - padding] == '=') ++padding;
  std::string bytes;
  bytes.reserve(digits.size() / 4 * 3);
  std::uint32_t group = 0;
  for (std::size_t i = 0; i < digits.size() - padding; ++i) {
    const std::int8_t value = kBase64Values[static_cast<unsigned char>(digits[i])];
    if (value < 0) return std::nullopt;
    // Four digits of 6 bits fill 24 bits, which leave as three bytes.
    group = group << 6 | static_cast<std::uint32_t>(value);
    if (i % 4 == 3) {
      bytes += static_cast<char>(group >> 16);
      bytes += static_cast<char>(group >> 8 & 0xFF);
      bytes += static_cast<char>(group & 0xFF);
      group = 0;
    }
  }
  // The last group, short of its padded digits.
  if (padding == 1) {
    // Three digits hold 18 bits, of which the low 2 are dropped: "TWE=" gives 79236, hence the
    // bytes 77 and 97, "Ma".
    bytes += static_cast<char>(group >> 10);
    bytes += static_cast<char>(group >> 2 & 0xFF);
  } else if (padding == 2) {
    // Two digits hold 12 bits, of which the low 4 are dropped: "TQ==" gives 1232, hence 77, "M".
    bytes += static_cast<char>(group >> 4);
  }
  return bytes;
}

}  // namespace

std::optional<std::vector<std::string>> DerCertificatesOfPem(std::string_view pem) {
  std::vector<std::string> certificates;
  std::size_t at = 0;
  while ((at = pem.find(kBegin, at)) != std::string_view::npos) {
    const std::size_t labelStart = at + kBegin.size();
    const std::size_t labelEnd = pem.find(kDashes, labelStart);
    const std::size_t lineEnd = pem.find('\n', labelStart);
    // The label's closing dashes must stand on the begin line itself.
    if (labelEnd == std::string_view::npos ||
        (lineEnd != std::string_view::npos && lineEnd < labelEnd)) {
      // Not a begin line after all.
      at = labelStart;
      continue;
    }
    const std::string_view label = pem.substr(labelStart, labelEnd - labelStart);
    const std::size_t bodyStart = labelEnd + kDashes.size();
    const std::string endLine = std::string(kEnd) + std::string(label) + std::string(kDashes);
    const std::size_t end = pem.find(endLine, bodyStart);
    const bool certificate = label == "CERTIFICATE" || label == "X509 CERTIFICATE";
    // An unended block of another kind stops the scan but keeps the certificates found before it.
    if (end == std::string_view::npos) {
      if (certificate) return std::nullopt;
      break;
    }
    if (certificate) {
      std::optional<std::string> der = DecodeBase64(pem.substr(bodyStart, end - bodyStart));
      if (!der) return std::nullopt;
      certificates.push_back(std::move(*der));
    }
    at = end + endLine.size();
  }
  return certificates;
}

}  // namespace tolvane::http
