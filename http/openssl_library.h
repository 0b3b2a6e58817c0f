// OpenSSL's libraries, loaded at the first https request rather than at the program's start,
// so that plain http and the window's start never map or relocate them: the table of the
// functions the TLS session calls, found by name in the loaded library.
#pragma once

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <string>

namespace tolvane::http {

// Every function of libssl and libcrypto that the TLS session calls. Macros of OpenSSL's that
// stand for one of these (SSL_CTX_set_min_proto_version, say) are written out as their call.
#define TOLVANE_OPENSSL_FUNCTIONS(X)  \
  X(ASN1_OCTET_STRING_free)           \
  X(BIO_ctrl_pending)                 \
  X(BIO_free)                         \
  X(BIO_new)                          \
  X(BIO_read)                         \
  X(BIO_s_mem)                        \
  X(BIO_write)                        \
  X(ERR_clear_error)                  \
  X(ERR_get_error)                    \
  X(ERR_reason_error_string)          \
  X(OPENSSL_init_ssl)                 \
  X(SSL_CTX_ctrl)                     \
  X(SSL_CTX_free)                     \
  X(SSL_CTX_get_cert_store)           \
  X(SSL_CTX_load_verify_dir)          \
  X(SSL_CTX_new)                      \
  X(SSL_CTX_set_default_verify_paths) \
  X(SSL_CTX_set_verify)               \
  X(SSL_ctrl)                         \
  X(SSL_do_handshake)                 \
  X(SSL_free)                         \
  X(SSL_get0_param)                   \
  X(SSL_get_error)                    \
  X(SSL_get_verify_result)            \
  X(SSL_new)                          \
  X(SSL_read_ex)                      \
  X(SSL_set1_host)                    \
  X(SSL_set_bio)                      \
  X(SSL_set_connect_state)            \
  X(SSL_set_hostflags)                \
  X(SSL_write_ex)                     \
  X(TLS_client_method)                \
  X(X509_STORE_add_cert)              \
  X(X509_VERIFY_PARAM_set1_ip_asc)    \
  X(X509_free)                        \
  X(X509_get_default_cert_dir)        \
  X(X509_get_default_cert_dir_env)    \
  X(X509_get_default_cert_file_env)   \
  X(X509_verify_cert_error_string)    \
  X(a2i_IPADDRESS)                    \
  X(d2i_X509)

// The loaded library: each member is the function of its name, typed as OpenSSL's header
// declares it, so that a call through the table is checked as a direct call would be.
struct OpenSslLibrary {
#define TOLVANE_OPENSSL_MEMBER(name) decltype(&::name) name = nullptr;
  TOLVANE_OPENSSL_FUNCTIONS(TOLVANE_OPENSSL_MEMBER)
#undef TOLVANE_OPENSSL_MEMBER
};

// The library file looked for: a soname, found on the system's library path alone.
inline constexpr const char* kOpenSslLibraryName = "libssl.so.3";

// Loads the library of that name (which brings libcrypto with it), finds every function of
// the table and starts OpenSSL with the system's configuration, leaving its memory to the
// process's end. Throws EHttpError, naming the library and the package to install, when the
// library cannot be loaded or lacks a function, and when OpenSSL cannot start. The name is a
// soname, never a path.
OpenSslLibrary LoadOpenSslLibrary(const char* soname);

// The process's library, loaded at the first call and kept until the process ends. A call
// that throws keeps no table, so a later request tries again: the user may have installed
// the library meanwhile.
const OpenSslLibrary& OpenSsl();

}  // namespace tolvane::http
