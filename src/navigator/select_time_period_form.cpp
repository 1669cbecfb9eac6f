/*
 * Dialog for a relative time selection, built from a builder's Periods mask. Eight check boxes,
 * Current and Last for Year, Quarter, Month and Week, each match one bit of the mask through Box.
 * A hierarchy picker appears only for dimensions with several hierarchies, and radio buttons pick
 * rows or columns. Callers set it up with SetDimension and SetBuilder, run it, and then read a new
 * builder from GetBuilder. Boxes are enabled only when the chosen hierarchy has a level of that
 * kind.
 */
#include "navigator/select_time_period_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "display/display_manager.h"
#include "forms/dialog_button_panel.h"
#include "forms/ui_dialog.h"
#include "metadata/schema_queries.h"

namespace {

// The eight bits owned by the boxes; the dialog never shows higher bits but keeps them.
constexpr uint16_t kShownPeriods = 0xFF;

// A white box of four period check boxes under its heading.
QFrame* PeriodBox(const char* name, QWidget* parent, QCheckBox* (&boxes)[4],
                  const char* const (&names)[4]) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setFrameShape(QFrame::Box);
  frame->setAutoFillBackground(true);
  // The frame draws its own white background, so it stays white whatever the panel color is.
  QPalette white = frame->palette();
  white.setColor(QPalette::Window, Qt::white);
  frame->setPalette(white);
  auto* row = new QHBoxLayout(frame);
  const char* const captions[4] = {"Year", "Quarter", "Month", "Week"};
  for (int i = 0; i < 4; ++i) {
    boxes[i] = new QCheckBox(captions[i], frame);
    boxes[i]->setObjectName(names[i]);
    row->addWidget(boxes[i]);
  }
  return frame;
}

QLabel* Heading(const char* name, const char* text, QWidget* parent, bool bold) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

}  // namespace

TfrmSelectTimePeriod::TfrmSelectTimePeriod(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmSelectTimePeriod");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle("Select Relative Time Period for Display");
  auto* layout = new QVBoxLayout(this);
  panClient_ = new QWidget(this);
  panClient_->setObjectName("panClient");
  panClient_->setAutoFillBackground(true);
  panClient_->setMinimumSize(334, 246);
  auto* client = new QVBoxLayout(panClient_);

  auto* hierarchy_row = new QHBoxLayout;
  lblHierarchy = Heading("lblHierarchy", "Hierarchy", panClient_, false);
  cbHierarchy = new QComboBox(panClient_);
  cbHierarchy->setObjectName("cbHierarchy");
  hierarchy_row->addWidget(lblHierarchy);
  hierarchy_row->addWidget(cbHierarchy, 1);
  client->addLayout(hierarchy_row);
  // Hidden until SetDimension finds more than one hierarchy.
  lblHierarchy->hide();
  cbHierarchy->hide();

  QCheckBox* current[4];
  QCheckBox* last[4];
  client->addWidget(Heading("lblCurrent", "Current", panClient_, true));
  client->addWidget(Heading("lblCurrentInstuctions",
                            "The most recent time period processed (e.g. - this month)",
                            panClient_, false));
  client->addWidget(PeriodBox("panCurrentContainer", panClient_, current,
                              {"chkCurrentYear", "chkCurrentQtr", "chkCurrentMonth",
                               "chkCurrentWeek"}));
  client->addWidget(Heading("lblLastHeader", "Last", panClient_, true));
  client->addWidget(Heading("lblLastInstructions",
                            "The preceding time period processed (e.g. - last month)",
                            panClient_, false));
  client->addWidget(PeriodBox("panLastContainer", panClient_, last,
                              {"chkLastYear", "chkLastQtr", "chkLastMonth", "chkLastWeek"}));
  // The boxes are copied from the local arrays into the named members that Box indexes.
  chkCurrentYear = current[0];
  chkCurrentQtr = current[1];
  chkCurrentMonth = current[2];
  chkCurrentWeek = current[3];
  chkLastYear = last[0];
  chkLastQtr = last[1];
  chkLastMonth = last[2];
  chkLastWeek = last[3];
  auto* axis = new QHBoxLayout;
  rbAddToRows = new QRadioButton("Display On Rows", panClient_);
  rbAddToRows->setObjectName("rbAddToRows");
  rbAddToRows->setChecked(true);
  rbAddToCols = new QRadioButton("Display On Columns", panClient_);
  rbAddToCols->setObjectName("rbAddToCols");
  axis->addWidget(rbAddToRows);
  axis->addWidget(rbAddToCols);
  client->addLayout(axis);
  client->addStretch();
  layout->addWidget(panClient_, 1);

  const TDialogButtonPanel buttons = MakeDialogButtonPanel(this, "&OK", "btnOK");
  panBottom_ = buttons.Panel;
  btnOK = buttons.Confirm;
  btnCancel = buttons.Cancel;
  layout->addWidget(panBottom_);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // QComboBox::activated fires only on a user choice, so setCurrentIndex in SetDimension does not
  // call cbHierarchyChange.
  connect(cbHierarchy, &QComboBox::activated, this, [this] { cbHierarchyChange(); });
}

// Bits 0 to 3 are the Current boxes and 4 to 7 the Last boxes, in the same period order; for
// example, bit 5 is chkLastQtr. bit must be within 0 to 7.
QCheckBox* TfrmSelectTimePeriod::Box(int bit) const {
  QCheckBox* const boxes[8] = {chkCurrentYear, chkCurrentQtr, chkCurrentMonth, chkCurrentWeek,
                               chkLastYear,    chkLastQtr,    chkLastMonth,    chkLastWeek};
  return boxes[bit];
}

// A null builder leaves the dialog unchanged.
void TfrmSelectTimePeriod::SetBuilder(const std::shared_ptr<TCurrentTimeMDXBuilder>& builder) {
  if (!builder) return;
  (builder->Axis == 2 ? rbAddToCols : rbAddToRows)->setChecked(true);
  // For example, Periods with bits 0 and 6 set checks Current Year and Last Month and clears every
  // other box.
  for (int bit = 0; bit < 8; ++bit) Box(bit)->setChecked((builder->Periods & (1u << bit)) != 0);
  // Bits above the eight boxes are kept here and put back unchanged by GetBuilder.
  hidden_periods_ = builder->Periods & ~kShownPeriods;
  dimension_ = builder->Dimension;
  hierarchy_ = builder->Hierarchy;
  EnableBoxesByLevels();
}

void TfrmSelectTimePeriod::EnableBoxesByLevels() {
  if (!dimension_) return;
  const auto hierarchies = dimension_->GetHierarchies();
  std::shared_ptr<adomd::Hierarchy> hierarchy;
  // The hierarchy whose levels are tested is the dimension's only one through DefaultHierarchy,
  // else the stored hierarchy, else the first one.
  if (hierarchies->Count() == 1) {
    hierarchy = DefaultHierarchy(dimension_);
  } else {
    hierarchy = FindHierarchy(dimension_, hierarchy_);
    if (!hierarchy && hierarchies->Count() > 0) hierarchy = hierarchies->Item(0);
  }
  for (int kind = tlYear; kind <= tlWeek; ++kind) {
    const bool available = hierarchy && TimeLevel(hierarchy, kind);
    // The Current box and the Last box of one period are enabled together. A disabled box keeps
    // its check, and GetBuilder still reads it.
    Box(kind)->setEnabled(available);
    Box(kind + 4)->setEnabled(available);
  }
}

void TfrmSelectTimePeriod::SetDimension(const std::shared_ptr<adomd::Dimension>& dimension) {
  dimension_ = dimension;
  if (!dimension) return;
  // The default hierarchy is taken only when none is set yet, so a hierarchy set earlier by
  // SetBuilder stays selected.
  if (const auto main = DefaultHierarchy(dimension); main && hierarchy_.empty())
    hierarchy_ = main->UniqueName();
  const auto hierarchies = dimension->GetHierarchies();
  cbHierarchy->clear();
  for (int i = 0; i < hierarchies->Count(); ++i) {
    const auto hierarchy = hierarchies->Item(i);
    // Each entry carries the hierarchy's unique name as its data; cbHierarchyChange reads it back.
    cbHierarchy->addItem(QString::fromStdString(hierarchy->Name()),
                         QString::fromStdString(hierarchy->UniqueName()));
    if (hierarchy->UniqueName() == hierarchy_) cbHierarchy->setCurrentIndex(i);
  }
  const bool several = hierarchies->Count() > 1;
  lblHierarchy->setVisible(several);
  cbHierarchy->setVisible(several);
  EnableBoxesByLevels();
}

void TfrmSelectTimePeriod::cbHierarchyChange() {
  const std::string chosen = cbHierarchy->currentData().toString().toStdString();
  if (chosen == hierarchy_ || !dimension_) return;
  // Each hierarchy keeps its own periods: show the ones the query has for this one.
  if (gDisplayManager && gDisplayManager->IsCubeOpen())
    SetBuilder(gDisplayManager->RelativeTimeBuilders().FindOrCreate(chosen, dimension_));
  // Set after SetBuilder, which copies the builder's hierarchy, so the user's choice is the one
  // kept.
  hierarchy_ = chosen;
  EnableBoxesByLevels();
}

std::string TfrmSelectTimePeriod::GetSetName() const {
  return hierarchy_;
}

std::shared_ptr<TCurrentTimeMDXBuilder> TfrmSelectTimePeriod::GetBuilder() const {
  // Each call makes a new builder from the dialog's current state, marked as not yet placed.
  auto builder = std::make_shared<TCurrentTimeMDXBuilder>(dimension_);
  builder->SetTimeHierarchy(GetSetName());
  builder->Axis = rbAddToRows->isChecked() ? acRows : acColumns;
  uint16_t periods = hidden_periods_;
  // The checked boxes are merged with the kept high bits into one mask.
  for (int bit = 0; bit < 8; ++bit)
    if (Box(bit)->isChecked()) periods |= static_cast<uint16_t>(1u << bit);
  builder->Periods = periods;
  builder->Placed = false;
  return builder;
}

bool TfrmSelectTimePeriod::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  // The panels are painted only when the base form accepted the theme and a theme was given.
  if (theme)
    for (QWidget* part : {panClient_, panBottom_}) PaintBackground(part, theme->PanelColor);
  return true;
}

void TfrmSelectTimePeriod::done(int result) {
  // Every result other than mrOk is reported as mrCancel, so callers see only these two.
  TContentForm::done(result == mrOk ? mrOk : mrCancel);
}
