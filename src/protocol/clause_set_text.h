#pragma once
// The clause list as one line of LaTeX: inline mathematics, broken by
// "$\par $" so that long sets wrap. Ends in CR LF.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "model/clause_list.h"

namespace Kalotrax {

std::string ClauseSetText(const ClauseList& clauses);
// The same text, handed to `emit` in pieces of about RenderPiece characters
// as it is rendered into `buffer`. A caller that keeps the buffer renders
// without allocating, and a piece is still in the cache when it is written.
inline constexpr std::size_t RenderPiece = std::size_t{128} * 1024;
void ClauseSetText(const ClauseList& clauses, std::string& buffer,
                   const std::function<void(std::string_view)>& emit);

// Where the text is rendered straight into: Room gives space for at least
// `size` characters, Commit keeps the first `used` of the last room given.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual std::span<char> Room(std::size_t size) = 0;
  virtual void Commit(std::size_t used) = 0;
};
void ClauseSetText(const ClauseList& clauses, TextSink& sink);

}  // namespace Kalotrax
