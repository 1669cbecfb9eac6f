/*
 * Runs the Publish Report dialog. The user picks a format, a file name, a title, the chart and
 * e-mail, and Publish builds a TReportRequest from the grid of gDisplayManager and hands it to
 * PublishReport. After a successful publish, the files written are either mailed through SendMail
 * or the report is opened with its associated program. Whether the chart can be chosen is checked
 * again each time the dialog is shown and each time a format is clicked, through ApplyFormatRule.
 * The dialog closes after each Publish, whether or not the report was written.
 */
#include "publish/windows/export_form.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <exception>

#include "config/log_file.h"
#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "display/display_manager.h"
#include "forms/help_viewer.h"
#include "publish/associated_program.h"
#include "publish/report_publisher.h"
#include "publish/send_mail.h"

namespace {

// The longest report title the title field accepts.
constexpr int kTitleLength = 200;

// The folder for reports: the configured one, made when missing, else the current folder.
QString ReportFolder() {
  // Without a configuration, or when the configured folder cannot be made, reports start from the
  // current folder.
  const QString configured = QString::fromStdString(gConfig ? gConfig->ReportDir : "");
  if (!configured.isEmpty() && QDir().mkpath(configured))
    return configured;
  return ".";
}

}  // namespace

TfrmExport::TfrmExport(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmExport");
  setWindowTitle("Publish Report");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  panTop = new QWidget(this);
  panTop->setObjectName("panTop");
  auto* top = new QVBoxLayout(panTop);
  top->setContentsMargins(12, 10, 12, 10);
  lblHeader = new QLabel("Publish Report", panTop);
  lblHeader->setObjectName("lblHeader");
  QFont bold = lblHeader->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  lblHeader->setFont(bold);
  lblInstructions = new QLabel(
      "Select the file format and the filename you wish to save your published report as. "
      "Then click Publish to publish your file.",
      panTop);
  lblInstructions->setObjectName("lblInstructions");
  lblInstructions->setWordWrap(true);
  top->addWidget(lblHeader);
  top->addWidget(lblInstructions);
  layout->addWidget(panTop);

  panClient = new QWidget(this);
  panClient->setObjectName("panClient");
  auto* client = new QVBoxLayout(panClient);
  client->setContentsMargins(16, 12, 16, 12);
  lblFormat = new QLabel("Select the format you wish to publish to", panClient);
  client->addWidget(lblFormat);
  auto* formats = new QHBoxLayout;
  // The group makes the three format buttons exclusive. HTML is checked below, so one of them is
  // always checked.
  auto* format_group = new QButtonGroup(this);
  rbHTML = new QRadioButton("HTML", panClient);
  rbExcel = new QRadioButton("Excel", panClient);
  rbRTF = new QRadioButton("RTF", panClient);
  for (auto [button, name] :
       {std::pair{rbHTML, "rbHTML"}, {rbExcel, "rbExcel"}, {rbRTF, "rbRTF"}}) {
    button->setObjectName(name);
    format_group->addButton(button);
    formats->addWidget(button);
    connect(button, &QRadioButton::clicked, this, &TfrmExport::ApplyFormatRule);
  }
  rbHTML->setChecked(true);
  formats->addStretch();
  client->addLayout(formats);

  lblFilename = new QLabel("Filename to publish to", panClient);
  client->addWidget(lblFilename);
  auto* file_row = new QHBoxLayout;
  editFilename = new QLineEdit(panClient);
  editFilename->setObjectName("editFilename");
  // The field is read-only, so a file name can only come from the Browse dialog.
  editFilename->setReadOnly(true);
  btnSelectFile = new QPushButton("Browse ...", panClient);
  btnSelectFile->setObjectName("btnSelectFile");
  btnSelectFile->setAutoDefault(false);
  connect(btnSelectFile, &QPushButton::clicked, this, &TfrmExport::btnSelectFileClick);
  file_row->addWidget(editFilename, 1);
  file_row->addWidget(btnSelectFile);
  client->addLayout(file_row);

  chkReportTitle = new QCheckBox("Display Header In Report", panClient);
  chkReportTitle->setObjectName("chkReportTitle");
  chkReportTitle->setChecked(true);
  client->addWidget(chkReportTitle);
  auto* title_row = new QHBoxLayout;
  lblReportTitle = new QLabel("Report Title", panClient);
  lblReportTitle->setObjectName("lblReportTitle");
  editReportTitle = new QLineEdit(panClient);
  editReportTitle->setObjectName("editReportTitle");
  editReportTitle->setMaxLength(kTitleLength);
  title_row->addWidget(lblReportTitle);
  title_row->addWidget(editReportTitle, 1);
  client->addLayout(title_row);
  // The title field follows the check box. Both start enabled and checked.
  connect(chkReportTitle, &QCheckBox::clicked, this,
          [this] { editReportTitle->setEnabled(chkReportTitle->isChecked()); });

  chkIncludeGraphInExport = new QCheckBox("Include Graph in Report", panClient);
  chkIncludeGraphInExport->setObjectName("chkIncludeGraphInExport");
  chkIncludeGraphInExport->setChecked(true);
  client->addWidget(chkIncludeGraphInExport);
  lblGraphDisabledNote = new QLabel(
      "Note: graph must be visible within the application to be available to export", panClient);
  lblGraphDisabledNote->setObjectName("lblGraphDisabledNote");
  lblGraphDisabledNote->setWordWrap(true);
  client->addWidget(lblGraphDisabledNote);
  chkEmailWhenComplete = new QCheckBox("&Email When Complete", panClient);
  chkEmailWhenComplete->setObjectName("chkEmailWhenComplete");
  client->addWidget(chkEmailWhenComplete);
  client->addStretch();
  layout->addWidget(panClient, 1);

  panBottom = new QWidget(this);
  panBottom->setObjectName("panBottom");
  auto* bottom = new QHBoxLayout(panBottom);
  bottom->setContentsMargins(12, 8, 12, 8);
  bottom->addStretch();
  btnNext = new QPushButton("&Publish", panBottom);
  btnNext->setObjectName("btnNext");
  btnNext->setDefault(true);
  btnCancel = new QPushButton("&Cancel", panBottom);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setAutoDefault(false);
  bottom->addWidget(btnNext);
  bottom->addWidget(btnCancel);
  layout->addWidget(panBottom);
  connect(btnNext, &QPushButton::clicked, this, &TfrmExport::btnNextClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Read once, so a folder made later is only used the next time the dialog is built.
  start_folder_ = ReportFolder();
  resize(480, 400);
}

bool TfrmExport::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme))
    return false;
  // The top panel stays white under every theme; the other panels take the theme's panel colour.
  PaintBackground(panTop, RGBColor(0xFF, 0xFF, 0xFF));
  PaintBackground(panClient, theme->PanelColor);
  PaintBackground(panBottom, theme->PanelColor);
  PaintLabels(this, theme->FontColor);
  return true;
}

void TfrmExport::showEvent(QShowEvent* event) {
  TContentForm::showEvent(event);
  // The chart's visibility may change between openings, so the box is reset from it each time the
  // dialog is shown.
  chkIncludeGraphInExport->setEnabled(ChartAvailable());
  chkIncludeGraphInExport->setChecked(ChartAvailable());
  ApplyFormatRule();
}

bool TfrmExport::ChartAvailable() const {
  return gDisplayManager && gDisplayManager->ChartEnabled() && ChartPicture;
}

void TfrmExport::ApplyFormatRule() {
  // Since one format is always checked, this comes down to ChartAvailable. When the chart is
  // unavailable, the box is unticked and the note explains why.
  const bool available =
      ChartAvailable() && (rbHTML->isChecked() || rbExcel->isChecked() || rbRTF->isChecked());
  chkIncludeGraphInExport->setEnabled(available);
  if (!available)
    chkIncludeGraphInExport->setChecked(false);
  lblGraphDisabledNote->setVisible(!available);
}

TReportFormat TfrmExport::ChosenFormat() const {
  if (rbExcel->isChecked())
    return TReportFormat::Excel;
  if (rbRTF->isChecked())
    return TReportFormat::Rtf;
  return TReportFormat::Html;
}

void TfrmExport::btnSelectFileClick() {
  // The filter and default suffix follow the format chosen at the moment Browse is clicked. A name
  // typed without an extension gets that suffix.
  QFileDialog dialog(this, "Publish Report", start_folder_, ReportFileFilter(ChosenFormat()));
  dialog.setObjectName("dlgPublishFile");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // No overwrite question is asked. An existing file is replaced only when Publish writes the
  // report.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const TReportFormat format = ChosenFormat();
  dialog.setDefaultSuffix(format == TReportFormat::Excel ? "xlsx"
                          : format == TReportFormat::Rtf ? "rtf"
                                                         : "html");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  editFilename->setText(dialog.selectedFiles().front());
}

void TfrmExport::btnNextClick() {
  // Cleared so that nothing left from an earlier publish is attached.
  attachments_.clear();
  const QString file_name = editFilename->text().trimmed();
  if (file_name.isEmpty()) {
    gUserInterface->ShowError("Please select a Filename.");
    return;
  }
  const TDisplayGrid* grid = gDisplayManager ? gDisplayManager->Grid() : nullptr;
  if (!grid) {
    gUserInterface->ShowError(
        "There is no active display to export. Please return to the main screen and build a "
        "display then return here to export.");
    return;
  }
  // The form is disabled while the files are written, so a second click cannot start a second
  // publish.
  setEnabled(false);
  TReportRequest request;
  request.Format = ChosenFormat();
  request.FileName = file_name;
  request.IncludeTitle = chkReportTitle->isChecked();
  request.Title = editReportTitle->text();
  // Availability is checked again, because the chart may have been hidden while the dialog was
  // open.
  const bool with_chart = chkIncludeGraphInExport->isChecked() && ChartAvailable();
  if (with_chart)
    request.Chart = ChartPicture(ChartPictureSize(ChartSize));
  bool published = false;
  try {
    attachments_ = PublishReport(*grid, request);
    published = true;
  } catch (const std::exception& error) {
    // On failure only the report name is kept, and the reason goes to the log rather than to the
    // user.
    attachments_ = {file_name};
    if (gLogFile)
      gLogFile->WriteLine("Publish Report: " + std::string(error.what()));
  }
  if (published) {
    gUserInterface->ShowInformation("Data successfully exported");
    if (chkEmailWhenComplete->isChecked()) {
      // Only an HTML report with a chart is two files, the page and its picture, so only then does
      // the mail ask the reader to save both.
      const bool two_files = request.Format == TReportFormat::Html && !request.Chart.isNull();
      SendMail("Emailing " + file_name,
               two_files ? "Please save both of the attached files to your hard drive before "
                           "viewing the report."
                         : "",
               "", attachments_);
    } else {
      // Opening the report is the alternative to mailing it, not a step done in addition.
      OpenWithAssociatedProgram(file_name);
    }
  } else {
    gUserInterface->ShowInformation(
        "Error during export. Please ensure the filename you select is writable.");
  }
  // The dialog closes whatever the outcome, and it is enabled again so that the next opening finds
  // it usable.
  accept();
  setEnabled(true);
}

void TfrmExport::keyPressEvent(QKeyEvent* event) {
  // F1 opens the publishing help topic instead of passing the key on to the form.
  if (event->key() == Qt::Key_F1) {
    ShowHelpTopic("publishing.htm");
    return;
  }
  TContentForm::keyPressEvent(event);
}
