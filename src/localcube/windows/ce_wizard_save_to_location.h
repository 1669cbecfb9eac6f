#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/content_form.h"
#include "localcube/local_cube_storage_location.h"

// Page 1 of the copy-cube wizard: a plain cube file, or a zip file with an optional password.
class TfrmCEWizardFromSaveToLocation : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmCEWizardFromSaveToLocation(QWidget* parent = nullptr);

  // Checks the chosen file and the passwords, asking before an existing file is overwritten.
  bool CanContinue() override;
  // The location the page's controls describe.
  TCreateLocalCubeUsingGlobalCreateStorageLocation StorageLocation() const;

  QGroupBox* gbSaveToLocation;
  QRadioButton* rbLocalCube;
  QLineEdit* editFileName;
  QPushButton* btnBrowseFile;
  QRadioButton* rbLocalCubZipped;
  QLineEdit* editZipFileName;
  QPushButton* btnBrowseZipFile;
  QCheckBox* chkZipPassword;
  QLineEdit* editZipPassword;
  QLineEdit* editZipPasswordConfirm;

 private:
  void UpdateEnabled();
  void chkZipPasswordClick();
  void BrowseFor(QLineEdit* edit, const QString& filter, const QString& suffix);
};
