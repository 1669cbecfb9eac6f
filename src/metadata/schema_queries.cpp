/*
 * Answers questions about the open cube by walking the object model's collections and reading
 * provider properties by exact name. Helpers in the anonymous namespace do the scans and the
 * measure lookups. The exported functions wrap them with null checks, and most with try blocks, so
 * that a provider error becomes an empty, false, zero or missing answer. No state is kept between
 * calls.
 */
#include "metadata/schema_queries.h"

#include <algorithm>
#include <array>
#include <exception>
#include <initializer_list>
#include <string_view>

#include "base/text.h"

namespace {

// Removed ignoring letter case by the helpers below, while IsMeasureName compares its own prefix
// exactly.
constexpr std::string_view kMeasuresPrefix = "[Measures].";

template <class T>
std::shared_ptr<T> FindByUniqueName(const std::shared_ptr<adomd::Collection<T>>& items,
                                    const std::string& unique_name) {
  // The first match in collection order wins.
  for (int i = 0; i < items->Count(); ++i)
    if (items->Item(i)->UniqueName() == unique_name)
      return items->Item(i);
  return nullptr;
}

// The property itself, not its text; errors of the scan reach the caller.
std::optional<adomd::Property> FindProperty(const std::shared_ptr<adomd::Properties>& properties,
                                            const std::string& name) {
  for (int i = 0; i < properties->Count(); ++i) {
    const auto property = properties->Item(i);
    if (property->Name() == name)
      return *property;
  }
  return std::nullopt;
}

// The text with the first "[Measures]." removed, letter case ignored.
std::string WithoutMeasuresPrefix(const std::string& unique_name) {
  // Example: "[Measures].[Sales]" gives "[Sales]"; text without the prefix comes back unchanged.
  const size_t at = base::FindIgnoringCase(unique_name, kMeasuresPrefix);
  if (at == std::string::npos)
    return unique_name;
  return unique_name.substr(0, at) + unique_name.substr(at + kMeasuresPrefix.size());
}

// Every occurrence removed, letter case ignored.
std::string RemoveAllIgnoringCase(std::string text, std::string_view what) {
  // After an erase the search resumes at the same position, because the following text has moved
  // there; "[measures].[A]+[Measures].[B]" becomes "[A]+[B]".
  for (size_t at = base::FindIgnoringCase(text, what); at != std::string::npos;
       at = base::FindIgnoringCase(text, what, at))
    text.erase(at, what.size());
  return text;
}

// Returns the first level's members of the hierarchy whose unique name is "[Measures]", searched
// for in every dimension. A cube without it yields an empty collection, so callers loop zero times
// instead of testing for null.
std::shared_ptr<adomd::Members> MeasureMembers(const std::shared_ptr<adomd::CubeDef>& cube) {
  const auto dimensions = cube->GetDimensions();
  for (int i = 0; i < dimensions->Count(); ++i) {
    const auto hierarchies = dimensions->Item(i)->GetHierarchies();
    for (int j = 0; j < hierarchies->Count(); ++j)
      if (hierarchies->Item(j)->UniqueName() == "[Measures]")
        return hierarchies->Item(j)->GetLevels()->Item(0)->GetMembers();
  }
  return std::make_shared<adomd::VectorCollection<adomd::Member>>();
}

enum class MeasureFilter { All, Stored };

// Shared by both measure lists; any provider error, even after some names were read, yields no
// list at all rather than a partial one.
std::optional<TNameList> MeasureNames(const std::shared_ptr<adomd::CubeDef>& cube,
                                      MeasureFilter filter) {
  if (!cube)
    return std::nullopt;
  try {
    TNameList names;
    const auto members = MeasureMembers(cube);
    for (int i = 0; i < members->Count(); ++i) {
      const auto member = members->Item(i);
      if (filter == MeasureFilter::Stored && IsCalculatedMember(member))
        continue;
      names.push_back(WithoutMeasuresPrefix(member->UniqueName()));
    }
    return names;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Numbers convert directly and text goes through base::ParseDecimal; a missing property or a blank
// value gives nothing, and a conversion error is caught here.
std::optional<long long> IntegerProperty(const std::shared_ptr<adomd::Properties>& properties,
                                         const std::string& name) {
  try {
    const auto property = FindProperty(properties, name);
    if (!property || property->Value().IsBlank())
      return std::nullopt;
    if (property->Value().IsNumber())
      return property->Value().ToInteger();
    return base::ParseDecimal(property->Value().ToText());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The LEVEL_TYPE values that count for each kind, in the order they are tried.
const std::array<std::initializer_list<int>, 4>& TimeLevelTypes() {
  // Indexed by TTimeLevelKind, from tlYear 0 to tlWeek 3; a level matches a kind when its
  // LEVEL_TYPE is in that row. The table is built once, on first use.
  static const std::array<std::initializer_list<int>, 4> types = {{
      {20, 74, 107, 131, 207, 236},
      {68, 63, 64, 65, 123, 124, 125, 174, 175, 176, 196, 197, 198},
      {132, 58,  59,  60,  61,  62,  119, 120, 121, 122,
       133, 134, 135, 136, 137, 191, 192, 193, 194, 195},
      // 68 is the quarters' own type: counting it here made a quarter level the week level.
      {260, 69,  70,  71,  72,  73,  105, 106, 126, 127, 128,
       129, 130, 201, 202, 203, 204, 205, 206, 233, 234},
  }};
  return types;
}

}  // namespace

std::string PropertyValue(const std::shared_ptr<adomd::Properties>& properties,
                          const std::string& name) {
  if (!properties)
    return {};
  // A failing Count gives an empty answer at once.
  int count = 0;
  try {
    count = properties->Count();
  } catch (const std::exception&) {
    return {};
  }
  for (int i = 0; i < count; ++i) {
    try {
      const auto property = properties->Item(i);
      if (property->Name() == name)
        return property->Value().ToText();
    } catch (const std::exception&) {
      // An unreadable property does not hide the ones after it.
    }
  }
  return {};
}

std::optional<TNameList> ListBrowsableHierarchies(const std::shared_ptr<adomd::CubeDef>& cube) {
  if (!cube)
    return std::nullopt;
  try {
    TNameList names;
    const auto dimensions = cube->GetDimensions();
    for (int i = 0; i < dimensions->Count(); ++i) {
      const auto dimension = dimensions->Item(i);
      // Measures are left out by the dimension's unique name. Example: [Product] with one
      // hierarchy gives "[Product]"; [Time] with [Time] and [Time.Weekly] gives both hierarchy
      // names and not "[Time]" on its own.
      if (dimension->UniqueName() == "[Measures]")
        continue;
      const auto hierarchies = dimension->GetHierarchies();
      if (hierarchies->Count() == 1) {
        names.push_back(dimension->UniqueName());
        continue;
      }
      for (int j = 0; j < hierarchies->Count(); ++j)
        names.push_back(hierarchies->Item(j)->UniqueName());
    }
    return names;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<TNameList> ListMeasureNames(const std::shared_ptr<adomd::CubeDef>& cube) {
  return MeasureNames(cube, MeasureFilter::All);
}

std::optional<TNameList> ListStoredMeasureNames(const std::shared_ptr<adomd::CubeDef>& cube) {
  return MeasureNames(cube, MeasureFilter::Stored);
}

std::optional<TNameList> ListCalculatedMeasureDefinitions(
    const std::shared_ptr<adomd::CubeDef>& cube) {
  if (!cube)
    return std::nullopt;
  try {
    TNameList lines;
    const auto members = MeasureMembers(cube);
    for (int i = 0; i < members->Count(); ++i) {
      const auto member = members->Item(i);
      if (!IsCalculatedMember(member))
        continue;
      // Example: [Measures].[Profit] with expression "[Measures].[Sales] - [Measures].[Cost]"
      // becomes "[Profit] AS [Sales - Cost]". The prefix is removed once from the member name and
      // everywhere from the expression, and then every bracket is dropped.
      std::string expression = RemoveAllIgnoringCase(MemberExpression(member), kMeasuresPrefix);
      std::erase(expression, '[');
      std::erase(expression, ']');
      lines.push_back(WithoutMeasuresPrefix(member->UniqueName()) + " AS [" + expression + "]");
    }
    return lines;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::shared_ptr<adomd::Dimension> FindDimension(const std::shared_ptr<adomd::CubeDef>& cube,
                                                const std::string& unique_name) {
  if (!cube)
    return nullptr;
  return FindByUniqueName(cube->GetDimensions(), unique_name);
}

std::shared_ptr<adomd::Dimension> FindDimensionByName(const std::shared_ptr<adomd::CubeDef>& cube,
                                                      const std::string& name) {
  if (!cube)
    return nullptr;
  const auto dimensions = cube->GetDimensions();
  for (int i = 0; i < dimensions->Count(); ++i)
    if (dimensions->Item(i)->Name() == name)
      return dimensions->Item(i);
  return nullptr;
}

std::string CubeLastDataUpdate(const std::shared_ptr<adomd::CubeDef>& cube) {
  if (!cube)
    return {};
  return PropertyValue(cube->GetProperties(), "LAST_DATA_UPDATE");
}

bool IsDrillthroughEnabled(const std::shared_ptr<adomd::CubeDef>& cube) {
  if (!cube)
    return false;
  // The property scan is outside the try, so an error while reading the property list reaches the
  // caller; only converting the found value is guarded. IsTimeDimension and MemberExpression work
  // the same way.
  const auto property = FindProperty(cube->GetProperties(), "IS_DRILLTHROUGH_ENABLED");
  if (!property)
    return false;
  try {
    return property->Value().ToBoolean();
  } catch (const std::exception&) {
    return false;
  }
}

std::shared_ptr<adomd::Hierarchy> DefaultHierarchy(
    const std::shared_ptr<adomd::Dimension>& dimension) {
  if (!dimension)
    return nullptr;
  // A blank name gives none without searching; otherwise the name must equal a hierarchy's unique
  // name exactly.
  const std::string name = PropertyValue(dimension->GetProperties(), "DEFAULT_HIERARCHY");
  if (base::IsBlank(name))
    return nullptr;
  return FindByUniqueName(dimension->GetHierarchies(), name);
}

std::shared_ptr<adomd::Hierarchy> FindHierarchy(const std::shared_ptr<adomd::Dimension>& dimension,
                                                const std::string& unique_name) {
  if (!dimension)
    return nullptr;
  return FindByUniqueName(dimension->GetHierarchies(), unique_name);
}

bool IsTimeDimension(const std::shared_ptr<adomd::Dimension>& dimension) {
  if (!dimension)
    return false;
  const auto property = FindProperty(dimension->GetProperties(), "DIMENSION_TYPE");
  if (!property)
    return false;
  try {
    // Only the number 1 counts; a DIMENSION_TYPE that does not convert to an integer gives false.
    return property->Value().ToInteger() == 1;
  } catch (const std::exception&) {
    return false;
  }
}

int ReadHierarchyCardinality(const std::shared_ptr<adomd::Hierarchy>& hierarchy) {
  if (!hierarchy)
    return 0;
  try {
    // IntegerProperty catches its own errors, and this try also covers GetProperties; a missing or
    // blank property gives 0.
    return static_cast<int>(
        IntegerProperty(hierarchy->GetProperties(), "HIERARCHY_CARDINALITY").value_or(0));
  } catch (const std::exception&) {
    return 0;
  }
}

std::string ReadHierarchyDisplayFolder(const std::shared_ptr<adomd::Properties>& properties) {
  return PropertyValue(properties, "HIERARCHY_DISPLAY_FOLDER");
}

std::shared_ptr<adomd::Level> FindLevelOfMember(const std::shared_ptr<adomd::Hierarchy>& hierarchy,
                                                const std::string& member_unique_name) {
  if (!hierarchy)
    return nullptr;
  const auto levels = hierarchy->GetLevels();
  // Asks each level for its members in level order until one holds the name, so a member of a deep
  // level is found only after every level before it is read.
  for (int i = 0; i < levels->Count(); ++i)
    if (FindByUniqueName(levels->Item(i)->GetMembers(), member_unique_name))
      return levels->Item(i);
  return nullptr;
}

int ReadLevelCardinality(const std::shared_ptr<adomd::Level>& level) {
  if (!level)
    return 0;
  try {
    return static_cast<int>(
        IntegerProperty(level->GetProperties(), "LEVEL_CARDINALITY").value_or(0));
  } catch (const std::exception&) {
    return 0;
  }
}

std::string ReadLevelCardinalityText(const std::shared_ptr<adomd::Level>& level) {
  // An unreadable cardinality shows as "0".
  return std::to_string(ReadLevelCardinality(level));
}

std::optional<adomd::Property> LevelTypeProperty(const std::shared_ptr<adomd::Level>& level) {
  if (!level)
    return std::nullopt;
  return FindProperty(level->GetProperties(), "LEVEL_TYPE");
}

namespace {

// Unlike IntegerProperty, nothing is caught here: a failing scan or conversion reaches IsAllLevel
// or IsTimeLevelOfKind and their callers.
std::optional<long long> LevelType(const std::shared_ptr<adomd::Level>& level) {
  const auto property = LevelTypeProperty(level);
  if (!property || property->Value().IsBlank())
    return std::nullopt;
  if (property->Value().IsNumber())
    return property->Value().ToInteger();
  return base::ParseDecimal(property->Value().ToText());
}

}  // namespace

bool IsAllLevel(const std::shared_ptr<adomd::Level>& level) {
  // A level without LEVEL_TYPE gives an empty optional, which compares unequal to 1.
  return LevelType(level) == 1;
}

std::string MemberExpression(const std::shared_ptr<adomd::Member>& member) {
  if (!member)
    return {};
  const auto property = FindProperty(member->GetProperties(), "EXPRESSION");
  if (!property)
    return {};
  try {
    return property->Value().ToText();
  } catch (const std::exception&) {
    return {};
  }
}

bool IsCalculatedMember(const std::shared_ptr<adomd::Member>& member) {
  // A member counts as calculated just when its EXPRESSION property is present and not blank.
  return !base::IsBlank(MemberExpression(member));
}

bool IsMeasureName(const std::string& text) {
  // Exact and case-sensitive: "[measures].[Sales]" is not a measure name here, and neither is
  // "[Measures]X".
  return text == "[Measures]" || text.starts_with("[Measures].[");
}

bool IsTimeLevelOfKind(const std::shared_ptr<adomd::Level>& level, int kind) {
  // Guards the index into TimeLevelTypes: a kind outside 0 to 3 is never a match.
  if (kind < tlYear || kind > tlWeek)
    return false;
  const auto type = LevelType(level);
  if (!type)
    return false;
  for (const int value : TimeLevelTypes()[static_cast<size_t>(kind)])
    if (*type == value)
      return true;
  return false;
}

std::shared_ptr<adomd::Level> TimeLevel(const std::shared_ptr<adomd::Hierarchy>& hierarchy,
                                        int kind) {
  if (!hierarchy || kind < tlYear || kind > tlWeek)
    return nullptr;
  const auto levels = hierarchy->GetLevels();
  // The first matching level in the collection's order wins.
  for (int i = 0; i < levels->Count(); ++i)
    if (IsTimeLevelOfKind(levels->Item(i), kind))
      return levels->Item(i);
  return nullptr;
}

std::shared_ptr<adomd::Level> DefaultTimeLevel(const std::shared_ptr<adomd::Dimension>& dimension,
                                               int kind) {
  if (!dimension)
    return nullptr;
  // Null when the dimension names no default hierarchy, since TimeLevel returns null for a null
  // hierarchy.
  return TimeLevel(DefaultHierarchy(dimension), kind);
}

bool IsValidObjectName(const std::string& text) {
  // Characters, not bytes: a letter outside ASCII takes several bytes of UTF-8.
  const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "Café" is 5 bytes but 4
    // characters.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  if (base::IsBlank(text) || characters > 50)
    return false;
  // The first byte must be an ASCII letter, so a name that starts with a non-ASCII letter such as
  // "É" is rejected.
  const char first = text.front();
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
    return false;
  constexpr std::string_view kForbidden = "!\"$%&'()*+-./:;<=>?[]^`{}~";
  // Example: "Net Sales" passes because space is not listed, while "Net-Sales" and "Sales%" fail.
  return text.find_first_of(kForbidden) == std::string::npos;
}
