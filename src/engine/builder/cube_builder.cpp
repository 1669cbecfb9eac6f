/*
 * Turns a schema cube and its source data into CubeData and writes the cube file. BuildCubeFile
 * checks the options, reads the schema, selects cubes and opens SQLite or CSV data; a CubeBuilder
 * then builds each selected cube. The builder checks tables and columns first, then builds each
 * dimension's key map from its hierarchies and plans shared fact columns for the measures. After
 * that it streams every fact part's rows into key and number columns. A virtual cube has several
 * fact parts; when a part lacks a dimension, its facts go to an added all-member key. Faults raise
 * BuildError naming the schema place.
 */
#include "engine/builder/cube_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/builder/build_error.h"
#include "engine/builder/hierarchy_loader.h"
#include "engine/builder/schema_reader.h"
#include "engine/builder/source_value.h"
#include "base/unique_name.h"
#include "engine/storage/cube_file.h"

namespace engine {

namespace {

// A dimension of the cube being built and how a fact's foreign key finds its dimension key.
struct BuiltDimension {
  DimensionContent content;
  // Maps a primary-key value of the first hierarchy's table to a dimension key; ReadFacts looks up
  // each fact's foreign key here.
  ValueIndex key_of_foreign_key;
  // Used only in the unknown-key message, to name the table and column the foreign key must match.
  std::string primary_key_table;
  std::string primary_key;
  // In a virtual cube, the key of the facts of a cube the dimension does not apply to: it
  // names the all member of every hierarchy, so those facts count there and at no other
  // member. -1 until some facts need it.
  int32_t unrelated_key = -1;
};

// A number written as text, as CSV columns with some text in them hold it.
bool ParseNumber(const std::string& text, double& value) {
  // Empty text, or text with any space or tab, is refused, so " 12" and "1 2" fail even though
  // strtod would skip leading blanks.
  if (text.empty() || text.find_first_of(" \t") != std::string::npos)
    return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The whole text must be consumed and the result must be finite: "12abc" fails, and "inf", "nan"
  // or "1e999" parse but are refused.
  return end == text.c_str() + text.size() && std::isfinite(value);
}

Aggregator ParseAggregator(const std::string& name) {
  if (name == "count")
    return Aggregator::Count;
  if (name == "min")
    return Aggregator::Min;
  if (name == "max")
    return Aggregator::Max;
  if (name == "avg")
    return Aggregator::Avg;
  if (name == "distinct-count")
    return Aggregator::DistinctCount;
  // Any other name, including "sum" and unknown ones, sums.
  return Aggregator::Sum;
}

BuiltDimension BuildDimension(DataSource& source, const Schema& schema,
                              const CubeDimensionUse& use) {
  const SchemaDimension& dimension = use.dimension;
  std::vector<LoadedHierarchy> loaded;
  for (const auto& hierarchy : dimension.hierarchies)
    loaded.push_back(LoadHierarchy(source, schema, hierarchy));

  // A dimension key stands for one combination of leaf members, one per hierarchy, reached
  // from a primary key value of the first hierarchy's table.
  std::vector<ValueIndex> leaf_of_pk(loaded.size());
  // The leaves of the other hierarchies are indexed by primary key, so each first-hierarchy key
  // can find its partner leaves.
  for (size_t h = 1; h < loaded.size(); ++h)
    for (const auto& [pk, leaf] : loaded[h].leaf_of_primary_key)
      leaf_of_pk[h].Insert(pk, leaf);
  std::vector<std::pair<std::vector<MemberId>, const SourceValue*>> combinations;
  // A primary key missing from any other hierarchy stops the inner loop at that miss, and the
  // combination is dropped.
  for (const auto& [pk, leaf] : loaded[0].leaf_of_primary_key) {
    std::vector<MemberId> leaves{leaf};
    for (size_t h = 1; h < loaded.size(); ++h) {
      leaves.push_back(leaf_of_pk[h].Find(pk));
      if (leaves.back() < 0)
        break;
    }
    if (leaves.back() >= 0)
      combinations.emplace_back(std::move(leaves), &pk);
  }
  // Keys in the first hierarchy's order keep the facts of one member close together.
  std::stable_sort(combinations.begin(), combinations.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  BuiltDimension built;
  built.content.name = dimension.name;
  built.content.caption = dimension.caption;
  built.content.dimension_type = dimension.time ? kDimensionTime : kDimensionOther;
  built.content.default_hierarchy = 0;
  for (auto& hierarchy : loaded)
    built.content.hierarchies.push_back(std::move(hierarchy.content));
  uint32_t key_count = 0;
  for (size_t i = 0; i < combinations.size(); ++i) {
    // The sort made equal combinations adjacent, so they share one key. Example: sorted (A,x),
    // (A,x), (B,y) give keys 0, 0, 1, and both primary keys of (A,x) map to key 0.
    if (i == 0 || combinations[i].first != combinations[i - 1].first) {
      for (size_t h = 0; h < loaded.size(); ++h)
        built.content.hierarchies[h].leaf_of_key.push_back(combinations[i].first[h]);
      ++key_count;
    }
    built.key_of_foreign_key.Insert(*combinations[i].second, static_cast<int32_t>(key_count - 1));
  }
  built.key_of_foreign_key.Freeze();
  built.content.key_count = key_count;
  const SchemaHierarchy& first = dimension.hierarchies.front();
  built.primary_key = first.primary_key;
  // The message names primaryKeyTable when it is given, else the first hierarchy's table.
  built.primary_key_table =
      first.primary_key_table.empty() ? first.table->name : first.primary_key_table;
  return built;
}

class CubeBuilder {
 public:
  CubeBuilder(const Schema& schema, const SchemaCube& cube, DataSource& source,
              const BuildProgressSink& progress)
      : schema_(schema), cube_(cube), source_(source), progress_(progress) {}

  std::shared_ptr<const CubeData> Build() {
    // A plain cube becomes one part with one foreign key per dimension. A virtual cube takes its
    // listed parts, where an empty foreign key means the part lacks that dimension.
    if (cube_.virtual_parts.empty()) {
      SchemaFactPart own{cube_.name, cube_.fact_table, {}};
      for (const auto& use : cube_.dimensions)
        own.foreign_keys.push_back(use.foreign_key);
      parts_.push_back(std::move(own));
    } else {
      parts_ = cube_.virtual_parts;
    }
    // All tables and foreign-key columns are checked before any dimension is loaded, so a missing
    // one fails early with its schema place.
    for (const SchemaFactPart& part : parts_) {
      const std::string& fact = part.fact_table.name;
      if (!source_.HasTable(fact))
        throw BuildError(SchemaPlace(schema_, part.fact_table.line, "Table", fact) +
                         source_.Description() + " has no table \"" + fact + "\".");
      for (size_t d = 0; d < cube_.dimensions.size(); ++d) {
        const CubeDimensionUse& use = cube_.dimensions[d];
        // An empty foreign key is not checked; ReadFacts gives those rows the unrelated key.
        if (!part.foreign_keys[d].empty() && !source_.HasColumn(fact, part.foreign_keys[d]))
          throw BuildError(SchemaPlace(schema_, use.line, use.element, use.dimension.name) +
                           "the fact table " + fact + " has no column \"" +
                           part.foreign_keys[d] + "\" (foreignKey).");
      }
    }
    CubeContent content;
    content.name = cube_.name;
    content.description = cube_.description;
    content.last_data_update = CurrentUtcTime();
    content.drillthrough_enabled = true;

    std::vector<BuiltDimension> dimensions;
    for (const auto& use : cube_.dimensions)
      dimensions.push_back(BuildDimension(source_, schema_, use));
    for (const auto& measure : cube_.measures)
      CheckMeasureSource(measure);

    // ReadFacts must run before the dimension contents are moved, because UnrelatedKey adds to
    // their hierarchies and key_count. It also fills column_of_measure_, which AddMeasures reads.
    ReadFacts(dimensions, content.facts);
    for (auto& dimension : dimensions)
      content.dimensions.push_back(std::move(dimension.content));
    AddMeasures(content);
    content.caption = cube_.caption;
    content.default_measure = cube_.default_measure;
    for (const auto& set : cube_.named_sets)
      content.named_sets.push_back(NamedSetContent{set.name, set.caption, set.formula});
    AddAnnotations(content);
    // The CubeData constructor's invalid_argument is rethrown with the cube's schema place.
    try {
      return std::make_shared<const CubeData>(std::move(content));
    } catch (const std::invalid_argument& error) {
      throw BuildError(SchemaPlace(schema_, cube_.line, "Cube", cube_.name) + error.what());
    }
  }

 private:
  void CheckMeasureSource(const SchemaMeasure& measure) {
    // measure.part indexes parts_, so Build fills parts_ before calling this.
    const std::string& fact = parts_[static_cast<size_t>(measure.part)].fact_table.name;
    if (!measure.expression) {
      if (!source_.HasColumn(fact, measure.column))
        throw BuildError(SchemaPlace(schema_, measure.line, "Measure", measure.name) +
                         "the fact table " + fact + " has no column \"" + measure.column + "\".");
      return;
    }
    const std::string place =
        SchemaPlace(schema_, measure.expression->line, "MeasureExpression", "") + "in Measure \"" +
        measure.name + "\": ";
    // Only SQLite can evaluate expressions, so a CSV source cannot have them checked or read.
    if (!source_.EvaluatesSql())
      throw BuildError(place +
                       "SQL expressions are evaluated by SQLite, so they need a "
                       "--source database; CSV files give columns only.");
    try {
      // LIMIT 0 compiles the expression without reading rows, so a bad expression fails here,
      // naming its measure, instead of during the read.
      source_.Db().Prepare("SELECT " + SourceOf(measure) + " FROM " + QuoteIdentifier(fact) +
                           " LIMIT 0");
    } catch (const SqliteError& error) {
      throw BuildError(place + "SQLite cannot evaluate the expression: " + error.what() + ".");
    }
  }

  // What the fact query selects for a measure: its column, or its expression.
  static std::string SourceOf(const SchemaMeasure& measure) {
    return measure.expression ? "(" + measure.expression->sql + ")"
                              : QuoteIdentifier(measure.column);
  }

  // Where a measure goes: by its MEMBER_ORDINAL, else by its place in the schema; a given
  // ordinal goes before a place of the same number.
  static std::pair<int, bool> OrderOf(const std::optional<int>& ordinal, size_t place) {
    // Example: A has no ordinal and B has ordinal 0. A gets (0,true) and B gets (0,false); false
    // sorts first, so B comes before A.
    return ordinal ? std::make_pair(*ordinal, false)
                   : std::make_pair(static_cast<int>(place), true);
  }

  // The measures in member order: stored ones, then calculated ones, as the schema lists them,
  // except that a MEMBER_ORDINAL moves a measure to the place it names.
  void AddMeasures(CubeContent& content) const {
    std::vector<std::pair<std::pair<int, bool>, MeasureContent>> ordered;
    for (size_t m = 0; m < cube_.measures.size(); ++m) {
      const SchemaMeasure& measure = cube_.measures[m];
      MeasureContent added{measure.name,
                           false,
                           ParseAggregator(measure.aggregator),
                           column_of_measure_[m],
                           "",
                           measure.format_string,
                           measure.caption,
                           measure.visible};
      // ordered.size() keeps counting through the calculated members, so their default places
      // follow all stored measures.
      ordered.emplace_back(OrderOf(measure.member_ordinal, ordered.size()), std::move(added));
    }
    for (const auto& member : cube_.calculated_members) {
      // Calculated members have no fact column (-1); they carry their formula and solve order
      // instead.
      MeasureContent added{member.name,       true,
                           Aggregator::Sum,   -1,
                           member.formula,    member.format_string,
                           member.caption,    member.visible,
                           member.solve_order};
      ordered.emplace_back(OrderOf(member.member_ordinal, ordered.size()), std::move(added));
    }
    // A stable sort keeps schema order among equal keys.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [ordinal, measure] : ordered)
      content.measures.push_back(std::move(measure));
  }

  void AddAnnotations(CubeContent& content) const {
    auto add = [&](const std::string& element, const SchemaAnnotations& annotations) {
      for (const auto& annotation : annotations)
        content.annotations.push_back({element, annotation.name, annotation.value});
    };
    // The empty element name stands for the cube's own annotations.
    add("", cube_.annotations);
    for (const auto& use : cube_.dimensions) {
      const std::string dimension = base::QuoteName(use.dimension.name);
      add(dimension, use.dimension.annotations);
      for (const auto& hierarchy : use.dimension.hierarchies) {
        // A dimension with one hierarchy names that hierarchy and its levels by the dimension
        // alone; with several hierarchies, each is named [Dim].[Hier].
        const std::string unique = use.dimension.hierarchies.size() > 1
                                       ? dimension + "." + base::QuoteName(hierarchy.name)
                                       : dimension;
        add(unique, hierarchy.annotations);
        for (const auto& level : hierarchy.levels)
          add(unique + "." + base::QuoteName(level.name), level.annotations);
      }
    }
    for (const auto& measure : cube_.measures)
      add("[Measures]." + base::QuoteName(measure.name), measure.annotations);
    for (const auto& member : cube_.calculated_members)
      add("[Measures]." + base::QuoteName(member.name), member.annotations);
  }

  // How a fact column is kept: measures of one column kept alike share it.
  enum class Storage { Values, NullsOnly, Codes };
  struct ColumnPlan {
    std::string source;  // the quoted column, or the expression in parentheses
    Storage storage;
    size_t measure;  // the first measure over it, for messages
    int part;        // whose fact table holds it
  };

  static Storage StorageOf(const SchemaMeasure& measure) {
    if (measure.aggregator == "count")
      return Storage::NullsOnly;
    if (measure.aggregator == "distinct-count")
      return Storage::Codes;
    return Storage::Values;
  }

  // Measures with the same source, storage and part share one column, and column_of_measure_[m]
  // holds its index. Example: sum and max over [amount] share column 0, while a count over
  // [amount] adds column 1 kept as nulls only.
  void PlanColumns() {
    for (size_t m = 0; m < cube_.measures.size(); ++m) {
      const SchemaMeasure& measure = cube_.measures[m];
      const std::string source = SourceOf(measure);
      const auto same = std::find_if(plans_.begin(), plans_.end(), [&](const ColumnPlan& plan) {
        return plan.source == source && plan.storage == StorageOf(measure) &&
               plan.part == measure.part;
      });
      // This is computed before the push: when there is no match, same == end, which is exactly
      // the index the new plan takes.
      column_of_measure_.push_back(static_cast<int>(same - plans_.begin()));
      if (same == plans_.end())
        plans_.push_back({source, StorageOf(measure), m, measure.part});
    }
  }

  void ReadFacts(std::vector<BuiltDimension>& dimensions, FactTable& facts) {
    PlanColumns();
    // The count(*) of each part is summed only to reserve space and to set the progress total.
    size_t expected = 0;
    for (const SchemaFactPart& part : parts_) {
      SqliteStatement count =
          source_.Db().Prepare("SELECT count(*) FROM " + QuoteIdentifier(part.fact_table.name));
      count.Step();
      expected += static_cast<size_t>(count.Int(0));
    }
    const size_t dimension_count = dimensions.size();
    const size_t column_count = plans_.size();
    std::vector<std::vector<uint32_t>> keys(dimension_count);
    for (auto& column : keys)
      column.reserve(expected);
    std::vector<std::vector<double>> values(column_count);
    std::vector<std::vector<bool>> nulls(column_count);
    std::vector<ValueIndex> codes(column_count);
    for (size_t c = 0; c < column_count; ++c) {
      values[c].reserve(expected);
      nulls[c].reserve(expected);
    }

    BuildProgress progress{"Reading the facts of " + cube_.name, 0, expected};
    size_t row = 0;
    for (size_t p = 0; p < parts_.size(); ++p) {
      const SchemaFactPart& part = parts_[p];
      // The foreign keys of the dimensions the part's facts relate to, then its columns; the
      // others get the unrelated key and no values.
      std::vector<int> key_column(dimension_count, -1);
      std::vector<int> value_column(column_count, -1);
      std::string sql;
      // next numbers the selected columns in order; key_column and value_column record each one's
      // position, or -1 when not selected.
      int next = 0;
      for (size_t d = 0; d < dimension_count; ++d) {
        if (part.foreign_keys[d].empty()) {
          // The dimension is absent from this part, so its unrelated key is created if it does not
          // exist yet.
          UnrelatedKey(dimensions[d], part);
          continue;
        }
        sql += (next ? ", " : "") + QuoteIdentifier(part.foreign_keys[d]);
        key_column[d] = next++;
      }
      for (size_t c = 0; c < column_count; ++c) {
        // Only columns planned for this part's fact table are selected; the others stay -1 and
        // read as null for these rows.
        if (plans_[c].part != static_cast<int>(p))
          continue;
        sql += (next ? ", " : "") + plans_[c].source;
        value_column[c] = next++;
      }
      // A part with no keys and no columns still needs a valid SELECT so its rows are counted.
      if (next == 0)
        sql = "NULL";
      SqliteStatement statement = source_.Db().Prepare(
          "SELECT " + sql + " FROM " + QuoteIdentifier(part.fact_table.name));
      size_t part_row = 0;
      while (statement.Step()) {
        ++row;
        ++part_row;
        // row counts across all parts from 1, so reports come at 65536, 131072 and so on.
        if (progress_ && row % kProgressStep == 0) {
          progress.done = row;
          progress_(progress);
        }
        for (size_t d = 0; d < dimension_count; ++d) {
          if (key_column[d] < 0) {
            keys[d].push_back(static_cast<uint32_t>(dimensions[d].unrelated_key));
            continue;
          }
          const int32_t key = dimensions[d].key_of_foreign_key.Find(statement, key_column[d]);
          if (key < 0)
            UnknownKey(dimensions[d], d, part, statement, key_column[d], part_row);
          keys[d].push_back(static_cast<uint32_t>(key));
        }
        for (size_t c = 0; c < column_count; ++c) {
          const int column = value_column[c];
          // A column this part does not select counts as null, so facts of other parts have null
          // values for it.
          const int type = column < 0 ? SQLITE_NULL : statement.ColumnType(column);
          nulls[c].push_back(type == SQLITE_NULL);
          double value = 0;
          // For distinct-count, the stored value is the code that Insert returns from codes[c]; a
          // new value is offered the next number, which is its current size.
          if (type != SQLITE_NULL && plans_[c].storage == Storage::Codes) {
            value = codes[c].Insert(SourceValue::FromColumn(statement, column),
                                    static_cast<int32_t>(codes[c].Size()));
          } else if (type != SQLITE_NULL && plans_[c].storage == Storage::Values) {
            // Numeric types are read directly; text, as CSV gives, must parse fully or the build
            // stops, naming the row and the source.
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
              value = statement.Double(column);
            } else if (!ParseNumber(statement.Text(column), value)) {
              const SchemaMeasure& measure = cube_.measures[plans_[c].measure];
              throw BuildError(
                  SchemaPlace(schema_, measure.line, "Measure", measure.name) + "row " +
                  std::to_string(part_row) + " of the fact table holds " +
                  SourceValue::FromColumn(statement, column).Quoted() + " in " +
                  (measure.expression ? "its MeasureExpression" : "column " + measure.column) +
                  ", which is not a number.");
            }
          }
          // A value is pushed for every row and column, 0 for nulls and for count-only columns, so
          // all columns stay row-aligned.
          values[c].push_back(value);
        }
      }
    }
    facts.row_count = row;
    // The final report always has done == total, even when fewer than kProgressStep rows were
    // read.
    if (progress_) {
      progress.done = progress.total = row;
      progress_(progress);
    }
    for (size_t d = 0; d < dimension_count; ++d) {
      facts.keys.push_back(KeyColumn::FromKeys(keys[d], dimensions[d].content.key_count));
      // Swapping with an empty vector frees each temporary column as soon as it has been
      // converted.
      std::vector<uint32_t>().swap(keys[d]);
    }
    for (size_t c = 0; c < column_count; ++c) {
      facts.numbers.push_back(
          NumberColumn::FromValues(values[c], nulls[c], plans_[c].storage != Storage::NullsOnly));
      std::vector<double>().swap(values[c]);
    }
  }

  [[noreturn]] void UnknownKey(const BuiltDimension& dimension, size_t d,
                               const SchemaFactPart& part, const SqliteStatement& statement,
                               int column, size_t row) const {
    const CubeDimensionUse& use = cube_.dimensions[d];
    const SourceValue value = SourceValue::FromColumn(statement, column);
    throw BuildError(SchemaPlace(schema_, use.line, use.element, use.dimension.name) + "row " +
                     std::to_string(row) + " of the fact table " + part.fact_table.name +
                     " has " + part.foreign_keys[d] + " " + value.Quoted() + ", which no row of " +
                     dimension.primary_key_table + " has as " + dimension.primary_key +
                     " in every hierarchy of the dimension.");
  }

  // Adds the key that names the all members, for the facts of a cube without the dimension.
  void UnrelatedKey(BuiltDimension& dimension, const SchemaFactPart& part) const {
    // The key is added once per dimension, on the first part that lacks it.
    if (dimension.unrelated_key >= 0)
      return;
    for (auto& hierarchy : dimension.content.hierarchies) {
      // Member 0 is pushed as this key's leaf in every hierarchy, so a hierarchy without an all
      // member stops the build.
      if (!hierarchy.has_all)
        throw BuildError(SchemaPlace(schema_, cube_.line, "VirtualCube", cube_.name) +
                         "the cube \"" + part.cube + "\" does not use the dimension \"" +
                         dimension.content.name +
                         "\", so its facts belong to the dimension's all member, which the "
                         "hierarchy \"" +
                         hierarchy.name + "\" does not have (hasAll=\"false\").");
      hierarchy.leaf_of_key.push_back(0);
    }
    // The new key takes the next number and key_count grows, so KeyColumn::FromKeys later accepts
    // it.
    dimension.unrelated_key = static_cast<int32_t>(dimension.content.key_count++);
  }

  const Schema& schema_;
  const SchemaCube& cube_;
  DataSource& source_;
  const BuildProgressSink& progress_;
  std::vector<SchemaFactPart> parts_;
  std::vector<ColumnPlan> plans_;
  std::vector<int> column_of_measure_;
};

}  // namespace

// An empty name selects every cube, and any faulty cube stops the build. With a name given, faults
// of other cubes are only warnings. Schema notes are appended last.
std::vector<const SchemaCube*> SelectCubes(const Schema& schema, const std::string& cube_name,
                                           std::vector<std::string>* notes) {
  std::vector<const SchemaCube*> selected;
  std::string names;
  for (const auto& cube : schema.cubes) {
    names += (names.empty() ? "" : ", ") + cube.name;
    if (!cube_name.empty() && cube.name != cube_name) {
      if (!cube.fault.empty() && notes)
        notes->push_back("warning: cube \"" + cube.name + "\" is not built: " + cube.fault);
      continue;
    }
    if (!cube.fault.empty())
      throw BuildError(cube.fault);
    selected.push_back(&cube);
  }
  // This happens only when a name matches no cube, or when the schema has no cubes.
  if (selected.empty())
    throw BuildError("The schema " + schema.source + " has no cube named \"" + cube_name +
                     "\"; its cubes are: " + names + ".");
  if (notes)
    for (const auto& note : schema.notes)
      notes->push_back("note: " + note);
  return selected;
}

std::vector<std::shared_ptr<const CubeData>> BuildCubes(const Schema& schema, DataSource& source,
                                                        const std::string& cube_name,
                                                        const BuildProgressSink& progress,
                                                        std::vector<std::string>* notes) {
  std::vector<std::shared_ptr<const CubeData>> cubes;
  for (const SchemaCube* cube : SelectCubes(schema, cube_name, notes))
    cubes.push_back(CubeBuilder(schema, *cube, source, progress).Build());
  return cubes;
}

std::vector<std::string> BuildCubeFile(const BuildOptions& options) {
  if (options.output.empty())
    throw BuildError("No output file is given (-o OUT.cub).");
  // Exactly one source must be given; both or neither is an error.
  if (options.sqlite_source.empty() == options.csv_tables.empty())
    throw BuildError("Give the data either as --source DB.sqlite or as --csv TABLE=FILE.csv.");
  const Schema schema = ReadSchemaFile(options.schema_path);
  // The schema's faults come before those of the data.
  SelectCubes(schema, options.cube_name, nullptr);
  DataSource source = options.csv_tables.empty() ? DataSource::FromSqlite(options.sqlite_source)
                                                 : DataSource::FromCsv(options.csv_tables);
  std::vector<std::string> notes;
  try {
    WriteCubeFile(options.output,
                  BuildCubes(schema, source, options.cube_name, options.progress, &notes));
  } catch (const SqliteError& error) {
    throw BuildError("Reading " + source.Description() + " failed: " + error.what() + ".");
  }
  return notes;
}

}  // namespace engine
