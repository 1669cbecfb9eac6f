/*
 * Checks the SyntaxError that ParseStatement throws for bad MDX. ExpectError requires a throw
 * whose text, including line and column, matches exactly. The cases cover an empty statement and
 * line counting at LF, CR and CRLF, with columns counted in characters. They also cover text that
 * forms no token and the limits on nesting depth and chained operations, which are matched by
 * substring. A seeded random sweep asks only that any failure is a SyntaxError with a position.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/mdx/parser.h"
#include "engine/mdx/syntax_error.h"

namespace {

using namespace engine::mdx;

// One statement and the complete message its parse must throw.
struct ErrorCase {
  std::string mdx;
  std::string message;
};

// Concatenates piece the given number of times; zero or a negative count gives an empty string.
std::string Repeat(std::string_view piece, int times) {
  std::string result;
  for (int i = 0; i < times; ++i)
    result += piece;
  return result;
}

// The trace shows only the first 120 characters so that inputs of thousands of characters do not
// flood the log. A parse that returns is itself a failure. An exception other than SyntaxError is
// not caught here, so gtest reports it as a failed test.
void ExpectError(const ErrorCase& c) {
  SCOPED_TRACE(c.mdx.substr(0, 120));
  try {
    ParseStatement(c.mdx);
    ADD_FAILURE() << "parsed without error";
  } catch (const SyntaxError& error) {
    EXPECT_EQ(error.what(), c.message);
  }
}

// The messages of statements written as text are cases of tests/mdx/cases/parser_errors.cases;
// here are those a case file cannot hold.
TEST(MdxParserErrors, SayWhatAnEmptyStatementLacks) {
  ExpectError({"",
               "Syntax error at line 1, column 1: expected SELECT, WITH, DRILLTHROUGH or CREATE "
               "GLOBAL CUBE but found the end of the statement."});
}

TEST(MdxParserErrors, CountLinesAtLineFeedsCarriageReturnsAndBoth) {
  const ErrorCase cases[] = {
      {"SELECT\n  {[a]} ON COLUMNS,\n  {[b]} ON ROWS\nFROM [S]\nWHERE (,)",
       "Syntax error at line 5, column 8: expected an expression but found ','."},
      {"CREATE GLOBAL CUBE [C] STORAGE 'f' FROM [S]\r(\rMEASURE [S].[m],\rLEVEL [x])",
       "Syntax error at line 4, column 1: expected MEASURE, DIMENSION or ')' but found 'LEVEL'."},
      {"SELECT\r\n{[a]} ON COLUMNS FROM [S] WHERE [x",
       "Syntax error at line 2, column 33: the name '[x' that starts here is not closed by ']'."},
      // Columns count characters, not bytes.
      {"SELECT {[Größe]} ON 0 FROM [S] WHERE @",
       "Syntax error at line 1, column 38: unexpected character '@'."},
      // Long lines of many-byte characters, starting anywhere.
      {"SELECT FROM [S] WHERE [" + Repeat("ö", 300) + "] @",
       "Syntax error at line 1, column 326: unexpected character '@'."},
      {"SELECT FROM [S]\n" + Repeat(" ", 200) + "WHERE [" + Repeat("€", 500) + "]\n ]",
       "Syntax error at line 3, column 2: unexpected character ']'."},
  };
  // Each case runs separately, so one wrong message does not hide the rest.
  for (const ErrorCase& c : cases)
    ExpectError(c);
}

TEST(MdxParserErrors, ReportTextThatIsNoToken) {
  // A bad token is reported at its first character, column 23 here. Two single quotes do not close
  // a double-quoted string. A control byte or a byte that is not valid UTF-8 is written as a \x
  // escape, and only the first bad byte is named. Long numbers are cut to 40 digits and long names
  // to 20 characters including '[', then "...".
  const ErrorCase cases[] = {
      {"SELECT FROM [S] WHERE 'abc",
       "Syntax error at line 1, column 23: the string that starts here has no closing quote."},
      {"SELECT FROM [S] WHERE \"abc''",
       "Syntax error at line 1, column 23: the string that starts here has no closing quote."},
      {"SELECT /* x FROM [S]",
       "Syntax error at line 1, column 8: the comment that starts here has no end '*/'."},
      {"SELECT {[a]} ON 0 FROM [S] WHERE [a] # 1",
       "Syntax error at line 1, column 38: unexpected character '#'."},
      {std::string("SELECT \x01 FROM [S]"),
       "Syntax error at line 1, column 8: unexpected character '\\x01'."},
      {std::string("SELECT \xFF\xFE FROM [S]"),
       "Syntax error at line 1, column 8: unexpected character '\\xFF'."},
      {"SELECT FROM [S] WHERE &x", "Syntax error at line 1, column 23: unexpected character '&'."},
      {"SELECT FROM [S] WHERE 1e999",
       "Syntax error at line 1, column 23: the number '1e999' is out of range."},
      {"SELECT FROM [S] WHERE " + std::string(400, '9'),
       "Syntax error at line 1, column 23: the number '" + std::string(40, '9') +
           "...' is out of range."},
      {"SELECT FROM [S] WHERE [" + std::string(5000, 'x'),
       "Syntax error at line 1, column 23: the name '[" + std::string(19, 'x') +
           "...' that starts here is not closed by ']'."},
  };
  for (const ErrorCase& c : cases)
    ExpectError(c);
}

TEST(MdxParserErrors, RefuseTooDeepNestingInsteadOfExhaustingTheStack) {
  // Only these substrings are checked. Depth over 256 is reached by parentheses, braces, nested
  // calls, repeated NOT or unary minus, and parentheses inside a quoted member expression. Chains
  // that stay shallow in the text (+ 1, .Children, (0), :[a]) repeated 100000 times must give the
  // complexity message instead.
  const std::string nesting = "nested more than 256 levels deep";
  const std::string complexity = "too complex: more than 1024 operations inside one another";
  // An unnamed struct pairs each input with the part its message must contain.
  const struct {
    std::string mdx;
    std::string part;
  } cases[] = {
      {"SELECT FROM [S] WHERE " + Repeat("(", 100000) + "1" + Repeat(")", 100000), nesting},
      {"SELECT FROM [S] WHERE " + Repeat("{", 300) + Repeat("}", 300), nesting},
      {"SELECT FROM [S] WHERE " + Repeat("Sum(", 300) + "1" + Repeat(")", 300), nesting},
      {"SELECT FROM [S] WHERE " + Repeat("NOT ", 100000) + "1", nesting},
      {"SELECT FROM [S] WHERE " + Repeat("- ", 100000) + "1", nesting},
      {"WITH MEMBER [M].[x] AS '" + Repeat("(", 300) + "'", nesting},
      {"SELECT FROM [S] WHERE 1" + Repeat(" + 1", 100000), complexity},
      {"SELECT FROM [S] WHERE [a]" + Repeat(".Children", 100000), complexity},
      {"SELECT FROM [S] WHERE [a]" + Repeat("(0)", 100000), complexity},
      {"SELECT FROM [S] WHERE [a]" + Repeat(":[a]", 100000), complexity},
  };
  // The inputs are long, so the trace keeps only the first 60 characters.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mdx.substr(0, 60));
    try {
      ParseStatement(c.mdx);
      ADD_FAILURE() << "parsed without error";
    } catch (const SyntaxError& error) {
      EXPECT_NE(std::string(error.what()).find(c.part), std::string::npos) << error.what();
    }
  }
}

// A quick deterministic sweep; the fuzz target in tests/fuzz goes much further.
TEST(MdxParserErrors, AnswerAnyTextWithAStatementOrASyntaxError) {
  // Keywords, punctuation, lone brackets and quotes, comment openers and line breaks, so that
  // random joins reach many error paths.
  const std::vector<std::string> pieces = {"SELECT",    "WITH",
                                           "MEMBER",    "SET",
                                           "AS",        "ON",
                                           "FROM",      "WHERE",
                                           "NON",       "EMPTY",
                                           "{",         "}",
                                           "(",         ")",
                                           ",",         ".",
                                           ":",         "*",
                                           "-",         "'",
                                           "''",        "\"",
                                           "[a]",       "]]",
                                           "[",         "&[1]",
                                           "1",         "1e3",
                                           "Sum",       "Children",
                                           "Item",      "NOT",
                                           "AND",       "IS",
                                           "0",         "COLUMNS",
                                           "ROWS",      "AXIS",
                                           "=",         "<>",
                                           "\r",        "\n",
                                           "--",        "/*",
                                           "*/",        "DRILLTHROUGH",
                                           "MAXROWS",   "CREATE",
                                           "GLOBAL",    "CUBE",
                                           "STORAGE",   "MEASURE",
                                           "DIMENSION", "LEVEL",
                                           "RETURN",    "FORMAT_STRING",
                                           ";"};
  // The fixed seed makes all 20000 rounds the same on every run, so a failing input can be made
  // again.
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Zero to 23 pieces per round; zero gives an empty statement.
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      // About one draw in eight adds a raw byte from 0 to 255, including NUL and bytes that are
      // not valid UTF-8.
      if (random() % 8 == 0) {
        text += static_cast<char>(random() % 256);
      } else {
        text += pieces[random() % pieces.size()];
        // Half the pieces get a following space; without one, neighbours fuse into a single token,
        // such as "SELECT1".
        if (random() % 2)
          text += ' ';
      }
    }
    // A statement may parse. A failure must be a SyntaxError with a line and column of at least 1.
    // Any other exception fails the test.
    try {
      ParseStatement(text);
    } catch (const SyntaxError& error) {
      EXPECT_GE(error.Position().line, 1);
      EXPECT_GE(error.Position().column, 1);
    }
  }
}

}  // namespace
