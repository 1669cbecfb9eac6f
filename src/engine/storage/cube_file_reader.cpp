/*
 * Loads a cube file from disk into shared, read-only cube data, checking the file at each step.
 * ReadCubeFile checks the path, the file type, read permission and the 16-byte SQLite header, then
 * opens the database immutably and checks the format name and version in table hexvane_cube_file
 * before handing the database to a Reader. The Reader builds one CubeContent per cube row:
 * dimensions with their hierarchies, levels and members, then measures, then (from version 2)
 * properties, named sets and annotations, and last the fact columns, read segment by segment
 * straight into their arrays. Every fault found inside the file is thrown as Damage and turned
 * into a CubeFileError that names the path.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>

#include "engine/storage/cube_file.h"
#include "engine/storage/cube_file_format.h"
#include "engine/storage/sqlite_database.h"

namespace engine {

namespace {

namespace format = cube_file_format;

// A fault inside a file that is a cube file: reported as damage.
class Damage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Matches the stored text against the name AggregatorName gives each of the six aggregators, so
// only names this build writes are read back; any other text, the empty string included, is
// damage.
Aggregator ParseAggregator(const std::string& name) {
  for (Aggregator aggregator : {Aggregator::Sum, Aggregator::Count, Aggregator::Min,
                                Aggregator::Max, Aggregator::Avg, Aggregator::DistinctCount})
    if (name == AggregatorName(aggregator))
      return aggregator;
  throw Damage("a measure has the unknown aggregator \"" + name + "\"");
}

// Where one row of fact_segment sits and what it claims. rowid lets ReadBlob open the blobs
// directly, first_row and row_count place the segment in its column, and the two byte counts are
// the stored lengths of the data and nulls blobs, which are checked against the sizes the column
// type requires before anything is copied.
struct Segment {
  int64_t rowid;
  size_t first_row;
  size_t row_count;
  size_t data_bytes;
  size_t null_bytes;
  uint64_t checksum;
};

// Reads every cube of an open cube file, with version_ deciding which columns exist. Rows are read
// in id order, and each id must equal the number of items already read (CheckSequence), so an
// item's id is its index in its vector and gaps or duplicates are damage.
class Reader {
 public:
  Reader(SqliteDatabase& db, int version) : db_(db), version_(version) {}

  // Builds each cube in dependency order: properties come after dimensions because they attach to
  // the levels and members ReadDimensions creates, and facts come last so that fact_count is known
  // when columns are sized. Version 3 files take the version 2 path, since their tables are the
  // same.
  std::vector<std::shared_ptr<const CubeData>> ReadCubes() {
    std::vector<std::shared_ptr<const CubeData>> cubes;
    // Since2 keeps the column positions fixed, so for a version 1 file Text(6) and Text(7) read
    // the empty-string literals instead of missing columns.
    SqliteStatement cube = db_.Prepare(
        "SELECT cube_id, name, description, last_data_update, drillthrough_enabled, fact_count, " +
        Since2("caption, default_measure", "'', ''") + " FROM cube ORDER BY cube_id");
    while (cube.Step()) {
      CubeContent content;
      const int64_t id = cube.Int(0);
      content.name = cube.Text(1);
      content.description = cube.Text(2);
      content.last_data_update = cube.Text(3);
      content.drillthrough_enabled = cube.Int(4) != 0;
      const int64_t fact_count = cube.Int(5);
      // A negative count would wrap to a huge size_t in the cast, so it is rejected here; later
      // every fact column must supply exactly this many rows.
      if (fact_count < 0)
        throw Damage("a cube has a negative number of facts");
      content.facts.row_count = static_cast<size_t>(fact_count);
      content.caption = cube.Text(6);
      content.default_measure = cube.Text(7);
      ReadDimensions(id, content);
      ReadMeasures(id, content);
      if (version_ >= 2) {
        ReadProperties(id, content);
        ReadNamedSets(id, content);
        ReadAnnotations(id, content);
      }
      ReadFacts(id, content);
      cubes.push_back(std::make_shared<const CubeData>(std::move(content)));
    }
    // A file with the right header and tables but no cube row is treated as damaged, not as empty.
    if (cubes.empty())
      throw Damage("it holds no cube");
    return cubes;
  }

 private:
  // The columns a version 2 file has, or what a version 1 file reads as instead.
  std::string Since2(const std::string& columns, const std::string& defaults) const {
    // For example, Since2("caption", "''") yields caption for version 2 and 3 files and the
    // literal '' for version 1.
    return version_ >= 2 ? columns : defaults;
  }

  // Reads the level property definitions first and then the per-member values. Both look up
  // hierarchies that ReadDimensions built, so this must run after it. Property ids must run 0, 1,
  // 2 within each level, and value ids 0, 1, 2 within each member, in ORDER BY order.
  void ReadProperties(int64_t cube_id, CubeContent& content) {
    SqliteStatement property = db_.Prepare(
        "SELECT dimension_id, hierarchy_id, depth, property_id, name, caption, type "
        "FROM level_property WHERE cube_id = ?1 "
        "ORDER BY dimension_id, hierarchy_id, depth, property_id");
    property.Bind(1, cube_id);
    while (property.Step()) {
      // adding is false, so the hierarchy must already exist; an out-of-range dimension or
      // hierarchy index throws.
      auto& h = Hierarchy(content, property.Int(0), property.Int(1), false);
      const int64_t depth = property.Int(2);
      if (depth < 0 || depth >= static_cast<int64_t>(h.levels.size()))
        throw Damage("a member property belongs to no level");
      auto& properties = h.levels[static_cast<size_t>(depth)].properties;
      CheckSequence(property.Int(3), properties.size(), "member properties");
      properties.push_back(PropertyContent{property.Text(4), property.Text(5), property.Text(6)});
    }
    SqliteStatement value = db_.Prepare(
        "SELECT dimension_id, hierarchy_id, member_id, property_id, value FROM member_property "
        "WHERE cube_id = ?1 ORDER BY dimension_id, hierarchy_id, member_id, property_id");
    value.Bind(1, cube_id);
    while (value.Step()) {
      auto& h = Hierarchy(content, value.Int(0), value.Int(1), false);
      const int64_t member = value.Int(2);
      if (member < 0 || member >= static_cast<int64_t>(h.members.size()))
        throw Damage("a member property value belongs to no member");
      auto& values = h.members[static_cast<size_t>(member)].properties;
      CheckSequence(value.Int(3), values.size(), "member property values");
      values.push_back(value.Text(4));
    }
  }

  // Named sets, like annotations below, must carry ids 0, 1, 2 in order, which is how the writer
  // numbers them by index.
  void ReadNamedSets(int64_t cube_id, CubeContent& content) {
    SqliteStatement set = db_.Prepare(
        "SELECT set_id, name, caption, expression FROM named_set WHERE cube_id = ?1 "
        "ORDER BY set_id");
    set.Bind(1, cube_id);
    while (set.Step()) {
      CheckSequence(set.Int(0), content.named_sets.size(), "named sets");
      content.named_sets.push_back(NamedSetContent{set.Text(1), set.Text(2), set.Text(3)});
    }
  }

  void ReadAnnotations(int64_t cube_id, CubeContent& content) {
    SqliteStatement annotation = db_.Prepare(
        "SELECT annotation_id, element, name, value FROM annotation WHERE cube_id = ?1 "
        "ORDER BY annotation_id");
    annotation.Bind(1, cube_id);
    while (annotation.Step()) {
      CheckSequence(annotation.Int(0), content.annotations.size(), "annotations");
      content.annotations.push_back(
          AnnotationContent{annotation.Text(1), annotation.Text(2), annotation.Text(3)});
    }
  }

  // Throws unless id equals expected, the number of items already stored. For example, dimensions
  // with ids 0, 1, 3 fail on the third row because 3 != 2, and a repeated id fails the same way.
  static void CheckSequence(int64_t id, size_t expected, const char* what) {
    if (id != static_cast<int64_t>(expected))
      throw Damage(std::string("the ") + what + " are not numbered in sequence");
  }

  // Reads a cube's four hierarchy-related tables in four passes, each ordered so its parent rows
  // already exist: dimensions, then hierarchies (appended with adding set), then the levels and
  // members looked up in them.
  void ReadDimensions(int64_t cube_id, CubeContent& content) {
    SqliteStatement dimension = db_.Prepare(
        "SELECT dimension_id, name, dimension_type, default_hierarchy, key_count, " +
        Since2("caption", "''") + " FROM dimension WHERE cube_id = ?1 ORDER BY dimension_id");
    dimension.Bind(1, cube_id);
    while (dimension.Step()) {
      CheckSequence(dimension.Int(0), content.dimensions.size(), "dimensions");
      DimensionContent& d = content.dimensions.emplace_back();
      d.name = dimension.Text(1);
      d.dimension_type = static_cast<int>(dimension.Int(2));
      d.default_hierarchy = static_cast<int>(dimension.Int(3));
      const int64_t key_count = dimension.Int(4);
      // The count must fit the uint32_t field, so a negative or larger value is reported as damage
      // instead of being truncated.
      if (key_count < 0 || key_count > UINT32_MAX)
        throw Damage("a dimension's key count is wrong");
      d.key_count = static_cast<uint32_t>(key_count);
      d.caption = dimension.Text(5);
    }

    SqliteStatement hierarchy = db_.Prepare(
        "SELECT dimension_id, hierarchy_id, name, display_folder, has_all, all_member_name, "
        "leaf_of_key, checksum, " +
        Since2("caption, default_member", "'', -1") +
        " FROM hierarchy WHERE cube_id = ?1 ORDER BY dimension_id, hierarchy_id");
    hierarchy.Bind(1, cube_id);
    while (hierarchy.Step()) {
      auto& h = Hierarchy(content, hierarchy.Int(0), hierarchy.Int(1), true);
      h.name = hierarchy.Text(2);
      h.display_folder = hierarchy.Text(3);
      h.has_all = hierarchy.Int(4) != 0;
      h.all_member_name = hierarchy.Text(5);
      h.caption = hierarchy.Text(8);
      // Version 1 files read the literal -1 here through Since2, cast to MemberId.
      h.default_member = static_cast<MemberId>(hierarchy.Int(9));
      const auto leaf = hierarchy.Blob(6);
      // The checksum is tested before the size, so a damaged blob is reported as failing its
      // checksum.
      if (format::Checksum(leaf) != static_cast<uint64_t>(hierarchy.Int(7)))
        throw Damage("the key map of hierarchy \"" + h.name + "\" fails its checksum");
      // The blob must be a whole number of MemberId entries; a blob of 3 * sizeof(MemberId) bytes
      // gives three entries.
      if (leaf.size() % sizeof(MemberId) != 0)
        throw Damage("the key map of hierarchy \"" + h.name + "\" has a wrong size");
      h.leaf_of_key.resize(leaf.size() / sizeof(MemberId));
      // An empty blob leaves leaf_of_key empty, and no copy is made from its pointer.
      if (!leaf.empty())
        std::memcpy(h.leaf_of_key.data(), leaf.data(), leaf.size());
    }

    SqliteStatement level =
        db_.Prepare("SELECT dimension_id, hierarchy_id, depth, name, level_type, unique_members, " +
                    Since2("caption", "''") +
                    " FROM level WHERE cube_id = ?1 ORDER BY dimension_id, hierarchy_id, depth");
    level.Bind(1, cube_id);
    while (level.Step()) {
      auto& h = Hierarchy(content, level.Int(0), level.Int(1), false);
      // Depths must run 0, 1, 2 within each hierarchy, so a level's depth is its index in levels.
      CheckSequence(level.Int(2), h.levels.size(), "levels");
      LevelContent& added = h.levels.emplace_back();
      added.name = level.Text(3);
      added.level_type = static_cast<int>(level.Int(4));
      added.unique_members = level.Int(5) != 0;
      added.caption = level.Text(6);
    }

    // Member ids must run from 0 within each hierarchy, so a member id is its index in members,
    // the index that ReadProperties checks property values against.
    SqliteStatement member = db_.Prepare(
        "SELECT dimension_id, hierarchy_id, member_id, parent_id, depth, name, caption, key "
        "FROM member WHERE cube_id = ?1 ORDER BY dimension_id, hierarchy_id, member_id");
    member.Bind(1, cube_id);
    while (member.Step()) {
      auto& h = Hierarchy(content, member.Int(0), member.Int(1), false);
      CheckSequence(member.Int(2), h.members.size(), "members");
      // The last field, the member's property values, starts empty and is filled later by
      // ReadProperties for version 2 and later files.
      h.members.push_back(MemberRow{static_cast<MemberId>(member.Int(3)),
                                    static_cast<int32_t>(member.Int(4)),
                                    member.Text(5),
                                    member.Text(6),
                                    member.Text(7),
                                    {}});
    }
  }

  // Finds the hierarchy a row belongs to. When adding, the id must equal the number of hierarchies
  // the dimension already has, and a new one is appended; otherwise the id must index an existing
  // one. The returned reference stays valid only until the next append to that dimension's
  // hierarchies.
  static HierarchyContent& Hierarchy(CubeContent& content, int64_t dimension, int64_t hierarchy,
                                     bool adding) {
    if (dimension < 0 || dimension >= static_cast<int64_t>(content.dimensions.size()))
      throw Damage("a hierarchy belongs to no dimension");
    auto& hierarchies = content.dimensions[static_cast<size_t>(dimension)].hierarchies;
    if (adding) {
      CheckSequence(hierarchy, hierarchies.size(), "hierarchies");
      return hierarchies.emplace_back();
    }
    if (hierarchy < 0 || hierarchy >= static_cast<int64_t>(hierarchies.size()))
      throw Damage("a level or member belongs to no hierarchy");
    return hierarchies[static_cast<size_t>(hierarchy)];
  }

  // Version 1 measures read as having no caption, being visible and having solve order 0. Only
  // stored measures carry an aggregator: for a calculated measure the aggregator text is not
  // parsed, and the field keeps its default.
  void ReadMeasures(int64_t cube_id, CubeContent& content) {
    SqliteStatement measure = db_.Prepare(
        "SELECT measure_id, name, calculated, aggregator, column_id, expression, format_string, " +
        Since2("caption, visible, solve_order", "'', 1, 0") +
        " FROM measure WHERE cube_id = ?1 ORDER BY measure_id");
    measure.Bind(1, cube_id);
    while (measure.Step()) {
      CheckSequence(measure.Int(0), content.measures.size(), "measures");
      MeasureContent m;
      m.name = measure.Text(1);
      m.calculated = measure.Int(2) != 0;
      if (!m.calculated)
        m.aggregator = ParseAggregator(measure.Text(3));
      m.column = static_cast<int>(measure.Int(4));
      m.expression = measure.Text(5);
      m.format_string = measure.Text(6);
      m.caption = measure.Text(7);
      m.visible = measure.Int(8) != 0;
      m.solve_order = static_cast<int>(measure.Int(9));
      content.measures.push_back(std::move(m));
    }
  }

  void ReadFacts(int64_t cube_id, CubeContent& content) {
    // ORDER BY kind = 'number' sorts key columns (false, 0) before measure columns (true, 1), each
    // by column_id, so each kind's ids can be checked in sequence. A row of any other kind sorts
    // among the keys and throws when it is reached.
    SqliteStatement column = db_.Prepare(
        "SELECT kind, column_id, type, scale, has_nulls FROM fact_column WHERE cube_id = ?1 "
        "ORDER BY kind = 'number', column_id");
    column.Bind(1, cube_id);
    FactTable& facts = content.facts;
    while (column.Step()) {
      const std::string kind = column.Text(0);
      const int64_t id = column.Int(1);
      const std::string type = column.Text(2);
      const int scale = static_cast<int>(column.Int(3));
      const bool has_nulls = column.Int(4) != 0;
      // The segment list is checked before the kind or type is looked at, so a column whose
      // segments do not cover fact_count rows fails even if its kind is unknown.
      const auto segments = Segments(cube_id, kind, id, facts.row_count);
      if (kind == "key") {
        CheckSequence(id, facts.keys.size(), "key columns");
        facts.keys.push_back(ReadKeys(type, segments, facts.row_count));
      } else if (kind == "number") {
        CheckSequence(id, facts.numbers.size(), "measure columns");
        facts.numbers.push_back(ReadNumbers(type, scale, has_nulls, segments, facts.row_count));
      } else {
        throw Damage("a fact column is of the unknown kind \"" + kind + "\"");
      }
    }
  }

  // Lists a column's segments in segment order and checks that they tile rows 0 to rows exactly.
  // Each must start where the last one ended, on a multiple of 64 so that null words can be
  // addressed as first_row / 64, and hold at most kSegmentRows rows. For 2,500,000 facts the
  // segments start at 0, 1,048,576 and 2,097,152, and the last holds 402,848 rows. A column of
  // zero facts passes with no segments or with one empty one.
  std::vector<Segment> Segments(int64_t cube_id, const std::string& kind, int64_t column_id,
                                size_t rows) {
    SqliteStatement segment = db_.Prepare(
        "SELECT rowid, first_row, row_count, length(data), length(nulls), checksum "
        "FROM fact_segment WHERE cube_id = ?1 AND kind = ?2 AND column_id = ?3 ORDER BY segment");
    segment.Bind(1, cube_id).Bind(2, kind).Bind(3, column_id);
    std::vector<Segment> segments;
    size_t next = 0;
    while (segment.Step()) {
      const Segment s{segment.Int(0),
                      static_cast<size_t>(segment.Int(1)),
                      static_cast<size_t>(segment.Int(2)),
                      static_cast<size_t>(segment.Int(3)),
                      static_cast<size_t>(segment.Int(4)),
                      static_cast<uint64_t>(segment.Int(5))};
      if (s.first_row != next || s.row_count > format::kSegmentRows || s.first_row % 64 != 0)
        throw Damage("the segments of a fact column do not follow each other");
      next += s.row_count;
      segments.push_back(s);
    }
    if (next != rows)
      throw Damage("a fact column does not hold one value per fact");
    return segments;
  }

  // Reads a blob of a segment straight into its place in a column array.
  void ReadBlob(const Segment& segment, const char* blob_column, void* into, size_t bytes,
                size_t expected) {
    // The stored length must equal the size the segment's row count requires; only then are
    // exactly that many bytes copied to into. A zero-length read opens no blob at all.
    if (bytes != expected)
      throw Damage("a fact segment has the wrong size");
    if (bytes == 0)
      return;
    // The blob is opened read-only (flags 0) by the rowid saved in Segment and read from offset 0
    // into its destination.
    sqlite3_blob* blob = nullptr;
    int code = sqlite3_blob_open(db_.Handle(), "main", "fact_segment", blob_column, segment.rowid,
                                 0, &blob);
    if (code == SQLITE_OK)
      code = sqlite3_blob_read(blob, into, static_cast<int>(bytes), 0);
    // The error text is taken before the close so that it describes the failing open or read.
    // Close runs on every path.
    const std::string message = sqlite3_errmsg(db_.Handle());
    sqlite3_blob_close(blob);
    if (code != SQLITE_OK)
      throw SqliteError(message, code);
  }

  // Reads a whole column of T. values is sized to rows, and each segment's data lands at its
  // first_row; when nulls is given, its null words land at first_row / 64. The checksum is then
  // computed over the bytes now in place plus the null bytes, the same pair the writer hashed. For
  // example, a last segment of 402,848 rows needs (402,848 + 63) / 64 = 6,295 words, or 50,360
  // bytes, of nulls.
  template <class T>
  std::vector<T> ReadValues(const std::vector<Segment>& segments, size_t rows,
                            std::vector<uint64_t>* nulls) {
    std::vector<T> values(rows);
    for (const Segment& s : segments) {
      T* into = values.data() + s.first_row;
      ReadBlob(s, "data", into, s.data_bytes, s.row_count * sizeof(T));
      std::span<const std::byte> null_bytes;
      if (nulls) {
        uint64_t* words = nulls->data() + s.first_row / 64;
        ReadBlob(s, "nulls", words, s.null_bytes, (s.row_count + 63) / 64 * sizeof(uint64_t));
        null_bytes = {reinterpret_cast<const std::byte*>(words), s.null_bytes};
      } else if (s.null_bytes != 0) {
        throw Damage("a fact column without nulls has a null bitmap");
      }
      const std::span<const std::byte> data(reinterpret_cast<const std::byte*>(into),
                                            s.row_count * sizeof(T));
      if (format::Checksum(data, null_bytes) != s.checksum)
        throw Damage("a fact segment fails its checksum");
    }
    return values;
  }

  // A count column keeps only its null bitmap.
  void ReadNullsOnly(const std::vector<Segment>& segments, std::vector<uint64_t>* nulls) {
    // Handles nulls per segment as ReadValues does, but the data blob must be empty and the
    // checksum covers only the null bytes, matching the writer's hash of an empty values span with
    // them.
    for (const Segment& s : segments) {
      if (s.data_bytes != 0)
        throw Damage("a count column holds values");
      std::span<const std::byte> null_bytes;
      if (nulls) {
        uint64_t* words = nulls->data() + s.first_row / 64;
        ReadBlob(s, "nulls", words, s.null_bytes, (s.row_count + 63) / 64 * sizeof(uint64_t));
        null_bytes = {reinterpret_cast<const std::byte*>(words), s.null_bytes};
      } else if (s.null_bytes != 0) {
        throw Damage("a fact column without nulls has a null bitmap");
      }
      if (format::Checksum({}, null_bytes) != s.checksum)
        throw Damage("a fact segment fails its checksum");
    }
  }

  // The key width comes from the type name. The writer names a column u plus eight times its byte
  // width, so only u8, u16 and u32 are accepted. Key columns never carry nulls.
  KeyColumn ReadKeys(const std::string& type, const std::vector<Segment>& segments, size_t rows) {
    if (type == "u8")
      return KeyColumn(ReadValues<uint8_t>(segments, rows, nullptr));
    if (type == "u16")
      return KeyColumn(ReadValues<uint16_t>(segments, rows, nullptr));
    if (type == "u32")
      return KeyColumn(ReadValues<uint32_t>(segments, rows, nullptr));
    throw Damage("a key column has the unknown type \"" + type + "\"");
  }

  NumberColumn ReadNumbers(const std::string& type, int scale, bool has_nulls,
                           const std::vector<Segment>& segments, size_t rows) {
    // The bitmap holds one bit per fact in 64-bit words, (rows + 63) / 64 of them; for example,
    // 100 facts need 2 words. Without nulls it stays empty and null_words is null, so the readers
    // reject any stored bitmap.
    std::vector<uint64_t> nulls(has_nulls ? (rows + 63) / 64 : 0);
    std::vector<uint64_t>* null_words = has_nulls ? &nulls : nullptr;
    NumberColumn::Storage storage;
    // Type none stores no values, so storage stays default-constructed and only the null bitmap is
    // read.
    if (type == "none")
      ReadNullsOnly(segments, null_words);
    else if (type == "i8")
      storage = ReadValues<int8_t>(segments, rows, null_words);
    else if (type == "i16")
      storage = ReadValues<int16_t>(segments, rows, null_words);
    else if (type == "i32")
      storage = ReadValues<int32_t>(segments, rows, null_words);
    else if (type == "i64")
      storage = ReadValues<int64_t>(segments, rows, null_words);
    else if (type == "f64")
      storage = ReadValues<double>(segments, rows, null_words);
    else
      throw Damage("a measure column has the unknown type \"" + type + "\"");
    return NumberColumn(std::move(storage), scale, rows, std::move(nulls));
  }

  SqliteDatabase& db_;
  int version_;
};

// Compares the first 16 bytes with the SQLite header text, whose 16th byte is the literal's
// terminating NUL. A file shorter than 16 bytes fails the gcount test.
bool StartsLikeSqlite(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  return in.gcount() == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0;
}

}  // namespace

// The checks run cheapest first, each with its own message: no name, missing path, not a regular
// file, unreadable, not SQLite. Only after all of them is the file opened as a database.
std::shared_ptr<const CubeFile> ReadCubeFile(const std::string& path) {
  struct stat info {};
  if (path.empty())
    throw CubeFileError("No cube file was named.");
  if (::stat(path.c_str(), &info) != 0)
    throw CubeFileError("The cube file " + path + " does not exist.");
  if (!S_ISREG(info.st_mode))
    throw CubeFileError("The cube file " + path + " is not a file.");
  if (::access(path.c_str(), R_OK) != 0)
    throw CubeFileError("The cube file " + path + " cannot be read: permission denied.");
  const std::string not_a_cube = path + " is not a Hexvane cube file.";
  if (!StartsLikeSqlite(path))
    throw CubeFileError("The file " + not_a_cube);

  auto file = std::make_shared<CubeFile>();
  file->path = path;
  file->catalog = CatalogOfPath(path);
  try {
    SqliteDatabase db = SqliteDatabase::OpenImmutable(path);
    if (!db.HasTable("hexvane_cube_file"))
      throw CubeFileError("The file " + not_a_cube);
    // All keys are loaded into a map. A missing key reads as an empty string through operator[],
    // so a file without format fails the name check, and one without format_version fails the
    // version check.
    std::map<std::string, std::string> keys;
    SqliteStatement statement = db.Prepare("SELECT key, value FROM hexvane_cube_file");
    while (statement.Step())
      keys[statement.Text(0)] = statement.Text(1);
    if (keys["format"] != format::kFormatName)
      throw CubeFileError("The file " + not_a_cube);
    const std::string& version_text = keys["format_version"];
    // The version must be a whole decimal integer. A stoi failure, or text left unparsed as in
    // "3a", gives 0 and then Damage.
    int version = 0;
    try {
      size_t used = 0;
      version = std::stoi(version_text, &used);
      if (used != version_text.size())
        version = 0;
    } catch (const std::exception&) {
      version = 0;
    }
    // An invalid version is Damage, because the file is a cube file. A version above
    // kFormatVersion is instead a plain CubeFileError asking for a newer program, as for a version
    // 4 file read by this build, which reads up to 3.
    if (version < 1)
      throw Damage("its format version \"" + version_text + "\" is not valid");
    if (version > format::kFormatVersion)
      throw CubeFileError("The cube file " + path + " has format version " +
                          std::to_string(version) + ", which is newer than this program reads (" +
                          std::to_string(format::kFormatVersion) +
                          "). Open it with a newer version of Hexvane.");
    Reader reader(db, version);
    file->cubes = reader.ReadCubes();
  } catch (const CubeFileError&) {
    throw;
  } catch (const SqliteError& error) {
    if (error.Code() == SQLITE_NOTADB)
      throw CubeFileError("The file " + not_a_cube);
    throw CubeFileError("The cube file " + path + " is damaged: " + error.what() + ".");
  } catch (const std::exception& error) {
    throw CubeFileError("The cube file " + path + " is damaged: " + error.what() + ".");
  }
  return file;
}

}  // namespace engine
