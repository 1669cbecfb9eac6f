/*
 * Declares the wizard page that picks a cube from the connection's cube definitions.
 */
#pragma once

#include <QLabel>
#include <QListWidget>
#include <memory>
#include <string>
#include <vector>

#include "connection/cube_connection.h"
#include "forms/content_form.h"

// Page 2: the cube to open.
class TfrmOpenConnectWizardSelectCatalog : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmOpenConnectWizardSelectCatalog(QWidget* parent = nullptr);
  bool ApplyTheme(const TTheme* theme) override;
  bool CanContinue() override;
  void FillFromConnection(TMSOLAPConnection& connection);

  // Name of the cube last made current; clearing the list leaves it unchanged.
  std::string SelectedCubeName;
  QListWidget* lbCatalogs;
  QLabel* lblCatelogSelection;

 private:
  void CatalogClicked(int row);
  std::vector<std::shared_ptr<adomd::CubeDef>> cubes_;
};
