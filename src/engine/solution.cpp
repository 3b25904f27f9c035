// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The worked solution: the resolvents with their parents, the resolution
// proof of an unsatisfiable set and the reasons of a satisfiable set's
// assignment, in the document after the steps they explain.

#include <algorithm>
#include <vector>

#include "engine/derivation.h"
#include "engine/engine.h"
#include "engine/engine_room.h"
#include "engine/proof_picture.h"
#include "protocol/solution_text.h"

namespace Kalotrax {

Derivation* Engine::Origins() { return recording_.solution ? &room_->derivation : nullptr; }

std::span<const Resolvent> Engine::ShownResolvents(std::int16_t n) {
  if (!recording_.solution) return {};
  // Filled in place: a run that blows up shows resolvents in thousands of
  // steps, and the vectors kept from step to step need no new memory.
  std::vector<Resolvent>& shown = room_->shown;
  std::size_t count = 0;
  std::int16_t r = n;
  ForEachResolutionPair(std::span<const std::int16_t>(room_->positive), std::span<const std::int16_t>(room_->negative),
                        [&](std::int16_t i, std::int16_t j) {
                          if (count == shown.size()) shown.emplace_back();
                          Resolvent& made = shown[count++];
                          const Klausel& c = clauses_.Clauses(r++);
                          const auto a = clauses_.Clauses(i).Literals();
                          const auto b = clauses_.Clauses(j).Literals();
                          made.clause.assign(c.Literals().begin(), c.Literals().end());
                          made.from1.assign(a.begin(), a.end());
                          made.from2.assign(b.begin(), b.end());
                          made.tautology = c.Eins();
                          return count < Protocol::ShownResolvents;
                        });
  return std::span<const Resolvent>(shown).first(count);
}

// The lines of the resolvents and the sentence after them, made as one text
// in the engine's room: a run writes them for thousands of steps.
void Engine::PutResolvents(const Step& step) {
  std::string& text = room_->text;
  text.clear();
  for (const Resolvent& r : step.resolvents) {
    Protocol::AppendResolventLine(text, r.clause, r.from1, r.from2, r.tautology, namedLiterals_.get());
    text += "\r\n";
  }
  if (step.resolventsMore > 0) text += Protocol::MoreResolventsLine(step.resolventsMore) + "\r\n";
  text += Protocol::ResolutionRemainsSentence(step.variable, namedLiterals_.get());  // ends in CR LF: an empty line follows
  document_.PutLine(text);
}

void Engine::PutWorkedSolution(bool fromFormula) {
  if (!recording_.solution || !details_) return;
  if (outcome_.verdict == Verdict::Unsatisfiable && details_->proof) PutProof(*details_->proof);
  if (outcome_.verdict == Verdict::Satisfiable) PutAssignment(details_->assignment, fromFormula);
}

void Engine::PutProof(const ResolutionProof& proof) {
  document_.PutLine(Protocol::ProofHeading());
  if (proof.size() > MaxProofLines) {
    document_.PutLine(Protocol::ProofTooLongSentence(proof.size(), MaxProofLines));
    return;
  }
  int line = 0;
  for (const ProofLine& p : proof) {
    document_.PutLine(Protocol::ProofLineText(++line, p.clause, p.from1, p.from2, p.variable, namedLiterals_.get()));
  }
  // The picture of the proof follows its numbered lines; its layout goes to the JSON too.
  details_->layout = LayOutProof(proof);
  PutProofPicture(document_, proof, details_->layout, recording_.tikz, namedLiterals_.get());
}

void Engine::PutAssignment(const std::vector<ReasonedValue>& assignment, bool fromFormula) {
  document_.PutLine(Protocol::AssignmentHeading());
  for (const ReasonedValue& v : assignment) {
    switch (v.reason) {
      case ReasonKind::Rein:
        document_.PutLine(Protocol::PureReasonLine(v.variable, v.value, v.step, namedLiterals_.get()));
        break;
      case ReasonKind::Resolution: {
        const std::size_t shown = std::min(v.clauses.size(), Protocol::ShownReasonClauses);
        const std::int64_t more = v.more + static_cast<std::int64_t>(v.clauses.size() - shown);
        document_.PutLine(Protocol::ResolutionReasonLine(v.variable, v.value, v.step,
                                                         std::span(v.clauses).first(shown), more, namedLiterals_.get()));
        break;
      }
      case ReasonKind::Frei:
        document_.PutLine(Protocol::FreeReasonLine(v.variable, v.value, namedLiterals_.get()));
        break;
    }
  }
  document_.PutLine(Protocol::AssignmentCheckedSentence(fromFormula));
}

}  // namespace Kalotrax
