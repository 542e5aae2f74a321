#pragma once

#include <chrono>
#include <cstddef>

namespace qm::auth {

// How often each sign-in action may be tried, per e-mail address and per
// client address. `--rate-limit-factor` multiplies every count. Sign-in
// failures are counted per address and client together.
struct Limit {
  std::size_t count;
  std::chrono::seconds window;
};

inline constexpr Limit kSignInFailuresPerAddressAndClient{5, std::chrono::minutes(5)};
inline constexpr Limit kSignInPerClient{30, std::chrono::minutes(1)};
inline constexpr Limit kRegisterPerClient{10, std::chrono::minutes(10)};
inline constexpr Limit kForgotPerAddress{3, std::chrono::minutes(15)};
inline constexpr Limit kForgotPerClient{10, std::chrono::minutes(15)};
inline constexpr Limit kResetPerClient{10, std::chrono::minutes(15)};
inline constexpr Limit kVerifyMailPerMinute{1, std::chrono::seconds(60)};
inline constexpr Limit kVerifyMailPerHour{6, std::chrono::hours(1)};

// Account changes confirmed with the password, per account.
inline constexpr Limit kEmailChangePerAccount{5, std::chrono::hours(1)};
inline constexpr Limit kPasswordCheckFailuresPerAccount{10, std::chrono::minutes(15)};

inline constexpr auto kResetLinkLife = std::chrono::minutes(60);
inline constexpr auto kConfirmLinkLife = std::chrono::minutes(24 * 60);

}  // namespace qm::auth
