// PEM text to DER certificates, the form both systems' TLS libraries take.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::http {

// The certificates of a PEM text, each as its DER bytes, in the order they stand: every
// "CERTIFICATE" (or "X509 CERTIFICATE") block; blocks of other kinds (a key beside the
// certificate) and text between blocks are passed over. nullopt when a certificate block is
// damaged: no end line, or a body that is not base64. Whether the DER bytes make a
// certificate is for the system's TLS library to say.
std::optional<std::vector<std::string>> DerCertificatesOfPem(std::string_view pem);

}  // namespace tolvane::http
