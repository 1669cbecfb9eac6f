/*
 * Turns a statement's result into text that two sources can be compared by, and builds the
 * connection strings the tests open. Answer opens a connection, reads axis 0 as columns and axis 1
 * as rows by caption, then writes one line per cell.
 */
#include "cube_answers.h"

#include "adomd/cellset_data.h"
#include "adomd/provider_registry.h"
#include "support/program_folder.h"

namespace {

// One caption per position, with its members' captions joined by "|": members USA and WA give
// "USA|WA".
std::vector<std::string> Captions(const adomd::CellsetData& data, int axis) {
  std::vector<std::string> captions;
  const auto positions = data.AxisAt(axis)->GetPositions();
  for (int p = 0; p < positions->Count(); ++p) {
    std::string caption;
    const auto members = positions->Item(p)->GetMembers();
    for (int m = 0; m < members->Count(); ++m)
      caption += (m ? "|" : "") + members->Item(m)->Caption();
    captions.push_back(caption);
  }
  return captions;
}

}  // namespace

std::string Answer(const std::string& connection_string, const std::string& mdx) {
  const auto connection = adomd::OpenConnection(connection_string);
  const auto data = connection->OpenCellset(mdx);
  const std::vector<std::string> columns = Captions(*data, 0);
  // With fewer than two axes, rows holds one empty caption, so each column still gives one line.
  const std::vector<std::string> rows =
      data->AxisCount() > 1 ? Captions(*data, 1) : std::vector<std::string>{""};
  std::string text;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < columns.size(); ++c)
      text += rows[r] + " / " + columns[c] + ": " +
              data->CellAt(static_cast<int64_t>(r * columns.size() + c)).FormattedValue() + "\n";
  return text;
}

std::string FileConnection(const std::string& file) {
  return "Provider=MSOLAP.3;Data Source=" + file + ";";
}

std::string SampleCube() {
  return BinDir() + "/Local Cubes/Sales.cub";
}
