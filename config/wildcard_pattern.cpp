/*
 * Compiles a pattern once into a list of tokens and then walks texts against that list. Apart from
 * a star, each token consumes exactly one byte; a star is resolved by the matching loop, which
 * retries with longer runs. A match must use up both the text and the tokens.
 */
#include "config/wildcard_pattern.hpp"

namespace quorix::config {

// There is no escape character; a literal star is written as the set "[*]".
std::expected<WildcardPattern, std::string> WildcardPattern::compile(std::string_view text) {
  WildcardPattern p;
  p.text_ = std::string(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '*') {
      // Consecutive stars mean the same as one.
      if (p.tokens_.empty() || p.tokens_.back().kind != Token::Kind::AnyRun) p.tokens_.push_back(Token{Token::Kind::AnyRun, 0, false, {}});
    } else if (c == '?') {
      p.tokens_.push_back(Token{Token::Kind::AnyOne, 0, false, {}});
    } else if (c == '[') {
      Token set{Token::Kind::Set, 0, false, {}};
      std::size_t j = i + 1;
      if (j < text.size() && text[j] == '!') {
        set.negated = true;
        ++j;
      }
      // A closing bracket in first place is a member, so "[]a]" accepts "]" or "a".
      bool first = true;
      while (j < text.size() && (text[j] != ']' || first)) {
        unsigned char lo = static_cast<unsigned char>(text[j]);
        // A hyphen before the closing bracket is an ordinary member: "[a-]" accepts "a" or "-".
        if (j + 2 < text.size() && text[j + 1] == '-' && text[j + 2] != ']') {
          unsigned char hi = static_cast<unsigned char>(text[j + 2]);
          if (hi < lo) return std::unexpected("invalid range in pattern `" + std::string(text) + "`");
          set.ranges.push_back({lo, hi});
          j += 3;
        } else {
          set.ranges.push_back({lo, lo});
          ++j;
        }
        first = false;
      }
      if (j >= text.size()) return std::unexpected("unterminated `[` in pattern `" + std::string(text) + "`");
      p.tokens_.push_back(std::move(set));
      // Leaves the index on the closing bracket, which the loop's increment then passes.
      i = j;
    } else {
      p.tokens_.push_back(Token{Token::Kind::Literal, c, false, {}});
    }
  }
  return p;
}

bool WildcardPattern::token_accepts(const Token& token, unsigned char c) const {
  switch (token.kind) {
    case Token::Kind::Literal:
      return token.literal == c;
    case Token::Kind::AnyOne:
      return true;
    case Token::Kind::Set: {
      bool in = false;
      for (const auto& r : token.ranges) {
        if (c >= r.first && c <= r.last) {
          in = true;
          break;
        }
      }
      return in != token.negated;
    }
    // Runs are handled by the caller before it asks here, so a star accepts no single byte.
    case Token::Kind::AnyRun:
      break;
  }
  return false;
}

bool WildcardPattern::matches(std::string_view text) const {
  // Greedy matching with one back-track point per star: linear in practice, never exponential.
  std::size_t t = 0;
  std::size_t k = 0;
  std::size_t star_token = std::string::npos;
  std::size_t star_text = 0;
  while (t < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[t]);
    if (k < tokens_.size() && tokens_[k].kind == Token::Kind::AnyRun) {
      // The star first takes nothing; its position is kept for a retry.
      star_token = k++;
      star_text = t;
    } else if (k < tokens_.size() && token_accepts(tokens_[k], c)) {
      ++k;
      ++t;
    } else if (star_token != std::string::npos) {
      // Lets the latest star take one more byte. For "*ab" on "aab", the "b" fails at the second
      // "a", so the star takes the first "a" and the rest matches.
      k = star_token + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (k < tokens_.size() && tokens_[k].kind == Token::Kind::AnyRun) ++k;
  // An empty pattern therefore matches only an empty text.
  return k == tokens_.size();
}

}  // namespace quorix::config
