// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// kalotrax-bench: runs the command line on every workload, alternating with a
// plain dd copy of the document it wrote, and prints one table of the
// figures with PASS or FAIL per target. Exit status 1 when a target fails.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "workloads.h"

namespace fs = std::filesystem;
using namespace KalotraxBench;

namespace {

constexpr double BlowUpDdRatio = 1.5;
constexpr double LinearDdRatio = 3.0;
constexpr double ManyDdRatio = 2.0;
constexpr double WiderPerByteRatio = 1.2;  // 13-literal over 12-literal clauses, per input byte
constexpr double HugeLineDdRatio = 5.0;    // over dd of the input
constexpr double HugeLineRssRatio = 1.5;   // peak RSS over the line's bytes
constexpr double DoublingRatio = 2.2;
// A run with --loesungsweg against the plain run of the same input, side by side.
constexpr double SolutionRatio = 1.3;
constexpr long PeakRssKb = 64 * 1024;
constexpr double SlowestCycleMs = 50.0;
constexpr double BlowUpMinBytes = 50e6;
constexpr double FormulaStopSeconds = 0.1;

struct Child {
  double seconds = 0;
  int status = -1;
};

// Runs argv in `dir` with stdout to `out` (or /dev/null) and stderr to
// /dev/null; the wall time from the spawn to the child's end. posix_spawn
// does not copy this process's page tables, so the time is the child's own.
Child Run(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& out = "/dev/null") {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Child c;
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return c;
  int status = 0;
  waitpid(pid, &status, 0);
  c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return c;
}

// The peak resident memory of one run of argv, in KiB, from GNU time: a
// child's own figure would include this process, which it was spawned from
// (the kernel counts the memory image left at exec), and so all workloads.
long PeakRssKbOf(const std::vector<std::string>& argv, const fs::path& dir) {
  const fs::path report = dir / "peak-rss.txt";
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report.string()};
  timed.insert(timed.end(), argv.begin(), argv.end());
  if (Run(timed, dir).status != 0) return -1;
  long kb = -1;
  std::ifstream(report) >> kb;
  std::error_code ignored;
  fs::remove(report, ignored);
  return kb;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Formula: a formula converted and run (--formel); the step timer reads
// clause sets only, so these have no slowest cycle.
// Many: many small sets. Reading: one line read and stopped at the limit, no slowest cycle.
// Solution: a workload with --loesungsweg, measured against its plain run
// (`doubles` names it); the step timer's document is the plain one, so no slowest cycle.
// Dimacs: a DIMACS file (--dimacs); the step timer reads typed sets only, so no slowest cycle.
enum class Kind { BlowUp, Linear, Many, Typical, Formula, Reading, Solution, Dimacs };

Workload WithSolution(Workload w) {
  w.name += " +lw";
  w.options.push_back("--loesungsweg");
  return w;
}

struct Case {
  Workload workload;
  Kind kind;
  int doubles = -1;  // index of the case with half the input
  double maxSeconds = 0;  // the run's time limit; 0 for none
  bool perByte = false;   // the ratio to the case `doubles` names is per input byte
  bool ddInput = false;   // dd copies the input, not the document
};

struct Figures {
  std::uintmax_t bytes = 0;
  double runSeconds = 0;
  double ddSeconds = 0;
  double ddRatio = 0;  // the median of each run's time over the dd copy right after it
  double doubling = 0;  // the median of each run's time over a run of half the input right after it
  long peakRssKb = 0;
  double slowestMs = 0;
  long cycles = 0;
  std::string verdicts;
  std::vector<std::string> failures;
};

std::string Slug(const std::string& name) {
  std::string s;
  for (char c : name) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return s;
}

std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// "80 Mengen: 18 erfüllbar, 62 abgebrochen" from the lines the command line printed.
std::string CountVerdicts(const std::string& out) {
  static const char* const words[] = {"unerfüllbar", "erfüllbar", "unentschieden", "abgebrochen"};
  long counts[4] = {};
  long sets = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(": ");
    if (line.rfind("Klauselmenge ", 0) != 0 || colon == std::string::npos) continue;
    ++sets;
    const std::string rest = line.substr(colon + 2);
    for (int w = 0; w < 4; ++w)
      if (rest.rfind(words[w], 0) == 0) {
        ++counts[w];
        break;
      }
  }
  std::string s = std::to_string(sets) + (sets == 1 ? " set:" : " sets:");
  const char* const shown[] = {"unsat", "sat", "undecided", "limit"};
  for (int w = 0; w < 4; ++w)
    if (counts[w] > 0) s += " " + std::to_string(counts[w]) + " " + shown[w];
  return s;
}

struct Options {
  std::string cli;
  std::string steps;
  fs::path dir;
  int reps = 5;
};

std::optional<Options> Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i];
    const std::string v = argv[i + 1];
    if (k == "--cli") o.cli = fs::absolute(v);
    else if (k == "--steps") o.steps = fs::absolute(v);
    else if (k == "--dir") o.dir = fs::absolute(v);
    else if (k == "--reps") o.reps = std::max(1, std::atoi(v.c_str()));
    else return std::nullopt;
  }
  if (argc % 2 == 0 || o.cli.empty() || o.steps.empty() || o.dir.empty()) return std::nullopt;
  return o;
}

// `half`: the case with half the input, run in every round too, for the
// doubling ratio.
Figures Measure(const Case& c, const Options& opt, const Case* half) {
  Figures f;
  const std::string slug = Slug(c.workload.name);
  const fs::path input = opt.dir / "inputs" / (slug + ".txt");
  const fs::path run = opt.dir / "run";
  {
    std::ofstream out(input, std::ios::binary);
    out << c.workload.text;
  }
  const std::string upper = Upper(slug);
  const fs::path doc = run / (upper + ".TEX");
  const fs::path copy = run / (slug + ".copy");
  const fs::path printed = run / (slug + ".out");
  std::vector<std::string> cli = {opt.cli};
  cli.insert(cli.end(), c.workload.options.begin(), c.workload.options.end());
  cli.insert(cli.end(), {"-o", slug, input.string()});
  const std::vector<std::string> dd = {"/bin/dd", "if=" + (c.ddInput ? input : doc).string(), "of=" + copy.string(),
                                       "bs=1M"};

  std::vector<std::string> halfCli;
  fs::path halfDoc;
  if (half != nullptr) {
    const std::string halfSlug = Slug(half->workload.name);
    halfCli = {opt.cli, "-o", halfSlug, (opt.dir / "inputs" / (halfSlug + ".txt")).string()};
    halfDoc = run / (Upper(halfSlug) + ".TEX");
  }
  // Both the run and dd write a fresh file: what they wrote the round before
  // is removed outside the timing, so neither pays for freeing its pages.
  std::error_code ignored;
  std::vector<double> runs, dds, halves;
  for (int rep = 0; rep <= opt.reps; ++rep) {  // round 0 warms the caches
    fs::remove(doc, ignored);
    const Child r = Run(cli, run, printed);
    if (r.status != 0) {
      f.failures.push_back("kalotrax-cli exit status " + std::to_string(r.status));
      return f;
    }
    fs::remove(copy, ignored);
    const Child d = Run(dd, run);
    if (d.status != 0) {
      f.failures.push_back("dd exit status " + std::to_string(d.status));
      return f;
    }
    Child h;
    if (half != nullptr) fs::remove(halfDoc, ignored);
    if (half != nullptr && (h = Run(halfCli, run)).status != 0) {
      f.failures.push_back("kalotrax-cli exit status " + std::to_string(h.status) + " on half the input");
      return f;
    }
    if (rep == 0) continue;
    runs.push_back(r.seconds);
    dds.push_back(d.seconds);
    if (half != nullptr) halves.push_back(h.seconds);
  }
  f.peakRssKb = PeakRssKbOf(cli, run);
  if (f.peakRssKb < 0) f.failures.push_back("peak RSS not measured (GNU time at /usr/bin/time)");
  f.runSeconds = Median(runs);
  f.ddSeconds = Median(dds);
  // Each run against the copy made right after it: the machine's slower and
  // faster spells then cancel out, where a ratio of two medians takes them
  // from different rounds.
  std::vector<double> ratios;
  for (std::size_t i = 0; i < runs.size(); ++i) ratios.push_back(dds[i] > 0 ? runs[i] / dds[i] : 0);
  f.ddRatio = Median(ratios);
  if (half != nullptr) {
    std::vector<double> doublings;
    for (std::size_t i = 0; i < runs.size(); ++i) doublings.push_back(halves[i] > 0 ? runs[i] / halves[i] : 0);
    f.doubling = Median(doublings);
  }
  f.bytes = fs::file_size(doc);
  f.verdicts = CountVerdicts(ReadFile(printed));

  if (c.kind == Kind::Formula || c.kind == Kind::Reading || c.kind == Kind::Solution || c.kind == Kind::Dimacs) {
    fs::remove(copy, ignored);
    return f;
  }
  const fs::path stepsOut = run / (slug + ".steps");
  const Child s = Run({opt.steps, input.string(), slug + "-steps"}, run, stepsOut);
  std::istringstream(ReadFile(stepsOut)) >> f.slowestMs >> f.cycles;
  const fs::path stepsDoc = run / (upper + "-STEPS.TEX");
  if (s.status != 0 || !fs::exists(stepsDoc) || ReadFile(stepsDoc) != ReadFile(doc))
    f.failures.push_back("step timer run differs from the command line's document");
  fs::remove(stepsDoc, ignored);
  fs::remove(copy, ignored);
  return f;
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// ---------------------------------------------------------------------------
// Small --pdf runs against pdflatex by hand on the same document

constexpr double PdfHandRatio = 0.5;

struct PdfFigures {
  double cli = 0;    // the median of the whole --pdf runs
  double hand = 0;   // the median of pdflatex by hand
  double ratio = 0;  // the median of each run over the pdflatex by hand right after it
  bool sameText = false;  // pdftotext of both PDFs
  std::string failure;
};

std::string OnPath(const std::string& program) {
  std::istringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string folder; std::getline(path, folder, ':');) {
    const fs::path candidate = fs::path(folder) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return program;
}

// The --pdf run writes KLEIN.TEX and KLEIN.PDF afresh in `run`; pdflatex by
// hand then compiles a copy of that KLEIN.TEX in `run`/hand, its PDF removed before.
PdfFigures MeasurePdf(const std::string& slug, const std::string& input, const Options& opt) {
  PdfFigures f;
  const fs::path run = opt.dir / "pdf" / slug;
  const fs::path hand = run / "hand";
  fs::create_directories(hand);
  std::ofstream(run / "input.txt", std::ios::binary) << input;
  const std::vector<std::string> cli = {opt.cli, "--pdf", "-o", "klein", (run / "input.txt").string()};
  const std::vector<std::string> tex = {OnPath("pdflatex"), "-interaction=nonstopmode", "-halt-on-error",
                                        "protokoll.tex"};
  std::error_code ignored;
  std::vector<double> clis, hands, ratios;
  for (int rep = 0; rep <= opt.reps; ++rep) {  // round 0 makes the format and warms the caches
    fs::remove(run / "KLEIN.TEX", ignored);
    fs::remove(run / "KLEIN.PDF", ignored);
    const Child c = Run(cli, run);
    fs::copy_file(run / "KLEIN.TEX", hand / "protokoll.tex", fs::copy_options::overwrite_existing, ignored);
    fs::remove(hand / "protokoll.pdf", ignored);
    const Child h = Run(tex, hand);
    if (c.status != 0 || h.status != 0) {
      f.failure = c.status != 0 ? "kalotrax-cli --pdf exit status " + std::to_string(c.status)
                                : "pdflatex exit status " + std::to_string(h.status);
      return f;
    }
    if (rep == 0) continue;
    clis.push_back(c.seconds);
    hands.push_back(h.seconds);
    ratios.push_back(c.seconds / h.seconds);
  }
  f.cli = Median(clis);
  f.hand = Median(hands);
  f.ratio = Median(ratios);
  const std::string pdftotext = OnPath("pdftotext");
  Run({pdftotext, "KLEIN.PDF", "mit-format.txt"}, run);
  Run({pdftotext, "protokoll.pdf", "von-hand.txt"}, hand);
  const std::string own = ReadFile(run / "mit-format.txt");
  f.sameText = !own.empty() && own == ReadFile(hand / "von-hand.txt");
  if (!f.sameText) f.failure = "the PDF's text differs from pdflatex's by hand";
  else if (f.ratio > PdfHandRatio) f.failure = "--pdf run above 0.5 x pdflatex by hand";
  return f;
}

// The rows of the small --pdf runs; false when a target is missed.
bool PdfRows(const Options& opt) {
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"small --pdf, 1 set", "{x1, -x2, x3}, {-x1, x2}, {-x3}, {x1, x3}\n"},
      {"small --pdf, 3 sets", "{x1, -x2}, {x2, x3}, {-x1}\n{x1}, {-x1, x2}, {-x2}\n{x1, x2, -x3}, {x3, -x4}, {x4}\n"},
  };
  std::printf("\n%-20s %9s %9s %9s %6s  %s\n", "--pdf (cache warm)", "run s", "by hand s", "x hand", "text",
              "result (target <= 0.5 x hand, same text)");
  bool pass = true;
  for (const auto& [name, input] : inputs) {
    const PdfFigures f = MeasurePdf(Slug(name), input, opt);
    pass = pass && f.failure.empty();
    std::printf("%-20s %9.3f %9.3f %9.2f %6s  %s\n", name.c_str(), f.cli, f.hand, f.ratio, f.sameText ? "same" : "DIFF",
                f.failure.empty() ? "PASS" : ("FAIL: " + f.failure).c_str());
  }
  return pass;
}

}  // namespace

int main(int argc, char** argv) {
  const auto opt = Parse(argc, argv);
  if (!opt) {
    std::fprintf(stderr, "usage: kalotrax-bench --cli PATH --steps PATH --dir DIR [--reps N]\n");
    return 2;
  }
  fs::create_directories(opt->dir / "inputs");
  fs::create_directories(opt->dir / "run");

  std::vector<Case> cases = {
      {BlowUpRandom(80), Kind::BlowUp},
      {BlowUpPigeonhole(30), Kind::BlowUp},
      {ManySets(20000), Kind::Many},
      {ManySets(40000), Kind::Many, 2},
      {LongLine(15000), Kind::Linear},
      {LongLine(30000), Kind::Linear, 4},
      {Mixed(5000), Kind::Typical},
      {ReadingBound(20, 30000), Kind::Linear},
      {FormulaLarge(3, 12), Kind::Formula},
      {FormulaStop(20), Kind::Formula, -1, FormulaStopSeconds},
      {ManySetsOf(20000, 2), Kind::Many},
      {ManySetsOf(40000, 5), Kind::Many},
      {WideClauses(12, 32000), Kind::Reading},
      {WideClauses(13, 32000), Kind::Reading, 12, 0, true},
      {WideClauses(5, 1900000), Kind::Reading, -1, 0, false, true},
      {DimacsLongLine(30000), Kind::Dimacs},
      {DimacsWide(12, 32000), Kind::Dimacs},
      {WithSolution(BlowUpRandom(80)), Kind::Solution, 0},
      {WithSolution(BlowUpPigeonhole(30)), Kind::Solution, 1},
  };

  std::vector<Figures> figures;
  bool allPass = true;
  std::printf("%-20s %9s %9s %8s %6s %8s %9s %7s  %s\n", "workload", "document", "median", "MB/s", "x dd",
              "peak RSS", "slowest", "x2 in", "result");
  std::printf("%-20s %9s %9s %8s %6s %8s %9s %7s  %s\n", "", "MB", "s", "", "", "MB", "cycle ms", "time", "");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    std::fflush(stdout);
    Figures f = Measure(c, *opt, c.doubles >= 0 ? &cases[static_cast<std::size_t>(c.doubles)] : nullptr);
    const double ratio = f.ddRatio;
    std::string doubling = "-";
    if (f.failures.empty()) {
      if (!c.ddInput && f.peakRssKb >= PeakRssKb) f.failures.push_back("peak RSS not under 64 MB");
      if (c.kind == Kind::BlowUp) {
        if (ratio > BlowUpDdRatio) f.failures.push_back("run above 1.5 x dd");
        if (f.slowestMs > SlowestCycleMs) f.failures.push_back("a step cycle above 50 ms");
        if (static_cast<double>(f.bytes) < BlowUpMinBytes) f.failures.push_back("document under 50 MB");
      }
      if (c.kind == Kind::Linear && ratio > LinearDdRatio) f.failures.push_back("run above 3 x dd");
      if (c.kind == Kind::Many && ratio > ManyDdRatio) f.failures.push_back("run above 2 x dd");
      if (c.ddInput && ratio > HugeLineDdRatio) f.failures.push_back("run above 5 x dd of the input");
      const double rssPerByte = static_cast<double>(f.peakRssKb) * 1024 / static_cast<double>(c.workload.text.size());
      if (c.ddInput && rssPerByte > HugeLineRssRatio)
        f.failures.push_back("peak RSS " + Fixed(rssPerByte, 2) + " x the line's bytes, above 1.5");
      if (c.maxSeconds > 0 && f.runSeconds > c.maxSeconds)
        f.failures.push_back("the formula's stop above 0.1 s");
      if (c.doubles >= 0 && c.perByte) {
        // Per input byte, over the narrower clauses run in the same rounds.
        const double d = f.doubling * static_cast<double>(cases[static_cast<std::size_t>(c.doubles)].workload.text.size()) /
                         static_cast<double>(c.workload.text.size());
        doubling = Fixed(d, 2);
        if (d > WiderPerByteRatio) f.failures.push_back("per input byte above 1.2 x the narrower clauses");
      } else if (c.doubles >= 0) {
        const double d = f.doubling;
        doubling = Fixed(d, 2);
        if (c.kind == Kind::Solution && d > SolutionRatio) f.failures.push_back("--loesungsweg above 1.3 x the plain run");
        if (c.kind != Kind::Solution && d > DoublingRatio) f.failures.push_back("doubled input above 2.2 x time");
      }
    }
    allPass = allPass && f.failures.empty();
    std::printf("%-20s %9s %9s %8s %6s %8s %9s %7s  %s\n", c.workload.name.c_str(),
                Fixed(static_cast<double>(f.bytes) / 1e6, 1).c_str(), Fixed(f.runSeconds, 3).c_str(),
                Fixed(f.runSeconds > 0 ? static_cast<double>(f.bytes) / 1e6 / f.runSeconds : 0, 0).c_str(),
                Fixed(ratio, 2).c_str(), Fixed(static_cast<double>(f.peakRssKb) / 1024, 1).c_str(),
                c.kind == Kind::Formula || c.kind == Kind::Reading || c.kind == Kind::Solution || c.kind == Kind::Dimacs ? "-" : Fixed(f.slowestMs, 1).c_str(), doubling.c_str(), f.failures.empty() ? "PASS" : "FAIL");
    figures.push_back(f);
  }
  std::printf("\n");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::printf("%-20s %s; %ld step cycles; dd median %.3f s\n", cases[i].workload.name.c_str(),
                figures[i].verdicts.c_str(), figures[i].cycles, figures[i].ddSeconds);
    for (const auto& why : figures[i].failures) std::printf("  FAIL: %s\n", why.c_str());
  }
  // The --pdf runs make their format in a cache of the bench's own.
  ::setenv("XDG_CACHE_HOME", (opt->dir / "cache").c_str(), 1);
  ::unsetenv("KALOTRAX_TEX_FORMATS");
  fs::create_directories(opt->dir / "cache");
  fs::permissions(opt->dir / "cache", fs::perms::owner_all);
  allPass = PdfRows(*opt) && allPass;
  std::printf("\nTargets: blow-up <= %.1f x dd, slowest step cycle <= %.0f ms, document >= 50 MB; "
              "many sets <= %.1f x dd on every shape; long line and reading <= %.1f x dd, doubled input <= %.1f x "
              "time; wide 13 over wide 12 per input byte (x2 in column) <= %.1f; the 1.9 million clauses' line "
              "<= %.0f x dd of the input, peak RSS <= %.1f x its bytes; the 2^20 formula stopped <= %.1f s; peak RSS "
              "< 64 MB; small --pdf <= %.1f x pdflatex by hand, same text; --loesungsweg <= %.1f x the plain run (x2 in "
              "column). %s\n",
              BlowUpDdRatio, SlowestCycleMs, ManyDdRatio, LinearDdRatio, DoublingRatio, WiderPerByteRatio,
              HugeLineDdRatio, HugeLineRssRatio, FormulaStopSeconds, PdfHandRatio, SolutionRatio,
              allPass ? "All met." : "NOT ALL MET.");
  return allPass ? 0 : 1;
}
