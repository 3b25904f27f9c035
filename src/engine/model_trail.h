// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the steps of a set decided about each variable, and from it a
// satisfying assignment once the set is found satisfiable. Off unless a
// window asks for models; off, every record returns at once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/set_details.h"
#include "model/clause_list.h"
#include "engine/set_outcome.h"

namespace Kalotrax {

class ModelTrail {
 public:
  void SetOn(bool on) { on_ = on; }
  bool On() const { return on_; }

  // A new set begins: `read` is the set as read, the one a model must satisfy.
  void Start(const ClauseList& read, int setNumber) {
    if (on_) Begin(read, setNumber);
  }
  // The pure-literal step, numbered `step` in the document, fixes
  // `variable` as its paragraph says.
  void PureLiteral(int variable, bool value, int step) {
    if (on_) steps_.push_back(Step{variable, value, false, 0, 0, step});
  }
  // The resolution step on `variable`, before it deletes the clauses among
  // the first `n` that hold it: those clauses decide its value later.
  void Resolution(int variable, const ClauseList& clauses, std::int16_t n, int step) {
    if (on_) KeepHolding(variable, clauses, n, step);
  }

  // The assignment of every variable of the set as read, in increasing
  // order: the steps' variables from the last step back to the first, each
  // given the later values; variables left free are 0. Checked against every
  // clause as read; a clause it leaves unsatisfied is an internal fault and
  // throws RunError.
  std::vector<Assignment> Model() const;
  // The same values in the order they are fixed, each with its reason: the
  // variables no step names (0 from the start), in increasing order, then
  // the steps' variables from the last step back to the first. Checked as
  // Model is.
  std::vector<ReasonedValue> Reasons() const { return Fix(true); }

 private:
  // Clauses one after the other in one array: a run records many.
  struct Store {
    std::vector<Literal> literals;
    std::vector<std::size_t> ends;  // where each clause ends in `literals`
    void Clear() {
      literals.clear();
      ends.clear();
    }
    void Add(std::span<const Literal> clause) {
      literals.insert(literals.end(), clause.begin(), clause.end());
      ends.push_back(literals.size());
    }
    std::size_t Size() const { return ends.size(); }
    std::span<const Literal> At(std::size_t i) const {
      const std::size_t from = i == 0 ? 0 : ends[i - 1];
      return {literals.data() + from, ends[i] - from};
    }
  };
  struct Step {
    int variable;
    bool value;           // a pure literal's value
    bool resolved;        // else a pure literal
    std::size_t first;    // a resolution's clauses in `held_`, first to last
    std::size_t last;
    int number;           // the step's number in the document
  };

  void Begin(const ClauseList& read, int setNumber);
  void KeepHolding(int variable, const ClauseList& clauses, std::int16_t n, int step);
  // The values in the order they are fixed; `withClauses`: each with the
  // clauses its reason names.
  std::vector<ReasonedValue> Fix(bool withClauses) const;
  // The value of a resolution step's variable under the later `value`s.
  void Decide(const Step& step, const std::vector<std::uint8_t>& value, bool withClauses, ReasonedValue& fixed) const;

  bool on_ = false;
  int setNumber_ = 0;
  Store read_;
  Store held_;
  std::vector<Step> steps_;
};

}  // namespace Kalotrax
