/*
 * Turns the ProgramEnd exception into an exit code; an exception of another type passes through to
 * the caller, skipping the final display update.
 */
#include "screen/run_program.h"

#include "screen/program_end.h"
#include "screen/text_screen.h"

std::optional<int> runPiece(const std::function<void()>& piece) {
  try {
    piece();
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  return std::nullopt;
}

int runProgram(Platform& platform, Program program) {
  resetTextScreen(platform);
  const std::optional<int> ended = runPiece(program);
  if (ended) return *ended;
  updateDisplay();
  return 0;
}
