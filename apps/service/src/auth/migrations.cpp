#include "auth/install.hpp"

namespace qm::auth {

std::vector<db::Migration> migrations() {
  return {
      {9,
       "sign-in attempts counted in the database",
       {
           // One row per counted attempt; the key is a hash of what is counted
           // (an e-mail or client address), so no address is kept here.
           R"(CREATE TABLE rate_limit_hits (
                id TEXT PRIMARY KEY,
                key_hash TEXT NOT NULL,
                at TEXT NOT NULL
              ))",
           "CREATE INDEX rate_limit_hits_key ON rate_limit_hits(key_hash, at)",
           "CREATE INDEX rate_limit_hits_age ON rate_limit_hits(at)",
       }},
      {19,
       "the service's own keys, one for every process on the database",
       {
           // Made once by whichever process needs a key first; never changed.
           R"(CREATE TABLE service_keys (
                name TEXT PRIMARY KEY,
                secret TEXT NOT NULL,
                created_at TEXT NOT NULL
              ))",
       }},
  };
}

}  // namespace qm::auth
