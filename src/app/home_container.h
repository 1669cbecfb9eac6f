#pragma once

#include <functional>
#include <memory>

#include "display/windows/grid_display_form.h"
#include "forms/content_form.h"
#include "forms/no_cube_open_form.h"

// The grid area of the main window: holds either the "no cube open" page or the grid window.
class TfrmHomeContainer : public TContentForm {
  Q_OBJECT
 public:
  enum TState { hsEmpty = 0, hsNoCubeOpen = 1, hsGridDisplay = 2 };

  explicit TfrmHomeContainer(QWidget* parent = nullptr);
  ~TfrmHomeContainer() override;

  bool ApplyTheme(const TTheme* theme) override;

  // The page's open link calls on_open_cube.
  void ShowNoCubeOpen(std::function<void()> on_open_cube);
  void ShowGridDisplay();
  // Frees whatever the container holds.
  void Clear();

  TState State() const { return state_; }
  // The grid window's grid, or nothing when the grid window is not shown.
  TDisplayGrid* Grid() const;
  TfrmGridDisplay* GridDisplay() const { return grid_display_; }
  TfrmMainNoCubeOpen* NoCubeOpen() const { return no_cube_open_; }
  void ShowCubeName(const std::string& text);
  void ShowLastProcessed(const std::string& text);

 protected:
  // The main window closes its containers only to clear them.
  void closeEvent(QCloseEvent* event) override;

 private:
  void Load(TContentForm* content);

  TState state_ = hsEmpty;
  TContentForm* content_ = nullptr;  // a child: freed by Clear or by Qt with the container
  TfrmGridDisplay* grid_display_ = nullptr;
  TfrmMainNoCubeOpen* no_cube_open_ = nullptr;
};
