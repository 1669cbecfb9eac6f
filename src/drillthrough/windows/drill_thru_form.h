#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <memory>
#include <string>

#include "adomd/connection.h"
#include "drillthrough/drill_thru_rows.h"
#include "forms/content_form.h"
#include "query/drillthrough_query.h"

// The detail rows behind one cell of the result grid. The caller fills the statement builder
// and gives the connection; RunDrillThrough runs one statement per slicer combination and
// shows all their rows in one table, which the user sorts, filters, copies and exports.
class TfrmDrillThru : public TContentForm {
  Q_OBJECT
 public:
  // The most rows one statement brings: without a limit the provider applies its own,
  // much smaller one.
  static constexpr int kMaximumRows = 100000;

  explicit TfrmDrillThru(QWidget* parent = nullptr);

  void SetConnection(std::shared_ptr<adomd::Connection> connection) {
    connection_ = std::move(connection);
  }
  // Shows the values of the cube's measures in the measures' formats.
  void UseFormatsOf(const adomd::CubeDef& cube);
  void RunDrillThrough();
  // Runs one statement and appends its rows; a failure is shown and the rows stay.
  void ExecuteStatement(const std::string& statement);
  // Appends the rows of a recordset under the one header and counts them.
  void AppendRecordset(const adomd::Recordset& recordset);

  // The rows as the table shows them (sorted and filtered), and all of them.
  const TDrillThruView& ShownRows() const { return *view_; }
  const TDrillThruRows& Rows() const { return *rows_; }

  // What the export buttons write, to a file already chosen.
  void SaveCsv(const QString& path);
  void SaveHtml(const QString& path);
  // The selected rows with the header line, tab separated, onto the clipboard.
  void CopySelectedRows();

  TDrillthroughQuery Query;

  QTableView* gridDisplay;
  QLabel* lblNoRecords;
  QWidget* panStats;
  QLabel* lblRowCount;
  QLineEdit* edFilter;
  QPushButton* btnCopy;
  QPushButton* btnCVS;
  QPushButton* btnHTML;
  QPushButton* btnClose;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void btnCVSClick();
  void btnHTMLClick();
  void ShowRowCount();
  // Asks for a file name in the report folder; empty when the user cancels.
  QString AskFileName(const QString& filter, const QString& extension);

  std::shared_ptr<adomd::Connection> connection_;
  TDrillThruRows* rows_;
  TDrillThruView* view_;
  // Whether a statement returned as many rows as the limit allows, so that some were left out.
  bool cut_ = false;
};
