#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <memory>
#include <vector>

#include "forms/content_form.h"
#include "query/calculated_measure.h"

// Adds one calculated measure to the display manager's list, or edits one: a name, two
// operands (each a cube measure, another calculated measure or a number) and an operator.
// The result tells the caller what happened: mrOk saved, mrYes saved and the user wants to
// add another, anything else nothing saved.
class TfrmCalculatedMembers : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmCalculatedMembers(QWidget* parent = nullptr);

  // Edit mode loads the record at EditIndex and keeps its name; add mode starts empty.
  void SetEditMode(bool edit);
  bool EditMode() const { return edit_mode_; }
  int EditIndex = 0;

  bool ApplyTheme(const TTheme* theme) override;
  void btnApplyClick();

  QLabel* lblHeader;
  QLineEdit* editMemberName;
  QGroupBox* gbLeftSide;
  QRadioButton* rbMeasuresLeft;
  QListWidget* lbMeasuresLeft;
  QRadioButton* rbNumberLeft;
  QLineEdit* editNumberValueLeft;
  QGroupBox* gbRightSide;
  QRadioButton* rbMeasuresRight;
  QListWidget* lbMeasuresRight;
  QRadioButton* rbNumberRight;
  QLineEdit* editNumberValueRight;
  QToolButton* btnOperatorPlus;
  QToolButton* btnOperatorMinus;
  QToolButton* btnOperatorMultiply;
  QToolButton* btnOperatorDivide;
  QLabel* lblCurrentEquation;
  QCheckBox* chkAddAnotherMemberWhenComplete;
  QLabel* lblHelp;
  QLabel* imgHelp;
  QPushButton* btnApply;
  QPushButton* btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  struct Side {
    QRadioButton* measure;
    QListWidget* list;
    QRadioButton* number;
    QLineEdit* value;
  };
  QGroupBox* BuildSide(const char* caption, const char* suffix, Side& side);
  void FillMeasureLists();
  void UpdateControlStates();
  void UpdateEquation();
  void ReadControls(TCalculatedMeasure& record) const;
  void ReadSide(const Side& side, std::string& text, uint8_t& kind) const;
  void LoadSide(const Side& side, const std::string& text, uint8_t kind);
  void LoadMeasure();
  bool ValidateInput();
  bool IsNameUnique(const std::string& typed);
  // The calculated measure a line of an operand list carries; none for a cube measure.
  std::shared_ptr<TCalculatedMeasure> RecordOf(const QListWidgetItem* line) const;

  Side left_{};
  Side right_{};
  bool edit_mode_ = false;
  // The calculated measures the lines after the cube's measures carry, in line order.
  std::vector<std::shared_ptr<TCalculatedMeasure>> records_;
  int cube_measure_lines_ = 0;
  QWidget* panClient_ = nullptr;
  QWidget* panBottom_ = nullptr;
};
