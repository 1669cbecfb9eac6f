/*
 * Turns MDX text into a Statement or a single expression tree by recursive descent over tokens
 * from Tokenize. ParseStatement and ParseExpression build a Parser and call a whole-input rule,
 * which fails unless every token is used. Statement rules dispatch on the first word to SELECT
 * with optional WITH, DRILLTHROUGH or CREATE GLOBAL CUBE; expressions pass down a ladder of rules
 * from OR to primaries, with dotted names, method calls and set(n) read as postfixes and each
 * function checked against the function table. Every error throws SyntaxError at a source
 * position, and a nesting count and tree height limit bound depth.
 */
#include "engine/mdx/parser.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/text.h"
#include "engine/mdx/lexer.h"
#include "engine/mdx/syntax_error.h"

namespace engine::mdx {

namespace {

// Words that end or structure a statement and so never start a name in an expression.
constexpr std::array<std::string_view, 19> kReservedWords = {
    "AND",  "AS", "CREATE", "DRILLTHROUGH", "EMPTY",  "FROM", "IS",    "MEMBER", "NON", "NOT",
    "NULL", "ON", "OR",     "RETURN",       "SELECT", "SET",  "WHERE", "WITH",   "XOR"};

// Axis numbers run from 0 to this; MDX providers allow 128 axes.
constexpr int kMaxAxisOrdinal = 127;

// Wraps text in single quotes for messages as it stands, with no escaping: Quote("Tail") gives
// 'Tail'.
std::string Quote(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Holds the tokens and a cursor into them. The token vector is not changed after construction, so
// the const Token& references that rules keep across Advance calls stay valid for the parser's
// life.
class Parser {
 public:
  // end_name describes the end of the text in messages: "the end of the statement".
  Parser(const SourceText& source, std::vector<Token> tokens, std::string_view end_name)
      : source_(source), tokens_(std::move(tokens)), end_name_(end_name) {}

  // One trailing semicolon is allowed; any token after it fails with the end of the statement
  // named as what was expected.
  Statement ParseWholeStatement() {
    Statement statement = ParseStatementBody();
    Accept(TokenKind::kSemicolon);
    ExpectEnd();
    return statement;
  }

  // No semicolon is accepted here: the whole text must be one expression.
  ExpressionPtr ParseWholeExpression() {
    ExpressionPtr expression = ParseExpr();
    ExpectEnd();
    return expression;
  }

 private:
  // ---- tokens ----

  const Token& Peek(size_t ahead = 0) const {
    // The index is clamped to the last token, so lookahead near the end repeats that token instead
    // of reading past the vector.
    return tokens_[std::min(position_ + ahead, tokens_.size() - 1)];
  }
  // Stays on the last token once there, so further calls keep returning it; rules stop on it
  // through ExpectEnd or a failed Expect.
  const Token& Advance() {
    const Token& token = tokens_[position_];
    if (position_ + 1 < tokens_.size())
      ++position_;
    return token;
  }
  bool At(TokenKind kind, size_t ahead = 0) const { return Peek(ahead).kind == kind; }
  bool Accept(TokenKind kind) {
    if (!At(kind))
      return false;
    Advance();
    return true;
  }
  // On a mismatch, reports the current token against the wording in expected; on a match, consumes
  // and returns the token so its spelling or value can be read.
  const Token& Expect(TokenKind kind, std::string_view expected) {
    if (!At(kind))
      Fail(Peek(), expected);
    return Advance();
  }

  // Keywords arrive as identifier tokens and match in any case, so "select" counts as SELECT; a
  // bracketed [SELECT] is a kBracketName and never does.
  static bool IsWord(const Token& token, std::string_view word) {
    return token.kind == TokenKind::kIdentifier && base::SameTextIgnoringCase(token.spelling, word);
  }
  bool AtWord(std::string_view word, size_t ahead = 0) const { return IsWord(Peek(ahead), word); }
  bool AcceptWord(std::string_view word) {
    if (!AtWord(word))
      return false;
    Advance();
    return true;
  }
  void ExpectWord(std::string_view word) {
    if (!AcceptWord(word))
      Fail(Peek(), std::string(word));
  }
  // Linear scan of the 19 words. Reserved identifiers cannot start a name or stand as an
  // expression, which is how expression rules stop where a clause word such as FROM or ON begins.
  static bool IsReserved(const Token& token) {
    return std::any_of(kReservedWords.begin(), kReservedWords.end(),
                       [&](std::string_view word) { return IsWord(token, word); });
  }

  void ExpectEnd() {
    if (!At(TokenKind::kEnd))
      Fail(Peek(), end_name_);
  }

  // ---- messages ----

  SourcePosition PositionOf(const Token& token) const { return source_.PositionOf(token.offset); }

  // Names the found token for "but found": the end token by end_name_, so a quoted definition
  // reports the end of the quoted expression; a string token with the words "the string"; any
  // other by its spelling in quotes.
  std::string Describe(const Token& token) const {
    switch (token.kind) {
      case TokenKind::kEnd:
        return end_name_;
      case TokenKind::kString:
        return "the string " + Printable(token.spelling, 30);
      default:
        return Quote(Printable(token.spelling, 30));
    }
  }

  // Builds "expected X but found Y" at the token's place; a missing ')' at the end of a statement
  // reads "expected ',' or ')' but found the end of the statement".
  [[noreturn]] void Fail(const Token& at, std::string_view expected) const {
    throw SyntaxError(PositionOf(at),
                      "expected " + std::string(expected) + " but found " + Describe(at));
  }
  [[noreturn]] void FailWith(const Token& at, const std::string& detail) const {
    throw SyntaxError(PositionOf(at), detail);
  }

  // Counts the recursion of the descent: brackets, parentheses and arguments all pass through
  // ParseExpr, prefix operators through their own rule.
  class NestingGuard {
   public:
    // Takes one more level on entry and fails at the given token once the count passes
    // kMaxNesting, so deeply nested input ends in a SyntaxError before the call stack grows
    // without bound.
    NestingGuard(Parser& parser, const Token& at) : parser_(parser) {
      if (++parser_.nesting_ > kMaxNesting)
        parser_.FailWith(at, "the expression is nested more than " + std::to_string(kMaxNesting) +
                                 " levels deep");
    }
    // Gives the level back on normal return and while an exception from a deeper rule unwinds.
    ~NestingGuard() { --parser_.nesting_; }
    // Not copyable, so each guard gives back exactly the one level it took.
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    Parser& parser_;
  };

  // ---- building nodes ----

  ExpressionPtr Make(Expression::Node node, const Token& at) const {
    // Sets a node's height to one more than its tallest child and rejects it above
    // kMaxExpressionHeight. The nesting guard does not see left-deep chains such as a + b + c +
    // ..., which the operator loops build without recursing, so this height is what bounds them:
    // in 1 + 2 * 3 the literals have height 1, the product 2 and the sum 3. Nodes without
    // children, such as literals and identifiers, get height 1.
    auto expression = std::make_unique<Expression>();
    int below = 0;
    auto measure = [&](const ExpressionPtr& child) {
      if (child)
        below = std::max(below, child->height);
    };
    if (auto* set = std::get_if<SetConstructor>(&node)) {
      for (const auto& element : set->elements)
        measure(element);
    } else if (auto* tuple = std::get_if<TupleConstructor>(&node)) {
      for (const auto& element : tuple->elements)
        measure(element);
    } else if (auto* call = std::get_if<FunctionCall>(&node)) {
      for (const auto& argument : call->arguments)
        measure(argument);
    } else if (auto* unary = std::get_if<UnaryOperation>(&node)) {
      measure(unary->operand);
    } else if (auto* binary = std::get_if<BinaryOperation>(&node)) {
      measure(binary->left);
      measure(binary->right);
    }
    if (below + 1 > kMaxExpressionHeight)
      FailWith(at, "the expression is too complex: more than " +
                       std::to_string(kMaxExpressionHeight) + " operations inside one another");
    expression->node = std::move(node);
    expression->position = PositionOf(at);
    expression->height = below + 1;
    return expression;
  }

  ExpressionPtr MakeBinary(BinaryOperator op, ExpressionPtr left, ExpressionPtr right) const {
    // A binary node is placed at its left operand, so that position is saved before the operand is
    // moved; Peek(), the token after the right operand, is only where a height failure is
    // reported.
    const SourcePosition position = left->position;
    ExpressionPtr result = Make(BinaryOperation{op, std::move(left), std::move(right)}, Peek());
    result->position = position;
    return result;
  }

  // ---- statements ----

  Statement ParseStatementBody() {
    // WITH also leads to ParseSelect because a WITH clause comes only before SELECT; any other
    // first word fails naming every accepted start.
    if (AtWord("SELECT") || AtWord("WITH"))
      return ParseSelect();
    if (AtWord("DRILLTHROUGH"))
      return ParseDrillthrough();
    if (AtWord("CREATE"))
      return ParseCreateGlobalCube();
    Fail(Peek(), "SELECT, WITH, DRILLTHROUGH or CREATE GLOBAL CUBE");
  }

  // WITH needs at least one MEMBER or SET definition. The axis list may be empty, as in SELECT
  // FROM [Sales], and is checked before FROM is required, so numbering errors come first.
  // cube_position is taken before the name is read so it points at the name.
  SelectStatement ParseSelect() {
    SelectStatement select;
    if (AcceptWord("WITH")) {
      if (!AtWord("MEMBER") && !AtWord("SET"))
        Fail(Peek(), "MEMBER or SET");
      while (AtWord("MEMBER") || AtWord("SET"))
        select.definitions.push_back(ParseDefinition());
    }
    ExpectWord("SELECT");
    if (!AtWord("FROM")) {
      select.axes.push_back(ParseAxis());
      while (Accept(TokenKind::kComma))
        select.axes.push_back(ParseAxis());
    }
    CheckAxes(select.axes);
    ExpectWord("FROM");
    select.cube_position = PositionOf(Peek());
    select.cube_name = ParseSingleName("the cube name");
    if (AcceptWord("WHERE"))
      select.slicer = ParseExpr();
    return select;
  }

  // The caller loops only while at MEMBER or SET, so Advance consumes that word. A string after AS
  // is parsed as a quoted expression and marked quoted; otherwise the expression follows directly.
  // Each further comma must start a property, a non-reserved identifier followed by '=', checked
  // with one token of lookahead so the '=' can then be skipped with a bare Advance.
  WithDefinition ParseDefinition() {
    WithDefinition definition;
    definition.position = PositionOf(Peek());
    const bool member = AtWord("MEMBER");
    definition.kind = member ? WithDefinition::Kind::kMember : WithDefinition::Kind::kSet;
    Advance();
    definition.name = ParseName(member ? "the name of the member" : "the name of the set");
    ExpectWord("AS");
    if (At(TokenKind::kString)) {
      definition.quoted = true;
      definition.expression = ParseQuotedExpression(Advance());
    } else {
      definition.expression = ParseExpr();
    }
    while (Accept(TokenKind::kComma)) {
      if (!At(TokenKind::kIdentifier) || IsReserved(Peek()) || !At(TokenKind::kEqual, 1))
        Fail(Peek(), "a property such as FORMAT_STRING = '...'");
      CalculationProperty property;
      property.position = PositionOf(Peek());
      property.name = Advance().spelling;
      Advance();  // =
      property.value = ParseExpr();
      definition.properties.push_back(std::move(property));
    }
    return definition;
  }

  // The text of a quoted expression parsed on its own, its places kept in the statement.
  ExpressionPtr ParseQuotedExpression(const Token& string) {
    // For each character of the unescaped value, offsets holds its offset in the statement, plus
    // one entry for the end. For 'a''b' at offset 10 the loop records 11 for a and 12 for the
    // doubled quote, skips 13, records 14 for b, and the closing quote's 15 ends the list.
    // Whichever quote opens the string is the one that is doubled. The inner parser starts from
    // this parser's nesting_, so a quoted expression counts toward the same depth limit.
    const std::string_view written = string.spelling;
    const char quote = written.front();
    std::vector<size_t> offsets;
    offsets.reserve(string.value.size() + 1);
    for (size_t i = 1; i + 1 < written.size(); ++i) {
      offsets.push_back(string.offset + i);
      if (written[i] == quote)
        ++i;  // a doubled quote stands for one
    }
    offsets.push_back(string.offset + written.size() - 1);
    Parser inner(source_, Tokenize(string.value, source_, OffsetMap(std::move(offsets))),
                 "the end of the quoted expression");
    inner.nesting_ = nesting_;
    return inner.ParseWholeExpression();
  }

  // After the set, DIMENSION PROPERTIES or PROPERTIES starts a comma list of property names; with
  // neither, the axis goes straight to ON. NON must be followed by EMPTY.
  AxisSpecification ParseAxis() {
    AxisSpecification axis;
    axis.position = PositionOf(Peek());
    if (AcceptWord("NON")) {
      ExpectWord("EMPTY");
      axis.non_empty = true;
    }
    axis.set = ParseExpr();
    if (AcceptWord("DIMENSION"))
      ExpectWord("PROPERTIES");
    else if (!AcceptWord("PROPERTIES"))
      return FinishAxis(axis);
    do
      axis.properties.push_back(ParseName("a property name"));
    while (Accept(TokenKind::kComma));
    return FinishAxis(axis);
  }

  // Takes the axis by reference and moves it out as the result, leaving the caller's local
  // moved-from.
  AxisSpecification FinishAxis(AxisSpecification& axis) {
    ExpectWord("ON");
    axis.ordinal = ParseAxisOrdinal();
    return std::move(axis);
  }

  // Named axes take their index in kNames: COLUMNS is 0, ROWS 1, up to CHAPTERS 4. AXIS(n) and a
  // bare number accept 0 to kMaxAxisOrdinal, so every ordinal returned fits the slots CheckAxes
  // allocates.
  int ParseAxisOrdinal() {
    static constexpr std::array<std::string_view, 5> kNames = {"COLUMNS", "ROWS", "PAGES",
                                                               "SECTIONS", "CHAPTERS"};
    for (size_t i = 0; i < kNames.size(); ++i)
      if (AcceptWord(kNames[i]))
        return static_cast<int>(i);
    const char* const expected = "COLUMNS, ROWS, PAGES, SECTIONS, CHAPTERS, AXIS(n) or a number";
    if (AcceptWord("AXIS")) {
      Expect(TokenKind::kLeftParen, "'('");
      const int ordinal = ParseWholeNumber("the axis number", kMaxAxisOrdinal);
      Expect(TokenKind::kRightParen, "')'");
      return ordinal;
    }
    if (At(TokenKind::kNumber))
      return ParseWholeNumber("the axis number", kMaxAxisOrdinal);
    Fail(Peek(), expected);
  }

  // A number token that is a whole number from 0 to max.
  int64_t ParseWholeNumber(std::string_view what, int64_t max) {
    // The token's value is a double, so one test rejects negatives, values above max and
    // fractions: for the axis number 128 the message reads "the axis number must be a whole number
    // from 0 to 127, not" followed by the quoted spelling, and 1.5 fails because its floor is 1.
    const Token& token = Expect(TokenKind::kNumber, "a number");
    const double value = token.number;
    if (value < 0 || value > static_cast<double>(max) || std::floor(value) != value)
      FailWith(token, std::string(what) + " must be a whole number from 0 to " +
                          std::to_string(max) + ", not " + Quote(Printable(token.spelling, 30)));
    return static_cast<int64_t>(value);
  }

  // Axes may be written in any order but must be numbered from 0 without gaps; they are
  // returned in axis order.
  void CheckAxes(std::vector<AxisSpecification>& axes) const {
    // One slot per possible ordinal; a second axis with a taken ordinal fails at its own position.
    // Then each axis needs every lower ordinal present: ON ROWS alone fails because 0 is missing,
    // and axes 0 and 2 fail naming 2 and 1. With ordinals now unique and dense, the sort gives 0,
    // 1, 2, ... in one definite order.
    std::vector<const AxisSpecification*> by_ordinal(kMaxAxisOrdinal + 1, nullptr);
    for (const AxisSpecification& axis : axes) {
      auto& slot = by_ordinal[static_cast<size_t>(axis.ordinal)];
      if (slot)
        throw SyntaxError(axis.position, "the axis " + AxisName(axis.ordinal) + " is given twice");
      slot = &axis;
    }
    for (const AxisSpecification& axis : axes)
      for (int lower = 0; lower < axis.ordinal; ++lower)
        if (!by_ordinal[static_cast<size_t>(lower)])
          throw SyntaxError(axis.position, "the axis " + AxisName(axis.ordinal) +
                                               " is given without the axis " + AxisName(lower));
    std::sort(axes.begin(), axes.end(),
              [](const auto& a, const auto& b) { return a.ordinal < b.ordinal; });
  }

  DrillthroughStatement ParseDrillthrough() {
    DrillthroughStatement drillthrough;
    Advance();  // DRILLTHROUGH
    // 2^53 is the bound up to which a double, the token's number type, holds every whole number
    // exactly, so the counts convert to int64_t without loss.
    constexpr int64_t kMaxRows = int64_t{1} << 53;
    for (;;) {
      // Either clause may come first and each is taken only while its field still tests false, so
      // a repeated clause ends the loop and fails below.
      if (!drillthrough.max_rows && AcceptWord("MAXROWS")) {
        drillthrough.max_rows = ParseWholeNumber("MAXROWS", kMaxRows);
      } else if (!drillthrough.first_rowset && AcceptWord("FIRSTROWSET")) {
        drillthrough.first_rowset = ParseWholeNumber("FIRSTROWSET", kMaxRows);
      } else {
        break;
      }
    }
    if (!AtWord("SELECT") && !AtWord("WITH")) {
      // Lists only the clauses still possible before SELECT: with neither given, "MAXROWS,
      // FIRSTROWSET, " has its last ", " replaced to give "MAXROWS, FIRSTROWSET or SELECT"; with
      // only MAXROWS given it is "FIRSTROWSET or SELECT"; with both, just "SELECT".
      std::string expected;
      if (!drillthrough.max_rows)
        expected += "MAXROWS, ";
      if (!drillthrough.first_rowset)
        expected += "FIRSTROWSET, ";
      if (!expected.empty())
        expected.replace(expected.size() - 2, 2, " or ");
      Fail(Peek(), expected + "SELECT");
    }
    drillthrough.select = ParseSelect();
    // RETURN takes one or more comma-separated expressions as the columns.
    if (AcceptWord("RETURN")) {
      drillthrough.return_columns.push_back(ParseExpr());
      while (Accept(TokenKind::kComma))
        drillthrough.return_columns.push_back(ParseExpr());
    }
    return drillthrough;
  }

  // Reads CREATE GLOBAL CUBE name STORAGE 'file' FROM source ( items ); the storage file is the
  // string's value, not its quoted spelling.
  CreateGlobalCubeStatement ParseCreateGlobalCube() {
    CreateGlobalCubeStatement create;
    Advance();  // CREATE
    ExpectWord("GLOBAL");
    ExpectWord("CUBE");
    create.cube_name = ParseSingleName("the name of the new cube");
    ExpectWord("STORAGE");
    create.storage = Expect(TokenKind::kString, "the file name in quotes").value;
    ExpectWord("FROM");
    create.source_cube = ParseSingleName("the name of the source cube");
    Expect(TokenKind::kLeftParen, "'('");
    // Empty items are passed over: the statement puts a comma after its last measure.
    for (;;) {
      // Commas are skipped wherever they stand, so "( , MEASURE [a],, )" and "()" are both
      // accepted; after each item the next token must be ',' or ')', which keeps two items from
      // running together.
      if (Accept(TokenKind::kComma))
        continue;
      if (Accept(TokenKind::kRightParen))
        break;
      if (AcceptWord("MEASURE")) {
        create.measures.push_back(ParseName("the measure"));
      } else if (AtWord("DIMENSION")) {
        create.dimensions.push_back(ParseGlobalCubeDimension());
      } else {
        Fail(Peek(), "MEASURE, DIMENSION or ')'");
      }
      if (!At(TokenKind::kComma) && !At(TokenKind::kRightParen))
        Fail(Peek(), "',' or ')'");
    }
    return create;
  }

  GlobalCubeDimension ParseGlobalCubeDimension() {
    // The item list in parentheses is optional; without it levels and members stay empty. Inside,
    // LEVEL and MEMBER items follow the same comma rules as the cube's list.
    GlobalCubeDimension dimension;
    dimension.position = PositionOf(Advance());  // DIMENSION
    dimension.name = ParseName("the dimension");
    if (!Accept(TokenKind::kLeftParen))
      return dimension;
    for (;;) {
      if (Accept(TokenKind::kComma))
        continue;
      if (Accept(TokenKind::kRightParen))
        break;
      if (AcceptWord("LEVEL")) {
        dimension.levels.push_back(ParseName("the level"));
      } else if (AcceptWord("MEMBER")) {
        dimension.members.push_back(ParseName("the member"));
      } else {
        Fail(Peek(), "LEVEL, MEMBER or ')'");
      }
      if (!At(TokenKind::kComma) && !At(TokenKind::kRightParen))
        Fail(Peek(), "',' or ')'");
    }
    return dimension;
  }

  // ---- names ----

  bool AtNameStart() const {
    // Bracket and key names always start a name; a bare word only when not reserved, so a name
    // stops short of a clause word such as AS.
    return At(TokenKind::kBracketName) || At(TokenKind::kKeyName) ||
           (At(TokenKind::kIdentifier) && !IsReserved(Peek()));
  }

  // Bracketed and key names keep the token's value, bare words their spelling as written, with the
  // style recording which.
  static NamePart PartOf(const Token& token) {
    switch (token.kind) {
      case TokenKind::kBracketName:
        return {token.value, NamePart::Style::kBracketed};
      case TokenKind::kKeyName:
        return {token.value, NamePart::Style::kKey};
      default:
        return {token.spelling, NamePart::Style::kBare};
    }
  }

  // A dotted name of plain parts, as the WITH clause and CREATE GLOBAL CUBE write them.
  Identifier ParseName(std::string_view what) {
    // Only the first part must be a non-reserved word; after a dot any identifier is taken, so
    // [Dim].SET parses as two parts. Unlike in expressions, no part here is looked up as a
    // function.
    if (!AtNameStart())
      Fail(Peek(), what);
    Identifier name;
    name.parts.push_back(PartOf(Advance()));
    while (At(TokenKind::kDot)) {
      Advance();
      if (!At(TokenKind::kBracketName) && !At(TokenKind::kKeyName) && !At(TokenKind::kIdentifier))
        Fail(Peek(), "a name after '.'");
      name.parts.push_back(PartOf(Advance()));
    }
    return name;
  }

  // A name of one part, such as a cube name.
  std::string ParseSingleName(std::string_view what) {
    // One part only, bracketed or a non-reserved bare word; key names are refused, and a bracketed
    // name yields its value rather than its spelling.
    if (!At(TokenKind::kBracketName) && !(At(TokenKind::kIdentifier) && !IsReserved(Peek())))
      Fail(Peek(), what);
    const Token& token = Advance();
    return token.kind == TokenKind::kBracketName ? token.value : token.spelling;
  }

  // ---- expressions, lowest precedence first ----

  ExpressionPtr ParseExpr() {
    // Precedence, loosest first: OR and XOR, AND, NOT, comparisons and IS, + and -, * and /, a
    // sign, the ':' range, then postfixes on a primary. Each binary level loops, so operators of
    // one level group to the left: a - b - c is (a - b) - c. Only this entry and the two prefix
    // rules take a nesting level.
    const NestingGuard guard(*this, Peek());
    return ParseOr();
  }

  ExpressionPtr ParseOr() {
    ExpressionPtr left = ParseAnd();
    for (;;) {
      BinaryOperator op;
      if (AtWord("OR")) {
        op = BinaryOperator::kOr;
      } else if (AtWord("XOR")) {
        op = BinaryOperator::kXor;
      } else {
        return left;
      }
      Advance();
      left = MakeBinary(op, std::move(left), ParseAnd());
    }
  }

  ExpressionPtr ParseAnd() {
    ExpressionPtr left = ParseNot();
    while (AcceptWord("AND"))
      left = MakeBinary(BinaryOperator::kAnd, std::move(left), ParseNot());
    return left;
  }

  ExpressionPtr ParseNot() {
    // NOT applies to everything at its own level and tighter, so NOT a = b is NOT (a = b) and NOT
    // NOT x nests; that self-recursion bypasses ParseExpr, hence its own guard.
    if (!AtWord("NOT"))
      return ParseComparison();
    const Token& at = Advance();
    const NestingGuard guard(*this, at);
    return Make(UnaryOperation{UnaryOperator::kNot, ParseNot()}, at);
  }

  ExpressionPtr ParseComparison() {
    // Comparisons also chain to the left, so a < b < c parses as (a < b) < c. IS is a word, tried
    // only after no symbol operator matched.
    ExpressionPtr left = ParseAdditive();
    for (;;) {
      BinaryOperator op;
      switch (Peek().kind) {
        case TokenKind::kEqual:
          op = BinaryOperator::kEqual;
          break;
        case TokenKind::kNotEqual:
          op = BinaryOperator::kNotEqual;
          break;
        case TokenKind::kLess:
          op = BinaryOperator::kLess;
          break;
        case TokenKind::kLessEqual:
          op = BinaryOperator::kLessEqual;
          break;
        case TokenKind::kGreater:
          op = BinaryOperator::kGreater;
          break;
        case TokenKind::kGreaterEqual:
          op = BinaryOperator::kGreaterEqual;
          break;
        default:
          if (!AtWord("IS"))
            return left;
          op = BinaryOperator::kIs;
      }
      Advance();
      left = MakeBinary(op, std::move(left), ParseAdditive());
    }
  }

  ExpressionPtr ParseAdditive() {
    ExpressionPtr left = ParseMultiplicative();
    for (;;) {
      BinaryOperator op;
      if (At(TokenKind::kPlus)) {
        op = BinaryOperator::kPlus;
      } else if (At(TokenKind::kMinus)) {
        op = BinaryOperator::kMinus;
      } else {
        return left;
      }
      Advance();
      left = MakeBinary(op, std::move(left), ParseMultiplicative());
    }
  }

  ExpressionPtr ParseMultiplicative() {
    ExpressionPtr left = ParseUnary();
    for (;;) {
      BinaryOperator op;
      if (At(TokenKind::kStar)) {
        op = BinaryOperator::kMultiply;
      } else if (At(TokenKind::kSlash)) {
        op = BinaryOperator::kDivide;
      } else {
        return left;
      }
      Advance();
      left = MakeBinary(op, std::move(left), ParseUnary());
    }
  }

  // A sign before a number becomes part of the number: Lag(-1) holds the number -1.
  ExpressionPtr ParseUnary() {
    // A sign binds looser than ':' and postfixes, so it applies to the whole range or call after
    // it. Traces: -5 becomes the literal -5 placed at the sign, - -5 becomes 5, +x is x itself
    // with the plus dropped, -x is a minus node, and -1:3 negates the range 1:3 because the
    // operand is a range node, not a literal.
    if (!At(TokenKind::kMinus) && !At(TokenKind::kPlus))
      return ParseRange();
    const Token& at = Advance();
    const bool minus = at.kind == TokenKind::kMinus;
    const NestingGuard guard(*this, at);
    ExpressionPtr operand = ParseUnary();
    if (auto* number = std::get_if<NumberLiteral>(&operand->node)) {
      if (minus)
        number->value = -number->value;
      operand->position = PositionOf(at);
      return operand;
    }
    if (!minus)
      return operand;
    return Make(UnaryOperation{UnaryOperator::kMinus, std::move(operand)}, at);
  }

  ExpressionPtr ParseRange() {
    // Postfixes apply to both ends, so [Time].[1997]:[Time].[1999] pairs two full names; a:b:c
    // groups as (a:b):c.
    ExpressionPtr left = ParsePostfix(ParsePrimary());
    while (Accept(TokenKind::kColon))
      left = MakeBinary(BinaryOperator::kRange, std::move(left), ParsePostfix(ParsePrimary()));
    return left;
  }

  ExpressionPtr ParsePrimary() {
    // A bare word followed by '(' is read as a function call, so only bracket and key names reach
    // ParsePostfix to be indexed by set(n). NULL is a literal although reserved; other reserved
    // words fall through to "expected an expression". Bracket, key and bare names start as
    // one-part identifiers that ParsePostfix may extend.
    const Token& token = Peek();
    switch (token.kind) {
      case TokenKind::kNumber:
        Advance();
        return Make(NumberLiteral{token.number}, token);
      case TokenKind::kString:
        Advance();
        return Make(StringLiteral{token.value}, token);
      case TokenKind::kLeftBrace:
        return ParseSet();
      case TokenKind::kLeftParen:
        return ParseParenthesized();
      case TokenKind::kBracketName:
      case TokenKind::kKeyName:
        Advance();
        return Make(Identifier{{PartOf(token)}}, token);
      case TokenKind::kIdentifier:
        if (IsWord(token, "NULL")) {
          Advance();
          return Make(NullLiteral{}, token);
        }
        if (IsReserved(token))
          break;
        if (At(TokenKind::kLeftParen, 1))
          return ParseFunction();
        Advance();
        return Make(Identifier{{PartOf(token)}}, token);
      default:
        break;
    }
    Fail(token, "an expression");
  }

  ExpressionPtr ParseSet() {
    // {} gives an empty set; otherwise the elements are comma-separated expressions with no
    // trailing comma.
    const Token& open = Advance();
    SetConstructor set;
    if (!Accept(TokenKind::kRightBrace)) {
      set.elements.push_back(ParseExpr());
      while (Accept(TokenKind::kComma))
        set.elements.push_back(ParseExpr());
      Expect(TokenKind::kRightBrace, "',' or '}'");
    }
    return Make(std::move(set), open);
  }

  ExpressionPtr ParseParenthesized() {
    // One element returns the inner expression itself, so parentheses leave no node and (x) is x;
    // two or more make a tuple placed at '('. () fails because ParseExpr finds ')' where an
    // expression must start.
    const Token& open = Advance();
    std::vector<ExpressionPtr> elements;
    elements.push_back(ParseExpr());
    while (Accept(TokenKind::kComma))
      elements.push_back(ParseExpr());
    Expect(TokenKind::kRightParen, "',' or ')'");
    if (elements.size() == 1)
      return std::move(elements.front());
    return Make(TupleConstructor{std::move(elements)}, open);
  }

  // The arguments in parentheses after a function name; the "(" is next.
  std::vector<ExpressionPtr> ParseArguments() {
    // f() yields no arguments; otherwise each argument is a full expression, so an empty one as in
    // f(a,,b) fails.
    Advance();  // (
    std::vector<ExpressionPtr> arguments;
    if (Accept(TokenKind::kRightParen))
      return arguments;
    arguments.push_back(ParseExpr());
    while (Accept(TokenKind::kComma))
      arguments.push_back(ParseExpr());
    Expect(TokenKind::kRightParen, "',' or ')'");
    return arguments;
  }

  [[noreturn]] void FailUnknownFunction(const Token& name) const {
    FailWith(name, "Unknown function " + Quote(Printable(name.spelling, 40)));
  }

  // Reports at the name token with the table's spelling: Tail(a, b, c) gives "Function 'Tail'
  // takes 1 or 2 arguments, got 3".
  void CheckCount(const Token& name, const FunctionInfo& function, const ArgumentRange& range,
                  size_t count) const {
    if (!range.Allows(static_cast<int>(count)))
      FailWith(name, "Function " + Quote(function.name) + " " + range.Describe() + ", got " +
                         std::to_string(count));
  }

  // ParseName(arguments) in the function form.
  ExpressionPtr ParseFunction() {
    // Looks the word up in any case, rejects functions that exist only as methods with a hint in
    // the table's spelling, so Children(x) says it is written after its object as x.Children, then
    // checks the count. false in the call marks the function form; ParseAfterDot passes true.
    const Token& name = Advance();
    const FunctionInfo* function = FindFunction(name.spelling);
    if (!function)
      FailUnknownFunction(name);
    if (!function->function_form)
      FailWith(name, "Function " + Quote(function->name) + " is written after its object: x." +
                         std::string(function->name));
    std::vector<ExpressionPtr> arguments = ParseArguments();
    CheckCount(name, *function, *function->function_form, arguments.size());
    return Make(FunctionCall{function, false, std::move(arguments)}, name);
  }

  // Only a plain identifier can take more name parts; a call, set or literal before a dot must be
  // followed by a method.
  static bool TakesParts(const ExpressionPtr& expression) { return expression->Is<Identifier>(); }

  // Dotted name parts, method calls and set(n) after a primary expression.
  ExpressionPtr ParsePostfix(ExpressionPtr expression) {
    // Loops so postfixes chain, as in [Dim].[H].Members(0).Name. '(' indexes only an identifier, a
    // call or a set constructor, so after a tuple or literal it ends the expression; a
    // parenthesized single name is its inner identifier, so ([a])(1) indexes too.
    for (;;) {
      if (At(TokenKind::kDot)) {
        expression = ParseAfterDot(std::move(expression));
      } else if (At(TokenKind::kLeftParen) &&
                 (expression->Is<Identifier>() || expression->Is<FunctionCall>() ||
                  expression->Is<SetConstructor>())) {
        expression = ParseItemIndex(std::move(expression));
      } else {
        return expression;
      }
    }
  }

  ExpressionPtr ParseAfterDot(ExpressionPtr object) {
    // A bracket or key part always extends a name and fails after anything else. A bare word
    // naming a method always makes a call, so a member literally called Children must be
    // bracketed. A word naming no method becomes a name part when no '(' follows and the object is
    // a name, as in [Time].Sum, Sum having only a function form; otherwise the error says whether
    // the word is unknown or only written as Name(...).
    Advance();  // .
    const Token& token = Peek();
    if (token.kind == TokenKind::kBracketName || token.kind == TokenKind::kKeyName) {
      if (!TakesParts(object))
        Fail(token, "a function name after '.'");
      Advance();
      std::get<Identifier>(object->node).parts.push_back(PartOf(token));
      return object;
    }
    if (token.kind != TokenKind::kIdentifier)
      Fail(token, "a name or a function after '.'");
    const FunctionInfo* function = FindFunction(token.spelling);
    const bool with_parentheses = At(TokenKind::kLeftParen, 1);
    if (!function || !function->method_form) {
      // A bare word after a dot is a name part unless it calls something.
      if (!with_parentheses && TakesParts(object)) {
        Advance();
        std::get<Identifier>(object->node).parts.push_back(PartOf(token));
        return object;
      }
      if (!function)
        FailUnknownFunction(token);
      FailWith(token, "Function " + Quote(function->name) + " is not written after an object: " +
                          std::string(function->name) + "(...)");
    }
    Advance();
    // The object before the dot is the first argument, and the method range counts only the rest.
    // Parentheses after a method whose range allows none are left for ParsePostfix, so
    // [Dim].Members(0) becomes Item(Members([Dim]), 0). Without parentheses the count is zero, so
    // x.Lag fails with "takes 1 argument, got 0".
    const ArgumentRange& range = *function->method_form;
    std::vector<ExpressionPtr> arguments;
    arguments.push_back(std::move(object));
    // Parentheses after a method without arguments index its result: Members(0).
    if (with_parentheses && range.max != 0) {
      std::vector<ExpressionPtr> rest = ParseArguments();
      CheckCount(token, *function, range, rest.size());
      for (auto& argument : rest)
        arguments.push_back(std::move(argument));
    } else {
      CheckCount(token, *function, range, 0);
    }
    // The call is placed where its object starts, while count errors point at the method word.
    const SourcePosition position = arguments.front()->position;
    ExpressionPtr call = Make(FunctionCall{function, true, std::move(arguments)}, token);
    call->position = position;
    return call;
  }

  // set(n), read as set.Item(n).
  ExpressionPtr ParseItemIndex(ExpressionPtr object) {
    // open is the '(' token, where count errors are reported. Item's method form takes one or
    // more, so set() fails with "Function 'Item' takes at least 1 argument, got 0". The pointer to
    // Item addresses the static table and stays valid in the tree.
    const Token& open = Peek();
    const FunctionInfo& item = FunctionOf(FunctionId::kItem);
    std::vector<ExpressionPtr> rest = ParseArguments();
    CheckCount(open, item, *item.method_form, rest.size());
    std::vector<ExpressionPtr> arguments;
    arguments.push_back(std::move(object));
    for (auto& argument : rest)
      arguments.push_back(std::move(argument));
    const SourcePosition position = arguments.front()->position;
    ExpressionPtr call = Make(FunctionCall{&item, true, std::move(arguments)}, open);
    call->position = position;
    return call;
  }

  // Must outlive the parser; ParseStatement and ParseExpression keep it on their stack for the
  // whole call.
  const SourceText& source_;
  std::vector<Token> tokens_;
  std::string end_name_;
  // Index of the next token, never moved past the last one.
  size_t position_ = 0;
  // Current depth kept by NestingGuard; a quoted-expression parser starts from its outer parser's
  // count.
  int nesting_ = 0;
};

}  // namespace

// Exposes the same list the parser checks, over static storage, so other code can tell which words
// never start a name.
std::span<const std::string_view> ReservedWords() {
  return kReservedWords;
}

// source lives only for this call; the parser reads it to turn token offsets into positions while
// parsing.
Statement ParseStatement(std::string_view text) {
  const SourceText source(text);
  return Parser(source, Tokenize(text, source), "the end of the statement").ParseWholeStatement();
}

ExpressionPtr ParseExpression(std::string_view text) {
  const SourceText source(text);
  return Parser(source, Tokenize(text, source), "the end of the expression").ParseWholeExpression();
}

}  // namespace engine::mdx
