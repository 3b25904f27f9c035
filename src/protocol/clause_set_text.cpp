#include "protocol/clause_set_text.h"

#include <charconv>
#include <cstdlib>

namespace Kalotrax {
namespace {

constexpr std::string_view ParBreak = "$\\par $";

void AppendLiteral(std::string& out, Literal l) {
  if (l < 0) out += "\\neg ";
  out += "X_{";
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, std::abs(int{l})).ptr;
  out.append(digits, end);
}

}  // namespace

std::string ClauseSetText(const ClauseList& clauses) {
  std::string out = "$\\{";
  int counter = 0;  // literals written since the last break
  const int n = clauses.ClauseCount();
  for (int i = 0; i < n; ++i) {
    const auto literals = clauses.Clauses(static_cast<std::int16_t>(i)).Literals();
    out += "\\{";
    const std::size_t count = literals.size();
    for (std::size_t j = 0; j + 1 < count; ++j) {
      AppendLiteral(out, literals[j]);
      out += "},\\:";
      if (++counter > 15) {
        out += ParBreak;
        counter = 0;
      }
    }
    if (count != 0) {
      AppendLiteral(out, literals[count - 1]);
      out += "}";
      ++counter;  // judged at the separator, never inside the clause
    }
    out += "\\}";
    if (i < n - 1) {
      out += ",\\:";
      if (counter > 11) {
        out += ParBreak;
        counter = 0;
      }
    }
  }
  out += "\\}$\r\n";
  return out;
}

}  // namespace Kalotrax
