#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "forms/content_form.h"

// The calculated measures of the open cube in a list, with their formulas: the place to add,
// edit and delete them. A new measure stays hidden until the user ticks it in the navigator.
class TfrmCalculatedMeasuresListScreen : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmCalculatedMeasuresListScreen(QWidget* parent = nullptr);

  bool ApplyTheme(const TTheme* theme) override;
  void RefreshGrid();
  // The position in the calculated measure list of the selected line; -1 when none.
  int SelectedIndex() const;
  void btnAddClick();
  void btnEditClick();
  void btnDeleteClick();

  QLabel* lblCalculatedMeasuresCount;
  QLabel* lblHelp;
  QLabel* imgHelp;
  QTableWidget* gridCalcMeasures;
  QPushButton* btnAdd;
  QPushButton* btnEdit;
  QPushButton* btnDelete;
  QPushButton* btnClose;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Runs the dialog for that result: Yes asks for one more measure.
  void AfterDialog(int result);
  // The Name column takes half the grid.
  void SizeNameColumn();

  QWidget* panTop_ = nullptr;
  QWidget* panClient_ = nullptr;
  QWidget* panBottom_ = nullptr;
};
