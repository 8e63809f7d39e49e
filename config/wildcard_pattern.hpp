// Shell-style wildcard patterns matched against a whole text, case-sensitive: `*` any run of characters
// (the slash included), `?` one character, `[set]` / `[!set]` one character in or outside a set with ranges.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::config {

class WildcardPattern {
 public:
  static std::expected<WildcardPattern, std::string> compile(std::string_view text);

  bool matches(std::string_view text) const;
  const std::string& text() const { return text_; }

 private:
  struct Range {
    unsigned char first;
    unsigned char last;
  };
  struct Token {
    enum class Kind { Literal, AnyOne, AnyRun, Set } kind;
    unsigned char literal = 0;
    bool negated = false;
    std::vector<Range> ranges;
  };

  bool token_accepts(const Token& token, unsigned char c) const;

  std::string text_;
  std::vector<Token> tokens_;
};

}  // namespace quorix::config
