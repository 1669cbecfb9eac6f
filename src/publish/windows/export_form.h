#pragma once

// "Publish Report": the grid of the open cube, with its title and the chart when asked,
// written as an HTML page, an Excel workbook or an RTF document, then opened with its
// program or attached to a new mail message.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <functional>

#include "forms/content_form.h"
#include "publish/report_request.h"

class TfrmExport : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmExport(QWidget* parent = nullptr);

  bool ApplyTheme(const TTheme* theme) override;
  // The files of the last publish, the report first (and the chart picture of an HTML page).
  const QStringList& Attachments() const { return attachments_; }
  // The folder the file dialog starts in.
  const QString& StartFolder() const { return start_folder_; }
  // Draws the chart for the report at the given size; none leaves the chart box off. The
  // main window sets it when a chart is shown.
  std::function<QImage(const QSize& size)> ChartPicture;
  QSize ChartSize;

  QWidget* panTop;
  QLabel* lblHeader;
  QLabel* lblInstructions;
  QWidget* panClient;
  QLabel* lblFormat;
  QRadioButton* rbHTML;
  QRadioButton* rbExcel;
  QRadioButton* rbRTF;
  QLabel* lblFilename;
  QLineEdit* editFilename;
  QPushButton* btnSelectFile;
  QCheckBox* chkReportTitle;
  QLabel* lblReportTitle;
  QLineEdit* editReportTitle;
  QCheckBox* chkIncludeGraphInExport;
  QLabel* lblGraphDisabledNote;
  QCheckBox* chkEmailWhenComplete;
  QWidget* panBottom;
  QPushButton* btnNext;
  QPushButton* btnCancel;

  void btnSelectFileClick();
  void btnNextClick();

 protected:
  void showEvent(QShowEvent* event) override;
  // F1 opens the help page on publishing.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TReportFormat ChosenFormat() const;
  // The chart box is available only while a chart is shown.
  void ApplyFormatRule();
  bool ChartAvailable() const;

  QStringList attachments_;
  QString start_folder_;
};
