// Windows' own TLS (Schannel through SSPI) over buffers in memory: the session never touches
// the socket. Schannel is told to leave the certificate alone; the chain and the name are
// checked here with the system's chain engine, so that a private CA file can be trusted
// besides the system's roots and every failure can be named.
#define SECURITY_WIN32
#include <winsock2.h>
// After winsock2.h, which must come first.
#include <ws2tcpip.h>
// The newer form of credentials, which can ask for TLS 1.3.
#define SCHANNEL_USE_BLACKLISTS
#include <windows.h>
// After windows.h, which they need.
#include <subauth.h>
// After subauth.h, whose strings the newer credentials hold.
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>
#include <wininet.h>  // the SSL policy's flags

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "http/ca_file.h"
#include "http/certificate_fault.h"
#include "http/http_error.h"
#include "http/tls_session.h"
#include "text/cp932_wide.h"

namespace tolvane::http {
namespace {

constexpr ULONG kContextFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                                ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM;

std::string Hex(unsigned long code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", code);
  return text;
}

// Why an SSPI call failed, as a user can act on it.
std::string DescribeStatus(SECURITY_STATUS status) {
  switch (status) {
    case SEC_E_ALGORITHM_MISMATCH:
      return "the server offers no protocol or cipher this client accepts (TLS 1.2 at least)";
    case SEC_E_ILLEGAL_MESSAGE:
    case SEC_E_INVALID_TOKEN:
      return "the server's reply is not TLS";
    case SEC_E_MESSAGE_ALTERED:
    case SEC_E_DECRYPT_FAILURE:
      return "a record did not decrypt";
    case SEC_E_INSUFFICIENT_MEMORY:
      return "out of memory";
    default:
      return "SSPI status " + Hex(static_cast<unsigned long>(status));
  }
}

struct CloseStore {
  void operator()(HCERTSTORE store) const { CertCloseStore(store, 0); }
};
using Store = std::unique_ptr<void, CloseStore>;
struct FreeCertificate {
  void operator()(PCCERT_CONTEXT certificate) const { CertFreeCertificateContext(certificate); }
};
struct FreeChain {
  void operator()(PCCERT_CHAIN_CONTEXT chain) const { CertFreeCertificateChain(chain); }
};

// A store in memory of every certificate of the CA file.
Store TrustCaFile(const std::string& name) {
  const std::vector<std::string> certificates = CaFileCertificates(name);
  Store store(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  if (!store) throw EHttpError("Cannot start TLS: no certificate store");
  for (const std::string& der : certificates) {
    if (!CertAddEncodedCertificateToStore(
            store.get(), X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
            static_cast<DWORD>(der.size()), CERT_STORE_ADD_USE_EXISTING, nullptr)) {
      throw DamagedCaCertificate(name, Hex(GetLastError()));
    }
  }
  return store;
}

// Why a chain reaches no root that is trusted here: the server's certificate alone, signed by
// itself, or an issuer no one here trusts.
CertificateFault UntrustedRoot(PCCERT_CHAIN_CONTEXT chain) {
  const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
  const bool alone = simple->cElement == 1 && (simple->rgpElement[0]->TrustStatus.dwInfoStatus &
                                               CERT_TRUST_IS_SELF_SIGNED) != 0;
  return alone ? CertificateFault::SelfSigned : CertificateFault::IssuerUntrusted;
}

// Whether a certificate outside its time of validity is not yet valid or has expired.
CertificateFault OutOfTime(PCCERT_CONTEXT leaf) {
  return CertVerifyTimeValidity(nullptr, leaf->pCertInfo) < 0 ? CertificateFault::NotYetValid
                                                              : CertificateFault::Expired;
}

// Why the SSL policy did not accept the server's certificate.
EHttpCertificateError PolicyFault(DWORD error, PCCERT_CHAIN_CONTEXT chain, PCCERT_CONTEXT leaf) {
  switch (error) {
    case static_cast<DWORD>(CERT_E_EXPIRED):
      return CertificateNotVerified(OutOfTime(leaf));
    case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
      return CertificateNotVerified(UntrustedRoot(chain));
    case static_cast<DWORD>(CERT_E_CHAINING):
      return CertificateNotVerified(CertificateFault::IssuerUntrusted);
    case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
      return CertificateNotVerified(CertificateFault::WrongHost);
    case static_cast<DWORD>(CERT_E_WRONG_USAGE):
      return CertificateNotVerified(CertificateFault::NotForServers);
    case static_cast<DWORD>(TRUST_E_CERT_SIGNATURE):
      return CertificateNotVerified(CertificateFault::BadSignature);
    default:
      return CertificateNotVerified("chain error " + Hex(error));
  }
}

// The bytes of an IP literal; empty for a name.
std::string AddressBytes(const std::string& host) {
  in6_addr address6{};
  if (inet_pton(AF_INET6, host.c_str(), &address6) == 1) {
    return std::string(reinterpret_cast<const char*>(&address6), sizeof address6);
  }
  in_addr address4{};
  if (inet_pton(AF_INET, host.c_str(), &address4) == 1) {
    return std::string(reinterpret_cast<const char*>(&address4), sizeof address4);
  }
  return {};
}

// Whether an entry of the certificate's subjectAltName is one that found says it looks for.
bool AnyAltName(PCCERT_CONTEXT certificate,
                const std::function<bool(const CERT_ALT_NAME_ENTRY&)>& found) {
  const CERT_INFO* info = certificate->pCertInfo;
  const CERT_EXTENSION* extension =
      CertFindExtension(szOID_SUBJECT_ALT_NAME2, info->cExtension, info->rgExtension);
  if (extension == nullptr) return false;
  CERT_ALT_NAME_INFO* names = nullptr;
  DWORD size = 0;
  if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, extension->Value.pbData,
                           extension->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &names,
                           &size)) {
    return false;
  }
  bool any = false;
  for (DWORD i = 0; i < names->cAltEntry && !any; ++i) any = found(names->rgAltEntry[i]);
  LocalFree(names);
  return any;
}

// Whether the certificate's subjectAltName holds the address, byte for byte.
bool NamesAddress(PCCERT_CONTEXT certificate, const std::string& address) {
  return AnyAltName(certificate, [&address](const CERT_ALT_NAME_ENTRY& entry) {
    return entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS &&
           std::string_view(reinterpret_cast<const char*>(entry.IPAddress.pbData),
                            entry.IPAddress.cbData) == address;
  });
}

// Whether the certificate's subjectAltName holds a DNS name. The SSL policy matches the host
// against those alone when there are any, and against the subject's CN only when there are
// none.
bool HasDnsNames(PCCERT_CONTEXT certificate) {
  return AnyAltName(certificate, [](const CERT_ALT_NAME_ENTRY& entry) {
    return entry.dwAltNameChoice == CERT_ALT_NAME_DNS_NAME;
  });
}

// Why a chain the engine built is not good, from its trust status.
EHttpCertificateError ChainFault(DWORD faults, PCCERT_CHAIN_CONTEXT chain, PCCERT_CONTEXT leaf) {
  if ((faults & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN)) != 0) {
    return CertificateNotVerified(UntrustedRoot(chain));
  }
  if ((faults & CERT_TRUST_IS_NOT_TIME_VALID) != 0) return CertificateNotVerified(OutOfTime(leaf));
  if ((faults & CERT_TRUST_IS_NOT_SIGNATURE_VALID) != 0) {
    return CertificateNotVerified(CertificateFault::BadSignature);
  }
  if ((faults & CERT_TRUST_IS_NOT_VALID_FOR_USAGE) != 0) {
    return CertificateNotVerified(CertificateFault::NotForServers);
  }
  return CertificateNotVerified("chain status " + Hex(faults));
}

class SchannelSession final : public TlsSession {
 public:
  explicit SchannelSession(const TlsPeer& peer) {
    if (!peer.caFile.empty()) caStore_ = TrustCaFile(peer.caFile);
    const std::optional<std::wstring> host = rtl::WideFromCp932(peer.host);
    if (!host) throw EHttpError("Cannot start TLS for host " + peer.host);
    host_ = *host;
    address_ = AddressBytes(peer.host);
    AcquireCredentials();
  }

  ~SchannelSession() override {
    if (haveContext_) DeleteSecurityContext(&context_);
    FreeCredentialsHandle(&credentials_);
  }
  SchannelSession(const SchannelSession&) = delete;
  SchannelSession& operator=(const SchannelSession&) = delete;

  void Feed(std::string_view received) override { input_.append(received); }

  std::string TakeOutput() override { return std::exchange(output_, {}); }

  bool Handshake() override {
    if (!Step()) return false;
    RefuseOldProtocols();
    Verify();
    if (QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_) != SEC_E_OK) {
      throw EHttpError("The TLS handshake failed: no record sizes");
    }
    return true;
  }

  void Write(std::string_view plain) override {
    while (!plain.empty()) {
      const std::size_t size = std::min<std::size_t>(plain.size(), sizes_.cbMaximumMessage);
      std::string record(sizes_.cbHeader + size + sizes_.cbTrailer, '\0');
      std::memcpy(record.data() + sizes_.cbHeader, plain.data(), size);
      SecBuffer buffers[4] = {
          {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
          {static_cast<ULONG>(size), SECBUFFER_DATA, record.data() + sizes_.cbHeader},
          {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + sizes_.cbHeader + size},
          {0, SECBUFFER_EMPTY, nullptr}};
      SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
      const SECURITY_STATUS status = EncryptMessage(&context_, 0, &description, 0);
      if (status != SEC_E_OK) throw EHttpError("Cannot send over TLS: " + DescribeStatus(status));
      // The trailer may come out shorter than its room.
      output_.append(record.data(),
                     buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
      plain.remove_prefix(size);
    }
  }

  ReadState Read(char* buffer, std::size_t size, std::size_t& count) override {
    count = 0;
    for (;;) {
      if (!plain_.empty()) {
        count = std::min(size, plain_.size());
        std::memcpy(buffer, plain_.data(), count);
        plain_.erase(0, count);
        return ReadState::Data;
      }
      if (closed_) return ReadState::Closed;
      if (renegotiating_) {
        // After the handshake, the server's own handshake messages (TLS 1.3's tickets).
        if (!Step()) return ReadState::NeedInput;
        renegotiating_ = false;
        continue;
      }
      if (input_.empty() || !Decrypt()) return ReadState::NeedInput;
    }
  }

 private:
  void AcquireCredentials() {
    // TLS 1.2 and 1.3 where the system takes the newer form of credentials; 1.2 alone where
    // it knows only the older, which cannot ask for 1.3.
    const DWORD flags =
        SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;
    TLS_PARAMETERS parameters{};
    parameters.grbitDisabledProtocols =
        static_cast<DWORD>(~(SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT));
    SCH_CREDENTIALS newer{};
    newer.dwVersion = SCH_CREDENTIALS_VERSION;
    newer.dwFlags = flags;
    newer.cTlsParameters = 1;
    newer.pTlsParameters = &parameters;
    if (Acquire(&newer) == SEC_E_OK) return;
    SCHANNEL_CRED older{};
    older.dwVersion = SCHANNEL_CRED_VERSION;
    older.dwFlags = flags;
    older.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
    const SECURITY_STATUS status = Acquire(&older);
    if (status != SEC_E_OK) throw EHttpError("Cannot start TLS: " + DescribeStatus(status));
  }

  SECURITY_STATUS Acquire(void* authentication) {
    wchar_t package[] = UNISP_NAME_W;
    return AcquireCredentialsHandleW(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr,
                                     authentication, nullptr, nullptr, &credentials_, nullptr);
  }

  // Runs the handshake over the bytes received so far: true once it is complete, false when
  // it needs more from the server.
  bool Step() {
    for (;;) {
      const bool first = !haveContext_;
      SecBuffer in[2] = {{static_cast<ULONG>(input_.size()), SECBUFFER_TOKEN, input_.data()},
                         {0, SECBUFFER_EMPTY, nullptr}};
      SecBufferDesc inDescription{SECBUFFER_VERSION, 2, in};
      SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
      SecBufferDesc outDescription{SECBUFFER_VERSION, 1, out};
      ULONG attributes = 0;
      const SECURITY_STATUS status = InitializeSecurityContextW(
          &credentials_, first ? nullptr : &context_, host_.data(), kContextFlags, 0, 0,
          first ? nullptr : &inDescription, 0, &context_, &outDescription, &attributes, nullptr);
      if (first && !FAILED(status)) haveContext_ = true;
      if (out[0].pvBuffer != nullptr) {
        output_.append(static_cast<const char*>(out[0].pvBuffer), out[0].cbBuffer);
        FreeContextBuffer(out[0].pvBuffer);
      }
      if (status == SEC_E_INCOMPLETE_MESSAGE) return false;
      if (FAILED(status)) throw EHttpError("The TLS handshake failed: " + DescribeStatus(status));
      // What the call did not take is the start of the next message.
      if (!first) {
        if (in[1].BufferType == SECBUFFER_EXTRA) {
          input_.erase(0, input_.size() - in[1].cbBuffer);
        } else {
          input_.clear();
        }
      }
      if (status == SEC_E_OK) return true;
      // A server that asks for a client certificate gets none.
      if (status == SEC_I_INCOMPLETE_CREDENTIALS) continue;
      if (status != SEC_I_CONTINUE_NEEDED) {
        throw EHttpError("The TLS handshake failed: " + DescribeStatus(status));
      }
      if (input_.empty()) return false;
    }
  }

  // Decrypts the records received so far into plain_: false when a record is incomplete.
  bool Decrypt() {
    SecBuffer buffers[4] = {{static_cast<ULONG>(input_.size()), SECBUFFER_DATA, input_.data()},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
    const SECURITY_STATUS status = DecryptMessage(&context_, &description, 0, nullptr);
    if (status == SEC_E_INCOMPLETE_MESSAGE) return false;
    if (status == SEC_I_CONTEXT_EXPIRED) {
      closed_ = true;
      return true;
    }
    if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) {
      throw EHttpError("Cannot receive over TLS: " + DescribeStatus(status));
    }
    // The buffers point into input_, which is replaced last.
    std::string rest;
    for (const SecBuffer& buffer : buffers) {
      const char* bytes = static_cast<const char*>(buffer.pvBuffer);
      if (buffer.BufferType == SECBUFFER_DATA) plain_.append(bytes, buffer.cbBuffer);
      if (buffer.BufferType == SECBUFFER_EXTRA) rest.assign(bytes, buffer.cbBuffer);
    }
    // Some Schannels (Wine's) give the server's close_notify as a record without data rather
    // than as the context's end; no server sends an empty record otherwise.
    if (status == SEC_E_OK && plain_.empty()) closed_ = true;
    input_ = std::move(rest);
    if (status == SEC_I_RENEGOTIATE) renegotiating_ = true;
    return true;
  }

  // The credentials ask for TLS 1.2 at least, but not every system's Schannel holds to
  // that; what was agreed is checked as well.
  void RefuseOldProtocols() {
    SecPkgContext_ConnectionInfo connection{};
    if (QueryContextAttributesW(&context_, SECPKG_ATTR_CONNECTION_INFO, &connection) != SEC_E_OK) {
      throw EHttpError("The TLS handshake failed: no protocol agreed");
    }
    constexpr DWORD kOld =
        SP_PROT_SSL2_CLIENT | SP_PROT_SSL3_CLIENT | SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_1_CLIENT;
    if ((connection.dwProtocol & kOld) != 0) {
      throw EHttpError("The TLS handshake failed: " + DescribeStatus(SEC_E_ALGORITHM_MISMATCH));
    }
  }

  // The server's chain against the system's roots and the CA file's, and its name against
  // the host. The chain engine looks nothing up on the network: that could outlast the
  // request's deadline and no stop would end it.
  void Verify() {
    PCCERT_CONTEXT received = nullptr;
    if (QueryContextAttributesW(&context_, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &received) !=
            SEC_E_OK ||
        received == nullptr) {
      throw CertificateNotVerified("the server sent none");
    }
    const std::unique_ptr<const CERT_CONTEXT, FreeCertificate> leaf(received);

    // The certificates the server sent, and the CA file's, to build the chain from.
    Store others(CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
    if (!others) throw EHttpError("The TLS handshake failed: no certificate store");
    CertAddStoreToCollection(others.get(), leaf->hCertStore, 0, 0);
    if (caStore_) CertAddStoreToCollection(others.get(), caStore_.get(), 0, 0);

    char serverAuthentication[] = szOID_PKIX_KP_SERVER_AUTH;
    LPSTR usages[] = {serverAuthentication};
    CERT_CHAIN_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    parameters.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    parameters.RequestedUsage.Usage.cUsageIdentifier = 1;
    parameters.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    PCCERT_CHAIN_CONTEXT built = nullptr;
    if (!CertGetCertificateChain(nullptr, leaf.get(), nullptr, others.get(), &parameters,
                                 CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL, nullptr, &built)) {
      throw CertificateNotVerified("no chain (" + Hex(GetLastError()) + ")");
    }
    const std::unique_ptr<const CERT_CHAIN_CONTEXT, FreeChain> chain(built);
    // The chain's own faults first: not every system's SSL policy reports a chain that
    // reaches no root.
    const bool anchored = EndsAtTheCaFile(chain.get());
    DWORD faults = chain->TrustStatus.dwErrorStatus;
    if (anchored) faults &= ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT);
    if (faults != CERT_TRUST_NO_ERROR) {
      throw ChainFault(faults, chain.get(), leaf.get());
    }

    // An IP literal is looked for among the certificate's addresses here: not every
    // system's SSL policy matches addresses, and a name check would compare it as a name.
    if (!address_.empty() && !NamesAddress(leaf.get(), address_)) {
      throw CertificateNotVerified(CertificateFault::WrongHost);
    }
    // A name in the subject's CN alone does not count: only subjectAltName names a server.
    if (address_.empty() && !HasDnsNames(leaf.get())) {
      throw CertificateNotVerified(CertificateFault::WrongHost);
    }
    HTTPSPolicyCallbackData ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.fdwChecks = (anchored ? SECURITY_FLAG_IGNORE_UNKNOWN_CA : 0) |
                    (address_.empty() ? 0 : SECURITY_FLAG_IGNORE_CERT_CN_INVALID);
    ssl.pwszServerName = host_.data();
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS result{};
    result.cbSize = sizeof result;
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &result)) {
      throw CertificateNotVerified("no policy check");
    }
    if (result.dwError != 0) {
      throw PolicyFault(result.dwError, chain.get(), leaf.get());
    }
  }

  // Whether the chain's only fault is a root that the system does not trust but the CA file
  // holds.
  bool EndsAtTheCaFile(PCCERT_CHAIN_CONTEXT chain) const {
    if (!caStore_ || chain->cChain == 0) return false;
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    if (simple->cElement == 0) return false;
    const DWORD faults = simple->TrustStatus.dwErrorStatus;
    if ((faults & CERT_TRUST_IS_UNTRUSTED_ROOT) == 0) return false;
    const PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
    const PCCERT_CONTEXT found = CertFindCertificateInStore(caStore_.get(), X509_ASN_ENCODING, 0,
                                                            CERT_FIND_EXISTING, root, nullptr);
    if (found == nullptr) return false;
    CertFreeCertificateContext(found);
    return true;
  }

  std::wstring host_;
  std::string address_;  // the host's bytes when it is an IP literal
  Store caStore_;
  CredHandle credentials_{};
  CtxtHandle context_{};
  bool haveContext_ = false;
  SecPkgContext_StreamSizes sizes_{};
  std::string input_;   // received, not yet taken by Schannel
  std::string output_;  // records to send
  std::string plain_;   // decrypted, not yet read
  bool renegotiating_ = false;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<TlsSession> TlsSession::Start(const TlsPeer& peer) {
  return std::make_unique<SchannelSession>(peer);
}

}  // namespace tolvane::http
