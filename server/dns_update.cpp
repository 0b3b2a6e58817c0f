// The update through ldns, loaded at the first: the message, its TSIG and the exchange are the
// library's; here are only which records change and the bound on the whole.
#include "server/dns_update.h"

#include <memory>

#include "server/ldns_library.h"

namespace tolvane::server {
namespace {

using Clock = std::chrono::steady_clock;

struct ResolverFree {
  void operator()(ldns_resolver* resolver) const { Ldns().ldns_resolver_deep_free(resolver); }
};
struct PacketFree {
  void operator()(ldns_pkt* packet) const { Ldns().ldns_pkt_free(packet); }
};
struct ListFree {
  void operator()(ldns_rr_list* list) const { Ldns().ldns_rr_list_deep_free(list); }
};
using Resolver = std::unique_ptr<ldns_resolver, ResolverFree>;
using Packet = std::unique_ptr<ldns_pkt, PacketFree>;
using RecordList = std::unique_ptr<ldns_rr_list, ListFree>;

ldns_rr_type TypeOf(Family family) {
  return family == Family::IPv6 ? LDNS_RR_TYPE_AAAA : LDNS_RR_TYPE_A;
}
const char* TypeName(Family family) { return family == Family::IPv6 ? "AAAA" : "A"; }

UpdateOutcome Failed(std::string reason, std::string detail) {
  return {.applied = false, .reason = std::move(reason), .detail = std::move(detail)};
}

std::string Where(const DnsPublishing& dns) {
  return dns.primary.text + " port " + std::to_string(dns.port);
}

// "NAME 0 ANY TYPE": deletes the name's whole record set of that type.
ldns_rr* DeletionOf(const std::string& name, Family family) {
  ldns_rr* record = Ldns().ldns_rr_new();
  Ldns().ldns_rr_set_owner(record, Ldns().ldns_dname_new_frm_str(name.c_str()));
  Ldns().ldns_rr_set_ttl(record, 0);
  Ldns().ldns_rr_set_class(record, LDNS_RR_CLASS_ANY);
  Ldns().ldns_rr_set_type(record, TypeOf(family));
  return record;
}

// "NAME TTL IN TYPE ADDRESS": adds the address.
ldns_rr* AdditionOf(const std::string& name, const Address& address, std::uint32_t ttl) {
  ldns_rr* record = Ldns().ldns_rr_new();
  Ldns().ldns_rr_set_owner(record, Ldns().ldns_dname_new_frm_str(name.c_str()));
  Ldns().ldns_rr_set_ttl(record, ttl);
  Ldns().ldns_rr_set_class(record, LDNS_RR_CLASS_IN);
  Ldns().ldns_rr_set_type(record, TypeOf(address.family));
  Ldns().ldns_rr_push_rdf(record,
                          Ldns().ldns_rdf_new_frm_str(
                              address.family == Family::IPv6 ? LDNS_RDF_TYPE_AAAA : LDNS_RDF_TYPE_A,
                              address.text.c_str()));
  return record;
}

Resolver ResolverFor(const DnsPublishing& dns) {
  Resolver resolver(Ldns().ldns_resolver_new());
  if (!resolver) return resolver;
  ldns_rdf* server = Ldns().ldns_rdf_new_frm_str(
      dns.primary.family == Family::IPv6 ? LDNS_RDF_TYPE_AAAA : LDNS_RDF_TYPE_A,
      dns.primary.text.c_str());
  if (server == nullptr ||
      Ldns().ldns_resolver_push_nameserver(resolver.get(), server) != LDNS_STATUS_OK) {
    Ldns().ldns_rdf_deep_free(server);
    return nullptr;
  }
  Ldns().ldns_rdf_deep_free(server);  // the resolver keeps a copy
  Ldns().ldns_resolver_set_port(resolver.get(), dns.port);
  // One try of one server; a truncated answer is retried over TCP here, within the bound.
  Ldns().ldns_resolver_set_retry(resolver.get(), 1);
  Ldns().ldns_resolver_set_retrans(resolver.get(), 0);
  Ldns().ldns_resolver_set_fallback(resolver.get(), false);
  Ldns().ldns_resolver_set_random(resolver.get(), false);
  Ldns().ldns_resolver_set_tsig_keyname(resolver.get(), dns.key.name.c_str());
  Ldns().ldns_resolver_set_tsig_algorithm(resolver.get(), dns.key.algorithm.c_str());
  Ldns().ldns_resolver_set_tsig_keydata(resolver.get(), dns.key.secret.c_str());
  return resolver;
}

// Sends the update once over UDP and, when the answer is truncated, once over TCP, in the
// time left of the bound.
UpdateOutcome Send(const DnsPublishing& dns, const RecordList& changes, const std::string& what,
                   PublishDeadline deadline) {
  const Resolver resolver = ResolverFor(dns);
  if (!resolver) return Failed("the service failed", "cannot make a DNS resolver");
  const Packet update(Ldns().ldns_update_pkt_new(Ldns().ldns_dname_new_frm_str(dns.zone.c_str()),
                                                 LDNS_RR_CLASS_IN, nullptr, changes.get(),
                                                 nullptr));
  if (!update) return Failed("the service failed", "cannot make the update of " + what);
  Ldns().ldns_pkt_set_random_id(update.get());
  if (const ldns_status signing = Ldns().ldns_update_pkt_tsig_add(update.get(), resolver.get());
      signing != LDNS_STATUS_OK) {
    return Failed("the key cannot sign", std::string("signing the update of " + what + ": ") +
                                             Ldns().ldns_get_errorstr_by_id(signing));
  }
  for (const bool overTcp : {false, true}) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    Ldns().ldns_resolver_set_usevc(resolver.get(), overTcp);
    Ldns().ldns_resolver_set_timeout(resolver.get(),
                                     {.tv_sec = static_cast<time_t>(left.count() / 1000000),
                                      .tv_usec = static_cast<suseconds_t>(left.count() % 1000000)});
    ldns_pkt* raw = nullptr;
    // ldns_send, not the resolver's send: a refusal is kept even when its signature does not
    // verify, so that the reply can name it (a wrong key makes the server answer unsigned).
    const ldns_status status = Ldns().ldns_send(&raw, resolver.get(), update.get());
    const Packet answer(raw);
    const std::string via = " (" + what + " to " + Where(dns) + (overTcp ? " over TCP)" : ")");
    if (!answer) {
      return Failed("no answer",
                    std::string("no answer: ") + Ldns().ldns_get_errorstr_by_id(status) + via);
    }
    if (Ldns().ldns_pkt_tc(answer.get()) && !overTcp) continue;
    const ldns_pkt_rcode rcode = Ldns().ldns_pkt_get_rcode(answer.get());
    if (rcode != LDNS_RCODE_NOERROR) {
      const ldns_lookup_table* name = Ldns().ldns_lookup_by_id(Ldns().ldns_rcodes, rcode);
      const std::string code = name ? name->name : "RCODE " + std::to_string(rcode);
      return Failed(code, "the server answered " + code + via);
    }
    // A NOERROR is believed only under the key: anyone on the path could send one.
    if (status != LDNS_STATUS_OK) {
      return Failed("the answer is not signed with the key",
                    std::string("the answer does not verify: ") +
                        Ldns().ldns_get_errorstr_by_id(status) + via);
    }
    return {.applied = true, .reason = {}, .detail = {}};
  }
  // The wait for another publish, or a truncated answer, used up the bound.
  return Failed("no answer", "the " + std::to_string(kPublishBound.count()) +
                                 " ms of a publish ran out before an answer (" + what + " to " +
                                 Where(dns) + ")");
}

// Loads ldns at the first update of the process; false, with why in the outcome, when it cannot.
bool LdnsLoaded(UpdateOutcome& outcome) {
  try {
    Ldns();
    return true;
  } catch (const LdnsMissing& missing) {
    outcome = Failed("the service cannot publish", missing.what());
    return false;
  }
}

}  // namespace

UpdateOutcome ReplaceAddress(const DnsPublishing& dns, const std::string& name,
                             const Address& address, PublishDeadline deadline) {
  if (UpdateOutcome missing; !LdnsLoaded(missing)) return missing;
  const RecordList changes(Ldns().ldns_rr_list_new());
  Ldns().ldns_rr_list_push_rr(changes.get(), DeletionOf(name, address.family));
  Ldns().ldns_rr_list_push_rr(changes.get(), AdditionOf(name, address, dns.ttl));
  return Send(dns, changes, name + " " + TypeName(address.family) + " " + address.text, deadline);
}

UpdateOutcome RemoveAddresses(const DnsPublishing& dns, const std::string& name,
                              const std::vector<Family>& families, PublishDeadline deadline) {
  if (UpdateOutcome missing; !LdnsLoaded(missing)) return missing;
  const RecordList changes(Ldns().ldns_rr_list_new());
  std::string types;
  for (const Family family : families) {
    Ldns().ldns_rr_list_push_rr(changes.get(), DeletionOf(name, family));
    types += std::string(types.empty() ? "" : " and ") + TypeName(family);
  }
  return Send(dns, changes, "removal of " + name + " " + types, deadline);
}

}  // namespace tolvane::server
