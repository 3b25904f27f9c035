// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// In-process micro-benchmarks of the hot routines: rendering the clause list
// and whole runs with the document thrown away (to /dev/null).
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <QString>

#include "cli/cli_window.h"
#include "run/normalise.h"
#include "model/clause_list.h"
#include "protocol/clause_set_text.h"
#include "run/run_driver.h"
#include "support/unique_fd.h"
#include "workloads.h"

namespace {

using namespace KalotraxBench;

// The command line's window; the run writes its document to /dev/null.
struct NullRun {
  Kalotrax::CliWindow window;
  // Settings() hands out this descriptor by number, so the NullRun has to outlive the run that
  // writes to it.
  Kalotrax::UniqueFd null{::open("/dev/null", O_WRONLY | O_CLOEXEC)};

  explicit NullRun(const std::string& text)
      : window(Kalotrax::ClauseTextFromBytes(QByteArray::fromStdString(text)), QStringLiteral("NULL")) {}
  // Starts from the command line's settings and changes only where the document goes.
  Kalotrax::RunSettings Settings() const {
    Kalotrax::RunSettings settings = Kalotrax::CliSettings();
    settings.protocolDescriptor = null.Get();
    return settings;
  }
};

// The list is built once, outside the timed loop, so only the rendering is measured.
void BM_ClauseSetText(benchmark::State& state) {
  Rng rng(42);
  Kalotrax::ClauseList list;
  list.Reset();
  for (int i = 0; i < state.range(0); ++i) {
    Kalotrax::Klausel& k = list.AddClause();
    const ClauseSet one = Random3(rng, 15, 1);
    for (int lit : one.front()) k.Add(static_cast<Kalotrax::Literal>(lit));
    // The first three literals use variables 1 to 15, so this fourth one, from 16 to 95, never
    // repeats them: i = 79 gives 95 and i = 80 gives 16 again.
    k.Add(static_cast<Kalotrax::Literal>(16 + i % 80));
  }
  // Rendered into a document that drops its blocks.
  class Dropped : public Kalotrax::Document {
   public:
    Dropped() : Document(std::size_t{256} * 1024) {}

   protected:
    void Pass(Kalotrax::Block& block) override {
      benchmark::DoNotOptimize(block.data.get());
      // Marks the block as empty again, so its bytes are dropped instead of kept.
      block.size = 0;
    }
  } document;
  for (auto _ : state) Kalotrax::ClauseSetText(list, document);
  // The library expects the total over all iterations, which is why one document serves the whole
  // loop.
  state.SetBytesProcessed(document.Size());
}
BENCHMARK(BM_ClauseSetText)->Arg(1000)->Arg(10000)->Arg(32000);

// Each iteration times a whole run, including converting the text and opening /dev/null. A fresh
// window keeps earlier results out, and the driver, declared last, is destroyed before the window
// it was given.
void RunWorkload(benchmark::State& state, const Workload& w) {
  for (auto _ : state) {
    NullRun run(w.text);
    Kalotrax::RunDriver driver(run.window, run.window, run.Settings());
    driver.Command1Click();
    benchmark::DoNotOptimize(run.window.Results().size());
  }
}

// Two sets, one with 4 holes and one with 5. The workload is built before the timed loop starts.
void BM_PigeonholeRun(benchmark::State& state) { RunWorkload(state, BlowUpPigeonhole(2)); }
BENCHMARK(BM_PigeonholeRun)->Unit(benchmark::kMillisecond);

void BM_ManySetsRun(benchmark::State& state) { RunWorkload(state, ManySets(2000)); }
BENCHMARK(BM_ManySetsRun)->Unit(benchmark::kMillisecond);

void BM_LongLineRun(benchmark::State& state) { RunWorkload(state, LongLine(5000)); }
BENCHMARK(BM_LongLineRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
