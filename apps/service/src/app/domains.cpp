/*
 * Lists the service's domains and collects their schema steps. domains() builds its list once, and
 * ServiceApp walks it in order to call each install hook, so earlier entries add their routes
 * first. migrations() gathers every domain's steps and sorts them by number, so domain order does
 * not decide schema order.
 */
#include "app/domains.hpp"

#include <algorithm>

#include "accounts/install.hpp"
#include "activity/install.hpp"
#include "auth/install.hpp"
#include "base/mail/install.hpp"
#include "burn/install.hpp"
#include "desktop/install.hpp"
#include "exports/install.hpp"
#include "finance/install.hpp"
#include "gifts/install.hpp"
#include "habits/install.hpp"
#include "health/install.hpp"
#include "pocket/install.hpp"
#include "purge/install.hpp"
#include "study/install.hpp"
#include "study_log/install.hpp"
#include "sync/install.hpp"
#include "todo/install.hpp"
#include "wins/install.hpp"

namespace qm::app {

const std::vector<Domain>& domains() {
  // A null entry means the domain has nothing of that kind. Purge and mail only migrate, while
  // health, desktop and activity only install.
  static const std::vector<Domain> list = {
      {"health", nullptr, health::install},
      {"auth", auth::migrations, auth::install},
      {"accounts", accounts::migrations, accounts::install},
      {"exports", exports::migrations, exports::install},
      {"desktop", nullptr, desktop::install},
      {"sync", sync::migrations, sync::install},
      {"purge", purge::migrations, nullptr},
      {"todo", todo::migrations, todo::install},
      {"habits", habits::migrations, habits::install},
      {"gifts", gifts::migrations, gifts::install},
      {"study_log", study_log::migrations, study_log::install},
      {"study", study::migrations, study::install},
      {"pocket", pocket::migrations, pocket::install},
      {"wins", wins::migrations, wins::install},
      {"burn", burn::migrations, burn::install},
      {"finance", finance::migrations, finance::install},
      {"activity", nullptr, activity::install},
      {"mail", mail::migrations, nullptr},
  };
  return list;
}

std::vector<db::Migration> migrations() {
  std::vector<db::Migration> out;
  for (const auto& domain : domains()) {
    if (!domain.migrations) continue;
    for (auto& m : domain.migrations()) out.push_back(std::move(m));
  }
  std::sort(out.begin(), out.end(),
            [](const db::Migration& a, const db::Migration& b) { return a.number < b.number; });
  return out;
}

}  // namespace qm::app
