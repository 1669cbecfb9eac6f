/*
 * Builds and runs the dialog that adds or edits one calculated measure: a name, a left and a right
 * operand, and one of four operators. The constructor lays out the widgets and fills both operand
 * lists. SetEditMode, when called, refills the lists without the edited measure and loads its
 * values into the controls. Every change to a radio, a list selection, a value or an operator
 * rereads the controls into a throwaway record to show its equation. Apply validates the input and
 * records an undo step. It then writes into the display manager's calculated measure list and
 * closes with mrYes when the user asked to add another, otherwise mrOk.
 */
#include "display/windows/calculated_members_form.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "base/text.h"
#include "config/user_interface.h"
#include "display/display_manager.h"
#include "forms/dialog_button_panel.h"
#include "forms/help_viewer.h"
#include "forms/ui_dialog.h"
#include "metadata/schema_queries.h"

namespace {

constexpr const char* kSuffix = "_CM";
// Set only on the lines of calculated measures. Its value is an index into records_, which differs
// from the list position because cube measures come first and, in edit mode, the edited measure is
// left out.
constexpr int kRecordRole = Qt::UserRole + 1;

// With no user interface set, the message is dropped.
void ShowError(const std::string& text) {
  if (gUserInterface) gUserInterface->ShowError(text);
}

// Every calculated measure's name carries "_CM", so it never meets a cube measure's.
std::string WithSuffix(const std::string& name) {
  // The suffix is searched for anywhere in the name: "Profit" becomes "Profit_CM", while
  // "Profit_CM" stays unchanged, so no name gets it twice.
  return name.find(kSuffix) == std::string::npos ? name + kSuffix : name;
}

QLabel* StepLabel(const char* number, const char* text, QWidget* parent) {
  // The step number in bold, two non-breaking spaces, then the text, wrapped to the dialog's
  // width.
  auto* label = new QLabel(QString("<b>%1</b>&nbsp;&nbsp;%2").arg(number, text), parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TfrmCalculatedMembers::TfrmCalculatedMembers(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmCalculatedMembers");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(671, 544);
  auto* layout = new QVBoxLayout(this);
  panClient_ = new QWidget(this);
  panClient_->setObjectName("panClient");
  panClient_->setAutoFillBackground(true);
  auto* client = new QVBoxLayout(panClient_);

  auto* header = new QHBoxLayout;
  lblHeader = new QLabel("Adding a calculated measure", panClient_);
  lblHeader->setObjectName("lblHeader");
  QFont big = lblHeader->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  lblHeader->setFont(big);
  header->addWidget(lblHeader, 1);
  imgHelp = new QLabel(panClient_);
  imgHelp->setObjectName("imgHelp");
  imgHelp->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(16, 16));
  lblHelp = new QLabel("Help", panClient_);
  lblHelp->setObjectName("lblHelp");
  for (QLabel* help : {imgHelp, lblHelp}) {
    help->setCursor(Qt::PointingHandCursor);
    // Both help labels send their mouse events through eventFilter, which opens the help topic on
    // a left click.
    help->installEventFilter(this);
    header->addWidget(help);
  }
  client->addLayout(header);
  client->addWidget(
      StepLabel("1.", "Enter a name for the calculated measure (for example, Profit.)", panClient_));
  client->addWidget(StepLabel(
      "2.", "On the left side of the equation select a measure or numeric value", panClient_));
  client->addWidget(
      StepLabel("3.", "Select the appropriate operator to perform the calculation", panClient_));
  client->addWidget(StepLabel(
      "4.", "On the right side of the equation select a measure or numeric value", panClient_));
  auto* sample = new QLabel(
      QString::fromUtf8("Sample equation that would create \u2018Profit\u2019: [Store Sales] - "
                        "[Store Costs]"),
      panClient_);
  sample->setObjectName("lblSampleEquation");
  client->addWidget(sample);

  auto* name_row = new QHBoxLayout;
  auto* name_label = new QLabel("<b>Measure Name:</b>", panClient_);
  editMemberName = new QLineEdit(panClient_);
  editMemberName->setObjectName("editMemberName");
  // Typed names are limited to 15 characters; LoadMeasure lifts the limit for names already saved.
  editMemberName->setMaxLength(15);
  name_label->setBuddy(editMemberName);
  name_row->addWidget(name_label);
  name_row->addWidget(editMemberName);
  name_row->addStretch();
  client->addLayout(name_row);

  auto* equation = new QHBoxLayout;
  gbLeftSide = BuildSide("Left Side", "Left", left_);
  rbMeasuresLeft = left_.measure;
  lbMeasuresLeft = left_.list;
  rbNumberLeft = left_.number;
  editNumberValueLeft = left_.value;
  gbRightSide = BuildSide("Right Side", "Right", right_);
  rbMeasuresRight = right_.measure;
  lbMeasuresRight = right_.list;
  rbNumberRight = right_.number;
  editNumberValueRight = right_.value;
  auto* operators = new QVBoxLayout;
  auto* operators_label = new QLabel("Operators", panClient_);
  operators_label->setObjectName("lblOperators");
  operators->addStretch();
  operators->addWidget(operators_label, 0, Qt::AlignHCenter);
  // Exclusive, so once Plus is checked below exactly one operator stays checked; ReadControls
  // falls back to division only when none is.
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  auto operator_button = [&](const char* name, const char* text) {
    auto* button = new QToolButton(panClient_);
    button->setObjectName(name);
    button->setText(text);
    button->setCheckable(true);
    button->setFixedSize(32, 28);
    group->addButton(button);
    operators->addWidget(button, 0, Qt::AlignHCenter);
    // The clicked operator shows at once in the current equation.
    connect(button, &QToolButton::clicked, this, [this] { UpdateEquation(); });
    return button;
  };
  btnOperatorPlus = operator_button("btnOperatorPlus", "+");
  btnOperatorMinus = operator_button("btnOperatorMinus", "-");
  btnOperatorMultiply = operator_button("btnOperatorMultiply", "*");
  btnOperatorDivide = operator_button("btnOperatorDivide", "/");
  btnOperatorPlus->setChecked(true);
  operators->addStretch();
  equation->addWidget(gbLeftSide, 1);
  equation->addLayout(operators);
  equation->addWidget(gbRightSide, 1);
  client->addLayout(equation, 1);

  auto* current_header = new QLabel("<b>Current Equation</b>", panClient_);
  current_header->setObjectName("lblCurrentEquationHeader");
  client->addWidget(current_header);
  lblCurrentEquation = new QLabel("This is the current equation", panClient_);
  lblCurrentEquation->setObjectName("lblCurrentEquation");
  lblCurrentEquation->setWordWrap(true);
  client->addWidget(lblCurrentEquation);
  chkAddAnotherMemberWhenComplete =
      new QCheckBox("Add another calculated measure when complete", panClient_);
  chkAddAnotherMemberWhenComplete->setObjectName("chkAddAnotherMemberWhenComplete");
  client->addWidget(chkAddAnotherMemberWhenComplete);
  layout->addWidget(panClient_, 1);

  const TDialogButtonPanel buttons = MakeDialogButtonPanel(this, "&Apply", "btnApply");
  panBottom_ = buttons.Panel;
  btnApply = buttons.Confirm;
  btnCancel = buttons.Cancel;
  layout->addWidget(panBottom_);
  connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
  // Cancel rejects, and done turns that into mrCancel.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  setWindowTitle("Add Calculated Measure");
  // Runs with edit_mode_ still false, so every calculated measure is listed; SetEditMode refills
  // the lists to drop the edited one.
  FillMeasureLists();
}

QGroupBox* TfrmCalculatedMembers::BuildSide(const char* caption, const char* suffix, Side& side) {
  auto* box = new QGroupBox(caption, panClient_);
  box->setObjectName(QString("gb%1Side").arg(suffix));
  auto* grid = new QGridLayout(box);
  side.measure = new QRadioButton("Measure", box);
  side.measure->setObjectName(QString("rbMeasures%1").arg(suffix));
  // Both radios have the group box as parent, so Qt keeps them mutually exclusive; each side
  // starts on Measure.
  side.measure->setChecked(true);
  side.list = new QListWidget(box);
  side.list->setObjectName(QString("lbMeasures%1").arg(suffix));
  side.number = new QRadioButton("Number", box);
  side.number->setObjectName(QString("rbNumber%1").arg(suffix));
  side.value = new QLineEdit("0", box);
  side.value->setObjectName(QString("editNumberValue%1").arg(suffix));
  side.value->setMaxLength(10);
  auto* value_label = new QLabel("Value", box);
  value_label->setBuddy(side.value);
  grid->addWidget(side.measure, 0, 0, 1, 2);
  grid->addWidget(side.list, 1, 0, 1, 2);
  grid->addWidget(side.number, 2, 0, 1, 2);
  grid->addWidget(value_label, 3, 0);
  grid->addWidget(side.value, 3, 1);
  // Switching between measure and number enables the matching control and redraws the equation.
  for (QRadioButton* radio : {side.measure, side.number})
    connect(radio, &QRadioButton::clicked, this, [this] {
      UpdateControlStates();
      UpdateEquation();
    });
  connect(side.list, &QListWidget::itemSelectionChanged, this, [this] {
    UpdateControlStates();
    UpdateEquation();
  });
  // Typing a number only changes the equation; which controls are enabled depends on the radios
  // alone.
  connect(side.value, &QLineEdit::textChanged, this, [this] { UpdateEquation(); });
  return box;
}

bool TfrmCalculatedMembers::ApplyTheme(const TTheme* theme) {
  // A refused theme stops here; with no theme the base result stands and nothing is repainted.
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme)
    for (QWidget* part : {panClient_, panBottom_, static_cast<QWidget*>(gbLeftSide),
                          static_cast<QWidget*>(gbRightSide)})
      PaintBackground(part, theme->PanelColor);
  return true;
}

void TfrmCalculatedMembers::SetEditMode(bool edit) {
  // Set before LoadMeasure, whose FillMeasureLists reads it to leave the edited measure out of the
  // operand lists.
  edit_mode_ = edit;
  if (edit) LoadMeasure();
  // In edit mode the name cannot be changed, so only the equation is edited.
  editMemberName->setReadOnly(edit);
  setWindowTitle(edit ? "Edit Calculated Measure" : "Add Calculated Measure");
}

void TfrmCalculatedMembers::FillMeasureLists() {
  // Rebuilt from scratch each time, so records_ and the list lines always match.
  records_.clear();
  cube_measure_lines_ = 0;
  for (QListWidget* list : {lbMeasuresLeft, lbMeasuresRight}) list->clear();
  if (!gDisplayManager) return;
  std::optional<TNameList> names;
  try {
    // Any exception while reading the cube definition is swallowed and treated like a missing
    // list.
    names = ListMeasureNames(gDisplayManager->CurrentCubeDef());
  } catch (const std::exception&) {
  }
  // On failure both lists stay empty, and no calculated measure is offered either.
  if (!names) {
    ShowError("Unable to retrieve list of measures for use within calculated measures.");
    return;
  }
  // Cube measures come first, in the same order in both lists; cube_measure_lines_ records how
  // many there are, for LoadSide.
  for (const std::string& name : *names)
    for (QListWidget* list : {lbMeasuresLeft, lbMeasuresRight})
      list->addItem(QString::fromStdString(name));
  cube_measure_lines_ = static_cast<int>(names->size());
  const TCalcuatedMeasureList& measures = gDisplayManager->CalculatedMeasures();
  // Example: with three calculated measures and EditIndex 1 in edit mode, the lines for measures 0
  // and 2 get record indexes 0 and 1.
  for (int i = 0; i < measures.Count(); ++i) {
    // A calculated measure cannot use itself.
    if (edit_mode_ && i == EditIndex) continue;
    for (QListWidget* list : {lbMeasuresLeft, lbMeasuresRight}) {
      auto* line = new QListWidgetItem(QString::fromStdString(measures.Items(i)->Caption), list);
      line->setData(kRecordRole, static_cast<int>(records_.size()));
      // Calculated measures are drawn in dark red to tell them from cube measures.
      line->setForeground(QColor(0xC0, 0, 0));
    }
    records_.push_back(measures.Items(i));
  }
}

std::shared_ptr<TCalculatedMeasure> TfrmCalculatedMembers::RecordOf(
    const QListWidgetItem* line) const {
  if (!line) return nullptr;
  const QVariant index = line->data(kRecordRole);
  if (!index.isValid()) return nullptr;
  // A cube measure line carries no index and returns none above; at() throws if a stored index is
  // outside records_.
  return records_.at(static_cast<size_t>(index.toInt()));
}

void TfrmCalculatedMembers::UpdateControlStates() {
  for (const Side* side : {&left_, &right_}) {
    // Only the chosen operand kind is editable; the other control keeps its value but is greyed
    // out.
    side->list->setEnabled(side->measure->isChecked());
    side->value->setEnabled(side->number->isChecked());
  }
}

void TfrmCalculatedMembers::ReadSide(const Side& side, std::string& text, uint8_t& kind) const {
  // A checked Number wins; its text is taken as typed, unparsed, so the preview shows whatever has
  // been entered.
  if (side.number->isChecked()) {
    text = side.value->text().toStdString();
    kind = etNumber;
    return;
  }
  const QList<QListWidgetItem*> selected = side.list->selectedItems();
  if (selected.isEmpty()) {
    text.clear();
    kind = etNone;
  } else if (const auto record = RecordOf(selected.front())) {
    text = record->Expression();
    kind = etCalculatedMeasure;
  } else {
    // A cube measure is stored as its line text, the name as the cube lists it.
    text = selected.front()->text().toStdString();
    kind = etMeasure;
  }
}

void TfrmCalculatedMembers::ReadControls(TCalculatedMeasure& record) const {
  // Caption and MemberName both get the typed name with the suffix added.
  record.Caption = WithSuffix(editMemberName->text().toStdString());
  record.MemberName = record.Caption;
  ReadSide(left_, record.LeftSide, record.LeftSideExpressionType);
  // Checked in button order; with none checked the operator is "/".
  record.Operator = btnOperatorPlus->isChecked()       ? "+"
                    : btnOperatorMinus->isChecked()    ? "-"
                    : btnOperatorMultiply->isChecked() ? "*"
                                                       : "/";
  ReadSide(right_, record.RightSide, record.RightSideExpressionType);
}

void TfrmCalculatedMembers::UpdateEquation() {
  // A throwaway record, so the preview never touches the stored list.
  TCalculatedMeasure preview;
  ReadControls(preview);
  lblCurrentEquation->setText(QString::fromStdString(preview.Equation()));
}

void TfrmCalculatedMembers::showEvent(QShowEvent* event) {
  // Brings enabled states and the equation in line with values that SetEditMode may have loaded
  // before the dialog was shown.
  TContentForm::showEvent(event);
  UpdateControlStates();
  UpdateEquation();
}

bool TfrmCalculatedMembers::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release on either help label counts; the event is consumed so it goes no
  // further.
  if ((watched == lblHelp || watched == imgHelp) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ShowHelpTopic("calc_measures.htm");
    return true;
  }
  return TContentForm::eventFilter(watched, event);
}

void TfrmCalculatedMembers::done(int result) {
  // Only mrOk and mrYes pass through; any other result, such as a reject or closing the window,
  // becomes mrCancel.
  TContentForm::done(result == mrOk || result == mrYes ? result : mrCancel);
}

bool TfrmCalculatedMembers::IsNameUnique(const std::string& typed) {
  // In add mode EditIndex is set to the list's count, an index no measure has, so the loop below
  // skips none; the new value stays in EditIndex.
  if (!edit_mode_) EditIndex = gDisplayManager->CalculatedMeasures().Count();
  // Example: typing " Profit " gives the candidate "Profit_CM", which also matches a cube name
  // "[Profit_CM]".
  const std::string candidate = WithSuffix(base::Trim(typed));
  // When the cube's measures cannot be read now, the calculated measures still must differ.
  std::optional<TNameList> names;
  try {
    names = ListMeasureNames(gDisplayManager->CurrentCubeDef());
  } catch (const std::exception&) {
  }
  // The cube's names come in brackets; the candidate has none.
  if (names)
    for (const std::string& name : *names)
      if (name == candidate || name == "[" + candidate + "]") return false;
  // The measure being edited is skipped, so saving it under its own name passes.
  const TCalcuatedMeasureList& measures = gDisplayManager->CalculatedMeasures();
  for (int i = 0; i < measures.Count(); ++i)
    if (i != EditIndex && measures.Items(i)->MemberName == candidate) return false;
  return true;
}

bool TfrmCalculatedMembers::ValidateInput() {
  const std::string name = editMemberName->text().toStdString();
  // Each refusal shows its message, moves focus to the field at fault when there is one, and ends
  // validation with false.
  auto refuse = [](const std::string& text, QWidget* focus) {
    ShowError(text);
    if (focus) focus->setFocus();
    return false;
  };
  // Checks run in order and stop at the first failure: blank name, name form, name taken, left
  // side, right side, then division by zero.
  if (base::IsBlank(name))
    return refuse("Please enter a calculated measure name before saving.", editMemberName);
  if (!IsValidObjectName(name))
    return refuse("The entered Measure Name is not valid. Please enter a new Measure Name.",
                  editMemberName);
  if (!IsNameUnique(name))
    return refuse("The measure name " + name + " already exists. Please select a new measure name.",
                  editMemberName);
  // A list side needs a selected line; there is no single field to focus, so focus stays where it
  // is.
  if (rbMeasuresLeft->isChecked() && lbMeasuresLeft->selectedItems().isEmpty())
    return refuse("Please select a measure for the left side of the equation before saving.",
                  nullptr);
  if (rbNumberLeft->isChecked() && !base::ParseNumber(editNumberValueLeft->text().toStdString()))
    return refuse("The left side number value must be numeric.", editNumberValueLeft);
  // Parsed once here and reused by the division check below.
  const std::optional<double> right = base::ParseNumber(editNumberValueRight->text().toStdString());
  if (rbNumberRight->isChecked() && !right)
    return refuse("The right side number value must be numeric.", editNumberValueRight);
  if (rbMeasuresRight->isChecked() && lbMeasuresRight->selectedItems().isEmpty())
    return refuse("Please select a measure for the right side of the equation before saving.",
                  nullptr);
  // Reached only when a checked Number on the right has parsed, so right holds a value at this
  // point.
  if (btnOperatorDivide->isChecked() && rbNumberRight->isChecked() && *right == 0)
    return refuse("Please do not divide by zero.", nullptr);
  return true;
}

void TfrmCalculatedMembers::btnApplyClick() {
  // Without a display manager, or with invalid input, nothing is saved and the dialog stays open.
  if (!gDisplayManager || !ValidateInput()) return;
  TCalcuatedMeasureList& measures = gDisplayManager->CalculatedMeasures();
  // The list belongs to the query: its change is one step to undo.
  gDisplayManager->SaveUndoState();
  // An EditIndex out of range, even in edit mode, adds a new measure instead.
  if (edit_mode_ && EditIndex >= 0 && EditIndex < measures.Count()) {
    ReadControls(*measures.Items(EditIndex));
    // Editing changes a record in place, so the query builder is flagged as changed directly.
    gDisplayManager->QueryBuilder().Changed = true;
  } else {
    auto record = std::make_shared<TCalculatedMeasure>();
    ReadControls(*record);
    // New measures are not displayed until the user turns them on.
    record->Displayed = false;
    measures.Add(std::move(record));
  }
  // mrYes tells the caller to open the dialog again for one more measure.
  done(chkAddAnotherMemberWhenComplete->isChecked() ? mrYes : mrOk);
}

void TfrmCalculatedMembers::LoadSide(const Side& side, const std::string& text, uint8_t kind) {
  // Sets the radio and the selection or value for the stored kind; an unknown kind leaves the side
  // as built, on Measure with nothing selected.
  switch (kind) {
    case etNumber:
      side.number->setChecked(true);
      side.value->setText(QString::fromStdString(text));
      break;
    case etMeasure:
      side.measure->setChecked(true);
      // Only the leading cube measure lines are searched, by name; if several match, the last one
      // stays selected.
      for (int i = 0; i < cube_measure_lines_; ++i)
        if (side.list->item(i)->text().toStdString() == text) side.list->setCurrentRow(i);
      break;
    case etCalculatedMeasure:
      side.measure->setChecked(true);
      // Calculated measure lines are matched by expression, as ReadSide stored it, so of two
      // measures with equal formulas the later line ends up selected.
      for (int i = cube_measure_lines_; i < side.list->count(); ++i)
        if (const auto record = RecordOf(side.list->item(i)); record && record->Expression() == text)
          side.list->setCurrentRow(i);
      break;
    default:
      break;
  }
}

void TfrmCalculatedMembers::LoadMeasure() {
  // Refilled now that edit_mode_ is set, so the edited measure is no longer offered as an operand.
  FillMeasureLists();
  const TCalcuatedMeasureList& measures = gDisplayManager->CalculatedMeasures();
  // An out-of-range index leaves the fields untouched, but the lists have already been refilled.
  if (EditIndex < 0 || EditIndex >= measures.Count()) return;
  const TCalculatedMeasure& record = *measures.Items(EditIndex);
  // A name from a view may be longer than a typed one; it must not be cut.
  editMemberName->setMaxLength(32767);
  editMemberName->setText(QString::fromStdString(record.Caption));
  LoadSide(left_, record.LeftSide, record.LeftSideExpressionType);
  // The button whose text equals the stored operator is checked, and the exclusive group unchecks
  // the rest.
  for (QToolButton* button :
       {btnOperatorPlus, btnOperatorMinus, btnOperatorMultiply, btnOperatorDivide})
    if (button->text().toStdString() == record.Operator) button->setChecked(true);
  LoadSide(right_, record.RightSide, record.RightSideExpressionType);
  // Makes sure the enabled states and the equation match the freshly loaded record.
  UpdateControlStates();
  UpdateEquation();
}
