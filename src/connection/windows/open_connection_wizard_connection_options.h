#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "connection/cube_connection_string.h"
#include "forms/content_form.h"

class TOLAPConnectionList;
struct TOLAPConnection;

// Page 1: the kind of source and where it is.
class TfrmOpenConnectionWizardConnectionOptions : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmOpenConnectionWizardConnectionOptions(QWidget* parent = nullptr);
  bool ApplyTheme(const TTheme* theme) override;
  bool CanContinue() override;

  // Takes the connection string over and loads the controls from it.
  void SetConnectionString(std::shared_ptr<TCubeConnectionString> connection_string);
  const std::shared_ptr<TCubeConnectionString>& ConnectionString() const {
    return connection_string_;
  }
  // Called whenever the page is shown.
  void PageShown();

  QRadioButton* rbLocalCube;
  QRadioButton* rbAnalysisServer;
  QRadioButton* rbHTTPConnection;
  QLineEdit* editLocalCubeFilename;
  QPushButton* btnLocalCubeSelectFile;
  QListWidget* lbConnection;
  QPushButton* btnManageConnections;
  QLineEdit* editUsername;
  QLineEdit* editPassword;
  QPushButton* btnConnect;
  QListWidget* lbDatabases;
  // HTTP connections: a file of certificate authorities trusted besides the system's, taken
  // from the selected saved connection and kept there once a connection with it succeeds.
  QLineEdit* editTrustedCertificates;
  QPushButton* btnTrustedCertificatesSelectFile;
  QPushButton* imgHelp;

 private:
  void UpdateEnabling();
  void FillConnectionList(TOLAPConnectionList* list);
  TOLAPConnectionList* CurrentList() const;
  void LoadFromConnectionString();
  void FillConnectionString();
  void ListDatabases();
  // The page check: from Next, or from "Connect".
  bool CheckPage(bool from_next);
  void btnLocalCubeSelectFileClick();
  void btnTrustedCertificatesSelectFileClick();
  void ConnectionSelected(int row);
  // The selected saved connection, or nothing.
  TOLAPConnection* SelectedConnection() const;
  void btnManageConnectionsClick();
  void imgHelpClick();

  std::shared_ptr<TCubeConnectionString> connection_string_;
  int DatabasesListedFor = -1;
};
