// The viewer against its goals and against `less` on the same hint text: both run in an 80x25
// pseudo-terminal through one fixed session each, in alternating rounds (viewer, less, viewer, less,
// ...) so that whatever else the machine does falls on both alike.
//
//   session_bench [--rounds N] [--quiet-ms Q] [--idle-ms I] [--program PATH] [--pictures DIR] [--less PATH]
//                 [--strace PATH] [--dump-updates DIR]
//
// The program and its pictures default to the build folder this benchmark sits in (<build>/hintview,
// <build>/pictures). Where strace is found (on the PATH, or given), one more round of the viewer runs
// under it, untimed, and its system calls are counted per update (syscall_trace.h). Prints a table, then key=value lines, then each goal as pass or fail; the exit
// status is 1 when a goal fails and 2 when a session could not be run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/measured_session.h"
#include "bench/process_stats.h"
#include "bench/statistics.h"
#include "bench/syscall_trace.h"
#include "book/hint_book.h"
#include "book/shipped_book.h"
#include "viewer/banner_art.h"

namespace fs = std::filesystem;
using Duration = MeasuredSession::Duration;

namespace {

// The goals.
constexpr double kLongestRatio = 1.0;
constexpr double kStartupRatio = 0.7;       // against less's start-up
constexpr double kKeyLatencyRatio = 0.9;    // against less's page-down
// A key's least: its read, one look for more input, the write of the update, the blocking wait.
constexpr long kSyscallsPerKey = 4;
// Half of what the start-up took when it was first counted (about 100).
constexpr long kStartupSyscalls = 50;
constexpr long kPeakResidentLimitKb = 8 * 1024;
constexpr long kWritesPerUpdate = 1;

// The chapter the viewer's session opens: it has more than one problem, so that N and P both move.
constexpr const char* kChapter = "3";
// A word that `less` is asked to find, with several matches in the book.
constexpr const char* kSearchWord = "Wren";
constexpr const char* kLessFileName = "hints.txt";

struct Settings {
  int rounds = 7;
  Duration quiet{100};
  Duration idle{2000};
  std::string program;
  std::string pictures;
  std::string less;
  std::string strace;      // empty: the system calls are not counted
  std::string dumpFolder;  // where each of the viewer's updates of the first round is written, if given
};

// One session of one program.
struct Run {
  KeyUpdate startup;
  std::vector<KeyUpdate> keys;
  std::vector<IdleReading> idle;  // the viewer: title screen and menu prompt; less: its first page
  long peakResidentKb = -1;
};

// --- Finding things ---

fs::path ownFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path == nullptr ? "/usr/bin:/bin" : path;
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

Settings readSettings(int argc, char** argv) {
  Settings settings;
  settings.program = ownFolder().parent_path() / "hintview";
  settings.pictures = ownFolder().parent_path() / "pictures";
  settings.less = onPath("less");
  settings.strace = onPath("strace");
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--rounds") settings.rounds = std::max(1, std::atoi(value.c_str()));
    else if (name == "--quiet-ms") settings.quiet = Duration(std::atoi(value.c_str()));
    else if (name == "--idle-ms") settings.idle = Duration(std::atoi(value.c_str()));
    else if (name == "--program") settings.program = value;
    else if (name == "--pictures") settings.pictures = value;
    else if (name == "--less") settings.less = value;
    else if (name == "--strace") settings.strace = value;
    else if (name == "--dump-updates") settings.dumpFolder = value;
    else throw std::runtime_error("unknown option " + name);
  }
  if (argc % 2 == 0) throw std::runtime_error(std::string("option ") + argv[argc - 1] + " without a value");
  return settings;
}

// --- The sessions ---

// The book as a reader would have it in a text file: its lines without the markers of its layout.
fs::path writeHintText(const fs::path& folder) {
  const fs::path file = folder / kLessFileName;
  std::ofstream out(file);
  for (const HintItem item : shippedBook()) {
    if (item == "*" || item == "/" || item == "$$$") continue;
    out << (item.starts_with('-') ? item.substr(1) : item) << '\n';
  }
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

void expectOnScreen(const MeasuredSession& session, const std::string& text, const char* where) {
  if (session.terminal().screenText().find(text) != std::string::npos) return;
  throw std::runtime_error(std::string(where) + ": \"" + text + "\" is not on the screen:\n" +
                           session.terminal().screenText());
}

// The viewer: title key, the two picture keys, a chapter, N, H, P, C, and X at the menu; every command
// a line typed one key at a time. With a `traceFile`, the viewer runs under strace, which records its
// system calls there.
Run runViewer(const Settings& settings, const std::string& traceFile = {}) {
  PtyOptions options;
  options.program = settings.program;
  if (!traceFile.empty()) {
    options.program = settings.strace;
    options.arguments = {"-ttt", "-qq", "-o", traceFile, "--", settings.program};
  }
  options.workingDirectory = settings.pictures;
  const std::string title(shippedBook().front());
  const auto titleScreen = [&](const PtyTerminal& terminal) {
    const std::string text = terminal.screenText();
    return text.find(std::string(kServiceTitle) + title) != std::string::npos &&
           text.find(kCreditLine) != std::string::npos;
  };
  MeasuredSession session(options, titleScreen, settings.quiet);
  Run run;
  run.startup = session.startup();
  run.idle.push_back(session.idle(settings.idle));
  for (int screen = 0; screen < 3; ++screen) run.keys.push_back(session.press(" "));
  expectOnScreen(session, "Please enter selection", "after the pictures");
  run.idle.push_back(session.idle(settings.idle));
  const auto typeLine = [&](const std::string& line) {
    for (const char key : line) run.keys.push_back(session.press(std::string(1, key)));
    run.keys.push_back(session.press("\r"));
  };
  typeLine(kChapter);
  expectOnScreen(session, "Problem:", "after the chapter");
  typeLine("n");
  typeLine("h");
  expectOnScreen(session, "Hint:", "after H");
  typeLine("p");
  typeLine("c");
  expectOnScreen(session, "Please enter selection", "after C");
  run.peakResidentKb = session.peakResidentKb();
  run.keys.push_back(session.press("x"));
  run.keys.push_back(session.pressLast("\r"));
  if (!session.terminal().exited()) throw std::runtime_error("the viewer did not end on X");
  return run;
}

// `less` on the same text, with keys of the same kinds: pages forwards and back, a search typed key by
// key and repeated, the top of the file, and q.
Run runLess(const Settings& settings, const fs::path& file) {
  PtyOptions options;
  options.program = settings.less;
  options.arguments = {file.filename()};
  options.workingDirectory = file.parent_path();
  // The reader's own settings stay out of it; no history file is written.
  options.environment = {{"LESS", ""}, {"LESSOPEN", ""}, {"LESSCLOSE", ""}, {"LESSHISTFILE", "-"}};
  const std::string title(shippedBook().front());
  const auto firstPage = [&](const PtyTerminal& terminal) {
    return terminal.rowText(1).find(title) != std::string::npos &&
           terminal.rowText(terminal.rows()).find(kLessFileName) != std::string::npos;
  };
  MeasuredSession session(options, firstPage, settings.quiet);
  Run run;
  run.startup = session.startup();
  run.idle.push_back(session.idle(settings.idle));
  std::vector<std::string> keys = {" ", " ", " ", "b", "b", "/"};
  for (const char letter : std::string(kSearchWord)) keys.emplace_back(1, letter);
  for (const char* more : {"\r", "n", "n", "g"}) keys.emplace_back(more);
  for (const auto& key : keys) run.keys.push_back(session.press(key));
  run.peakResidentKb = session.peakResidentKb();
  run.keys.push_back(session.pressLast("q"));
  return run;
}

std::vector<KeyUpdate> updatesOf(const Run& run) {
  std::vector<KeyUpdate> updates{run.startup};
  updates.insert(updates.end(), run.keys.begin(), run.keys.end());
  return updates;
}

// The bytes of each update of `run`, one file each, numbered in order, for a look at what they hold.
void dumpUpdates(const Run& run, const fs::path& folder) {
  fs::create_directories(folder);
  int number = 0;
  for (const KeyUpdate& update : updatesOf(run)) {
    char name[32];
    std::snprintf(name, sizeof name, "%02d.bytes", number++);
    std::ofstream(folder / name, std::ios::binary) << update.output;
  }
}

// --- The figures ---

struct Figures {
  double startupMs = 0;
  double latencyMedianMs = 0;
  double latencyMaxMs = 0;
  double bytes = 0;       // per session, median over the rounds
  double glyphBytes = 0;  // likewise
  double bytesRatio = 0;  // median over the rounds of bytes / glyph bytes
  long writesMax = -1;    // per update, over every update of every round
  double writesMedian = 0;
  long idleTicks = 0;     // summed over every idle reading
  long idleSwitches = 0;
  std::size_t idleBytes = 0;
  double idleSeconds = 0;
  long peakResidentKb = -1;  // the highest of the rounds
  double pageDownMs = 0;     // the median latency of the space key (less: a page forward)
};

// The system calls of the traced round, per update; none when strace was not found.
struct Syscalls {
  std::optional<SyscallCounts> counts;
  // Every key but the last, which ends the program, without the file calls of a key that shows a
  // picture.
  long keysMax() const {
    long most = 0;
    for (std::size_t i = 0; counts && i + 1 < counts->keys.size(); ++i) {
      most = std::max(most, counts->keys[i] - counts->fileCalls[i]);
    }
    return counts ? most : -1;
  }
  long fileCallsMax() const {
    long most = 0;
    for (std::size_t i = 0; counts && i < counts->fileCalls.size(); ++i) most = std::max(most, counts->fileCalls[i]);
    return counts ? most : -1;
  }
  long ending() const { return counts && !counts->keys.empty() ? counts->keys.back() : -1; }
  long startup() const { return counts ? counts->startup : -1; }
};

Syscalls countViewerSyscalls(const Settings& settings, const fs::path& folder) {
  Syscalls syscalls;
  if (settings.strace.empty()) return syscalls;
  const fs::path file = folder / "viewer.trace";
  const Run run = runViewer(settings, file);
  std::vector<std::chrono::system_clock::time_point> sent;
  for (const KeyUpdate& key : run.keys) sent.push_back(key.sentAt);
  syscalls.counts = countSyscalls(file, sent);
  return syscalls;
}

Figures figuresOf(const std::vector<Run>& runs) {
  Figures f;
  std::vector<double> startups, latencies, bytes, glyphs, ratios, writes, pageDowns;
  for (const Run& run : runs) {
    startups.push_back(run.startup.latencyMs);
    double sessionBytes = 0, sessionGlyphs = 0;
    for (const KeyUpdate& update : updatesOf(run)) {
      sessionBytes += static_cast<double>(update.bytes);
      sessionGlyphs += static_cast<double>(update.glyphBytes);
      writes.push_back(static_cast<double>(update.writeCalls));
      f.writesMax = std::max(f.writesMax, update.writeCalls);
    }
    for (const KeyUpdate& key : run.keys) {
      if (key.latencyMs >= 0) latencies.push_back(key.latencyMs);
      if (key.latencyMs >= 0 && key.key == " ") pageDowns.push_back(key.latencyMs);
    }
    bytes.push_back(sessionBytes);
    glyphs.push_back(sessionGlyphs);
    ratios.push_back(ratio(sessionBytes, sessionGlyphs));
    for (const IdleReading& idle : run.idle) {
      f.idleTicks += idle.cpuTicks < 0 ? 1'000'000 : idle.cpuTicks;  // unreadable counts as failed
      f.idleSwitches += idle.contextSwitches < 0 ? 1'000'000 : idle.contextSwitches;
      f.idleBytes += idle.bytes;
      f.idleSeconds += idle.seconds;
    }
    f.peakResidentKb = std::max(f.peakResidentKb, run.peakResidentKb);
  }
  f.startupMs = median(startups);
  f.latencyMedianMs = median(latencies);
  f.latencyMaxMs = maximum(latencies);
  f.pageDownMs = median(pageDowns);
  f.bytes = median(bytes);
  f.glyphBytes = median(glyphs);
  f.bytesRatio = median(ratios);
  f.writesMedian = median(writes);
  return f;
}

std::string printable(const std::string& key) {
  if (key == "\r") return "Enter";
  if (key == " ") return "space";
  return key;
}

// The viewer's updates one by one: medians over the rounds, writes at their highest, system calls of
// the traced round.
void printViewerUpdates(const std::vector<Run>& runs, const Syscalls& syscalls) {
  std::printf("\nThe viewer's updates (medians over %zu rounds; writes: the most of any round; "
              "syscalls: the traced round)\n", runs.size());
  std::printf("  %-8s %10s %8s %7s %7s %9s %11s %9s\n", "key", "latency ms", "bytes", "reads", "writes",
              "changed", "glyph bytes", "syscalls");
  const std::size_t count = updatesOf(runs.front()).size();
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<double> latency, bytes, chunks, changed, glyphs;
    long writes = -1;
    for (const Run& run : runs) {
      const KeyUpdate update = updatesOf(run)[i];
      latency.push_back(update.latencyMs);
      bytes.push_back(static_cast<double>(update.bytes));
      chunks.push_back(static_cast<double>(update.chunks));
      changed.push_back(static_cast<double>(update.changedCells));
      glyphs.push_back(static_cast<double>(update.glyphBytes));
      writes = std::max(writes, update.writeCalls);
    }
    long calls = -1;
    if (syscalls.counts) calls = i == 0 ? syscalls.counts->startup : syscalls.counts->keys.at(i - 1);
    std::printf("  %-8s %10.3f %8.0f %7.0f %7ld %9.0f %11.0f %9ld\n", printable(updatesOf(runs.front())[i].key).c_str(),
                median(latency), median(bytes), median(chunks), writes, median(changed), median(glyphs), calls);
  }
  if (syscalls.counts) std::printf("\n  start-up's system calls: %s\n", syscalls.counts->startupCalls.c_str());
}

void printTable(const Figures& viewer, const Figures& less, const Syscalls& syscalls) {
  const auto row = [](const char* name, double a, double b, const char* format) {
    std::printf("  %-34s ", name);
    std::printf(format, a);
    std::printf(" ");
    std::printf(format, b);
    std::printf(" %9.3f\n", ratio(a, b));
  };
  std::printf("\n  %-34s %12s %12s %9s\n", "", "hintview", "less", "ratio");
  row("start-up, median (ms)", viewer.startupMs, less.startupMs, "%12.3f");
  row("key latency, median (ms)", viewer.latencyMedianMs, less.latencyMedianMs, "%12.3f");
  row("key latency, maximum (ms)", viewer.latencyMaxMs, less.latencyMaxMs, "%12.3f");
  row("key latency against page-down (ms)", viewer.latencyMedianMs, less.pageDownMs, "%12.3f");
  row("bytes per session", viewer.bytes, less.bytes, "%12.0f");
  row("glyph bytes of changed cells", viewer.glyphBytes, less.glyphBytes, "%12.0f");
  row("bytes / glyph bytes", viewer.bytesRatio, less.bytesRatio, "%12.3f");
  row("write calls per update, maximum", static_cast<double>(viewer.writesMax),
      static_cast<double>(less.writesMax), "%12.0f");
  row("write calls per update, median", viewer.writesMedian, less.writesMedian, "%12.1f");
  row("idle processor ticks (all waits)", static_cast<double>(viewer.idleTicks),
      static_cast<double>(less.idleTicks), "%12.0f");
  row("idle context switches", static_cast<double>(viewer.idleSwitches),
      static_cast<double>(less.idleSwitches), "%12.0f");
  row("idle seconds measured", viewer.idleSeconds, less.idleSeconds, "%12.1f");
  row("peak resident memory (kB)", static_cast<double>(viewer.peakResidentKb),
      static_cast<double>(less.peakResidentKb), "%12.0f");
  std::printf("  %-34s %12ld\n", "system calls, exec to first write", syscalls.startup());
  std::printf("  %-34s %12ld\n", "system calls per key, most", syscalls.keysMax());
  std::printf("  %-34s %12ld\n", "file calls of a picture's key, most", syscalls.fileCallsMax());
  std::printf("  %-34s %12ld\n", "system calls of the ending key", syscalls.ending());
}

void printValues(const Settings& settings, const Figures& viewer, const Figures& less, const Syscalls& syscalls) {
  std::printf("\nrounds=%d\nquiet_ms=%lld\n", settings.rounds, static_cast<long long>(settings.quiet.count()));
  const auto both = [](const char* name, double a, double b) {
    std::printf("%s_hintview=%.3f\n%s_less=%.3f\n", name, a, name, b);
  };
  both("startup_ms_median", viewer.startupMs, less.startupMs);
  std::printf("startup_ratio=%.3f\n", ratio(viewer.startupMs, less.startupMs));
  both("key_latency_ms_median", viewer.latencyMedianMs, less.latencyMedianMs);
  both("key_latency_ms_max", viewer.latencyMaxMs, less.latencyMaxMs);
  std::printf("key_latency_ratio=%.3f\n", ratio(viewer.latencyMedianMs, less.latencyMedianMs));
  std::printf("key_latency_max_ratio=%.3f\n", ratio(viewer.latencyMaxMs, less.latencyMaxMs));
  std::printf("key_latency_ms_page_down_less=%.3f\n", less.pageDownMs);
  std::printf("key_latency_page_down_ratio=%.3f\n", ratio(viewer.latencyMedianMs, less.pageDownMs));
  both("session_bytes", viewer.bytes, less.bytes);
  both("session_glyph_bytes", viewer.glyphBytes, less.glyphBytes);
  both("bytes_ratio", viewer.bytesRatio, less.bytesRatio);
  both("writes_per_update_max", static_cast<double>(viewer.writesMax), static_cast<double>(less.writesMax));
  both("idle_cpu_ticks", static_cast<double>(viewer.idleTicks), static_cast<double>(less.idleTicks));
  both("idle_context_switches", static_cast<double>(viewer.idleSwitches), static_cast<double>(less.idleSwitches));
  std::printf("idle_cpu_percent_hintview=%.1f\n",
              100.0 * ratio(static_cast<double>(viewer.idleTicks) / static_cast<double>(ticksPerSecond()),
                            viewer.idleSeconds));
  both("peak_rss_kb", static_cast<double>(viewer.peakResidentKb), static_cast<double>(less.peakResidentKb));
  std::printf("syscalls_startup_hintview=%ld\nsyscalls_per_key_max_hintview=%ld\nsyscalls_ending_hintview=%ld\n"
              "file_calls_per_key_max_hintview=%ld\n",
              syscalls.startup(), syscalls.keysMax(), syscalls.ending(), syscalls.fileCallsMax());
}

// Each goal as pass or fail (or skip, when what it needs was not measured); true when none fails.
bool judgeGoals(const Figures& viewer, const Figures& less, const Syscalls& syscalls) {
  struct Goal {
    const char* name;
    const char* statement;
    bool met;
    bool measured = true;
  };
  const Goal goals[] = {
      {"idle", "no processor time, wake-up or output while no key comes",
       viewer.idleTicks == 0 && viewer.idleSwitches == 0 && viewer.idleBytes == 0},
      {"startup", "start-up at most 0.7 of less's (median ratio)",
       ratio(viewer.startupMs, less.startupMs) <= kStartupRatio},
      {"key_latency", "key latency at most 0.9 of less's page-down (median ratio)",
       ratio(viewer.latencyMedianMs, less.pageDownMs) <= kKeyLatencyRatio},
      {"syscalls_per_key", "at most 4 system calls per key, from its read to the blocking wait, beside a picture's file",
       syscalls.keysMax() >= 0 && syscalls.keysMax() <= kSyscallsPerKey, syscalls.counts.has_value()},
      {"syscalls_startup", "at most 50 system calls from the exec to the first write",
       syscalls.startup() > 0 && syscalls.startup() <= kStartupSyscalls, syscalls.counts.has_value()},
      {"writes", "at most one write call per update", viewer.writesMax >= 0 && viewer.writesMax <= kWritesPerUpdate},
      {"bytes", "bytes written <= glyph bytes of the changed cells (ratio <= 1.0)",
       viewer.bytesRatio > 0 && viewer.bytesRatio <= kLongestRatio},
      {"memory", "peak resident memory under 8 MiB",
       viewer.peakResidentKb > 0 && viewer.peakResidentKb < kPeakResidentLimitKb},
  };
  std::printf("\n");
  bool all = true;
  const auto verdict = [](const Goal& goal) { return !goal.measured ? "skip" : goal.met ? "pass" : "fail"; };
  for (const Goal& goal : goals) std::printf("goal_%s=%s\n", goal.name, verdict(goal));
  std::printf("\n");
  for (const Goal& goal : goals) {
    std::printf("  %-4s  %s\n", !goal.measured ? "SKIP" : goal.met ? "PASS" : "FAIL", goal.statement);
    all = all && (goal.met || !goal.measured);
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Settings settings = readSettings(argc, argv);
    if (settings.less.empty()) throw std::runtime_error("less is not on the PATH");
    useShippedBook();
    const fs::path folder = fs::temp_directory_path() / ("session_bench." + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = writeHintText(folder);
    std::vector<Run> viewerRuns, lessRuns;
    for (int round = 1; round <= settings.rounds; ++round) {
      std::fprintf(stderr, "round %d of %d\n", round, settings.rounds);
      viewerRuns.push_back(runViewer(settings));
      lessRuns.push_back(runLess(settings, file));
    }
    if (!settings.strace.empty()) std::fprintf(stderr, "the viewer under strace\n");
    const Syscalls syscalls = countViewerSyscalls(settings, folder);
    fs::remove_all(folder);
    if (!settings.dumpFolder.empty()) dumpUpdates(viewerRuns.front(), settings.dumpFolder);
    const Figures viewer = figuresOf(viewerRuns);
    const Figures less = figuresOf(lessRuns);
    printTable(viewer, less, syscalls);
    printViewerUpdates(viewerRuns, syscalls);
    printValues(settings, viewer, less, syscalls);
    return judgeGoals(viewer, less, syscalls) ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "session_bench: %s\n", error.what());
    return 2;
  }
}
