/*
 * Supplies one shared, stateless Platform whose calls do nothing or report nothing, so that it can
 * serve any number of screens.
 */
#include "screen/platform.h"

#include <stdexcept>

namespace {

class UnboundPlatform final : public Platform {
 public:
  void present(const ScreenUpdate&) override {}
  std::optional<Key> takeKey() override { return std::nullopt; }
  // Returning here would leave a loop that waits for a key spinning, since takeKey never yields
  // one.
  void sleepUntilKey() override { throw std::logic_error("a key was awaited on a text screen bound to no platform"); }
  bool breakNoted() const override { return false; }
  void discardKeys() override {}
  void bell() override {}
  Clock::time_point now() override { return Clock::time_point{}; }
  void sleepUntil(Clock::time_point) override {}
  FileRead readFile(const std::string&, std::span<std::uint8_t>) override { return {FileFailure::kNotFound, 0}; }
};

}  // namespace

Platform& unboundPlatform() {
  static UnboundPlatform platform;
  return platform;
}
