#include "http/ca_file.h"

#include <optional>

#include "http/certificate_fault.h"
#include "http/http_error.h"
#include "http/pem_certificates.h"
#include "ini/ini_file_io.h"

namespace tolvane::http {
namespace {

const char* ReadFault(rtl::IniFileState state) {
  switch (state) {
    case rtl::IniFileState::Missing:
      return "No such file or directory";
    case rtl::IniFileState::NotAFile:
      return "not a regular file";
    case rtl::IniFileState::TooLarge:
      return "larger than 16 MiB";
    case rtl::IniFileState::Utf16:
      return "UTF-16 text, which this program does not read";
    case rtl::IniFileState::Read:
    case rtl::IniFileState::Unreadable:
      break;
  }
  return "cannot be read";
}

}  // namespace

std::vector<std::string> CaFileCertificates(const std::string& name) {
  const rtl::IniFileContents file = rtl::ReadIniFile(name);
  if (file.state != rtl::IniFileState::Read) {
    throw EHttpCertificateError("Cannot read the CA file " + name + ": " + ReadFault(file.state));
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
