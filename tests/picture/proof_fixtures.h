// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resolution proofs written out for the picture's tests, each checked here
// line by line: a resolvent is the resolvent of its parents.

#include <algorithm>
#include <vector>

#include "model/resolution_proof.h"

namespace PictureFixtures {

using Kalotrax::Literal;
using Kalotrax::ProofLine;
using Kalotrax::ResolutionProof;

inline ProofLine Given(std::vector<Literal> clause) { return {std::move(clause), 0, 0, 0}; }

// The resolvent of lines `a` and `b` (counted from 1) of `proof` on `variable`.
inline ProofLine Resolve(const ResolutionProof& proof, int a, int b, int variable) {
  std::vector<Literal> clause;
  for (const int line : {a, b}) {
    for (const Literal l : proof[static_cast<std::size_t>(line - 1)].clause) {
      if (std::abs(int{l}) != variable && std::find(clause.begin(), clause.end(), l) == clause.end()) {
        clause.push_back(l);
      }
    }
  }
  return {clause, a, b, variable};
}

// {x1}, {-x1}: the shortest proof.
inline ResolutionProof Shortest() {
  ResolutionProof p{Given({1}), Given({-1})};
  p.push_back(Resolve(p, 1, 2, 1));
  return p;
}

// All four clauses of x1, x2: two resolvents, then the empty clause.
inline ResolutionProof FourClauses() {
  ResolutionProof p{Given({1, 2}), Given({-1, 2}), Given({1, -2}), Given({-1, -2})};
  p.push_back(Resolve(p, 1, 2, 1));
  p.push_back(Resolve(p, 3, 4, 1));
  p.push_back(Resolve(p, 5, 6, 2));
  return p;
}

// {x1}, {-x1, x2}, ..., {-x(k-1), xk}, {-xk}: each resolvent resolved with
// the next given clause, so that edges from the top row reach far down.
inline ResolutionProof Comb(int k) {
  ResolutionProof p;
  p.push_back(Given({1}));
  for (int v = 1; v < k; ++v) p.push_back(Given({static_cast<Literal>(-v), static_cast<Literal>(v + 1)}));
  p.push_back(Given({static_cast<Literal>(-k)}));
  int last = 1;
  for (int v = 1; v <= k; ++v) {
    p.push_back(Resolve(p, last, v + 1, v));
    last = static_cast<int>(p.size());
  }
  return p;
}

// Two clauses of `width` literals each that differ in x1 only.
inline ResolutionProof Wide(int width) {
  std::vector<Literal> a{1};
  std::vector<Literal> b{-1};
  for (int v = 2; v <= width; ++v) {
    a.push_back(static_cast<Literal>(v));
    b.push_back(static_cast<Literal>(v));
  }
  ResolutionProof p{Given(a), Given(b)};
  p.push_back(Resolve(p, 1, 2, 1));
  for (int v = 2; v <= width; ++v) {
    p.push_back(Given({static_cast<Literal>(-v)}));
    p.push_back(Resolve(p, static_cast<int>(p.size()) - 1, static_cast<int>(p.size()), v));
  }
  return p;
}

}  // namespace PictureFixtures
