/*
 * Runs a program inside a screen record that lasts for one call, and turns a thrown ProgramEnd
 * into a return value.
 */
#include "screen/run_program.h"

#include "screen/run_record.h"
#include "screen/text_screen.h"

std::optional<ProgramEnd> runPiece(const std::function<void()>& piece) {
  try {
    piece();
  } catch (const ProgramEnd& end) {
    return end;
  }
  return std::nullopt;
}

ProgramEnd runProgram(Platform& platform, const Program& program) {
  const RunRecord<TextScreen> screen(platform);
  // An ended program skips updateDisplay; endProgram has already done that.
  if (std::optional<ProgramEnd> ended = runPiece(program)) return *ended;
  updateDisplay();
  return ProgramEnd{};
}
