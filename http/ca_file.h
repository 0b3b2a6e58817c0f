// The user's CA file, read for https; the system's own trust store is the TLS session's.
#pragma once

#include <string>
#include <vector>

namespace tolvane::http {

// The certificates of the CA file a user names (in code page 932, as the settings hold it),
// each as its DER bytes. The file is read as a settings file is: a regular file only, never
// waited on, within 16 MiB. Throws EHttpCertificateError naming the file when it cannot be
// read, holds a damaged certificate block, or holds none: a typing mistake must not read as
// a server whose issuer is not trusted.
std::vector<std::string> CaFileCertificates(const std::string& name);

}  // namespace tolvane::http
