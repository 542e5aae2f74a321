#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::shell::assets {

// The hosts the policy names by role; each is an origin such as
// "https://api.example.org" (empty means the role is left out).
struct PolicyHosts {
  std::string service;  // the remote service the app fetches from
  std::string web_app;  // the web app's public host (pictures and sounds)
};

// The content security policy of every HTML document: the pages may reach
// their own origin and the service, load pictures from the service and the web
// app host, and run only their own scripts, each named by its hash.
std::string build_content_policy(const std::vector<std::string_view>& script_hashes,
                                 const PolicyHosts& hosts);

// The origin (scheme://host[:port]) of an address, or empty when it has none.
std::string origin_of(std::string_view address);

// Writes the policy into an HTML document as a <meta http-equiv> element placed
// before anything that could run or load: right after <meta charset> when the
// document has one at the top of <head>, else right after <head>, else first.
std::string with_policy_meta(std::string_view html, std::string_view policy);

}  // namespace qm::shell::assets
