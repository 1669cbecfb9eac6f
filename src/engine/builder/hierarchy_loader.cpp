/*
 * Loads the members of one schema hierarchy from the data source. The loader checks the
 * hierarchy's tables and columns, builds one SELECT, and reads its rows into a tree of nodes,
 * either one member per path of level keys or one per key linked through a parent column. It then
 * drops members hidden by hideMemberIf, sorts siblings and numbers members depth-first, and fills
 * a HierarchyContent with levels, member rows, the default member and a primary-key-to-leaf list.
 * A Loader serves one Load call, whose steps must keep their order: ResolveTables before Query,
 * Query before reading rows, Number before building rows. When the hierarchy has an all member, it
 * is node 0.
 */
#include "engine/builder/hierarchy_loader.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/builder/build_error.h"
#include "base/unique_name.h"

namespace engine {

std::string SchemaPlace(const Schema& schema, int line, const std::string& element,
                        const std::string& name) {
  std::string place = schema.source + ", line " + std::to_string(line) + ": " + element;
  if (!name.empty())
    place += " \"" + name + "\"";
  return place + ": ";
}

namespace {

// One member while loading. parent indexes nodes_, and -1 marks a top member when there is no all
// member. depth counts the all level when there is one.
struct Node {
  int32_t parent = -1;
  int32_t depth = 0;
  SourceValue key;
  SourceValue ordinal;
  std::string name;
  bool blank_name = false;  // the source gave no name, or only blanks
  std::string caption;
  std::vector<std::string> properties;
  std::vector<int32_t> children;
};

class Loader {
 public:
  Loader(DataSource& source, const Schema& schema, const SchemaHierarchy& hierarchy)
      : source_(source), schema_(schema), hierarchy_(hierarchy) {}

  LoadedHierarchy Load() {
    ResolveTables();
    const std::string sql = Query();
    // Without an explicit name, hierarchy "Product" gets the all member "All Products".
    if (hierarchy_.has_all) {
      Node all;
      all.name = hierarchy_.all_member_name.empty() ? "All " + hierarchy_.name + "s"
                                                    : hierarchy_.all_member_name;
      all.caption = all.name;
      nodes_.push_back(std::move(all));
    }
    // Preparing the statement here turns SQL errors into BuildError at the hierarchy's line.
    SqliteStatement statement = Prepare(sql);
    if (ParentChild())
      ReadParentChildRows(statement);
    else
      ReadLevelRows(statement);
    // Must come before Number, which sorts and walks the children and roots this step rebuilds.
    HideRaggedMembers();

    Number();
    LoadedHierarchy loaded;
    HierarchyContent& content = loaded.content;
    content.name = hierarchy_.name;
    content.caption = hierarchy_.caption;
    content.display_folder = hierarchy_.display_folder;
    content.has_all = hierarchy_.has_all;
    if (hierarchy_.has_all) {
      content.all_member_name = nodes_[0].name;
      // The all level comes first, so schema level l sits at index l + 1.
      content.levels.push_back(LevelContent{"(All)", kLevelAll, true, "", {}});
    }
    for (const auto& level : hierarchy_.levels) {
      LevelContent& added = content.levels.emplace_back();
      added.name = level.name;
      added.caption = level.caption;
      added.level_type = level.level_type;
      added.unique_members = level.unique_members;
      for (const auto& property : level.properties)
        added.properties.push_back(PropertyContent{property.name, property.caption, property.type});
    }
    // A parent-child hierarchy gets its deeper levels appended after its single schema level.
    if (ParentChild())
      AddParentChildLevels(content);
    content.members.resize(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) {
      Node& node = nodes_[static_cast<size_t>(order_[i])];
      MemberRow& row = content.members[i];
      // Node indices become member ids here; a node with no parent gets kNoMember.
      row.parent = node.parent < 0 ? kNoMember : id_of_node_[static_cast<size_t>(node.parent)];
      row.depth = node.depth;
      row.name = std::move(node.name);
      row.caption = std::move(node.caption);
      // Only the all member has no parent when has_all is set, so only it gets an empty key. Top
      // members of a hierarchy without an all member keep theirs.
      row.key = node.parent < 0 && hierarchy_.has_all ? std::string() : node.key.ToText();
      row.properties = std::move(node.properties);
    }
    content.default_member = ResolveDefaultMember(content);
    // Leaves keep the order in which their primary keys were first read.
    for (auto& [pk, node] : pk_order_)
      loaded.leaf_of_primary_key.emplace_back(std::move(pk),
                                              id_of_node_[static_cast<size_t>(node)]);
    CheckSiblingNames(content);
    return loaded;
  }

 private:
  bool ParentChild() const { return !hierarchy_.levels.front().parent_column.empty(); }

  // Records the member a row of the hierarchy's table stands for, under its primary key.
  void AddPrimaryKey(const SourceValue& pk, int32_t node) {
    if (pk.IsNull())
      return;  // no fact can refer to such a row
    // A repeat of the same key for the same member is accepted; the same key for a different
    // member is refused.
    const auto [found, added] = leaf_of_pk_.emplace(pk.Identity(), node);
    if (added) {
      pk_order_.emplace_back(pk, node);
    } else if (found->second != node) {
      throw BuildError(SchemaPlace(schema_, hierarchy_.line, "Hierarchy", hierarchy_.name) +
                       "the primary key value " + pk.Quoted() + " of " + hierarchy_.primary_key +
                       " belongs to two members, " + Path(found->second) + " and " + Path(node) +
                       ".");
    }
  }

  // A new member from the key, name, caption and ordinal columns that start at base, and the
  // properties of the level.
  Node ReadNode(const SqliteStatement& statement, size_t l, int base, SourceValue key) const {
    const SchemaLevel& level = hierarchy_.levels[l];
    Node node;
    node.key = std::move(key);
    const SourceValue name = SourceValue::FromColumn(statement, base + 1);
    node.name = name.ToText();
    // An empty name counts as blank too, since find_first_not_of finds nothing in it.
    node.blank_name =
        name.IsNull() || node.name.find_first_not_of(" \t") == std::string::npos;
    // A null caption falls back to the name.
    node.caption = statement.IsNull(base + 2)
                       ? node.name
                       : SourceValue::FromColumn(statement, base + 2).ToText();
    node.ordinal = SourceValue::FromColumn(statement, base + 3);
    for (size_t p = 0; p < level.properties.size(); ++p)
      node.properties.push_back(PropertyText(
          level.properties[p],
          SourceValue::FromColumn(statement, first_property_[l] + static_cast<int>(p))));
    return node;
  }

  // The key of a level from its column, as the level's type wants it.
  SourceValue KeyOf(const SqliteStatement& statement, const SchemaLevel& level, int column) const {
    SourceValue key = SourceValue::FromColumn(statement, column);
    CheckType(level, key);
    // Converted so that identity, comparison and sorting treat 7 in a String level as the text
    // "7".
    if (level.type == "String" && key.IsNumber()) {
      key.text = key.ToText();
      key.kind = SourceValue::Kind::Text;
    }
    return key;
  }

  // One member per distinct path of level keys, each row adding its path.
  void ReadLevelRows(SqliteStatement& statement) {
    const size_t level_count = hierarchy_.levels.size();
    const int offset = hierarchy_.has_all ? 1 : 0;
    std::vector<std::unordered_map<std::string, int32_t>> parent_of_unique_key(level_count);
    std::unordered_map<std::string, int32_t> node_of_key;
    while (statement.Step()) {
      int32_t parent = hierarchy_.has_all ? 0 : -1;
      for (size_t l = 0; l < level_count; ++l) {
        const SchemaLevel& level = hierarchy_.levels[l];
        // Column 0 is the primary key; level l's key, name, caption and ordinal follow at base
        // through base + 3. Level 0 uses columns 1–4, level 1 uses 5–8.
        const int base = 1 + static_cast<int>(l) * 4;
        SourceValue key = KeyOf(statement, level, base);
        // The identity is the parent's node index in raw bytes followed by the key's identity. The
        // same key under two parents therefore makes two members, such as one city name under two
        // states.
        std::string identity(sizeof parent, '\0');
        std::memcpy(identity.data(), &parent, sizeof parent);
        identity += key.Identity();
        // The tentative index nodes_.size() is the new node's index when added. Otherwise
        // found->second is the existing node.
        auto [found, added] = node_of_key.emplace(identity, static_cast<int32_t>(nodes_.size()));
        if (added) {
          Node node = ReadNode(statement, l, base, key);
          node.parent = parent;
          node.depth = static_cast<int32_t>(l) + offset;
          nodes_.push_back(std::move(node));
          if (parent >= 0)
            nodes_[static_cast<size_t>(parent)].children.push_back(found->second);
          else
            roots_.push_back(found->second);
          // With uniqueMembers, a key must always occur under the same parent at its level.
          if (level.unique_members) {
            const auto [other, fresh] = parent_of_unique_key[l].emplace(key.Identity(), parent);
            if (!fresh && other->second != parent)
              throw BuildError(Place(level) + "uniqueMembers is \"true\", but the key " +
                               key.Quoted() + " occurs under both " + Path(other->second) +
                               " and " + Path(parent) + ".");
          }
        } else if (const std::string name = SourceValue::FromColumn(statement, base + 1).ToText();
                   nodes_[static_cast<size_t>(found->second)].name != name) {
          throw BuildError(Place(level) + "the key " + key.Quoted() + " under " + Path(parent) +
                           " has two names, \"" + nodes_[static_cast<size_t>(found->second)].name +
                           "\" and \"" + name + "\".");
        }
        // The next level's key is looked up under this member, and after the last level parent is
        // the row's leaf.
        parent = found->second;
      }
      AddPrimaryKey(SourceValue::FromColumn(statement, 0), parent);
    }
  }

  // One member per key of the level; its parent is the member whose key its parentColumn
  // holds, and a null parent or the nullParentValue makes it a top member. The closure table,
  // if any, is not needed: the chain of parents gives the same ancestors.
  void ReadParentChildRows(SqliteStatement& statement) {
    const SchemaLevel& level = hierarchy_.levels.front();
    std::unordered_map<std::string, int32_t> node_of_key;
    // Kept index-aligned with nodes_, hence the resize that gives the all member, if any, an empty
    // slot.
    std::vector<std::optional<SourceValue>> parent_key;  // per node; none: a top member
    parent_key.resize(nodes_.size());
    while (statement.Step()) {
      SourceValue key = KeyOf(statement, level, 1);
      const auto [found, added] =
          node_of_key.emplace(key.Identity(), static_cast<int32_t>(nodes_.size()));
      std::optional<SourceValue> parent;
      if (!statement.IsNull(parent_column_)) {
        SourceValue value = KeyOf(statement, level, parent_column_);
        // A non-null parent whose text equals nullParentValue also makes a top member. When
        // nullParentValue is empty, an empty parent text does so as well.
        if (value.ToText() != level.null_parent_value)
          parent = std::move(value);
      }
      if (added) {
        nodes_.push_back(ReadNode(statement, 0, 1, key));
        parent_key.push_back(std::move(parent));
      } else {
        const Node& node = nodes_[static_cast<size_t>(found->second)];
        const std::string name = SourceValue::FromColumn(statement, 2).ToText();
        if (node.name != name)
          throw BuildError(Place(level) + "the key " + key.Quoted() + " has two names, \"" +
                           node.name + "\" and \"" + name + "\".");
        const auto& known = parent_key[static_cast<size_t>(found->second)];
        if (known.has_value() != parent.has_value() ||
            (parent && known->Identity() != parent->Identity()))
          throw BuildError(Place(level) + "the key " + key.Quoted() + " has two parents.");
      }
      AddPrimaryKey(SourceValue::FromColumn(statement, 0), found->second);
    }
    const int32_t top = hierarchy_.has_all ? 0 : -1;
    // A second pass, because a parent key may be read after its child.
    for (size_t n = hierarchy_.has_all ? 1 : 0; n < nodes_.size(); ++n) {
      if (!parent_key[n]) {
        nodes_[n].parent = top;
        continue;
      }
      const auto found = node_of_key.find(parent_key[n]->Identity());
      if (found == node_of_key.end())
        throw BuildError(Place(level) + "the member " + nodes_[n].key.Quoted() + " has the parent " +
                         parent_key[n]->Quoted() + " in " + level.parent_column +
                         ", which is not a key of the level; a top member's parent is null" +
                         (level.null_parent_value.empty()
                              ? std::string()
                              : " or \"" + level.null_parent_value + "\"") +
                         ".");
      nodes_[n].parent = found->second;
    }
    // Depths from the chains of parents; a chain that comes back to a member is refused.
    std::vector<int8_t> state(nodes_.size(), 0);  // 0 not seen, 1 on the chain, 2 done
    for (size_t n = hierarchy_.has_all ? 1 : 0; n < nodes_.size(); ++n) {
      std::vector<int32_t> chain;
      int32_t m = static_cast<int32_t>(n);
      while (m != top && state[static_cast<size_t>(m)] == 0) {
        state[static_cast<size_t>(m)] = 1;
        chain.push_back(m);
        m = nodes_[static_cast<size_t>(m)].parent;
      }
      if (m != top && state[static_cast<size_t>(m)] == 1)
        throw BuildError(Place(level) + "the member " + nodes_[static_cast<size_t>(m)].key.Quoted() +
                         " is its own ancestor through " + level.parent_column + ".");
      // The chain continues below either the top or an already finished node, whose depth is set.
      int32_t depth = m == top ? (hierarchy_.has_all ? 1 : 0)
                               : nodes_[static_cast<size_t>(m)].depth + 1;
      for (auto it = chain.rbegin(); it != chain.rend(); ++it, ++depth) {
        nodes_[static_cast<size_t>(*it)].depth = depth;
        state[static_cast<size_t>(*it)] = 2;
      }
    }
    // Children are linked only after every parent is known. With an all member, every top member
    // becomes its child, so roots_ stays empty.
    for (size_t n = hierarchy_.has_all ? 1 : 0; n < nodes_.size(); ++n)
      if (nodes_[n].parent >= 0)
        nodes_[static_cast<size_t>(nodes_[n].parent)].children.push_back(static_cast<int32_t>(n));
      else
        roots_.push_back(static_cast<int32_t>(n));
  }

  // A parent-child level becomes one level per depth of its members: the first keeps the
  // level's name, the deeper ones add their number ("Employee Id 2", "Employee Id 3", ...).
  void AddParentChildLevels(HierarchyContent& content) const {
    int32_t deepest = 0;
    for (const Node& node : nodes_)
      deepest = std::max(deepest, node.depth);
    // Copied by value, because emplace_back below may reallocate and invalidate a reference into
    // levels.
    const LevelContent first = content.levels.back();
    const int offset = hierarchy_.has_all ? 1 : 0;
    // levels already holds offset + 1 entries, and that count is the first depth not yet covered.
    // For example, with an all member and a deepest depth of 3, depths 2 and 3 add "Employee Id 2"
    // and "Employee Id 3". Without an all member, depth 1 adds "Employee Id 2".
    for (int32_t depth = static_cast<int32_t>(content.levels.size()); depth <= deepest; ++depth) {
      LevelContent& added = content.levels.emplace_back(first);
      const std::string number = " " + std::to_string(depth - offset + 1);
      added.name = first.name + number;
      if (!first.caption.empty())
        added.caption = first.caption + number;
    }
  }

  // Members a level's hideMemberIf hides are left out; their children take their place under
  // the nearest member kept. A member at the top of a hierarchy without an all member is kept.
  void HideRaggedMembers() {
    const int offset = hierarchy_.has_all ? 1 : 0;
    bool ragged = false;
    for (const auto& level : hierarchy_.levels)
      ragged = ragged || level.hide_member_if != "Never";
    if (!ragged || ParentChild())
      return;
    // Relies on every node coming after its parent in nodes_, as ReadLevelRows pushes them, so
    // kept[parent] is already set.
    std::vector<int32_t> kept(nodes_.size());  // the node, or the nearest ancestor kept
    for (size_t n = 0; n < nodes_.size(); ++n) {
      Node& node = nodes_[n];
      const int32_t parent = node.parent;
      const bool hidden = parent >= 0 && [&] {
        const std::string& rule =
            hierarchy_.levels[static_cast<size_t>(node.depth - offset)].hide_member_if;
        // IfParentsName compares with the original parent's name, which the local parent still
        // indexes after node.parent is reassigned.
        return (rule == "IfBlankName" && node.blank_name) ||
               (rule == "IfParentsName" && node.name == nodes_[static_cast<size_t>(parent)].name);
      }();
      if (parent >= 0)
        node.parent = kept[static_cast<size_t>(parent)];
      // A hidden node's kept entry is its nearest kept ancestor, which its reassigned parent
      // already is.
      kept[n] = hidden ? node.parent : static_cast<int32_t>(n);
    }
    roots_.clear();
    for (Node& node : nodes_)
      node.children.clear();
    // Hidden nodes stay in nodes_ but are linked nowhere. Number never reaches them, and their
    // id_of_node_ stays kNoMember.
    for (size_t n = hierarchy_.has_all ? 1 : 0; n < nodes_.size(); ++n) {
      if (kept[n] != static_cast<int32_t>(n))
        continue;
      if (nodes_[n].parent >= 0)
        nodes_[static_cast<size_t>(nodes_[n].parent)].children.push_back(static_cast<int32_t>(n));
      else
        roots_.push_back(static_cast<int32_t>(n));
    }
    // Each leaf moves up to its nearest kept ancestor, which must not be the all member.
    for (auto& [pk, node] : pk_order_) {
      node = kept[static_cast<size_t>(node)];
      if (hierarchy_.has_all && node == 0)
        throw BuildError(SchemaPlace(schema_, hierarchy_.line, "Hierarchy", hierarchy_.name) +
                         "every level of the row with the primary key " + pk.Quoted() +
                         " is hidden by hideMemberIf, so its facts would belong to no member.");
    }
  }

  std::string Place(const SchemaLevel& level) const {
    return SchemaPlace(schema_, level.line, "Level", level.name);
  }

  // Names from the top down, including the all member's name when there is one, such as "[All
  // Stores][USA][CA]". Index -1 gives the phrase for the top.
  std::string Path(int32_t node) const {
    std::vector<std::string> names;
    for (int32_t n = node; n >= 0; n = nodes_[static_cast<size_t>(n)].parent)
      names.push_back(nodes_[static_cast<size_t>(n)].name);
    if (names.empty())
      return "the top of the hierarchy";
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
      path += "[" + *it + "]";
    return path;
  }

  SqliteStatement Prepare(const std::string& sql) {
    try {
      return source_.Db().Prepare(sql);
    } catch (const SqliteError& error) {
      throw BuildError(SchemaPlace(schema_, hierarchy_.line, "Hierarchy", hierarchy_.name) +
                       "the members cannot be read: " + error.what() + ".");
    }
  }

  void CheckType(const SchemaLevel& level, const SourceValue& key) const {
    // Null keys pass both checks.
    if ((level.type == "Numeric" || level.type == "Integer") && key.kind == SourceValue::Kind::Text)
      throw BuildError(Place(level) + "the level is of type " + level.type + ", but its column " +
                       level.column + " holds the text " + key.Quoted() + ".");
    if (level.type == "Integer" && key.kind == SourceValue::Kind::Real)
      throw BuildError(Place(level) + "the level is of type Integer, but its column " +
                       level.column + " holds " + key.ToText() + ".");
  }

  void ResolveTables() {
    if (hierarchy_.table) {
      tables_.push_back(hierarchy_.table->name);
      CheckTable(*hierarchy_.table);
    } else {
      const SchemaJoin& join = *hierarchy_.join;
      tables_ = {join.left.name, join.right.name};
      CheckTable(join.left);
      CheckTable(join.right);
      const std::string place = SchemaPlace(schema_, join.line, "Join", "");
      if (!source_.HasColumn(join.left.name, join.left_key))
        throw BuildError(place + "the table " + join.left.name + " has no column \"" +
                         join.left_key + "\" (leftKey).");
      if (!source_.HasColumn(join.right.name, join.right_key))
        throw BuildError(place + "the table " + join.right.name + " has no column \"" +
                         join.right_key + "\" (rightKey).");
      CheckJoinMatches(join, place);
    }
    const std::string place = SchemaPlace(schema_, hierarchy_.line, "Hierarchy", hierarchy_.name);
    // The primary key table defaults to the single table or the join's left table.
    pk_table_ =
        hierarchy_.primary_key_table.empty() ? tables_.front() : hierarchy_.primary_key_table;
    if (std::find(tables_.begin(), tables_.end(), pk_table_) == tables_.end())
      throw BuildError(place + "the primaryKeyTable " + pk_table_ +
                       " is not a table of the hierarchy.");
    if (!source_.HasColumn(pk_table_, hierarchy_.primary_key))
      throw BuildError(place + "the table " + pk_table_ + " has no column \"" +
                       hierarchy_.primary_key + "\" (primaryKey).");
  }

  void CheckTable(const SchemaTable& table) {
    if (!source_.HasTable(table.name))
      throw BuildError(SchemaPlace(schema_, table.line, "Table", table.name) +
                       source_.Description() + " has no table \"" + table.name + "\".");
  }

  void CheckJoinMatches(const SchemaJoin& join, const std::string& place) {
    const std::string left = QuoteIdentifier(join.left.name);
    const std::string right = QuoteIdentifier(join.right.name);
    const std::string left_key = left + "." + QuoteIdentifier(join.left_key);
    const std::string right_key = right + "." + QuoteIdentifier(join.right_key);
    // The LEFT JOIN with a null right key counts left rows that match no right row, and min gives
    // the smallest such key as an example. Left rows whose own key is null count too, since null
    // equals nothing.
    SqliteStatement statement = source_.Db().Prepare(
        "SELECT count(*), min(" + left_key + ") FROM " + left + " LEFT JOIN " + right + " ON " +
        left_key + " = " + right_key + " WHERE " + right_key + " IS NULL");
    statement.Step();
    if (const int64_t unmatched = statement.Int(0); unmatched > 0)
      throw BuildError(place + "the join does not match: " + std::to_string(unmatched) +
                       " rows of " + join.left.name + " have a " + join.left_key +
                       " that no row of " + join.right.name + " has as " + join.right_key +
                       ", such as " + SourceValue::FromColumn(statement, 1).Quoted() + ".");
  }

  // The qualified column of a level attribute; the level's table, or the one table of the
  // hierarchy that has the column.
  std::string Column(const SchemaLevel& level, const std::string& column, const char* attribute) {
    const std::string place = Place(level);
    // An explicit table must be one of the hierarchy's tables. Otherwise exactly one of them must
    // have the column.
    if (!level.table.empty()) {
      if (std::find(tables_.begin(), tables_.end(), level.table) == tables_.end())
        throw BuildError(place + "the table " + level.table + " is not a table of the hierarchy.");
      if (!source_.HasColumn(level.table, column))
        throw BuildError(place + "the table " + level.table + " has no column \"" + column +
                         "\" (" + attribute + ").");
      return QuoteIdentifier(level.table) + "." + QuoteIdentifier(column);
    }
    std::vector<std::string> having;
    for (const auto& table : tables_)
      if (source_.HasColumn(table, column))
        having.push_back(table);
    if (having.empty())
      throw BuildError(place + "the table " +
                       (tables_.size() == 1 ? tables_[0] : tables_[0] + " or " + tables_[1]) +
                       " has no column \"" + column + "\" (" + attribute + ").");
    if (having.size() > 1)
      throw BuildError(place + "both joined tables have a column \"" + column +
                       "\"; say which with the attribute table.");
    return QuoteIdentifier(having[0]) + "." + QuoteIdentifier(column);
  }

  // A level's value from its column attribute or from its expression element, which SQLite
  // evaluates over the hierarchy's tables.
  std::string ValueOf(const SchemaLevel& level, const std::string& column, const char* attribute,
                      const std::optional<SchemaExpression>& expression) {
    // An empty result means neither a column nor an expression was given; Query substitutes for
    // it.
    if (!expression)
      return column.empty() ? std::string() : Column(level, column, attribute);
    const std::string place = SchemaPlace(schema_, expression->line, expression->element, "") +
                              "in Level \"" + level.name + "\": ";
    if (!source_.EvaluatesSql())
      throw BuildError(place +
                       "SQL expressions are evaluated by SQLite, so they need a "
                       "--source database; CSV files give columns only.");
    // Parentheses let the expression sit as one item of the select list.
    const std::string sql = "(" + expression->sql + ")";
    try {
      // Preparing with LIMIT 0 reports an invalid expression with its schema line before the real
      // query is built.
      source_.Db().Prepare("SELECT " + sql + From() + " LIMIT 0");
    } catch (const SqliteError& error) {
      throw BuildError(place + "SQLite cannot evaluate the expression: " + error.what() + ".");
    }
    return sql;
  }

  std::string From() const {
    if (hierarchy_.table)
      return " FROM " + QuoteIdentifier(hierarchy_.table->name);
    const SchemaJoin& join = *hierarchy_.join;
    // An inner join: rows without a match were already refused by CheckJoinMatches.
    return " FROM " + QuoteIdentifier(join.left.name) + " JOIN " +
           QuoteIdentifier(join.right.name) + " ON " + QuoteIdentifier(join.left.name) + "." +
           QuoteIdentifier(join.left_key) + " = " + QuoteIdentifier(join.right.name) + "." +
           QuoteIdentifier(join.right_key);
  }

  // The primary key, then per level its key, name, caption and ordinal, then the levels'
  // properties (first_property_ tells where each level's begin).
  std::string Query() {
    std::string sql =
        "SELECT " + QuoteIdentifier(pk_table_) + "." + QuoteIdentifier(hierarchy_.primary_key);
    for (const auto& level : hierarchy_.levels) {
      const std::string key = ValueOf(level, level.column, "column", level.key_expression);
      const std::string name =
          ValueOf(level, level.name_column, "nameColumn", level.name_expression);
      const std::string caption =
          ValueOf(level, level.caption_column, "captionColumn", level.caption_expression);
      const std::string ordinal =
          ValueOf(level, level.ordinal_column, "ordinalColumn", level.ordinal_expression);
      // Without a name column the key serves as the name; a missing caption or ordinal is selected
      // as NULL.
      sql += ", " + key + ", " + (name.empty() ? key : name) + ", " +
             (caption.empty() ? std::string("NULL") : caption) + ", " +
             (ordinal.empty() ? std::string("NULL") : ordinal);
    }
    // Properties start after the four columns of each level. For example, two levels with one
    // property each give first_property_ = {9, 10}, and a parent column would then be 11.
    int next = 1 + static_cast<int>(hierarchy_.levels.size()) * 4;
    for (const auto& level : hierarchy_.levels) {
      first_property_.push_back(next);
      for (const auto& property : level.properties) {
        sql +=
            ", " + Column(level, property.column, ("column of Property " + property.name).c_str());
        ++next;
      }
    }
    if (ParentChild()) {
      const SchemaLevel& level = hierarchy_.levels.front();
      sql += ", " + Column(level, level.parent_column, "parentColumn");
      parent_column_ = next;
    }
    return sql + From();
  }

  // A property value as text; a Boolean property reads 0 and 1 as false and true.
  static std::string PropertyText(const SchemaProperty& property, const SourceValue& value) {
    // A numeric Boolean reads 0 as false and any other number as true. Null becomes empty text.
    if (property.type == "Boolean" && value.IsNumber())
      return value.ToText() == "0" ? "false" : "true";
    return value.IsNull() ? std::string() : value.ToText();
  }

  // The member the schema's defaultMember names: a unique name, or a path of names below the
  // hierarchy ("[All Promotions]", "All Media", "[Time].[1997]").
  MemberId ResolveDefaultMember(const HierarchyContent& content) const {
    const std::string& text = hierarchy_.default_member;
    if (text.empty())
      return kNoMember;
    std::vector<std::string> names;
    if (auto split = base::SplitUniqueName(text))
      names = std::move(*split);
    else
      names = {text};
    auto find = [&](MemberId parent, const std::string& name) {
      for (size_t m = 0; m < content.members.size(); ++m)
        if (content.members[m].parent == parent && content.members[m].name == name)
          return static_cast<MemberId>(m);
      return kNoMember;
    };
    // Leading names may be those of the dimension and hierarchy; the all member's name may
    // lead the path.
    for (size_t skip = 0; skip < 3 && skip < names.size(); ++skip) {
      MemberId member = content.has_all ? 0 : kNoMember;
      size_t i = skip;
      if (content.has_all && names[i] == content.all_member_name)
        ++i;
      for (; i < names.size(); ++i) {
        member = find(member, names[i]);
        if (member == kNoMember)
          break;
      }
      if (i == names.size() && member != kNoMember)
        return member;
    }
    throw BuildError(SchemaPlace(schema_, hierarchy_.line, "Hierarchy", hierarchy_.name) +
                     "the defaultMember \"" + text + "\" is not a member of the hierarchy.");
  }

  // Sorts siblings by ordinal (or key) and numbers the members in hierarchy order.
  void Number() {
    // Ties on the ordinal fall to the key, then to the name.
    auto less = [this](int32_t a, int32_t b) {
      const Node& x = nodes_[static_cast<size_t>(a)];
      const Node& y = nodes_[static_cast<size_t>(b)];
      if (const int c = SourceValue::Compare(x.ordinal, y.ordinal); c != 0)
        return c < 0;
      if (const int c = SourceValue::Compare(x.key, y.key); c != 0)
        return c < 0;
      return x.name < y.name;
    };
    std::sort(roots_.begin(), roots_.end(), less);
    for (auto& node : nodes_)
      std::sort(node.children.begin(), node.children.end(), less);
    id_of_node_.assign(nodes_.size(), kNoMember);
    std::vector<int32_t> stack;
    if (hierarchy_.has_all)
      stack.push_back(0);
    // Roots are pushed in reverse, and so are children, so the pops visit siblings in sorted
    // order. The walk is preorder: each parent's id is below its descendants', and every subtree
    // takes consecutive ids.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
      stack.push_back(*it);
    while (!stack.empty()) {
      const int32_t node = stack.back();
      stack.pop_back();
      id_of_node_[static_cast<size_t>(node)] = static_cast<MemberId>(order_.size());
      order_.push_back(node);
      const auto& children = nodes_[static_cast<size_t>(node)].children;
      for (auto it = children.rbegin(); it != children.rend(); ++it)
        stack.push_back(*it);
    }
  }

  void CheckSiblingNames(const HierarchyContent& content) const {
    std::unordered_map<std::string, MemberId> seen;
    for (size_t i = 0; i < content.members.size(); ++i) {
      const MemberRow& row = content.members[i];
      // As in ReadLevelRows, the identity is the parent id's bytes followed by the name, so only
      // siblings can collide.
      std::string identity(sizeof row.parent, '\0');
      std::memcpy(identity.data(), &row.parent, sizeof row.parent);
      identity += row.name;
      if (!seen.emplace(identity, static_cast<MemberId>(i)).second) {
        // A parent-child hierarchy's one level stands for all its depths.
        const int l = std::min(row.depth - (hierarchy_.has_all ? 1 : 0),
                               static_cast<int>(hierarchy_.levels.size()) - 1);
        // With an all member at depth 3 of a parent-child hierarchy, 3 − 1 = 2 is clamped to its
        // only level, 0.
        throw BuildError(
            Place(hierarchy_.levels[static_cast<size_t>(l)]) + "two members under " +
            (row.parent == kNoMember
                 ? std::string("the top of the hierarchy")
                 : "\"" + content.members[static_cast<size_t>(row.parent)].name + "\"") +
            " are named \"" + row.name +
            "\"; unique names need a name column that tells them apart.");
      }
    }
  }

  DataSource& source_;
  const Schema& schema_;
  const SchemaHierarchy& hierarchy_;
  std::vector<std::string> tables_;
  std::string pk_table_;
  // Per level, the query column of its first property.
  std::vector<int> first_property_;
  int parent_column_ = 0;  // parent-child: the query's column of the parent key
  std::vector<Node> nodes_;
  // Identity of each primary key mapped to the node first recorded for it.
  std::unordered_map<std::string, int32_t> leaf_of_pk_;
  std::vector<std::pair<SourceValue, int32_t>> pk_order_;
  // Top nodes when there is no all member.
  std::vector<int32_t> roots_;
  // Node indices in member order; their positions are the member ids.
  std::vector<int32_t> order_;
  std::vector<MemberId> id_of_node_;
};

}  // namespace

// A fresh Loader for each hierarchy, since a Loader keeps the state of one load.
LoadedHierarchy LoadHierarchy(DataSource& source, const Schema& schema,
                              const SchemaHierarchy& hierarchy) {
  return Loader(source, schema, hierarchy).Load();
}

}  // namespace engine
