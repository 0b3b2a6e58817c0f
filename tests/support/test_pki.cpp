/*
 * Makes throwaway keys and certificates with OpenSSL. The constructor creates the authority,
 * writes its certificate and keeps its key in memory; each call of Make then creates a new key,
 * fills in a certificate, signs it with the authority's key or its own, and writes both as PEM.
 * Signing follows the last change to a certificate, because the signature covers everything set
 * before it. Require turns a failed step into an exception, and the unique_ptrs free keys and
 * certificates on the way out.
 */
#include "tests/support/test_pki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace tolvane::test {
namespace {

struct FreeKey {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeCertificate {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, FreeKey>;
using Certificate = std::unique_ptr<X509, FreeCertificate>;

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  Require(key != nullptr, "key");
  return key;
}

// The context lets a value refer to the certificates: "hash" is worked out from the public key of
// the certificate, so the key has to be set before this is called.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  Require(extension != nullptr, "extension");
  // X509_add_ext stores a copy, so the extension made here is still ours to free. The -1 appends
  // it.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

bool IsIpAddress(const std::string& text) {
  ASN1_OCTET_STRING* address = a2i_IPADDRESS(text.c_str());
  if (address == nullptr) return false;
  ASN1_OCTET_STRING_free(address);
  return true;
}

Certificate NewCertificate(const std::string& commonName, EVP_PKEY* key, long fromDays, long toDays,
                           long serial) {
  Certificate certificate(X509_new());
  Require(certificate != nullptr, "certificate");
  // Versions count from zero: 2 means X.509 version 3, the first that allows extensions.
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
  // The offset is in seconds from now, so -1 day is -86400 and lies in the past. A negative toDays
  // makes a certificate that has already expired.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), fromDays * 24 * 3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), toDays * 24 * 3600);
  X509_set_pubkey(certificate.get(), key);
  // The name still belongs to the certificate, so it is changed in place and not freed.
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  return certificate;
}

void WritePem(const std::string& path, const std::function<bool(FILE*)>& write) {
  FILE* file = std::fopen(path.c_str(), "w");
  Require(file != nullptr, "cannot write a file");
  const bool written = write(file);
  // Closed before the check, so that a throw does not leave the file open.
  std::fclose(file);
  Require(written, "PEM");
}

}  // namespace

struct TestPki::Authority {
  Key key;
  Certificate certificate;
};

TestPki::TestPki(std::string dir)
    : dir_(std::move(dir)), caFile_(dir_ + "/ca.pem"), authority_(new Authority) {
  authority_->key = NewKey();
  authority_->certificate = NewCertificate("Test CA", authority_->key.get(), -1, 30, 1);
  X509* ca = authority_->certificate.get();
  // A root names itself as its issuer.
  X509_set_issuer_name(ca, X509_get_subject_name(ca));
  AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(ca, ca, NID_subject_key_identifier, "hash");
  Require(X509_sign(ca, authority_->key.get(), EVP_sha256()) > 0, "sign");
  WritePem(caFile_, [ca](FILE* file) { return PEM_write_X509(file, ca) == 1; });
}

TestPki::~TestPki() { delete authority_; }

TestPki::Files TestPki::Make(const std::string& name, const Leaf& leaf) const {
  // Shared by every TestPki of the process: leaves get 101, 102 and so on, apart from the
  // authority's 1.
  static long serial = 100;
  Key key = NewKey();
  Certificate certificate =
      NewCertificate(leaf.subject, key.get(), leaf.validFromDays, leaf.validToDays, ++serial);
  X509* issuer = leaf.selfSigned ? certificate.get() : authority_->certificate.get();
  X509_set_issuer_name(certificate.get(), X509_get_subject_name(issuer));
  const std::string altName = (IsIpAddress(leaf.subject) ? "IP:" : "DNS:") + leaf.subject;
  if (leaf.altName) AddExtension(certificate.get(), issuer, NID_subject_alt_name, altName);
  AddExtension(certificate.get(), issuer, NID_basic_constraints, "CA:FALSE");
  AddExtension(certificate.get(), issuer, NID_ext_key_usage, leaf.usage);
  // Chosen apart from the issuer's name. With signedByItsOwnKey the certificate names the
  // authority but carries a signature that the authority's key does not verify.
  EVP_PKEY* signer = leaf.selfSigned || leaf.signedByItsOwnKey ? key.get() : authority_->key.get();
  Require(X509_sign(certificate.get(), signer, EVP_sha256()) > 0, "sign");

  const Files files{dir_ + "/" + name + ".pem", dir_ + "/" + name + ".key"};
  X509* ca = leaf.selfSigned ? nullptr : authority_->certificate.get();
  X509* written = certificate.get();
  // The leaf goes first because OpenSSL's chain loader takes the first certificate as the server's
  // own and the rest as its chain.
  WritePem(files.certificate, [written, ca](FILE* file) {
    return PEM_write_X509(file, written) == 1 && (ca == nullptr || PEM_write_X509(file, ca) == 1);
  });
  EVP_PKEY* writtenKey = key.get();
  WritePem(files.key, [writtenKey](FILE* file) {
    // No cipher is given, so the key is written unencrypted and loads without a passphrase.
    return PEM_write_PrivateKey(file, writtenKey, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  });
  return files;
}

}  // namespace tolvane::test
