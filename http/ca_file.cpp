// Reads a CA file through the settings file's bounded reader and names it in every fault.
#include "http/ca_file.h"

#include <optional>

#include "http/certificate_fault.h"
#include "http/http_error.h"
#include "http/pem_certificates.h"
#include "ini/ini_file_io.h"

namespace tolvane::http {

std::vector<std::string> CaFileCertificates(const std::string& name) {
  const rtl::FileContents file = rtl::ReadBoundedFile(name);
  if (file.state != rtl::FileState::Read) {
    throw EHttpCertificateError("Cannot read the CA file " + name + ": " +
                                rtl::EnglishReason(file.state));
  }
  std::optional<std::vector<std::string>> certificates = DerCertificatesOfPem(file.text);
  if (!certificates) {
    throw DamagedCaCertificate(name, "a block is not PEM");
  }
  if (certificates->empty()) {
    throw EHttpCertificateError("The CA file " + name + " holds no certificate");
  }
  return std::move(*certificates);
}

}  // namespace tolvane::http
