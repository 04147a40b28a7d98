// The viewer against its goals, against the floor program and against `less` on the same hint text:
// each runs in an 80x25 pseudo-terminal through one fixed session, in alternating rounds (viewer,
// floor, less, viewer, floor, less, ...) so that whatever else the machine does falls on all alike.
//
//   session_bench [--rounds N] [--quiet-ms Q] [--idle-ms I] [--cpu-keys K] [--program PATH]
//                 [--pictures DIR] [--example-book FILE] [--floor PATH] [--less PATH] [--strace PATH]
//                 [--dump-updates DIR]
//
// The floor program (floor_program.cpp) answers each key of the viewer's session with the bytes the
// viewer wrote for it in the first round, in one write, and does nothing else: the pseudo-terminal's
// round trip and the harness's reading are in its times as in the viewer's, so the viewer's times over
// the floor's are what the viewer itself adds. After the rounds, the viewer and less each take K keys
// (20,000 unless given) typed, erased and entered at a steady pace, and their processor time per key
// is read from /proc/<pid>/stat.
//
// Then books read at run time (--book): in each round the start-ups of the built-in book, the example
// book and a generated book of about 10 MB (generated_book.h), and the generated book's session, which
// opens its last chapter, beside the floor program answering with that session's updates.
//
// The programs default to the build folder this benchmark sits in (<build>/hintview, <build>/pictures,
// <build>/examples/saltmere.txt, <build>/bench/floor_program). Where strace is found (on the PATH, or given), one more round of the
// viewer runs under it, untimed, and its system calls are counted per update (syscall_trace.h). Prints
// a table, then key=value lines, then each goal as pass or fail; the exit status is 1 when a goal fails
// and 2 when a session could not be run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "bench/generated_book.h"
#include "bench/measured_session.h"
#include "bench/process_stats.h"
#include "bench/statistics.h"
#include "bench/syscall_trace.h"
#include "book/book_source.h"
#include "book/hint_book.h"
#include "book/shipped_book.h"
#include "support/command_run.h"
#include "viewer/banner_art.h"

namespace fs = std::filesystem;
using Duration = MeasuredSession::Duration;

namespace {

// The goals.
constexpr double kLongestRatio = 1.0;
constexpr double kStartupRatio = 0.7;        // against less's start-up
constexpr double kStartupFloorRatio = 1.5;   // against the floor program's
constexpr double kKeyLatencyFloorRatio = 1.1;
constexpr double kCpuPerKeyRatio = 0.5;      // against less's processor time per key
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
// Books read at run time: the example book's start-up against the built-in book's, and on the
// generated book of about 10 MB, a key in a chapter against the floor program's; the session there
// opens the last chapter, the farthest from the book's start.
constexpr double kBookStartupRatio = 2.0;
constexpr double kBookKeyFloorRatio = 1.5;
constexpr const char* kLastChapter = "50";

// The keys of the processor-time runs, repeated: each round of them leaves the program where it began.
// The viewer at the menu: a chapter number typed, erased, typed again and entered; in the chapter, N
// likewise, then C back to the menu. less: a search typed with a slip erased, entered, a page forward
// and back to the top.
constexpr const char* kErase = "\x7f";  // the pseudo-terminal's erase character
constexpr const char* kBreakKey = "\x03";  // Ctrl+C, the pseudo-terminal's interrupt character
const std::vector<std::string> kViewerCpuKeys = {"3", kErase, "3", "\r", "n", kErase, "n", "\r", "c", "\r"};
const std::vector<std::string> kLessCpuKeys = {"/", "W", "x", kErase, "r", "e", "n", "\r", " ", "g"};
constexpr long kCpuBlock = 2'000;

struct Settings {
  int rounds = 7;
  Duration quiet{100};
  Duration idle{2000};
  long cpuKeys = 20'000;
  std::string program;
  std::string pictures;
  std::string exampleBook;
  std::string floor;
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
  settings.exampleBook = ownFolder().parent_path() / "examples" / "saltmere.txt";
  settings.floor = ownFolder() / "floor_program";
  settings.less = onPath("less");
  settings.strace = onPath("strace");
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--rounds") settings.rounds = std::max(1, std::atoi(value.c_str()));
    else if (name == "--quiet-ms") settings.quiet = Duration(std::atoi(value.c_str()));
    else if (name == "--idle-ms") settings.idle = Duration(std::atoi(value.c_str()));
    else if (name == "--cpu-keys") settings.cpuKeys = std::max(1L, std::atol(value.c_str()));
    else if (name == "--program") settings.program = value;
    else if (name == "--pictures") settings.pictures = value;
    else if (name == "--example-book") settings.exampleBook = value;
    else if (name == "--floor") settings.floor = value;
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

// What the viewer's session reads: the built-in book, or a book given with --book.
struct SessionBook {
  std::string title;
  int pictures = 0;
  const char* chapter = kChapter;  // the chapter the session opens
  std::vector<std::string> arguments;  // the viewer's, to read the book
  bool idle = false;                   // the idle cost is read on its title and menu
};

SessionBook builtInBook() { return {std::string(shippedBook().front()), 2, kChapter, {}, true}; }

// The viewer on `book`. With a `traceFile`, it runs under strace, which records its system calls there.
PtyOptions viewerOptions(const Settings& settings, const std::string& traceFile = {},
                         const SessionBook& book = builtInBook()) {
  PtyOptions options;
  options.program = settings.program;
  if (!traceFile.empty()) {
    options.program = settings.strace;
    options.arguments = {"-ttt", "-qq", "-o", traceFile, "--", settings.program};
  }
  options.arguments.insert(options.arguments.end(), book.arguments.begin(), book.arguments.end());
  options.workingDirectory = settings.pictures;
  return options;
}

// The floor program, answering with the updates in `updates` (as dumpUpdates writes them).
PtyOptions floorOptions(const Settings& settings, const fs::path& updates) {
  PtyOptions options;
  options.program = settings.floor;
  options.arguments = {updates};
  return options;
}

// `less` on `file`, with none of the reader's own settings and no history file written.
PtyOptions lessOptions(const Settings& settings, const fs::path& file) {
  PtyOptions options;
  options.program = settings.less;
  options.arguments = {file.filename()};
  options.workingDirectory = file.parent_path();
  options.environment = {{"LESS", ""}, {"LESSOPEN", ""}, {"LESSCLOSE", ""}, {"LESSHISTFILE", "-"}};
  return options;
}

MeasuredSession::Drawn titleScreenOf(const std::string& title) {
  return [title](const PtyTerminal& terminal) {
    const std::string text = terminal.screenText();
    return text.find(std::string(kServiceTitle) + title) != std::string::npos &&
           text.find(kCreditLine) != std::string::npos;
  };
}

bool showsLessFirstPage(const PtyTerminal& terminal) {
  return terminal.rowText(1).find(std::string(shippedBook().front())) != std::string::npos &&
         terminal.rowText(terminal.rows()).find(kLessFileName) != std::string::npos;
}

// One key of the viewer's session, and what the screen shows once it is answered.
struct Step {
  std::string key;
  const char* shows = nullptr;  // text on the screen afterwards, or none to look for
  bool idleBefore = false;      // the viewer's idle cost is read before the key
  bool inChapter = false;       // the Enter of N, H or P: a key in a chapter
};

// Title key, a key for each picture, a chapter, N, H, P, C, and X at the menu; every command a line
// typed one key at a time. The last key ends the program.
std::vector<Step> viewerSteps(const SessionBook& book) {
  std::vector<Step> steps = {{" ", nullptr, book.idle}};
  for (int picture = 0; picture < book.pictures; ++picture) steps.push_back({" "});
  steps.back().shows = "Please enter selection";
  const auto typeLine = [&](const char* line, const char* shows, bool idleBefore = false, bool inChapter = false) {
    for (const char* key = line; *key != 0; ++key) {
      steps.push_back({std::string(1, *key), nullptr, idleBefore && key == line});
    }
    steps.push_back({"\r", shows, false, inChapter});
  };
  typeLine(book.chapter, "Problem:", book.idle);  // idle first at the menu, where the pictures have led
  typeLine("n", nullptr, false, true);
  typeLine("h", "Hint:", false, true);
  typeLine("p", nullptr, false, true);
  typeLine("c", "Please enter selection");
  typeLine("x", nullptr);
  return steps;
}

// The viewer's session in each of `programs` (the viewer, or the floor program in its place), side by
// side: each starts in turn, then each key goes to every one in turn before the next key, so that a
// moment of load on the machine falls on all of them alike; `reversed` turns the order round, so that
// rounds that alternate it favour none by going first. The idle cost is read for the first program.
std::vector<Run> runViewerSessions(const Settings& settings, const std::vector<PtyOptions>& programs,
                                   bool reversed = false, const SessionBook& book = builtInBook()) {
  std::vector<std::size_t> order(programs.size());
  for (std::size_t n = 0; n < order.size(); ++n) order[n] = reversed ? order.size() - 1 - n : n;
  std::vector<std::unique_ptr<MeasuredSession>> sessions(programs.size());
  std::vector<Run> runs(programs.size());
  for (const std::size_t i : order) {
    sessions[i] = std::make_unique<MeasuredSession>(programs[i], titleScreenOf(book.title), settings.quiet);
    runs[i].startup = sessions[i]->startup();
  }
  const std::vector<Step> steps = viewerSteps(book);
  for (std::size_t step = 0; step < steps.size(); ++step) {
    const bool last = step + 1 == steps.size();
    if (steps[step].idleBefore) runs[0].idle.push_back(sessions[0]->idle(settings.idle));
    for (const std::size_t i : order) {
      MeasuredSession& session = *sessions[i];
      if (last) runs[i].peakResidentKb = session.peakResidentKb();
      runs[i].keys.push_back(last ? session.pressLast(steps[step].key) : session.press(steps[step].key));
      if (steps[step].shows != nullptr) expectOnScreen(session, steps[step].shows, programs[i].program.c_str());
      if (last && !session.terminal().exited()) throw std::runtime_error(programs[i].program + " did not end on X");
    }
  }
  return runs;
}

Run runViewer(const Settings& settings, const std::string& traceFile = {}, const SessionBook& book = builtInBook()) {
  return runViewerSessions(settings, {viewerOptions(settings, traceFile, book)}, false, book).front();
}

// `less` on the same text, with keys of the same kinds: pages forwards and back, a search typed key by
// key and repeated, the top of the file, and q.
Run runLess(const Settings& settings, const fs::path& file) {
  MeasuredSession session(lessOptions(settings, file), showsLessFirstPage, settings.quiet);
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

// --- Processor time per key ---

// The processor time of a long run of keys, the clock ticks of /proc/<pid>/stat and, for a look at
// what they round away, the run time of /proc/<pid>/schedstat.
struct CpuReading {
  long keys = 0;
  long ticks = 0;
  long long runNs = 0;
  double usPerKey() const { return perKey(static_cast<double>(ticks) * tickUs()); }
  double usPerKeyOfRunTime() const { return perKey(static_cast<double>(runNs) / 1e3); }
  // What one tick comes to per key: the resolution of usPerKey.
  double tickUsPerKey() const { return perKey(tickUs()); }
  static double tickUs() { return 1e6 / static_cast<double>(ticksPerSecond()); }
  double perKey(double us) const { return keys == 0 ? -1 : us / static_cast<double>(keys); }
};

// The keys of `cycle` over and over, in whole rounds of it, until at least `count` have gone; added to
// `reading`.
void typeKeys(MeasuredSession& session, const std::vector<std::string>& cycle, long count, CpuReading& reading) {
  const ProcessStats before = readProcessStats(session.terminal().pid());
  for (long typed = 0; typed < count; typed += static_cast<long>(cycle.size())) {
    for (const std::string& key : cycle) session.type(key);
    reading.keys += static_cast<long>(cycle.size());
  }
  const ProcessStats after = readProcessStats(session.terminal().pid());
  if (before.cpuTicks < 0 || after.cpuTicks < 0 || before.runNs < 0 || after.runNs < 0) {
    throw std::runtime_error("the processor time of process " + std::to_string(session.terminal().pid()) +
                             " cannot be read");
  }
  reading.ticks += after.cpuTicks - before.cpuTicks;
  reading.runNs += after.runNs - before.runNs;
}

// The viewer and less, each given `settings.cpuKeys` keys in blocks that alternate between them, so
// that a moment of load on the machine falls on both alike. The viewer starts its blocks at the menu,
// less on its first page, and each block leaves them there. A waiting program takes no processor time
// (the idle goal), so one's wait through the other's block adds nothing to its reading.
std::pair<CpuReading, CpuReading> measureProcessorTime(const Settings& settings, const fs::path& file) {
  MeasuredSession viewer(viewerOptions(settings), titleScreenOf(builtInBook().title), settings.quiet);
  for (int screen = 0; screen < 3; ++screen) viewer.type(" ");
  expectOnScreen(viewer, "Please enter selection", "before the keys of the processor time");
  MeasuredSession less(lessOptions(settings, file), showsLessFirstPage, settings.quiet);
  CpuReading viewerTime, lessTime;
  while (viewerTime.keys < settings.cpuKeys) {
    const long block = std::min(kCpuBlock, settings.cpuKeys - viewerTime.keys);
    typeKeys(viewer, kViewerCpuKeys, block, viewerTime);
    typeKeys(less, kLessCpuKeys, block, lessTime);
  }
  expectOnScreen(viewer, "Please enter selection", "after the keys of the processor time");
  if (less.terminal().rowText(1).find(std::string(shippedBook().front())) == std::string::npos) {
    throw std::runtime_error("less is not back at the top after the keys of the processor time:\n" +
                             less.terminal().screenText());
  }
  viewer.type("x");
  viewer.pressLast("\r");
  less.pressLast("q");
  return {viewerTime, lessTime};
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

// --- Books read at run time ---

// The session of a book read with --book: its title and pictures as the reader gives them.
SessionBook sessionOf(const fs::path& file, const char* chapter) {
  std::ifstream in(file, std::ios::binary);
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const book_source::Reading reading = book_source::readBookSource(source);
  if (!in.is_open() || !reading.ok()) throw std::runtime_error("the book " + file.string() + " cannot be read whole");
  for (const char c : reading.book.title) {
    if (static_cast<unsigned char>(c) >= 0x80) throw std::runtime_error("the book's title is looked for as ASCII");
  }
  return {reading.book.title, static_cast<int>(reading.book.pictures.size()), chapter, {"--book", file}, false};
}

struct BookFigures {
  double generatedMegabytes = 0;
  double startupBuiltInMs = 0, startupExampleMs = 0, startupGeneratedMs = 0;  // medians
  double chapterKeyMs = 0, chapterKeyFloorMs = 0;  // the Enter of N, H and P, medians over every round
  double openChapterMs = 0, openChapterFloorMs = 0;  // the Enter that opens the last chapter
  long peakResidentKb = -1;                          // on the generated book
};

// The latencies of the steps of `runs` that `wanted` picks, over every round.
std::vector<double> latenciesOf(const std::vector<Run>& runs, const std::vector<Step>& steps,
                                const std::function<bool(std::size_t)>& wanted) {
  std::vector<double> latencies;
  for (const Run& run : runs) {
    for (std::size_t i = 0; i < steps.size() && i < run.keys.size(); ++i) {
      if (wanted(i) && run.keys[i].latencyMs >= 0) latencies.push_back(run.keys[i].latencyMs);
    }
  }
  return latencies;
}

// In each round the start-ups of the built-in book, the example book and the generated book, each
// program ended as soon as its title screen is drawn, in an order that turns round every round;
// then the generated book's session beside the floor program answering with its updates.
BookFigures measureBooks(const Settings& settings, const fs::path& folder) {
  BookFigures figures;
  const fs::path generated = folder / "generated.txt";
  {
    const std::string source = generatedBook();
    std::ofstream(generated, std::ios::binary) << source;
    figures.generatedMegabytes = static_cast<double>(source.size()) / 1e6;
  }
  // The generated book is not read here: a harness holding its reading would be slow to fork, and
  // each start would pay for that.
  const SessionBook books[] = {builtInBook(), sessionOf(settings.exampleBook, kChapter),
                               {kGeneratedBookTitle, 0, kLastChapter, {"--book", generated}, false}};
  const SessionBook& large = books[2];
  std::fprintf(stderr, "the viewer's updates on the generated book for the floor program\n");
  const fs::path floorUpdates = folder / "floor-generated";
  dumpUpdates(runViewer(settings, {}, large), floorUpdates);

  std::vector<double> startups[3];
  std::vector<Run> viewerRuns, floorRuns;
  for (int round = 1; round <= settings.rounds; ++round) {
    std::fprintf(stderr, "books: round %d of %d\n", round, settings.rounds);
    for (int n = 0; n < 3; ++n) {
      const int which = round % 2 == 0 ? 2 - n : n;
      const SessionBook& book = books[which];
      MeasuredSession session(viewerOptions(settings, {}, book), titleScreenOf(book.title), settings.quiet);
      startups[which].push_back(session.startup().latencyMs);
      // Ended by the break key and gone before the next starts, so that no program's end (the large
      // book's memory given back) falls on another's start.
      session.pressLast(kBreakKey);
      if (!session.terminal().exited()) throw std::runtime_error("the viewer did not end on Ctrl+C");
    }
    const std::vector<Run> runs = runViewerSessions(
        settings, {viewerOptions(settings, {}, large), floorOptions(settings, floorUpdates)}, round % 2 == 0, large);
    viewerRuns.push_back(runs[0]);
    floorRuns.push_back(runs[1]);
    figures.peakResidentKb = std::max(figures.peakResidentKb, runs[0].peakResidentKb);
  }
  figures.startupBuiltInMs = median(startups[0]);
  figures.startupExampleMs = median(startups[1]);
  figures.startupGeneratedMs = median(startups[2]);

  const std::vector<Step> steps = viewerSteps(large);
  const auto inChapter = [&](std::size_t i) { return steps[i].inChapter; };
  std::size_t opening = 0;
  while (steps[opening].key != "\r") ++opening;
  const auto opensChapter = [&](std::size_t i) { return i == opening; };
  figures.chapterKeyMs = median(latenciesOf(viewerRuns, steps, inChapter));
  figures.chapterKeyFloorMs = median(latenciesOf(floorRuns, steps, inChapter));
  figures.openChapterMs = median(latenciesOf(viewerRuns, steps, opensChapter));
  figures.openChapterFloorMs = median(latenciesOf(floorRuns, steps, opensChapter));
  return figures;
}

void printRow(const char* name, double a, double b, const char* format);

void printBooks(const BookFigures& books) {
  std::printf("\n  %-36s %12s %12s %9s\n", "books read with --book", "hintview", "against", "ratio");
  printRow("start-up, example book / built-in (ms)", books.startupExampleMs, books.startupBuiltInMs, "%12.3f");
  printRow("start-up, generated book / built-in (ms)", books.startupGeneratedMs, books.startupBuiltInMs, "%12.3f");
  printRow("generated: N, H, P / floor (ms)", books.chapterKeyMs, books.chapterKeyFloorMs, "%12.3f");
  printRow("generated: open chapter 50 / floor (ms)", books.openChapterMs, books.openChapterFloorMs, "%12.3f");
  std::printf("  %-36s %12.1f\n", "generated book (MB)", books.generatedMegabytes);
  std::printf("  %-36s %12ld\n", "generated: peak resident memory (kB)", books.peakResidentKb);
}

void printBookValues(const BookFigures& books) {
  std::printf("book_generated_mb=%.1f\n", books.generatedMegabytes);
  std::printf("startup_ms_median_builtin_book=%.3f\n", books.startupBuiltInMs);
  std::printf("startup_ms_median_example_book=%.3f\n", books.startupExampleMs);
  std::printf("startup_ms_median_generated_book=%.3f\n", books.startupGeneratedMs);
  std::printf("startup_book_ratio=%.3f\n", ratio(books.startupExampleMs, books.startupBuiltInMs));
  std::printf("startup_generated_book_ratio=%.3f\n", ratio(books.startupGeneratedMs, books.startupBuiltInMs));
  std::printf("book_chapter_key_ms_median=%.3f\n", books.chapterKeyMs);
  std::printf("book_chapter_key_ms_median_floor=%.3f\n", books.chapterKeyFloorMs);
  std::printf("book_chapter_key_floor_ratio=%.3f\n", ratio(books.chapterKeyMs, books.chapterKeyFloorMs));
  std::printf("book_open_chapter_ms_median=%.3f\n", books.openChapterMs);
  std::printf("book_open_chapter_ms_median_floor=%.3f\n", books.openChapterFloorMs);
  std::printf("book_open_chapter_floor_ratio=%.3f\n", ratio(books.openChapterMs, books.openChapterFloorMs));
  std::printf("peak_rss_kb_generated_book=%ld\n", books.peakResidentKb);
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

// Everything one run of the benchmark measured.
struct Results {
  Figures viewer, floor, less;
  Syscalls syscalls;
  CpuReading viewerCpu, lessCpu;
  BookFigures books;
};

// The median over the rounds of one update's latency, the start-up being update 0.
double medianLatency(const std::vector<Run>& runs, std::size_t update) {
  std::vector<double> latency;
  for (const Run& run : runs) latency.push_back(updatesOf(run).at(update).latencyMs);
  return median(latency);
}

// The viewer's updates one by one: medians over the rounds, writes at their highest, system calls of
// the traced round, and the floor program's latency for the same update.
void printViewerUpdates(const std::vector<Run>& runs, const std::vector<Run>& floorRuns, const Syscalls& syscalls) {
  std::printf("\nThe viewer's updates (medians over %zu rounds; writes: the most of any round; "
              "syscalls: the traced round; floor: the floor program's latency)\n", runs.size());
  std::printf("  %-8s %10s %8s %8s %7s %7s %9s %11s %9s\n", "key", "latency ms", "floor ms", "bytes", "reads",
              "writes", "changed", "glyph bytes", "syscalls");
  const std::size_t count = updatesOf(runs.front()).size();
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<double> bytes, chunks, changed, glyphs;
    long writes = -1;
    for (const Run& run : runs) {
      const KeyUpdate update = updatesOf(run)[i];
      bytes.push_back(static_cast<double>(update.bytes));
      chunks.push_back(static_cast<double>(update.chunks));
      changed.push_back(static_cast<double>(update.changedCells));
      glyphs.push_back(static_cast<double>(update.glyphBytes));
      writes = std::max(writes, update.writeCalls);
    }
    long calls = -1;
    if (syscalls.counts) calls = i == 0 ? syscalls.counts->startup : syscalls.counts->keys.at(i - 1);
    std::printf("  %-8s %10.3f %8.3f %8.0f %7.0f %7ld %9.0f %11.0f %9ld\n",
                printable(updatesOf(runs.front())[i].key).c_str(), medianLatency(runs, i),
                medianLatency(floorRuns, i), median(bytes), median(chunks), writes, median(changed),
                median(glyphs), calls);
  }
  if (syscalls.counts) std::printf("\n  start-up's system calls: %s\n", syscalls.counts->startupCalls.c_str());
}

void printRow(const char* name, double a, double b, const char* format) {
  std::printf("  %-36s ", name);
  std::printf(format, a);
  std::printf(" ");
  std::printf(format, b);
  std::printf(" %9.3f\n", ratio(a, b));
}

void printTable(const Results& r) {
  const Figures& viewer = r.viewer;
  const Figures& less = r.less;
  std::printf("\n  %-36s %12s %12s %9s\n", "", "hintview", "floor", "ratio");
  printRow("start-up, median (ms)", viewer.startupMs, r.floor.startupMs, "%12.3f");
  printRow("key latency, median (ms)", viewer.latencyMedianMs, r.floor.latencyMedianMs, "%12.3f");
  printRow("key latency, maximum (ms)", viewer.latencyMaxMs, r.floor.latencyMaxMs, "%12.3f");

  std::printf("\n  %-36s %12s %12s %9s\n", "", "hintview", "less", "ratio");
  printRow("start-up, median (ms)", viewer.startupMs, less.startupMs, "%12.3f");
  printRow("key latency, median (ms)", viewer.latencyMedianMs, less.latencyMedianMs, "%12.3f");
  printRow("key latency, maximum (ms)", viewer.latencyMaxMs, less.latencyMaxMs, "%12.3f");
  printRow("key latency against page-down (ms)", viewer.latencyMedianMs, less.pageDownMs, "%12.3f");
  printRow("processor time per key (us)", r.viewerCpu.usPerKey(), r.lessCpu.usPerKey(), "%12.1f");
  printRow("  the same from schedstat (us)", r.viewerCpu.usPerKeyOfRunTime(), r.lessCpu.usPerKeyOfRunTime(),
           "%12.1f");
  printRow("  its clock ticks", static_cast<double>(r.viewerCpu.ticks), static_cast<double>(r.lessCpu.ticks),
           "%12.0f");
  printRow("bytes per session", viewer.bytes, less.bytes, "%12.0f");
  printRow("glyph bytes of changed cells", viewer.glyphBytes, less.glyphBytes, "%12.0f");
  printRow("bytes / glyph bytes", viewer.bytesRatio, less.bytesRatio, "%12.3f");
  printRow("write calls per update, maximum", static_cast<double>(viewer.writesMax),
           static_cast<double>(less.writesMax), "%12.0f");
  printRow("write calls per update, median", viewer.writesMedian, less.writesMedian, "%12.1f");
  printRow("idle processor ticks (all waits)", static_cast<double>(viewer.idleTicks),
           static_cast<double>(less.idleTicks), "%12.0f");
  printRow("idle context switches", static_cast<double>(viewer.idleSwitches),
           static_cast<double>(less.idleSwitches), "%12.0f");
  printRow("idle seconds measured", viewer.idleSeconds, less.idleSeconds, "%12.1f");
  printRow("peak resident memory (kB)", static_cast<double>(viewer.peakResidentKb),
           static_cast<double>(less.peakResidentKb), "%12.0f");
  std::printf("  %-36s %12ld\n", "system calls, exec to first write", r.syscalls.startup());
  std::printf("  %-36s %12ld\n", "system calls per key, most", r.syscalls.keysMax());
  std::printf("  %-36s %12ld\n", "file calls of a picture's key, most", r.syscalls.fileCallsMax());
  std::printf("  %-36s %12ld\n", "system calls of the ending key", r.syscalls.ending());
  std::printf("\n  Processor time: %ld keys each, read in clock ticks of %.0f ms from /proc/<pid>/stat, so that one\n"
              "  tick is %.2f us a key.\n", r.viewerCpu.keys, CpuReading::tickUs() / 1000,
              r.viewerCpu.tickUsPerKey());
}

void printValues(const Settings& settings, const Results& r) {
  const Figures& viewer = r.viewer;
  const Figures& less = r.less;
  std::printf("\nrounds=%d\nquiet_ms=%lld\n", settings.rounds, static_cast<long long>(settings.quiet.count()));
  const auto both = [](const char* name, double a, double b) {
    std::printf("%s_hintview=%.3f\n%s_less=%.3f\n", name, a, name, b);
  };
  both("startup_ms_median", viewer.startupMs, less.startupMs);
  std::printf("startup_ms_median_floor=%.3f\n", r.floor.startupMs);
  std::printf("startup_ratio=%.3f\n", ratio(viewer.startupMs, less.startupMs));
  std::printf("startup_floor_ratio=%.3f\n", ratio(viewer.startupMs, r.floor.startupMs));
  both("key_latency_ms_median", viewer.latencyMedianMs, less.latencyMedianMs);
  std::printf("key_latency_ms_median_floor=%.3f\n", r.floor.latencyMedianMs);
  both("key_latency_ms_max", viewer.latencyMaxMs, less.latencyMaxMs);
  std::printf("key_latency_ms_max_floor=%.3f\n", r.floor.latencyMaxMs);
  std::printf("key_latency_floor_ratio=%.3f\n", ratio(viewer.latencyMedianMs, r.floor.latencyMedianMs));
  std::printf("key_latency_ratio=%.3f\n", ratio(viewer.latencyMedianMs, less.latencyMedianMs));
  std::printf("key_latency_max_ratio=%.3f\n", ratio(viewer.latencyMaxMs, less.latencyMaxMs));
  std::printf("key_latency_ms_page_down_less=%.3f\n", less.pageDownMs);
  std::printf("key_latency_page_down_ratio=%.3f\n", ratio(viewer.latencyMedianMs, less.pageDownMs));
  std::printf("cpu_keys=%ld\ncpu_tick_ms=%.0f\ncpu_tick_us_per_key=%.3f\n", r.viewerCpu.keys,
              CpuReading::tickUs() / 1000, r.viewerCpu.tickUsPerKey());
  both("cpu_ticks", static_cast<double>(r.viewerCpu.ticks), static_cast<double>(r.lessCpu.ticks));
  both("cpu_us_per_key", r.viewerCpu.usPerKey(), r.lessCpu.usPerKey());
  std::printf("cpu_per_key_ratio=%.3f\n", ratio(r.viewerCpu.usPerKey(), r.lessCpu.usPerKey()));
  both("cpu_us_per_key_schedstat", r.viewerCpu.usPerKeyOfRunTime(), r.lessCpu.usPerKeyOfRunTime());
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
              r.syscalls.startup(), r.syscalls.keysMax(), r.syscalls.ending(), r.syscalls.fileCallsMax());
}

// Each goal as pass or fail (or skip, when what it needs was not measured); true when none fails.
bool judgeGoals(const Results& r) {
  const Figures& viewer = r.viewer;
  const Figures& less = r.less;
  const Syscalls& syscalls = r.syscalls;
  struct Goal {
    const char* name;
    const char* statement;
    bool met;
    bool measured = true;
  };
  const double cpuRatio = ratio(r.viewerCpu.usPerKey(), r.lessCpu.usPerKey());
  const Goal goals[] = {
      {"idle", "no processor time, wake-up or output while no key comes",
       viewer.idleTicks == 0 && viewer.idleSwitches == 0 && viewer.idleBytes == 0},
      {"startup", "start-up at most 0.7 of less's (median ratio)",
       ratio(viewer.startupMs, less.startupMs) <= kStartupRatio},
      {"startup_floor", "start-up at most 1.5 of the floor program's (median ratio)",
       ratio(viewer.startupMs, r.floor.startupMs) <= kStartupFloorRatio},
      {"key_latency_floor", "key latency at most 1.1 of the floor program's (median ratio)",
       ratio(viewer.latencyMedianMs, r.floor.latencyMedianMs) <= kKeyLatencyFloorRatio},
      {"cpu_per_key", "processor time per key at most 0.5 of less's",
       r.viewerCpu.ticks >= 0 && r.lessCpu.ticks > 0 && cpuRatio <= kCpuPerKeyRatio},
      {"syscalls_per_key", "at most 4 system calls per key, from its read to the blocking wait, beside a picture's file",
       syscalls.keysMax() >= 0 && syscalls.keysMax() <= kSyscallsPerKey, syscalls.counts.has_value()},
      {"syscalls_startup", "at most 50 system calls from the exec to the first write",
       syscalls.startup() > 0 && syscalls.startup() <= kStartupSyscalls, syscalls.counts.has_value()},
      {"writes", "at most one write call per update", viewer.writesMax >= 0 && viewer.writesMax <= kWritesPerUpdate},
      {"bytes", "bytes written <= glyph bytes of the changed cells (ratio <= 1.0)",
       viewer.bytesRatio > 0 && viewer.bytesRatio <= kLongestRatio},
      {"memory", "peak resident memory under 8 MiB",
       viewer.peakResidentKb > 0 && viewer.peakResidentKb < kPeakResidentLimitKb},
      {"book_startup", "start-up with the example book at most 2.0 of the built-in book's (median ratio)",
       r.books.startupExampleMs > 0 && ratio(r.books.startupExampleMs, r.books.startupBuiltInMs) <= kBookStartupRatio},
      {"book_key_floor", "on the generated book, N, H and P at most 1.5 of the floor program's (median ratio)",
       r.books.chapterKeyMs > 0 && ratio(r.books.chapterKeyMs, r.books.chapterKeyFloorMs) <= kBookKeyFloorRatio},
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
    if (access(settings.floor.c_str(), X_OK) != 0) {
      throw std::runtime_error("the floor program " + settings.floor + " is not there (build it with the bench)");
    }
    const ScratchFolder scratch("session_bench");
    const fs::path& folder = scratch.path();
    const fs::path file = writeHintText(folder);
    // The floor program answers with the viewer's own updates, taken from a round of the viewer
    // alone, untimed, before the rest.
    std::fprintf(stderr, "the viewer's updates for the floor program\n");
    const fs::path floorUpdates = folder / "floor";
    dumpUpdates(runViewer(settings), floorUpdates);
    std::vector<Run> viewerRuns, floorRuns, lessRuns;
    for (int round = 1; round <= settings.rounds; ++round) {
      std::fprintf(stderr, "round %d of %d\n", round, settings.rounds);
      const std::vector<Run> runs = runViewerSessions(
          settings, {viewerOptions(settings), floorOptions(settings, floorUpdates)}, round % 2 == 0);
      viewerRuns.push_back(runs[0]);
      floorRuns.push_back(runs[1]);
      lessRuns.push_back(runLess(settings, file));
    }
    Results results;
    std::fprintf(stderr, "processor time: %ld keys each to the viewer and less\n", settings.cpuKeys);
    std::tie(results.viewerCpu, results.lessCpu) = measureProcessorTime(settings, file);
    if (!settings.strace.empty()) std::fprintf(stderr, "the viewer under strace\n");
    results.syscalls = countViewerSyscalls(settings, folder);
    results.books = measureBooks(settings, folder);
    if (!settings.dumpFolder.empty()) dumpUpdates(viewerRuns.front(), settings.dumpFolder);
    results.viewer = figuresOf(viewerRuns);
    results.floor = figuresOf(floorRuns);
    results.less = figuresOf(lessRuns);
    printTable(results);
    printBooks(results.books);
    printViewerUpdates(viewerRuns, floorRuns, results.syscalls);
    printValues(settings, results);
    printBookValues(results.books);
    return judgeGoals(results) ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "session_bench: %s\n", error.what());
    return 2;
  }
}
