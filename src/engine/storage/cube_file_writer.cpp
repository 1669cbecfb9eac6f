/*
 * Writes cubes to a new cube file in the layout the reader checks for. WriteCubeFile creates the
 * schema and the format keys in one transaction on the file at base::ReplacementFile's path, has a
 * Writer add each cube, and calls Commit only after the transaction commits. Writer numbers cubes,
 * dimensions, hierarchies, levels, members, properties, measures and columns by vector index, the
 * sequence the reader insists on. Fact columns are cut into segments of kSegmentRows rows, each
 * stored with its null words and a checksum over both.
 */
#include <filesystem>
#include <vector>

#include "base/atomic_file.h"
#include "engine/storage/cube_file.h"
#include "engine/storage/cube_file_format.h"
#include "engine/storage/sqlite_database.h"

namespace engine {

namespace {

namespace format = cube_file_format;

// Views raw memory as bytes for blob binding and checksums. Callers pass a null pointer with size
// 0 when there is nothing to store.
std::span<const std::byte> Bytes(const void* data, size_t size) {
  return {static_cast<const std::byte*>(data), size};
}

class Writer {
 public:
  explicit Writer(SqliteDatabase& db) : db_(db) {}

  // Rows go in the order cube, named sets, annotations, dimensions, measures, key columns, number
  // columns. Each child row's id is its index, so the reader's sequence checks pass.
  void WriteCube(int64_t cube_id, const CubeData& cube) {
    // The default measure is stored by name, except that measure 0 is stored as the empty string;
    // a DefaultMeasure of 2 stores Measures()[2].name.
    const std::string default_measure =
        cube.DefaultMeasure() == 0
            ? std::string()
            : cube.Measures()[static_cast<size_t>(cube.DefaultMeasure())].name;
    db_.Prepare("INSERT INTO cube VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .Bind(1, cube_id)
        .Bind(2, cube.Name())
        .Bind(3, cube.Description())
        .Bind(4, cube.LastDataUpdate())
        .Bind(5, int64_t{cube.DrillthroughEnabled()})
        .Bind(6, static_cast<int64_t>(cube.FactCount()))
        .Bind(7, cube.OwnCaption())
        .Bind(8, default_measure)
        .Run();
    // One prepared statement is reused for all rows, with every parameter bound again before each
    // Run.
    SqliteStatement set_insert = db_.Prepare("INSERT INTO named_set VALUES (?1, ?2, ?3, ?4, ?5)");
    for (size_t i = 0; i < cube.NamedSets().size(); ++i) {
      const NamedSetContent& set = cube.NamedSets()[i];
      set_insert.Bind(1, cube_id)
          .Bind(2, static_cast<int64_t>(i))
          .Bind(3, set.name)
          .Bind(4, set.caption)
          .Bind(5, set.expression)
          .Run();
    }
    SqliteStatement annotation_insert =
        db_.Prepare("INSERT INTO annotation VALUES (?1, ?2, ?3, ?4, ?5)");
    for (size_t i = 0; i < cube.Annotations().size(); ++i) {
      const AnnotationContent& annotation = cube.Annotations()[i];
      annotation_insert.Bind(1, cube_id)
          .Bind(2, static_cast<int64_t>(i))
          .Bind(3, annotation.element)
          .Bind(4, annotation.name)
          .Bind(5, annotation.value)
          .Run();
    }
    for (size_t d = 0; d < cube.Dimensions().size(); ++d)
      WriteDimension(cube_id, static_cast<int64_t>(d), cube.Dimension(static_cast<int>(d)));
    SqliteStatement measure =
        db_.Prepare("INSERT INTO measure VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    for (size_t m = 0; m < cube.Measures().size(); ++m) {
      const MeasureInfo& info = cube.Measures()[m];
      // A caption equal to the name is stored empty. A calculated measure's aggregator is stored
      // as empty text, which the reader does not parse.
      measure.Bind(1, cube_id)
          .Bind(2, static_cast<int64_t>(m))
          .Bind(3, info.name)
          .Bind(4, int64_t{info.calculated})
          .Bind(5, std::string_view(info.calculated ? "" : AggregatorName(info.aggregator)))
          .Bind(6, int64_t{info.column})
          .Bind(7, info.expression)
          .Bind(8, info.format_string)
          .Bind(9, info.caption == info.name ? std::string() : info.caption)
          .Bind(10, int64_t{info.visible})
          .Bind(11, int64_t{info.solve_order})
          .Run();
    }
    const FactTable& facts = cube.Facts();
    for (size_t d = 0; d < facts.keys.size(); ++d) {
      const KeyColumn& column = facts.keys[d];
      // The type name records the byte width, so a 2-byte key column becomes u16. Key columns are
      // written with no null vector.
      const std::string type = "u" + std::to_string(column.Width() * 8);
      WriteColumn(cube_id, "key", static_cast<int64_t>(d), type, 0, facts.row_count, column.Width(),
                  column.Visit([](auto keys) { return static_cast<const void*>(keys.data()); }),
                  {});
    }
    for (size_t n = 0; n < facts.numbers.size(); ++n) {
      const NumberColumn& column = facts.numbers[n];
      // width is the size of one stored value. A column without values gets width 0, so its
      // segments store empty data blobs.
      const int width =
          column.Visit([](auto values) { return static_cast<int>(sizeof(values[0])); });
      WriteColumn(cube_id, "number", static_cast<int64_t>(n), column.TypeName(), column.Scale(),
                  facts.row_count, column.HasValues() ? width : 0,
                  column.Visit([](auto values) { return static_cast<const void*>(values.data()); }),
                  column.Nulls());
    }
  }

 private:
  // Writes the dimension row and then, for each hierarchy, its row with the key map blob and
  // checksum, its levels with their properties, and its members with their property values. The
  // five statements are prepared once per dimension and reused.
  void WriteDimension(int64_t cube_id, int64_t dimension_id, const DimensionData& dimension) {
    db_.Prepare("INSERT INTO dimension VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .Bind(1, cube_id)
        .Bind(2, dimension_id)
        .Bind(3, dimension.Name())
        .Bind(4, int64_t{dimension.DimensionType()})
        .Bind(5, int64_t{dimension.DefaultHierarchy()})
        .Bind(6, int64_t{dimension.KeyCount()})
        .Bind(7, dimension.OwnCaption())
        .Run();
    SqliteStatement hierarchy_insert =
        db_.Prepare("INSERT INTO hierarchy VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    SqliteStatement level_insert =
        db_.Prepare("INSERT INTO level VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    SqliteStatement property_insert =
        db_.Prepare("INSERT INTO level_property VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    SqliteStatement value_insert =
        db_.Prepare("INSERT INTO member_property VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    SqliteStatement member_insert =
        db_.Prepare("INSERT INTO member VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    for (size_t h = 0; h < dimension.Hierarchies().size(); ++h) {
      const HierarchyContent& content = dimension.Hierarchies()[h].Content();
      const auto hierarchy_id = static_cast<int64_t>(h);
      // The key map goes in as the raw bytes of the MemberId vector, which the reader copies back
      // as they are; the checksum covers exactly these bytes.
      const auto leaf =
          Bytes(content.leaf_of_key.data(), content.leaf_of_key.size() * sizeof(MemberId));
      hierarchy_insert.Bind(1, cube_id)
          .Bind(2, dimension_id)
          .Bind(3, hierarchy_id)
          .Bind(4, content.name)
          .Bind(5, content.display_folder)
          .Bind(6, int64_t{content.has_all})
          .Bind(7, content.all_member_name)
          .BindBlob(8, leaf.data(), leaf.size())
          .Bind(9, static_cast<int64_t>(format::Checksum(leaf)))
          .Bind(10, content.caption)
          .Bind(11, int64_t{content.default_member})
          .Run();
      for (size_t depth = 0; depth < content.levels.size(); ++depth) {
        const LevelContent& level = content.levels[depth];
        level_insert.Bind(1, cube_id)
            .Bind(2, dimension_id)
            .Bind(3, hierarchy_id)
            .Bind(4, static_cast<int64_t>(depth))
            .Bind(5, level.name)
            .Bind(6, int64_t{level.level_type})
            .Bind(7, int64_t{level.unique_members})
            .Bind(8, level.caption)
            .Run();
        for (size_t p = 0; p < level.properties.size(); ++p)
          property_insert.Bind(1, cube_id)
              .Bind(2, dimension_id)
              .Bind(3, hierarchy_id)
              .Bind(4, static_cast<int64_t>(depth))
              .Bind(5, static_cast<int64_t>(p))
              .Bind(6, level.properties[p].name)
              .Bind(7, level.properties[p].caption)
              .Bind(8, level.properties[p].type)
              .Run();
      }
      for (size_t m = 0; m < content.members.size(); ++m) {
        const MemberRow& member = content.members[m];
        member_insert.Bind(1, cube_id)
            .Bind(2, dimension_id)
            .Bind(3, hierarchy_id)
            .Bind(4, static_cast<int64_t>(m))
            .Bind(5, int64_t{member.parent})
            .Bind(6, int64_t{member.depth})
            .Bind(7, member.name)
            .Bind(8, member.caption)
            .Bind(9, member.key)
            .Run();
        for (size_t p = 0; p < member.properties.size(); ++p)
          value_insert.Bind(1, cube_id)
              .Bind(2, dimension_id)
              .Bind(3, hierarchy_id)
              .Bind(4, static_cast<int64_t>(m))
              .Bind(5, static_cast<int64_t>(p))
              .Bind(6, member.properties[p])
              .Run();
      }
    }
  }

  // has_nulls is taken from whether nulls is non-empty, so callers pass {} for columns without
  // nulls.
  void WriteColumn(int64_t cube_id, std::string_view kind, int64_t column_id,
                   const std::string& type, int scale, size_t rows, int width, const void* data,
                   const std::vector<uint64_t>& nulls) {
    db_.Prepare("INSERT INTO fact_column VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, cube_id)
        .Bind(2, kind)
        .Bind(3, column_id)
        .Bind(4, type)
        .Bind(5, int64_t{scale})
        .Bind(6, int64_t{!nulls.empty()})
        .Run();
    SqliteStatement segment_insert =
        db_.Prepare("INSERT INTO fact_segment VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    const auto* bytes = static_cast<const std::byte*>(data);
    int64_t segment = 0;
    // The condition also admits one pass when rows is 0, so an empty column still gets a single
    // zero-row segment, and the break below ends that pass. Otherwise first steps by kSegmentRows,
    // as 0, 1,048,576 and 2,097,152 for 2,500,000 rows, and count is the remainder in the last
    // segment, 402,848 here.
    for (size_t first = 0; first < rows || (rows == 0 && segment == 0);
         first += format::kSegmentRows, ++segment) {
      const size_t count = std::min(format::kSegmentRows, rows - first);
      const auto values = Bytes(bytes ? bytes + first * static_cast<size_t>(width) : nullptr,
                                count * static_cast<size_t>(width));
      std::span<const std::byte> null_bits;
      if (!nulls.empty())
        null_bits = Bytes(nulls.data() + first / 64, (count + 63) / 64 * sizeof(uint64_t));
      // The checksum covers the data bytes followed by the null bytes, the same pair the reader
      // hashes after loading them.
      segment_insert.Bind(1, cube_id)
          .Bind(2, kind)
          .Bind(3, column_id)
          .Bind(4, segment)
          .Bind(5, static_cast<int64_t>(first))
          .Bind(6, static_cast<int64_t>(count))
          .BindBlob(7, values.data(), values.size())
          .BindBlob(8, null_bits.data(), null_bits.size())
          .Bind(9, static_cast<int64_t>(format::Checksum(values, null_bits)))
          .Run();
      if (rows == 0)
        break;
    }
  }

  SqliteDatabase& db_;
};

}  // namespace

// Fails early on an empty path or an empty cube list, before any file is touched.
void WriteCubeFile(const std::string& path,
                   const std::vector<std::shared_ptr<const CubeData>>& cubes) {
  if (path.empty())
    throw CubeFileError("No cube file name was given to write to.");
  if (cubes.empty())
    throw CubeFileError("No cube to write to the cube file " + path + ".");
  try {
    base::ReplacementFile temporary(path);
    {
      // The database lives in the inner block, so it is destroyed before Commit. page_size is set
      // before any table exists because SQLite applies it only to a new database, and journaling
      // and syncing are off while the whole file is built in one transaction at the temporary
      // path.
      SqliteDatabase db = SqliteDatabase::OpenForWriting(temporary.Path());
      db.Execute("PRAGMA page_size = " + std::to_string(format::kPageSize) +
                 "; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
      db.Execute("BEGIN");
      db.Execute(format::kSchema);
      SqliteStatement info = db.Prepare("INSERT INTO hexvane_cube_file VALUES (?1, ?2)");
      // The format keys are what the reader checks first. written_at is stored as well, but the
      // reader does not use it.
      info.Bind(1, std::string_view("format")).Bind(2, std::string_view(format::kFormatName)).Run();
      info.Bind(1, std::string_view("format_version"))
          .Bind(2, std::to_string(format::kFormatVersion))
          .Run();
      info.Bind(1, std::string_view("written_at")).Bind(2, CurrentUtcTime()).Run();
      Writer writer(db);
      for (size_t c = 0; c < cubes.size(); ++c)
        writer.WriteCube(static_cast<int64_t>(c), *cubes[c]);
      db.Execute("COMMIT");
    }
    temporary.Commit();
  } catch (const SqliteError& error) {
    throw CubeFileError("Unable to write the cube file " + path + ": " + error.what() + ".");
  } catch (const base::AtomicWriteError& error) {
    throw CubeFileError("Unable to write the cube file " + path + ": " + error.Reason() + ".");
  }
}

// The catalog is the file name without its directory and last extension, so /data/sales.cube gives
// sales.
std::string CatalogOfPath(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

}  // namespace engine
