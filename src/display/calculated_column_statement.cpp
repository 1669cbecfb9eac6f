// The statement text of each calculation kind.
#include <string>
#include <vector>

#include "display/calculated_column_builder.h"

namespace {

// The opening of the one measure every statement defines; each form closes the quote itself.
constexpr const char* kCalcMember = "member [Measures].[calc] as '";
// Goes after the closing quote, as a property of [Measures].[calc].
constexpr const char* kPercentFormat = ", FORMAT_STRING = 'Percent'";

// The separator only goes between parts; no parts give an empty string.
std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? separator : "") + parts[i];
  return text;
}

// Takes its argument by value, so the caller's vector is left in its order.
std::vector<std::string> Reversed(std::vector<std::string> parts) {
  return {parts.rbegin(), parts.rend()};
}

// The operands a statement is composed of; built once, checked for what the forms need.
class StatementParts {
 public:
  // Holds only a reference, so it must not outlive the column it reads.
  explicit StatementParts(const TCalculatedColumnBuilder& column) : c_(column) {}

  const std::string& V() const { return c_.CalculationValue; }
  bool Before() const { return c_.ValueLocation == vlBefore; }
  bool After() const { return c_.ValueLocation == vlAfter; }
  bool NumberUsed() const { return Before() || After(); }
  bool SecondFirst() const { return c_.GroupingType == gtSelection2First; }
  int SelectionCount() const { return c_.ColumnSelections.Count(); }
  const std::vector<std::string>& Measures() const { return c_.Measures; }
  // Every selection has a measure of its own.
  bool HasMeasurePerSelection() const {
    // More measures than selections also pass; only the first SelectionCount are read.
    return c_.Measures.size() >= static_cast<size_t>(SelectionCount());
  }

  // Sets are numbered from 0. For example, selection 0 with members [A] and [B] gives " set [set0]
  // as '{{[A]} * {[B]}}' ".
  std::string SetDefinition(int i) const {
    return " set [set" + std::to_string(i) + "] as '" + c_.ColumnSelections.Item(i).SetText() +
           "' ";
  }
  std::string AllSetDefinitions() const {
    std::string text;
    for (int i = 0; i < SelectionCount(); ++i) text += SetDefinition(i);
    return text;
  }
  // The index is not checked here; KindDefinitions has already made sure there is a measure for
  // each selection.
  std::string S(int i) const {
    return "Sum([set" + std::to_string(i) + "], " + c_.Measures[static_cast<size_t>(i)] + ")";
  }
  std::vector<std::string> AllS() const {
    std::vector<std::string> terms;
    for (int i = 0; i < SelectionCount(); ++i) terms.push_back(S(i));
    return terms;
  }

  // The pair forms: the first selection against all the others crossed.
  std::string P1() const { return c_.ColumnSelections.Item(0).SetText(); }
  // Crosses the set texts of every selection whose GroupIndex is 1; empty when none has it.
  std::string P2() const {
    std::vector<std::string> texts;
    for (int i = 0; i < SelectionCount(); ++i)
      if (c_.ColumnSelections.Item(i).GroupIndex == 1)
        texts.push_back(c_.ColumnSelections.Item(i).SetText());
    return Join(texts, " * ");
  }
  // When either side is empty the pair forms use A alone.
  bool PairSetMissing() const { return P1().empty() || P2().empty(); }
  // Unlike SetDefinition, the pair forms name their sets [set1] and [set2]; an empty side defines
  // no set.
  std::string PairDefinitions() const {
    std::string text;
    if (!P1().empty()) text += " set [set1] as '" + P1() + "' ";
    if (!P2().empty()) text += " set [set2] as '" + P2() + "' ";
    return text;
  }
  // at(0) would throw on no measures, but KindDefinitions rejects that case before any form runs.
  std::string A() const { return "Sum([set1], " + c_.Measures.at(0) + ")"; }
  // Without a further operand B is never used; the forms then take A alone.
  std::string B() const {
    return c_.Measures.size() > 1 ? "Sum([set2], " + c_.Measures[1] + ")" : std::string();
  }

 private:
  const TCalculatedColumnBuilder& c_;
};

// At most one of Before and After holds, since both read the one ValueLocation. For example,
// measures [M1] and [M2] with the number 5 after give "[M1] + [M2] + 5".
std::string WithNumber(const StatementParts& s, std::vector<std::string> terms) {
  if (s.Before()) terms.insert(terms.begin(), s.V());
  if (s.After()) terms.push_back(s.V());
  return Join(terms, " + ");
}

// The measure form adds the row's measures directly; the set form adds each selection's Sum over
// its own set. For example, two selections give "Sum([set0], M0) + Sum([set1], M1)".
std::string AdditionForm(const StatementParts& s, bool measure_form) {
  if (measure_form) return kCalcMember + WithNumber(s, s.Measures()) + "'";
  std::string expression = Join(s.AllS(), " + ");
  if (s.NumberUsed()) expression += " + " + s.V();
  return s.AllSetDefinitions() + kCalcMember + expression + "'";
}

std::string MultiplicationForm(const StatementParts& s, bool measure_form) {
  if (measure_form) {
    std::vector<std::string> terms = s.Measures();
    if (s.Before()) terms.insert(terms.begin(), s.V());
    if (s.After()) terms.push_back(s.V());
    return kCalcMember + Join(terms, " * ") + "'";
  }
  // With a number, the selections' sums are added and then scaled. For example, the number 2 after
  // gives "(Sum([set0], M0) + Sum([set1], M1)) * 2"; without a number the sums are multiplied.
  const std::string terms = Join(s.AllS(), s.NumberUsed() ? " + " : " * ");
  std::string expression = terms;
  if (s.After()) expression = "(" + terms + ") * " + s.V();
  if (s.Before()) expression = s.V() + " * (" + terms + ")";
  return s.AllSetDefinitions() + kCalcMember + expression + "'";
}

// In the measure form with a number, the measures are added in parentheses and the number stands
// before or after. For example, 10 before [M1] and [M2] gives "10 - ([M1] + [M2])"; without a
// number the measures are subtracted in order, reversed for the second-first grouping.
std::string SubtractionForm(const StatementParts& s, bool measure_form, uint8_t grouping) {
  if (measure_form) {
    std::string text = kCalcMember;
    if (s.Before()) text += s.V() + " - (";
    if (s.After()) text += "(";
    const std::vector<std::string> measures =
        s.SecondFirst() ? Reversed(s.Measures()) : s.Measures();
    text += Join(measures, s.NumberUsed() ? " + " : " - ");
    if (s.NumberUsed()) text += ")";
    if (s.After()) text += " - " + s.V();
    return text + "'";
  }
  // Groupings 2 to 4 take one set per selection; groupings 0 and 1 take the pair form below.
  if (grouping >= gtSelectionsThenNumber) {
    const std::string terms = Join(s.AllS(), s.NumberUsed() ? " + " : " - ");
    std::string expression = terms;
    if (s.After()) expression = "(" + terms + ") - " + s.V();
    if (s.Before()) expression = s.V() + " - (" + terms + ")";
    return s.AllSetDefinitions() + kCalcMember + expression + "'";
  }
  // In the pair form, A is the first selection with the first measure and B is the crossed group-1
  // selections with the second. For example, the number 3 after gives "Sum([set1], M0) -
  // Sum([set2], M1) -3".
  std::string x;
  if (s.PairSetMissing())
    x = s.A() + " ";
  else if (s.SecondFirst())
    x = s.B() + " - " + s.A() + " ";
  else
    x = s.A() + " - " + s.B() + " ";
  return s.PairDefinitions() + kCalcMember + (s.Before() ? s.V() + "-" : "") + x +
         (s.After() ? "-" + s.V() : "") + "'";
}

// The measure form guards its divisor with iif. For example, [a] and [b] give "iif (b = 0.0,  0,
// a / b)", and the second-first grouping swaps them; with a number, the measures are summed and
// the number is the numerator (before) or the denominator (after).
std::string DivisionForm(const StatementParts& s, bool measure_form, uint8_t grouping) {
  if (measure_form) {
    const std::vector<std::string>& m = s.Measures();
    std::string n;
    std::string d;
    if (s.Before()) {
      n = s.V();
      d = "(" + Join(m, "+") + ")";
    } else if (s.After()) {
      n = "(" + Join(m, "+") + ")";
      d = s.V();
    } else if (s.SecondFirst()) {
      n = m.back();
      d = Join(Reversed({m.begin(), m.end() - 1}), "/");
    } else {
      n = m.front();
      d = Join(Reversed({m.begin() + 1, m.end()}), "/");
    }
    return kCalcMember + ("iif (" + d + " = 0.0,  0,  " + n + " / " + d + ")") + "'";
  }
  std::string definitions;
  std::string q;
  std::string z;
  const int count = s.SelectionCount();
  // The second-first grouping walks the selections from the last. The first sum becomes the
  // numerator q; later sums are added when a number is used or grouping is 2 or 3, and otherwise
  // each divides q and is also gathered into z, the guarded divisor.
  for (int step = 0; step < count; ++step) {
    const int i = s.SecondFirst() ? count - 1 - step : step;
    definitions += s.SetDefinition(i);
    if (step == 0) {
      q = s.S(i);
    } else if (s.NumberUsed() || grouping == gtSelectionsThenNumber ||
               grouping == gtNumberThenSelections) {
      q += " + " + s.S(i);
    } else {
      q += " / " + s.S(i) + (s.SecondFirst() ? " " : "");
      z += (z.empty() ? "" : "/") + s.S(i) + " ";
    }
  }
  // For example, the number 4 after makes q "(Sum([set0], M0)) / 4" and guards on 4; before, the
  // sums become the guard and the number is divided by them.
  if (s.After()) {
    q = "(" + q + ") / " + s.V();
    z = s.V();
  } else if (s.Before()) {
    z = q;
    q = s.V() + " / (" + q + ")";
  }
  return definitions + "member [Measures].[calc] as 'IIF((" + z + ")=0.0, 0, " + q + ")'";
}

// The measure form reverses the measures, so [a] and [b] give "[b] - [a]": the second minus the
// first. A number is one more subtracted term, first when before and last when after.
std::string DifferenceForm(const StatementParts& s, bool measure_form) {
  if (measure_form) {
    std::vector<std::string> terms = Reversed(s.Measures());
    if (s.Before()) terms.insert(terms.begin(), s.V());
    if (s.After()) terms.push_back(s.V());
    return kCalcMember + Join(terms, " - ") + "'";
  }
  // The reverse of SubtractionForm: by default, the group-1 sets minus the first selection.
  std::string x;
  if (s.PairSetMissing())
    x = s.A() + " ";
  else if (s.SecondFirst())
    x = s.A() + " - " + s.B() + " ";
  else
    x = s.B() + " - " + s.A() + " ";
  return s.PairDefinitions() + kCalcMember + (s.Before() ? s.V() + "-" : "") + x +
         (s.After() ? "-" + s.V() : "") + "'";
}

// x is the base and y the compared value, giving (y - x) / x guarded on x. For example, [a] and
// [b] give "IIF(a=0.0, 0, (b -a) /a )"; a single measure needs the number as its other operand,
// and without one there is no statement.
std::optional<std::string> RelativeDifferenceForm(const StatementParts& s, bool measure_form) {
  if (measure_form) {
    const std::vector<std::string>& m = s.Measures();
    std::string x;
    std::string y;
    if (m.size() == 1) {
      if (!s.NumberUsed()) return std::nullopt;
      x = s.Before() ? s.V() : m[0];
      y = s.Before() ? m[0] : s.V();
    } else {
      x = s.SecondFirst() ? m[1] : m[0];
      y = s.SecondFirst() ? m[0] : m[1];
    }
    return kCalcMember + ("IIF(" + x + "=0.0, 0, (" + y + " -" + x + ") /" + x + " )") + "'" +
           kPercentFormat;
  }
  // With a number, A and B are added, and the number divides them (before) or is divided by them
  // (after); without one, B is compared to A, or A to B for the second-first grouping.
  std::string x;
  if (s.PairSetMissing())
    x = s.A() + " ";
  else if (s.NumberUsed())
    x = "(" + s.A() + " + " + s.B() + ") ";
  else if (s.SecondFirst())
    x = "IIF(" + s.B() + "=0.0, 0, (" + s.A() + " - " + s.B() + ") / " + s.B() + ") ";
  else
    x = "IIF(" + s.A() + "=0.0, 0, (" + s.B() + " - " + s.A() + ") / " + s.A() + ") ";
  return s.PairDefinitions() + kCalcMember + "(" + (s.Before() ? s.V() + "/" : "") + x +
         (s.After() ? "/" + s.V() : "") + ")" + "'" + kPercentFormat;
}

std::optional<std::string> AggregateForm(const StatementParts& s, bool measure_form,
                                         const TColumnSelectionList& selections,
                                         const std::string& function) {
  // The measure form applies the function to the row's measures, as in " Max({[M1], [M2]})".
  if (measure_form) return kCalcMember + (" " + function + "({" + Join(s.Measures(), ", ") + "})") + "'";
  // One tuple per selected column, its members with its own measure: a crossjoin of the
  // members with the measures would count each column once per measure and mix the members
  // of different columns, which changes a standard deviation (and any aggregate of columns
  // that differ in more than one member).
  const size_t p = selections.Item(0).Members.size();
  std::vector<std::string> tuples;
  for (int i = 0; i < selections.Count(); ++i) {
    if (selections.Item(i).Members.size() != p) return std::nullopt;
    std::vector<std::string> parts = selections.Item(i).Members;
    parts.push_back(s.Measures()[static_cast<size_t>(i)]);
    // For example, selections of members X and Y with measures M0 and M1 give the set "{(X, M0),
    // (Y, M1)}".
    tuples.push_back("(" + Join(parts, ", ") + ")");
  }
  return " set [set0] as '{" + Join(tuples, ", ") + "}' " + kCalcMember + " " + function +
         "([set0])'";
}

}  // namespace

// Only the first selection is checked: when it has no members, the row's measures themselves are
// the operands and no sets are defined.
bool TCalculatedColumnBuilder::InMeasureForm() const {
  return ColumnSelections.Count() == 0 || ColumnSelections.Item(0).Members.empty();
}

std::optional<std::string> TCalculatedColumnBuilder::KindDefinitions() const {
  const StatementParts s(*this);
  const bool measure_form = InMeasureForm();
  // Every form reads a measure per selected column (and at least one); a selected column
  // whose measure stands on the rows has none, and no statement can be formed for it.
  if (Measures.empty() || !s.HasMeasurePerSelection()) return std::nullopt;
  // Add, rank, percent of display and any unknown kind fall to the addition form.
  switch (CalculationType) {
    case ckSubtract:
      return SubtractionForm(s, measure_form, GroupingType);
    case ckMultiply:
      return MultiplicationForm(s, measure_form);
    case ckDivide:
      return DivisionForm(s, measure_form, GroupingType);
    case ckPercent:
      // The division form ends with its closing quote, so the format string follows it as a
      // property.
      return DivisionForm(s, measure_form, GroupingType) + kPercentFormat;
    case ckMaximum:
      return AggregateForm(s, measure_form, ColumnSelections, "Max");
    case ckMinimum:
      return AggregateForm(s, measure_form, ColumnSelections, "Min");
    case ckAverage:
      return AggregateForm(s, measure_form, ColumnSelections, "Avg");
    case ckStandardDeviation:
      return AggregateForm(s, measure_form, ColumnSelections, "StDev");
    case ckVariance:
    case ckGrowth:
      return DifferenceForm(s, measure_form);
    case ckPercentVariance:
    case ckPercentGrowth:
      return RelativeDifferenceForm(s, measure_form);
    default:
      return AdditionForm(s, measure_form);
  }
}

std::optional<std::string> TCalculatedColumnBuilder::BuildStatement() const {
  const std::optional<std::string> definitions = KindDefinitions();
  if (!definitions) return std::nullopt;
  // A stored MeasureCalculation stands where "WITH " and the extra WITH definitions would
  // otherwise go.
  std::string text =
      MeasureCalculation.empty() ? "WITH " + AdditionalWithClause : MeasureCalculation;
  text += *definitions;
  // For example: "WITH  set [set0] as '...' member [Measures].[calc] as '...' SELECT
  // {[Measures].[calc]} on COLUMNS,  {rows} on ROWS  from [Cube]".
  text += " SELECT {[Measures].[calc]} on COLUMNS,  {" + RowSetMDX + "} on ROWS  from " + CubeName;
  if (!AdditionalWhereClause.empty()) text += " WHERE (" + AdditionalWhereClause + ")";
  return text;
}
