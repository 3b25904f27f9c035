// The steps of the procedure, one paragraph of the protocol each.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/engine.h"
#include "protocol/clause_set_text.h"
#include "protocol/protocol.h"
#include "support/run_error.h"
#include "support/std.h"

namespace Kalotrax {
namespace {

void PutClauses(const ClauseList& clauses) { STD::PutLine(ProtocolFile, ClauseSetText(clauses)); }

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

//=================================================================================================
// Tautologies and the end test

void Engine::RemoveTautologies() {
  const std::int16_t n = clauses_.ClauseCount();
  clauses_.DeleteWhere([](std::int16_t, const Klausel& c) { return c.Eins(); });
  if (clauses_.ClauseCount() == n) return;
  STD::PutLine(ProtocolFile, Protocol::Schritt);
  STD::PutLine(ProtocolFile, Protocol::TautologySentence());
  PutClauses(clauses_);
}

void Engine::CheckEnd() {
  const std::int16_t n = clauses_.ClauseCount();
  if (n == 0) {
    STD::PutLine(ProtocolFile, Protocol::Schritt);
    STD::PutLine(ProtocolFile, Protocol::SatisfiableSentence());
    window_.SetCaption(IdleTitle);
    decided_ = true;
    verdict_ = Verdict::Satisfiable;
  }
  // One paragraph for every empty clause, each a step of its own.
  for (std::int16_t i = 0; i < n; ++i) {
    if (clauses_.Clauses(i).Count() != 0) continue;
    STD::PutLine(ProtocolFile, Protocol::Schritt);
    STD::PutLine(ProtocolFile, Protocol::UnsatisfiableSentence());
    window_.SetCaption(IdleTitle);
    decided_ = true;
    verdict_ = Verdict::Unsatisfiable;
  }
}

//=================================================================================================
// Variable selection

void Engine::NextVariable() {
  bool found = false;
  while (std::abs(int{currentVar_}) < 99) {
    currentVar_ = static_cast<std::int16_t>((std::abs(int{currentVar_}) + 1) * Sign(currentVar_));
    if (currentVar_ == 0) currentVar_ = 1;
    const std::int16_t n = clauses_.ClauseCount();
    for (std::int16_t i = 0; i < n; ++i) {
      const std::int16_t r = clauses_.Clauses(i).Inside(currentVar_);
      if (r == 0) continue;
      if (!found) {
        // The first occurrence fixes the polarity that the others are held against.
        found = true;
        currentVar_ = static_cast<std::int16_t>(currentVar_ * r);
      } else if (r == -1) {
        ResolveVariable();
        return;
      }
    }
    if (found) {
      RemovePureLiteral();
      return;
    }
  }
}

//=================================================================================================
// Resolution

// Adds, for every pair i < j of clauses holding the variable with opposite
// signs, the union of both without the variable's literals; then deletes the
// clauses that held it. Pairs are met by i, then by j.
void Engine::ResolveVariable() {
  const int k = std::abs(int{currentVar_});
  const std::int16_t n = clauses_.ClauseCount();

  std::vector<std::int16_t> sign(static_cast<std::size_t>(n));
  std::vector<std::int16_t> positive;
  std::vector<std::int16_t> negative;
  for (std::int16_t i = 0; i < n; ++i) {
    sign[static_cast<std::size_t>(i)] = clauses_.Clauses(i).Inside(currentVar_);
    if (sign[static_cast<std::size_t>(i)] > 0) positive.push_back(i);
    if (sign[static_cast<std::size_t>(i)] < 0) negative.push_back(i);
  }
  const long long pairs = static_cast<long long>(positive.size()) * static_cast<long long>(negative.size());
  if (n + pairs > MaxClauses) {
    // The list would take the resolvents only for a moment; nothing is written.
    Stop(QStringLiteral("mehr als 32767 Klauseln"));
    return;
  }

  std::vector<Klausel> resolvents;
  resolvents.reserve(static_cast<std::size_t>(pairs));
  try {
    for (std::int16_t i = 0; i < n; ++i) {
      const std::int16_t r = sign[static_cast<std::size_t>(i)];
      if (r == 0) continue;
      const auto& partners = r > 0 ? negative : positive;
      for (auto j = std::upper_bound(partners.begin(), partners.end(), i); j != partners.end(); ++j) {
        Klausel resolvent;
        marks_.Clear();
        for (const Klausel* c : {&clauses_.Clauses(i), &clauses_.Clauses(*j)}) {
          for (const Literal l : c->Literals()) {
            if (std::abs(int{l}) != k && marks_.Insert(l)) resolvent.AddNew(l);
          }
        }
        resolvents.push_back(std::move(resolvent));
      }
    }
  } catch (const LimitExceeded& limit) {
    Stop(limit.reason);
    return;
  }

  STD::PutLine(ProtocolFile, Protocol::Schritt);
  STD::PutLine(ProtocolFile, Protocol::ResolutionSentence(k));
  clauses_.DeleteWhere([&](std::int16_t i, const Klausel&) { return sign[static_cast<std::size_t>(i)] != 0; });
  clauses_.Append(std::move(resolvents));
  PutClauses(clauses_);
}

//=================================================================================================
// Pure literals

void Engine::RemovePureLiteral() {
  STD::PutLine(ProtocolFile, Protocol::Schritt);
  const std::int16_t k = static_cast<std::int16_t>(std::abs(int{currentVar_}));
  clauses_.DeleteWhere([k](std::int16_t, const Klausel& c) { return std::abs(c.Inside(k)) == 1; });
  const int p = Sign(currentVar_);
  const int value = (p + 1) / 2;  // the truth value that makes the literal true
  STD::PutLine(ProtocolFile, Protocol::PureLiteralSentence(k, p > 0 ? "positiv" : "negativ", value));
  PutClauses(clauses_);
}

}  // namespace Kalotrax
