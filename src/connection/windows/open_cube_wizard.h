#pragma once

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "connection/cube_connection.h"
#include "connection/windows/open_connect_wizard_select_catalog.h"
#include "connection/windows/open_connection_wizard_connection_options.h"
#include "connection/windows/open_connection_wizard_instructions.h"
#include "forms/content_form.h"

// The window through which the user chooses what to browse; it hands back an open
// connection whose current cube is the chosen one.
class TfrmOpenCubeWizard : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmOpenCubeWizard(QWidget* parent = nullptr);
  ~TfrmOpenCubeWizard() override;
  bool ApplyTheme(const TTheme* theme) override;

  // Gives the wizard a connection to set up, freeing one it held.
  void SetConnection(std::unique_ptr<TMSOLAPConnection> connection);
  // After an OK the caller owns the connection.
  std::unique_ptr<TMSOLAPConnection> TakeConnection() { return std::move(connection_); }
  TMSOLAPConnection* Connection() const { return connection_.get(); }
  bool Completed() const { return completed_; }
  int CurrentPage() const { return current_page_; }

  QLabel* lblWizardHeader;
  QLabel* lblInstructions;
  QWidget* panContainer;
  QPushButton* btnCancel;
  QPushButton* btnBack;
  QPushButton* btnNext;

  TfrmOpenConnectionWizardInstructions* pageInstructions;
  TfrmOpenConnectionWizardConnectionOptions* pageConnectionOptions;
  TfrmOpenConnectWizardSelectCatalog* pageSelectCatalog;

 protected:
  void done(int result) override;

 private:
  TContentForm* Page(int index) const;
  void ShowPage(int index);
  void btnNextClick();
  void btnBackClick();

  std::unique_ptr<TMSOLAPConnection> connection_;
  int first_page_ = 1;
  int current_page_ = -1;
  bool completed_ = false;
};
