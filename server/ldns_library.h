// ldns, the DNS library, loaded when a set first publishes rather than at the program's start,
// so that every other request of the CGI program neither maps nor relocates it (nor the libssl
// and libcrypto it brings): the table of the functions the DNS update calls.
#pragma once

#include <ldns/ldns.h>

#include <stdexcept>

namespace tolvane::server {

// Every function of ldns that the DNS update calls.
#define TOLVANE_LDNS_FUNCTIONS(X)     \
  X(ldns_dname_new_frm_str)           \
  X(ldns_get_errorstr_by_id)          \
  X(ldns_lookup_by_id)                \
  X(ldns_pkt_free)                    \
  X(ldns_pkt_get_rcode)               \
  X(ldns_pkt_set_random_id)           \
  X(ldns_pkt_tc)                      \
  X(ldns_rdf_deep_free)               \
  X(ldns_rdf_new_frm_str)             \
  X(ldns_resolver_deep_free)          \
  X(ldns_resolver_new)                \
  X(ldns_resolver_push_nameserver)    \
  X(ldns_resolver_set_fallback)       \
  X(ldns_resolver_set_port)           \
  X(ldns_resolver_set_random)         \
  X(ldns_resolver_set_retrans)        \
  X(ldns_resolver_set_retry)          \
  X(ldns_resolver_set_timeout)        \
  X(ldns_resolver_set_tsig_algorithm) \
  X(ldns_resolver_set_tsig_keydata)   \
  X(ldns_resolver_set_tsig_keyname)   \
  X(ldns_resolver_set_usevc)          \
  X(ldns_rr_list_deep_free)           \
  X(ldns_rr_list_new)                 \
  X(ldns_rr_list_push_rr)             \
  X(ldns_rr_new)                      \
  X(ldns_rr_push_rdf)                 \
  X(ldns_rr_set_class)                \
  X(ldns_rr_set_owner)                \
  X(ldns_rr_set_ttl)                  \
  X(ldns_rr_set_type)                 \
  X(ldns_send)                        \
  X(ldns_update_pkt_new)              \
  X(ldns_update_pkt_tsig_add)

// The loaded library: each member is the function of its name, typed as ldns's header declares
// it, so that a call through the table is checked as a direct call would be.
struct LdnsLibrary {
#define TOLVANE_LDNS_MEMBER(name) decltype(&::name) name = nullptr;
  TOLVANE_LDNS_FUNCTIONS(TOLVANE_LDNS_MEMBER)
#undef TOLVANE_LDNS_MEMBER
  // The names of the response codes, data rather than a function.
  ldns_lookup_table* ldns_rcodes = nullptr;
};

// The library file looked for: a soname, found on the system's library path alone.
inline constexpr const char* kLdnsLibraryName = "libldns.so.3";

// The library cannot be loaded or lacks a function: what() names it and the package to install.
class LdnsMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads the library of that name and finds every name of the table; throws LdnsMissing.
LdnsLibrary LoadLdnsLibrary(const char* soname);

// The process's library, loaded at the first call and kept until the process ends. A call
// that throws leaves nothing loaded, so that a later call tries again.
const LdnsLibrary& Ldns();

}  // namespace tolvane::server
