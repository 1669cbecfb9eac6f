/*
 * Builds the storage page of the copy-cube wizard: two radio choices, each with a read-only file
 * field that only a save dialog fills, plus a password pair for the zip choice. UpdateEnabled
 * keeps only the chosen branch's controls usable, and keeps the password edits usable only while
 * their checkbox is ticked. StorageLocation reads the controls into a location value. CanContinue
 * checks that value against the file system, asks before an existing file is overwritten, and
 * compares the two passwords before the wizard may move on.
 */
#include "localcube/windows/ce_wizard_save_to_location.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <filesystem>

#include "base/text.h"
#include "config/app_path.h"
#include "config/user_interface.h"
#include "localcube/zip_file.h"

namespace {

// Read-only, so a path can only come from the browse dialog.
QLineEdit* FileEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  return edit;
}

QLineEdit* PasswordEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

// The edit gets stretch factor 1, so it takes the spare width and the browse button keeps its own
// size; zero margins stop the inner row from adding padding inside the form.
QWidget* FileRow(QWidget* parent, QLineEdit* edit, QPushButton* button) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit, 1);
  layout->addWidget(button);
  return row;
}

}  // namespace

TfrmCEWizardFromSaveToLocation::TfrmCEWizardFromSaveToLocation(QWidget* parent)
    : TContentForm(parent) {
  gbSaveToLocation = new QGroupBox("Save To Location", this);
  rbLocalCube = new QRadioButton("Local Cube File", gbSaveToLocation);
  rbLocalCube->setObjectName("rbLocalCube");
  rbLocalCube->setChecked(true);
  rbLocalCubZipped = new QRadioButton("Local Cube File Zipped", gbSaveToLocation);
  rbLocalCubZipped->setObjectName("rbLocalCubZipped");
  // The group makes the two radio buttons exclusive, so checking one unchecks the other.
  auto* group = new QButtonGroup(this);
  group->addButton(rbLocalCube);
  group->addButton(rbLocalCubZipped);
  editFileName = FileEdit(gbSaveToLocation, "editFileName");
  btnBrowseFile = new QPushButton("...", gbSaveToLocation);
  btnBrowseFile->setObjectName("btnBrowseFile");
  editZipFileName = FileEdit(gbSaveToLocation, "editZipFileName");
  btnBrowseZipFile = new QPushButton("...", gbSaveToLocation);
  btnBrowseZipFile->setObjectName("btnBrowseZipFile");
  chkZipPassword = new QCheckBox("Password protect the file", gbSaveToLocation);
  chkZipPassword->setObjectName("chkZipPassword");
  editZipPassword = PasswordEdit(gbSaveToLocation, "editZipPassword");
  editZipPasswordConfirm = PasswordEdit(gbSaveToLocation, "editZipPasswordConfirm");

  auto* plain = new QFormLayout;
  plain->addRow("Filename", FileRow(gbSaveToLocation, editFileName, btnBrowseFile));
  auto* zipped = new QFormLayout;
  zipped->addRow("Filename", FileRow(gbSaveToLocation, editZipFileName, btnBrowseZipFile));
  zipped->addRow(chkZipPassword);
  zipped->addRow("Zip Password", editZipPassword);
  zipped->addRow("Zip Password Confirm", editZipPasswordConfirm);
  auto* box = new QVBoxLayout(gbSaveToLocation);
  box->addWidget(rbLocalCube);
  box->addLayout(plain);
  box->addSpacing(8);
  box->addWidget(rbLocalCubZipped);
  box->addLayout(zipped);
  box->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbSaveToLocation);

  // One radio's toggled signal is enough: switching either choice flips rbLocalCube too, so it
  // fires on every switch.
  connect(rbLocalCube, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  // Uses clicked rather than toggled, so only a click by the user clears the passwords, not a
  // programmatic setChecked.
  connect(chkZipPassword, &QCheckBox::clicked, this, [this] { chkZipPasswordClick(); });
  connect(btnBrowseFile, &QPushButton::clicked, this,
          [this] { BrowseFor(editFileName, "Local Cube Files (*.cub)", "cub"); });
  connect(btnBrowseZipFile, &QPushButton::clicked, this,
          [this] { BrowseFor(editZipFileName, "Zip Files (*.zip)", "zip"); });
  // Sets the starting state: the plain choice is checked, so every zip control starts disabled.
  UpdateEnabled();
}

void TfrmCEWizardFromSaveToLocation::UpdateEnabled() {
  const bool zipped = rbLocalCubZipped->isChecked();
  editFileName->setEnabled(!zipped);
  btnBrowseFile->setEnabled(!zipped);
  editZipFileName->setEnabled(zipped);
  btnBrowseZipFile->setEnabled(zipped);
  chkZipPassword->setEnabled(zipped);
  // The password edits need both the zip choice and the ticked checkbox.
  editZipPassword->setEnabled(zipped && chkZipPassword->isChecked());
  editZipPasswordConfirm->setEnabled(zipped && chkZipPassword->isChecked());
}

void TfrmCEWizardFromSaveToLocation::chkZipPasswordClick() {
  // Unticking empties both passwords, so stale text does not come back when the box is ticked
  // again.
  if (!chkZipPassword->isChecked()) {
    editZipPassword->clear();
    editZipPasswordConfirm->clear();
  }
  UpdateEnabled();
}

void TfrmCEWizardFromSaveToLocation::BrowseFor(QLineEdit* edit, const QString& filter,
                                               const QString& suffix) {
  // The dialog opens in the "Local Cubes" folder under the application path; only the plain-file
  // browse gives it a title.
  const QString folder = QString::fromStdString(GetAppPath() + "Local Cubes/");
  QFileDialog dialog(this, edit == editFileName ? "Cube File Storage Location" : QString(), folder,
                     filter);
  dialog.setObjectName("dlgCubeFileStorageLocation");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The suffix is appended when the chosen name has none, e.g. "sales" becomes "sales.cub" or
  // "sales.zip".
  dialog.setDefaultSuffix(suffix);
  // Cancelling the dialog leaves the field's text as it was.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edit->setText(dialog.selectedFiles().front());
}

TCreateLocalCubeUsingGlobalCreateStorageLocation TfrmCEWizardFromSaveToLocation::StorageLocation()
    const {
  TCreateLocalCubeUsingGlobalCreateStorageLocation location;
  // Only the chosen branch's field is read. The password is taken only when the box is ticked;
  // otherwise ZipPassword stays empty, which means no password.
  if (rbLocalCubZipped->isChecked()) {
    location.Zipped = TCreateLocalCubeUsingGlobalCreateStorageLocation::kZipped;
    location.FileName = editZipFileName->text().toStdString();
    if (chkZipPassword->isChecked())
      location.ZipPassword = editZipPassword->text().toStdString();
  } else {
    location.FileName = editFileName->text().toStdString();
  }
  return location;
}

bool TfrmCEWizardFromSaveToLocation::CanContinue() {
  const TCreateLocalCubeUsingGlobalCreateStorageLocation location = StorageLocation();
  const std::filesystem::path file(location.FileName);
  std::error_code error;
  // An empty name fails before the disk is touched. A bare name is checked against the current
  // folder. Passing error means a failed check gives false instead of throwing.
  const bool folder_exists =
      !location.FileName.empty() && std::filesystem::is_directory(
                                        file.has_parent_path() ? file.parent_path() : ".", error);
  // A path whose file-name part is empty after trimming also fails, e.g. one ending in a
  // separator.
  if (!folder_exists || base::Trim(file.filename().string()).empty()) {
    gUserInterface->ShowError("Please select a local cube file store location to store the cube to.");
    return false;
  }
  // An existing file must pass IsFileLocked, which also counts a file that cannot be opened for
  // writing, before the user is asked whether to overwrite it.
  if (std::filesystem::exists(file, error)) {
    if (IsFileLocked(location.FileName)) {
      gUserInterface->ShowError(
          "The selected file is readonly. Please close the application which has the file open "
          "or select a new file.");
      return false;
    }
    if (!gUserInterface->ConfirmYesNo("The file " + location.FileName +
                                      " already exists. Do you want to overwrite this file?"))
      return false;
  }
  // The passwords are compared after trimming. On a mismatch both are cleared and focus goes to
  // the first, so the user types the pair again.
  if (location.Zipped == TCreateLocalCubeUsingGlobalCreateStorageLocation::kZipped &&
      chkZipPassword->isChecked() &&
      base::Trim(editZipPassword->text().toStdString()) !=
          base::Trim(editZipPasswordConfirm->text().toStdString())) {
    gUserInterface->ShowError("Your zip passwords do not match.");
    editZipPassword->clear();
    editZipPasswordConfirm->clear();
    editZipPassword->setFocus();
    return false;
  }
  return true;
}
