#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "display/calculated_column_builder.h"
#include "forms/content_form.h"

// The choices for a new calculated column of kinds 1 to 11: the order of its operands, a
// number and where it stands, and the column's label, which the dialog suggests from the
// selected columns until the user types one. OK only with a valid set of choices.
class TfrmCalculcatedColumnPropertiesSelection : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmCalculcatedColumnPropertiesSelection(QWidget* parent = nullptr);

  // The column being set up (kind and selections); the dialog does not keep it.
  void SetBuilder(const TCalculatedColumnBuilder& column);
  bool ApplyTheme(const TTheme* theme) override;

  std::string Label() const { return editCaption->text().toStdString(); }
  std::string Value() const { return editValue->text().toStdString(); }
  TValueLocation SelectedValueLocation() const;
  TGroupingType SelectedGrouping() const;
  // Copies the choices into the column.
  void CopyChoicesTo(TCalculatedColumnBuilder& column) const;
  void btnOKClick();
  bool CaptionEdited() const { return caption_edited_; }

  QLabel* lblInstructions;
  QGroupBox* gbColumnLabel;
  QLineEdit* editCaption;
  QGroupBox* gbLayout;
  QRadioButton* rbSelect1opSelect2;
  QRadioButton* rbSelect2OpSelect1;
  QRadioButton* rbGroupAll;
  QGroupBox* gbValue;
  QCheckBox* chkUseNumericValue;
  QLineEdit* editValue;
  QRadioButton* rbSelectionsOpNumber;
  QRadioButton* rbNumberOpSelections;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  // A check made by the program runs the radio's click handler, as a click does.
  void Check(QRadioButton* radio);
  static void Uncheck(QRadioButton* radio);
  void RadioClick();
  void UpdateValueControls();
  void chkUseNumericValueClick();
  void UpdateTexts();
  bool ValidateChoices();
  std::string Selection(int index) const;

  uint8_t kind_ = ckAdd;
  std::vector<std::string> selections_;
  bool caption_edited_ = false;
  QWidget* panClient_ = nullptr;
  QWidget* panBottom_ = nullptr;
};
