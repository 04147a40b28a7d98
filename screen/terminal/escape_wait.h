// The Esc wait, kept by the owner of the terminal for the key decoder: a lone Esc is the Esc key only
// once no byte has come for a while after it. Pure: it is told the time, so that the rule can be shown
// on a clock that moves only when a test moves it.
#pragma once

#include <chrono>
#include <optional>

class EscapeWait {
 public:
  using Clock = std::chrono::steady_clock;

  // How long an Esc waits for the rest of an escape sequence after the last byte came. Terminals send
  // a key's sequence in one write, so the wait only has to cover a slow line.
  static constexpr std::chrono::milliseconds kWait{50};

  // After bytes were read and fed to the decoder at `now`: while an escape is pending, each read that
  // brought bytes starts the wait anew; once none is pending, there is nothing to wait for.
  void afterRead(bool bytesCame, bool escapePending, Clock::time_point now) {
    if (!escapePending) {
      deadline_.reset();
    } else if (bytesCame) {
      deadline_ = now + kWait;
    }
  }

  // When the owner must look again at the latest, if a wait runs.
  std::optional<Clock::time_point> deadline() const { return deadline_; }

  // True once the wait has run out at `now`, and only once: the owner then tells the decoder.
  bool ranOut(Clock::time_point now) {
    if (!deadline_ || now < *deadline_) return false;
    deadline_.reset();
    return true;
  }

 private:
  std::optional<Clock::time_point> deadline_;
};
