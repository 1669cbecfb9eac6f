#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <string>

#include "adomd/object_model.h"
#include "forms/content_form.h"
#include "query/current_time_mdx_builder.h"

// Which relative periods of a time dimension to show (the current or last year, quarter,
// month and week with data) and on which axis. It edits a copy of the hierarchy's relative
// time builder and hands back a new one; the navigator places it.
class TfrmSelectTimePeriod : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmSelectTimePeriod(QWidget* parent = nullptr);

  // Shows the builder's periods and axis; boxes of a level the hierarchy lacks are disabled.
  void SetBuilder(const std::shared_ptr<TCurrentTimeMDXBuilder>& builder);
  // Takes the dimension; its default hierarchy is the one chosen. A dimension of several
  // hierarchies offers the others in cbHierarchy, each with the periods the query has for it.
  void SetDimension(const std::shared_ptr<adomd::Dimension>& dimension);
  // The unique name of the chosen hierarchy; empty when there is none.
  std::string GetSetName() const;
  // A new builder for the chosen hierarchy with the ticked periods and axis; the caller owns it.
  std::shared_ptr<TCurrentTimeMDXBuilder> GetBuilder() const;
  bool ApplyTheme(const TTheme* theme) override;

  QLabel* lblHierarchy;
  QComboBox* cbHierarchy;
  QCheckBox* chkCurrentYear;
  QCheckBox* chkCurrentQtr;
  QCheckBox* chkCurrentMonth;
  QCheckBox* chkCurrentWeek;
  QCheckBox* chkLastYear;
  QCheckBox* chkLastQtr;
  QCheckBox* chkLastMonth;
  QCheckBox* chkLastWeek;
  QRadioButton* rbAddToRows;
  QRadioButton* rbAddToCols;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  void done(int result) override;

 private:
  // The eight boxes by period bit.
  QCheckBox* Box(int bit) const;
  void EnableBoxesByLevels();
  void cbHierarchyChange();

  std::shared_ptr<adomd::Dimension> dimension_;
  std::string hierarchy_;
  // The periods of bits 8 to 10, which no box shows, pass through.
  uint16_t hidden_periods_ = 0;
  QWidget* panClient_ = nullptr;
  QWidget* panBottom_ = nullptr;
};
