#include "auth/rate_limiter.hpp"

namespace qm::auth {

std::optional<long> RateLimiter::full_for(std::deque<Clock::time_point>& hits,
                                          Clock::time_point now, std::size_t limit,
                                          std::chrono::seconds window) {
  while (!hits.empty() && hits.front() <= now - window) hits.pop_front();
  if (hits.size() < limit) return std::nullopt;
  const auto wait = hits.front() + window - now;
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
  return seconds < 1 ? 1 : static_cast<long>(seconds);
}

void RateLimiter::sweep(Clock::time_point now) {
  // Forget keys idle for an hour, at most once a minute, so memory stays bounded.
  if (now - last_sweep_ < std::chrono::minutes(1)) return;
  last_sweep_ = now;
  std::erase_if(hits_, [&](const auto& entry) {
    return entry.second.empty() || entry.second.back() < now - std::chrono::hours(1);
  });
}

std::optional<long> RateLimiter::hit(const std::string& key, std::size_t limit,
                                     std::chrono::seconds window) {
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  sweep(now);
  auto& hits = hits_[key];
  if (auto wait = full_for(hits, now, limit, window)) return wait;
  hits.push_back(now);
  return std::nullopt;
}

std::optional<long> RateLimiter::check(const std::string& key, std::size_t limit,
                                       std::chrono::seconds window) {
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  auto it = hits_.find(key);
  if (it == hits_.end()) return std::nullopt;
  return full_for(it->second, now, limit, window);
}

void RateLimiter::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  hits_.erase(key);
}

}  // namespace qm::auth
