// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/clause_set_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "support/limits.h"

namespace Kalotrax {
namespace {

constexpr std::string_view ParBreak = "$\\par $";
// A break follows a literal that is not the last of its clause once more
// than this many literals stand since the last break ...
constexpr int LiteralsBeforeBreakInClause = 15;
// ... and a clause separator once more than this many stand.
constexpr int LiteralsBeforeBreakAtSeparator = 11;
// What ClauseSetText may put behind the text in the same room.
constexpr std::size_t MaxAfter = 16;
// Besides its literals, the text of a clause holds its braces, a separator
// and up to two breaks; this covers them, and the end of the whole text.
constexpr std::size_t ClauseFrame = 16;

// A literal's text followed by "},\:". The last literal of a clause keeps
// only the "}" of it.
constexpr std::size_t Separator = 3;  // ",\:"
// The longest, "\neg X_{32768},\:".
constexpr std::size_t MaxLiteral = 17;

struct LongText {
  char text[24];
  std::size_t size;
};

LongText MakeText(int literal) {
  LongText t{};
  char* p = t.text;
  const auto put = [&p](std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  };
  if (literal < 0) put("\\neg ");
  put("X_{");
  p = std::to_chars(p, t.text + sizeof t.text, std::abs(literal)).ptr;
  put("},\\:");
  t.size = static_cast<std::size_t>(p - t.text);
  return t;
}

// The variables the procedure knows, each text in a slot of 16 bytes that is
// copied with one fixed-length move ("\neg X_{99},\:" has 14 characters,
// the longest name's "\neg p_{9999},\:" 16).
constexpr int Cached = MaxVariable;
constexpr std::size_t SlotSize = 16;
static_assert(Cached == MostNames && MostNameNumber <= 9999);

}  // namespace

struct NamedLiterals::Table {
  char text[2 * Cached + 1][SlotSize];
  std::uint8_t size[2 * Cached + 1];
};

namespace {

using Table = NamedLiterals::Table;

const Table& NumberedTexts() {
  static const Table table = [] {
    Table t{};
    for (int l = -Cached; l <= Cached; ++l) {
      const LongText s = MakeText(l);
      std::memcpy(t.text[l + Cached], s.text, s.size);
      t.size[l + Cached] = static_cast<std::uint8_t>(s.size);
    }
    return t;
  }();
  return table;
}

// Writes `l` with "},\:" behind it at `p`, which has room for MaxLiteral
// characters and a slot; returns the end.
inline char* PutLiteral(char* p, Literal l, const Table& texts) {
  const unsigned index = static_cast<unsigned>(int{l} + Cached);
  if (index <= 2 * Cached) {
    std::memcpy(p, texts.text[index], SlotSize);
    return p + texts.size[index];
  }
  const LongText t = MakeText(l);
  std::memcpy(p, t.text, sizeof t.text);
  return p + t.size;
}

// A clause of one to three literals, with no break behind any of them but
// the last, written without a branch on their number: three are written, the
// last one again in the place of those missing, and each written beyond the
// last is written over.
constexpr std::size_t ShortClause = 3;
// A clause begins with at most LiteralsBeforeBreakAtSeparator literals since
// the last break, so that a short one has no break inside.
static_assert(LiteralsBeforeBreakAtSeparator + ShortClause - 1 <= LiteralsBeforeBreakInClause);
inline char* PutShortClause(char* p, const Literal* l, std::size_t count, const Table& texts) {
  const std::size_t last = count - 1;
  p = PutLiteral(p, l[0], texts);
  char* next = PutLiteral(p, l[std::min<std::size_t>(1, last)], texts);
  p = last >= 1 ? next : p;
  next = PutLiteral(p, l[last], texts);
  p = last >= 2 ? next : p;
  return p - Separator;  // "}" only
}

// The literals of a clause none of whose separators reaches a break:
// written without counting them one by one.
inline char* PutLiterals(char* p, const Literal* l, std::size_t count, const Table& texts) {
  for (const Literal* const end = l + count; l != end; ++l) p = PutLiteral(p, *l, texts);
  return p - Separator;  // "}" only
}

// PutLiterals with a paragraph break wherever `counter`, the literals since
// the last break, passes the limit within a clause.
char* PutBrokenLiterals(char* p, const Literal* l, std::size_t count, const Table& texts, int& counter) {
  for (const Literal* const lastLiteral = l + count - 1; l != lastLiteral; ++l) {
    p = PutLiteral(p, *l, texts);
    if (++counter > LiteralsBeforeBreakInClause) {
      std::memcpy(p, ParBreak.data(), ParBreak.size());
      p += ParBreak.size();
      counter = 0;
    }
  }
  ++counter;  // judged at the separator, never inside the clause
  return PutLiteral(p, *l, texts) - Separator;  // "}" only
}

// The text made in a stage that stays in the first-level cache and streamed
// into the document past the caches: the document's blocks are read next on
// the writer's thread, and plain stores would first fetch each of their
// lines back from that core (a third of the rendering's time).
class StagedText {
 public:
  // Into `document` as Room and Commit give it, or, with `into`, into that
  // room of it, which the caller keeps.
  explicit StagedText(Document& document, char* into = nullptr) : document_(document), into_(into) {}
  StagedText(const StagedText&) = delete;
  StagedText& operator=(const StagedText&) = delete;
  ~StagedText() = default;

  // Where `need` bytes can be written, `p` if they fit behind it.
  char* Room(char* p, std::size_t need) {
    if (static_cast<std::size_t>(limit_ - p) >= need) return p;
    Hand(p);
    if (need <= sizeof stage_) {
      start_ = stage_.data();
      limit_ = start_ + stage_.size();
      staged_ = true;
    } else if (into_ != nullptr) {
      start_ = into_ + done_;  // the room was sized for all of it
      limit_ = start_ + need;
      staged_ = false;
    } else {
      // Longer than the stage: straight into the document.
      const std::span<char> more = document_.Room(need);
      start_ = more.data();
      limit_ = start_ + more.size();
      staged_ = false;
    }
    return start_;
  }
  // Hands on everything up to `p`; the bytes written into `into` in all.
  std::size_t Finish(char* p) {
    Hand(p);
#if defined(__SSE2__)
    _mm_sfence();  // the streamed stores are seen before the block is passed on
#endif
    return done_;
  }

 private:
  void Hand(char* p) {
    if (start_ == nullptr) return;
    const auto n = static_cast<std::size_t>(p - start_);
    if (into_ != nullptr) {
      if (staged_) Stream(into_ + done_, start_, n);
      done_ += n;
      return;
    }
    if (staged_) Stream(document_.Room(n).data(), start_, n);
    document_.Commit(n);
  }
  static void Stream(char* to, const char* from, std::size_t n) {
#if defined(__SSE2__)
    const std::size_t head = std::min(n, static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(to) & 63U));
    std::memcpy(to, from, head);
    std::size_t i = head;
    for (; i + 64 <= n; i += 64) {
      for (std::size_t k = 0; k < 64; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + k));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + k), v);
      }
    }
    std::memcpy(to + i, from + i, n - i);
#else
    std::memcpy(to, from, n);
#endif
  }

  static constexpr std::size_t StageBytes = 8192;
  Document& document_;
  char* into_;
  std::size_t done_ = 0;  // written into `into`
  alignas(64) std::array<char, StageBytes> stage_;
  char* start_ = nullptr;  // of the room in use
  char* limit_ = nullptr;
  bool staged_ = false;
};

}  // namespace

NamedLiterals::NamedLiterals(const VariableNames& names) : table_(std::make_unique<Table>(NumberedTexts())) {
  for (int v = 1; v <= names.Count(); ++v) {
    const std::string name = names.Of(v).Latex() + ",\\:";
    for (const int l : {-v, v}) {
      const std::string text = (l < 0 ? "\\neg " : "") + name;
      std::memcpy(table_->text[l + Cached], text.data(), text.size());
      table_->size[l + Cached] = static_cast<std::uint8_t>(text.size());
    }
  }
}

NamedLiterals::~NamedLiterals() = default;

namespace {

// The clauses of a list as the rendering walks them.
class ListClauses {
 public:
  explicit ListClauses(const ClauseList& clauses) : next_(clauses.begin()), count_(clauses.end() - clauses.begin()) {}
  std::size_t Count() const { return static_cast<std::size_t>(count_); }
  std::span<const Literal> Next() { return (next_++)->Literals(); }

 private:
  std::vector<Klausel>::const_iterator next_;
  std::ptrdiff_t count_;
};

template <class Clauses>
void Render(Clauses clauses, Document& document, std::string_view after, const Table& texts) {
  StagedText out(document);
  char* p = nullptr;
  // Room for the text of a clause of `literals` literals at its longest.
  const auto room = [&](std::size_t literals) {
    p = out.Room(p, literals * (MaxLiteral + 1) + 2 * ParBreak.size() + std::max(ClauseFrame, MaxAfter) +
                        sizeof(LongText::text));
  };
  const auto put = [&p](std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  };

  room(0);
  put("$\\{");
  int counter = 0;  // literals written since the last break
  for (std::size_t left = clauses.Count(); left != 0; --left) {
    const std::span<const Literal> literals = clauses.Next();
    const std::size_t count = literals.size();
    room(std::max(count, ShortClause));
    put("\\{");
    if (count != 0 && count <= ShortClause) {
      p = PutShortClause(p, literals.data(), count, texts);
      counter += static_cast<int>(count);
    } else if (count != 0 && counter + static_cast<int>(count) - 1 <= LiteralsBeforeBreakInClause) {
      // The count after the last literal but one stays within the limit.
      p = PutLiterals(p, literals.data(), count, texts);
      counter += static_cast<int>(count);
    } else if (count != 0) {
      p = PutBrokenLiterals(p, literals.data(), count, texts, counter);
    }
    if (left == 1) {
      put("\\}");
      break;
    }
    put("\\},\\:");
    if (counter > LiteralsBeforeBreakAtSeparator) {
      put(ParBreak);
      counter = 0;
    }
  }
  room(0);  // its spare room holds the end and what comes after
  put("\\}$\r\n");
  if (!after.empty()) put(after.substr(0, MaxAfter));
  out.Finish(p);
}

// A large list copied as its bare literals for a document that makes the
// text on its writer's side: the run's thread copies a quarter of the bytes
// it would render. The form: the size of `after` and `after`, the number of
// clauses, then each clause's number of literals and its literals.
class CompactClauses {
 public:
  // Smaller lists are rendered at once.
  static constexpr std::size_t AtLeast = 64;

  static void Put(const ClauseList& clauses, Document& document, std::string_view after);

  explicit CompactClauses(std::span<const char> compact) : p_(compact.data()) {}
  std::string_view After() {
    const auto size = Read<std::uint16_t>();
    const std::string_view after(p_, size);
    p_ += size;
    count_ = Read<std::uint32_t>();
    return after;
  }
  std::size_t Count() const { return count_; }
  std::span<const Literal> Next() {
    const std::size_t n = Read<std::uint16_t>();
    if (n == 0) return {};
    if (literals_.size() < n) literals_.resize(n);
    std::memcpy(literals_.data(), p_, n * sizeof(Literal));
    p_ += n * sizeof(Literal);
    return {literals_.data(), n};
  }

 private:
  static void Make(std::span<const char> compact, Document& into) {
    CompactClauses clauses(compact);
    const std::string_view after = clauses.After();
    Render(std::move(clauses), into, after, NumberedTexts());
  }
  template <class T>
  T Read() {
    T value;
    std::memcpy(&value, p_, sizeof value);
    p_ += sizeof value;
    return value;
  }

  const char* p_;
  std::size_t count_ = 0;
  std::vector<Literal> literals_;
};

// A few bytes copied by two fixed-size moves that overlap: a clause's
// literals by a branch on their size class, not a loop that ends at a
// different count every time, nor a call of memcpy.
inline char* CopyBytes(char* to, const char* from, std::size_t n) {
  const auto two = [&](auto size) {
    std::memcpy(to, from, size);
    std::memcpy(to + n - size, from + n - size, size);
  };
  if (n > 32) {
    std::memcpy(to, from, n);
  } else if (n >= 16) {
    two(std::integral_constant<std::size_t, 16>{});
  } else if (n >= 8) {
    two(std::integral_constant<std::size_t, 8>{});
  } else if (n >= 4) {
    two(std::integral_constant<std::size_t, 4>{});
  } else if (n >= 2) {
    two(std::integral_constant<std::size_t, 2>{});
  } else if (n == 1) {
    *to = *from;
  }
  return to + n;
}

void CompactClauses::Put(const ClauseList& clauses, Document& document, std::string_view after) {
  after = after.substr(0, MaxAfter);
  const auto count = static_cast<std::uint32_t>(clauses.end() - clauses.begin());
  const auto afterSize = static_cast<std::uint16_t>(after.size());
  std::size_t size = sizeof afterSize + after.size() + sizeof count;
  for (const Klausel& c : clauses) size += sizeof(std::uint16_t) + c.Literals().size_bytes();
  char* const room = document.Room(size).data();
  StagedText out(document, room);
  char* p = nullptr;
  const auto put = [&p](const void* bytes, std::size_t n) {
    std::memcpy(p, bytes, n);
    p += n;
  };
  p = out.Room(p, sizeof afterSize + MaxAfter + sizeof count);
  put(&afterSize, sizeof afterSize);
  if (!after.empty()) put(after.data(), after.size());
  put(&count, sizeof count);
  for (const Klausel& c : clauses) {
    const auto literals = c.Literals();
    const auto n = static_cast<std::uint16_t>(literals.size());
    p = out.Room(p, sizeof n + literals.size_bytes());
    put(&n, sizeof n);
    p = CopyBytes(p, reinterpret_cast<const char*>(literals.data()), literals.size_bytes());
  }
  document.DeferCommit(out.Finish(p), &Make);
}

}  // namespace

void ClauseSetText(const ClauseList& clauses, Document& document, std::string_view after, const NamedLiterals* names) {
  if (names == nullptr && document.DefersText() &&
      static_cast<std::size_t>(clauses.end() - clauses.begin()) >= CompactClauses::AtLeast) {
    CompactClauses::Put(clauses, document, after);
    return;
  }
  Render(ListClauses(clauses), document, after, names != nullptr ? names->Texts() : NumberedTexts());
}

std::string LiteralText(Literal literal, const NamedLiterals* names) {
  const unsigned index = static_cast<unsigned>(int{literal} + Cached);
  if (names != nullptr && index <= 2 * Cached) {
    return {names->Texts().text[index], names->Texts().size[index] - Separator};
  }
  const LongText t = MakeText(literal);
  return {t.text, t.size - Separator};
}

std::string ClauseSetText(const ClauseList& clauses, const NamedLiterals* names) {
  MemoryDocument document;
  ClauseSetText(clauses, document, {}, names);
  return document.Text();
}

}  // namespace Kalotrax
