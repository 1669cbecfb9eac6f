// The main window's commands that write and read the user's files: saved views, the view
// sent by mail, published reports and cube copies.
#include "app/main_window.h"

#include <QFileDialog>
#include <filesystem>

#include "chart/windows/chart_image.h"
#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "display/display_manager.h"
#include "localcube/windows/copy_cube_wizard.h"
#include "publish/windows/export_form.h"
#include "publish/windows/view_filename_for_sending_form.h"

namespace {

// Filter for both view dialogs; Save View also appends the TelluxView suffix when the user types
// none.
const char* const kViewFilter = "Tellux View File (*.TelluxView)";

}  // namespace

void TfrmMain::acSaveViewExecute() {
  const QString folder = QString::fromStdString(gConfig->DefaultViewFolder);
  std::error_code error;
  // The error_code form keeps a failed folder creation from throwing; the dialog opens anyway.
  std::filesystem::create_directories(folder.toStdString(), error);
  QFileDialog dialog(this, "Save View", folder, kViewFilter);
  dialog.setObjectName("dlgSaveView");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("TelluxView");
  // Cancelling or choosing nothing saves nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  gDisplayManager->SaveView(dialog.selectedFiles().front().toStdString(), true);
}

void TfrmMain::acSendViewExecute() {
  // Without an open cube the command does nothing.
  if (IsCubeOpen())
    SendCurrentView(this, &theme_);
}

void TfrmMain::acExportCubeExecute() {
  if (!IsCubeOpen()) {
    gUserInterface->ShowError(
        "There is currently no cube open for export. Please open a cube before exporting.");
    return;
  }
  TfrmExport dialog(this);
  dialog.ApplyTheme(&theme_);
  // A chart picture is offered to the export only while the chart pane is shown and a chart
  // exists; otherwise those fields keep their defaults.
  if (ChartShown() && bottom_container_ && bottom_container_->Chart()) {
    dialog.ChartPicture = RenderChartImage;
    dialog.ChartSize = bottom_container_->Chart()->size();
  }
  dialog.exec();
}

void TfrmMain::acOpenViewExecute() {
  QFileDialog dialog(this, "Open View", QString::fromStdString(gConfig->DefaultViewFolder),
                     kViewFilter);
  dialog.setObjectName("dlgOpenView");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  const std::filesystem::path file = dialog.selectedFiles().front().toStdString();
  // The chosen file's folder, with a trailing slash, becomes where the next view dialogs start.
  gConfig->DefaultViewFolder = file.parent_path().string() + "/";
  gDisplayManager->OpenView(file.string());
  UpdateCommandStates();
}

void TfrmMain::acCopyCubeExecute() {
  // Stops silently without a cube or when CheckLocalCubeFilters reports false.
  if (!IsCubeOpen() || !gDisplayManager->CheckLocalCubeFilters())
    return;
  TfrmCopyCubeWizard wizard(this);
  wizard.setObjectName("frmCopyCubeWizard");
  // The wizard gets its own clone of the connection string; if it cannot open that source, it is
  // never shown.
  if (!wizard.OpenSource(gDisplayManager->Connection()->GetConnectionString()->Clone()))
    return;
  wizard.ApplyTheme(&theme_);
  wizard.SetCubeName(gDisplayManager->CurrentCubeDef()->Name());
  wizard.SetFilterEntries(gDisplayManager->FilterEntries());
  wizard.exec();
}
