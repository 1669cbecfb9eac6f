/*
 * Prints query results as an aligned table, CSV, or JSON. For table and CSV, a cellset or
 * recordset is first flattened into a grid of strings, header row first, which WriteGrid then
 * prints. For JSON, WriteCellset and WriteRecordset write the object directly, using JsonValue for
 * typed values and JsonString for text. The same JsonString escaping is exported for other
 * callers.
 */
#include "result_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

using Grid = std::vector<std::vector<std::string>>;

std::string JsonNumber(double value) {
  if (!std::isfinite(value))
    return "null";
  char buffer[64];
  // to_chars writes the shortest text that reads back to the same double.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  // Keeps a whole number recognisable as a double: 3 becomes "3.0", while "0.5" and "1e+20" stay
  // as they are.
  if (text.find_first_of(".e") == std::string::npos)
    text += ".0";
  return text;
}

std::string JsonValue(const adomd::Variant& value) {
  switch (value.type()) {
    case adomd::Variant::Type::Empty:
    case adomd::Variant::Type::Null:
      // Empty and null cells both print as JSON null.
      return "null";
    case adomd::Variant::Type::Boolean:
      return value.ToBoolean() ? "true" : "false";
    case adomd::Variant::Type::Integer:
    case adomd::Variant::Type::Double:
      return JsonNumber(value.ToDouble());
    case adomd::Variant::Type::Text:
      return JsonString(value.ToText());
  }
  // This is reached only for a type value outside the listed cases.
  return "null";
}

std::string Captions(const adomd::Position& position) {
  std::string text;
  const auto members = position.GetMembers();
  for (int m = 0; m < members->Count(); ++m)
    text += (m ? " / " : "") + members->Item(m)->Caption();
  return text;
}

// The cells as rows of text: axis 0 across, every further axis down, headers first.
Grid CellsetGrid(const adomd::Cellset& cellset) {
  const auto axes = cellset.GetAxes();
  Grid grid;
  // A statement with no axes has one cell, printed alone with no header.
  if (axes->Count() == 0) {
    grid.push_back({cellset.ItemByOrdinal(0).FormattedValue()});
    return grid;
  }
  const auto columns = axes->Item(0)->GetPositions();
  const int64_t width = columns->Count();
  // Row labels come from the axes after the first; with one axis there are none.
  const bool labelled = axes->Count() > 1;
  std::vector<std::string> header;
  if (labelled)
    header.push_back("");
  for (int c = 0; c < columns->Count(); ++c)
    header.push_back(Captions(*columns->Item(c)));
  grid.push_back(std::move(header));
  // Cells are laid out axis 0 fastest, so each run of width cells is one row. With no columns, no
  // rows are printed.
  const int64_t rows = width == 0 ? 0 : cellset.CellCount() / width;
  for (int64_t r = 0; r < rows; ++r) {
    std::vector<std::string> line;
    std::string label;
    // Splits the row number in mixed radix, with axis 1 varying fastest. For example, with 3
    // positions on axis 1 and 2 on axis 2, row 4 takes position 4 % 3 = 1 on axis 1, then position
    // 1 on axis 2.
    int64_t rest = r;
    for (int a = 1; a < axes->Count(); ++a) {
      const auto positions = axes->Item(a)->GetPositions();
      label += (a > 1 ? " | " : "") +
               Captions(*positions->Item(static_cast<int>(rest % positions->Count())));
      rest /= positions->Count();
    }
    if (labelled)
      line.push_back(label);
    for (int64_t c = 0; c < width; ++c)
      line.push_back(cellset.ItemByOrdinal(r * width + c).FormattedValue());
    grid.push_back(std::move(line));
  }
  return grid;
}

Grid RecordsetGrid(const adomd::Recordset& recordset) {
  Grid grid{recordset.ColumnNames()};
  for (const auto& row : recordset.Rows()) {
    std::vector<std::string> line;
    for (const auto& value : row)
      line.push_back(value.ToText());
    grid.push_back(std::move(line));
  }
  return grid;
}

std::string CsvField(const std::string& text) {
  // A field is quoted only when it holds a comma, quote, CR or LF; inside the quotes each quote is
  // doubled.
  if (text.find_first_of(",\"\r\n") == std::string::npos)
    return text;
  std::string quoted = "\"";
  for (char c : text)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

void WriteGrid(const Grid& grid, OutputFormat format, std::ostream& out) {
  if (format == OutputFormat::kCsv) {
    for (const auto& line : grid) {
      for (size_t i = 0; i < line.size(); ++i)
        out << (i ? "," : "") << CsvField(line[i]);
      out << "\n";
    }
    return;
  }
  // Each column is as wide as its longest cell across all rows, and rows may hold different
  // numbers of cells.
  std::vector<size_t> widths;
  for (const auto& line : grid)
    for (size_t i = 0; i < line.size(); ++i) {
      if (widths.size() <= i)
        widths.push_back(0);
      widths[i] = std::max(widths[i], line[i].size());
    }
  for (const auto& line : grid) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i)
      text += (i ? "  " : "") + line[i] + std::string(widths[i] - line[i].size(), ' ');
    // Drops the padding of the last column. A row of only spaces finds npos, and npos + 1 wraps to
    // 0, so the whole row is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << "\n";
  }
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  // Reading bytes as unsigned char keeps bytes from 0x80 up out of the c < 0x20 test, so UTF-8
  // text passes through unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          json += buffer;
        } else {
          json += static_cast<char>(c);
        }
    }
  }
  return json + "\"";
}

void WriteCellset(const adomd::Cellset& cellset, OutputFormat format, std::ostream& out) {
  // Table and CSV share the grid path; only JSON is written here.
  if (format != OutputFormat::kJson) {
    WriteGrid(CellsetGrid(cellset), format, out);
    return;
  }
  const auto axes = cellset.GetAxes();
  // The JSON object holds each axis's positions and the members of each position, then every cell
  // in ordinal order with its typed value and formatted text.
  out << "{\"axes\":[";
  for (int a = 0; a < axes->Count(); ++a) {
    out << (a ? "," : "") << "{\"positions\":[";
    const auto positions = axes->Item(a)->GetPositions();
    for (int p = 0; p < positions->Count(); ++p) {
      out << (p ? "," : "") << "{\"members\":[";
      const auto members = positions->Item(p)->GetMembers();
      for (int m = 0; m < members->Count(); ++m) {
        const auto member = members->Item(m);
        out << (m ? "," : "") << "{\"uniqueName\":" << JsonString(member->UniqueName())
            << ",\"caption\":" << JsonString(member->Caption())
            << ",\"levelDepth\":" << member->LevelDepth()
            << ",\"levelName\":" << JsonString(member->LevelName()) << "}";
      }
      out << "]}";
    }
    out << "]}";
  }
  out << "],\"cells\":[";
  for (int64_t ordinal = 0; ordinal < cellset.CellCount(); ++ordinal) {
    const adomd::Cell cell = cellset.ItemByOrdinal(ordinal);
    out << (ordinal ? "," : "") << "{\"ordinal\":" << ordinal
        << ",\"value\":" << JsonValue(cell.Value())
        << ",\"formattedValue\":" << JsonString(cell.FormattedValue()) << "}";
  }
  out << "]}\n";
}

void WriteRecordset(const adomd::Recordset& recordset, OutputFormat format, std::ostream& out) {
  if (format != OutputFormat::kJson) {
    WriteGrid(RecordsetGrid(recordset), format, out);
    return;
  }
  out << "{\"columns\":[";
  // Columns come first as names; then each row is an array of typed values in column order.
  for (size_t i = 0; i < recordset.ColumnNames().size(); ++i)
    out << (i ? "," : "") << JsonString(recordset.ColumnNames()[i]);
  out << "],\"rows\":[";
  for (size_t r = 0; r < recordset.Rows().size(); ++r) {
    out << (r ? "," : "") << "[";
    const auto& row = recordset.Rows()[r];
    for (size_t i = 0; i < row.size(); ++i)
      out << (i ? "," : "") << JsonValue(row[i]);
    out << "]";
  }
  out << "]}\n";
}
