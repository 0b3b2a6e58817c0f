// OpenSSL, over memory BIOs: the session reads and writes buffers, never the socket. Every
// call goes through the table of the library loaded for the first https request.
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "http/ca_file.h"
#include "http/certificate_fault.h"
#include "http/http_error.h"
#include "http/openssl_library.h"
#include "http/tls_session.h"

namespace tolvane::http {
namespace {

// Only a session frees these, so the library is loaded by then.
struct FreeContext {
  void operator()(SSL_CTX* context) const { OpenSsl().SSL_CTX_free(context); }
};
struct FreeSsl {
  void operator()(SSL* ssl) const { OpenSsl().SSL_free(ssl); }
};
struct FreeX509 {
  void operator()(X509* certificate) const { OpenSsl().X509_free(certificate); }
};

// The oldest error OpenSSL queued, in its words; the queue is left empty for the next call.
std::string OpenSslReason(const OpenSslLibrary& openssl) {
  const unsigned long code = openssl.ERR_get_error();
  openssl.ERR_clear_error();
  if (code == 0) return "unknown error";
  const char* reason = openssl.ERR_reason_error_string(code);
  return reason != nullptr ? reason : "error " + std::to_string(code);
}

bool IsIpLiteral(const OpenSslLibrary& openssl, const std::string& host) {
  ASN1_OCTET_STRING* address = openssl.a2i_IPADDRESS(host.c_str());
  if (address == nullptr) return false;
  openssl.ASN1_OCTET_STRING_free(address);
  return true;
}

// Adds every certificate of the CA file to the context's trust store, besides the system's.
void TrustCaFile(const OpenSslLibrary& openssl, SSL_CTX* context, const std::string& name) {
  X509_STORE* store = openssl.SSL_CTX_get_cert_store(context);
  for (const std::string& der : CaFileCertificates(name)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    const std::unique_ptr<X509, FreeX509> certificate(
        openssl.d2i_X509(nullptr, &bytes, static_cast<long>(der.size())));
    if (!certificate) throw DamagedCaCertificate(name, OpenSslReason(openssl));
    if (openssl.X509_STORE_add_cert(store, certificate.get()) != 1) {
      throw EHttpCertificateError("Cannot trust a certificate of the CA file " + name + ": " +
                                  OpenSslReason(openssl));
    }
  }
}

// The system's trust store. Its hashed folder is read one certificate at a time, as a chain
// asks for it; the bundle file would be parsed whole (well over a hundred certificates) for
// every request, which costs more time and memory than the rest of the request together.
// SSL_CERT_FILE, or a system without the folder, gets OpenSSL's default paths.
void TrustSystemStore(const OpenSslLibrary& openssl, SSL_CTX* context) {
  const char* fileFromEnvironment = std::getenv(openssl.X509_get_default_cert_file_env());
  const char* dirFromEnvironment = std::getenv(openssl.X509_get_default_cert_dir_env());
  const char* dir =
      dirFromEnvironment != nullptr ? dirFromEnvironment : openssl.X509_get_default_cert_dir();
  struct stat status {};
  if (fileFromEnvironment == nullptr && ::stat(dir, &status) == 0 && S_ISDIR(status.st_mode) &&
      openssl.SSL_CTX_load_verify_dir(context, dir) == 1) {
    return;
  }
  if (openssl.SSL_CTX_set_default_verify_paths(context) != 1) openssl.ERR_clear_error();
}

// Why the chain did not verify, as a user can act on it; nothing for a result that no fault
// stands for, which OpenSSL's own words name.
std::optional<CertificateFault> FaultOf(long result) {
  switch (result) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return CertificateFault::Expired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return CertificateFault::NotYetValid;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
      return CertificateFault::SelfSigned;
    // The server sent the root of its chain too, and no one here trusts that root.
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
      return CertificateFault::IssuerUntrusted;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return CertificateFault::WrongHost;
    case X509_V_ERR_INVALID_PURPOSE:
      return CertificateFault::NotForServers;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
      return CertificateFault::BadSignature;
    default:
      return std::nullopt;
  }
}

class OpenSslSession final : public TlsSession {
 public:
  OpenSslSession(const OpenSslLibrary& openssl, const TlsPeer& peer) : openssl_(openssl) {
    openssl_.ERR_clear_error();
    context_.reset(openssl_.SSL_CTX_new(openssl_.TLS_client_method()));
    if (!context_) throw EHttpError("Cannot start TLS: " + OpenSslReason(openssl_));
    // SSL_CTX_set_min_proto_version, which is a macro of this call.
    openssl_.SSL_CTX_ctrl(context_.get(), SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    openssl_.SSL_CTX_set_verify(context_.get(), SSL_VERIFY_PEER, nullptr);
    TrustSystemStore(openssl_, context_.get());
    if (!peer.caFile.empty()) TrustCaFile(openssl_, context_.get(), peer.caFile);

    ssl_.reset(openssl_.SSL_new(context_.get()));
    BIO* input = openssl_.BIO_new(openssl_.BIO_s_mem());
    BIO* output = openssl_.BIO_new(openssl_.BIO_s_mem());
    if (!ssl_ || input == nullptr || output == nullptr) {
      openssl_.BIO_free(input);
      openssl_.BIO_free(output);
      throw EHttpError("Cannot start TLS: " + OpenSslReason(openssl_));
    }
    openssl_.SSL_set_bio(ssl_.get(), input, output);  // the session owns both from here
    input_ = input;
    output_ = output;

    // A name in the subject's CN alone does not count: only subjectAltName names a server.
    openssl_.SSL_set_hostflags(ssl_.get(), X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
    bool named = false;
    if (IsIpLiteral(openssl_, peer.host)) {
      named = openssl_.X509_VERIFY_PARAM_set1_ip_asc(openssl_.SSL_get0_param(ssl_.get()),
                                                     peer.host.c_str()) == 1;
    } else {
      // SSL_set_tlsext_host_name, without the macro's cast.
      named = openssl_.SSL_ctrl(ssl_.get(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                                const_cast<char*>(peer.host.c_str())) == 1 &&
              openssl_.SSL_set1_host(ssl_.get(), peer.host.c_str()) == 1;
    }
    if (!named) {
      throw EHttpError("Cannot start TLS for host " + peer.host + ": " + OpenSslReason(openssl_));
    }
    openssl_.SSL_set_connect_state(ssl_.get());
  }

  void Feed(std::string_view received) override {
    if (openssl_.BIO_write(input_, received.data(), static_cast<int>(received.size())) !=
        static_cast<int>(received.size())) {
      throw EHttpError("Out of memory for TLS records");
    }
  }

  std::string TakeOutput() override {
    std::string output(openssl_.BIO_ctrl_pending(output_), '\0');
    if (!output.empty()) {
      const int taken = openssl_.BIO_read(output_, output.data(), static_cast<int>(output.size()));
      output.resize(taken > 0 ? static_cast<std::size_t>(taken) : 0);
    }
    return output;
  }

  bool Handshake() override {
    openssl_.ERR_clear_error();
    const int result = openssl_.SSL_do_handshake(ssl_.get());
    if (result == 1) return true;
    const int error = openssl_.SSL_get_error(ssl_.get(), result);
    if (error == SSL_ERROR_WANT_READ) return false;
    const long verified = openssl_.SSL_get_verify_result(ssl_.get());
    if (verified != X509_V_OK) {
      openssl_.ERR_clear_error();
      const std::optional<CertificateFault> fault = FaultOf(verified);
      if (fault) throw CertificateNotVerified(*fault);
      throw CertificateNotVerified(openssl_.X509_verify_cert_error_string(verified));
    }
    throw EHttpError("The TLS handshake failed: " + OpenSslReason(openssl_));
  }

  void Write(std::string_view plain) override {
    openssl_.ERR_clear_error();
    std::size_t written = 0;
    if (!plain.empty() &&
        openssl_.SSL_write_ex(ssl_.get(), plain.data(), plain.size(), &written) != 1) {
      throw EHttpError("Cannot send over TLS: " + OpenSslReason(openssl_));
    }
  }

  ReadState Read(char* buffer, std::size_t size, std::size_t& count) override {
    openssl_.ERR_clear_error();
    count = 0;
    if (openssl_.SSL_read_ex(ssl_.get(), buffer, size, &count) == 1) return ReadState::Data;
    const int error = openssl_.SSL_get_error(ssl_.get(), 0);
    if (error == SSL_ERROR_WANT_READ) return ReadState::NeedInput;
    if (error == SSL_ERROR_ZERO_RETURN) return ReadState::Closed;
    throw EHttpError("Cannot receive over TLS: " + OpenSslReason(openssl_));
  }

 private:
  const OpenSslLibrary& openssl_;
  std::unique_ptr<SSL_CTX, FreeContext> context_;
  std::unique_ptr<SSL, FreeSsl> ssl_;
  BIO* input_ = nullptr;   // owned by ssl_
  BIO* output_ = nullptr;  // owned by ssl_
};

}  // namespace

std::unique_ptr<TlsSession> TlsSession::Start(const TlsPeer& peer) {
  return std::make_unique<OpenSslSession>(OpenSsl(), peer);
}

}  // namespace tolvane::http
