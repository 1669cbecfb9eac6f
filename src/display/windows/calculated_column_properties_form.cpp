/*
 * Sets up a fixed-size dialog where the user picks how a calculated column combines its selected
 * columns: in column order, reversed, all grouped, or with a typed number before or after them. It
 * also holds the label the column gets. SetBuilder loads the kind and the selections' display
 * texts and picks the starting radios. After that, every radio click, value edit or checkbox click
 * re-runs UpdateValueControls, UpdateTexts or chkUseNumericValueClick, which keep the radio texts
 * and the suggested label in step. Handlers are wired to clicked, which a setChecked made by code
 * does not emit, so code that changes a check calls the handler itself. OK runs ValidateChoices,
 * and a caller then reads the choices through CopyChoicesTo.
 */
#include "display/windows/calculated_column_properties_form.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "base/text.h"
#include "config/user_interface.h"
#include "forms/dialog_button_panel.h"
#include "forms/ui_dialog.h"

namespace {

// Put on both column-order radios when the column has at most one selection, because those orders
// need two.
constexpr const char* kNotApplicable = "Not applicable with single column selection.";

// Instruction text for the dialog's kind; any kind not listed gives an empty label.
const char* Description(uint8_t kind) {
  switch (kind) {
    case ckAdd:
      return "Add multiple columns together or, Add a single column or group of columns to a "
             "numeric value.";
    case ckSubtract:
      return "Subtract multiple columns from one another or, Subtract a numeric value on a single "
             "column or group of columns.";
    case ckMultiply:
      return "Multiply multiple columns together or, Multiply a single column or group of columns "
             "to a numeric value.";
    case ckDivide:
      return "Divide multiple columns from one another, or Divide a numeric value on a single "
             "column or group of columns.";
    case ckPercent:
      return "Shows Percent of Column in relation to another column or, use a numeric value to "
             "compare to a column or group of columns.";
    case ckMaximum:
      return "Shows the highest values in the columns selected, a numeric value can also be used "
             "by checking the \"Use a Numeric Value\" box.";
    case ckMinimum:
      return "Shows the lowest values in the columns selected, a numeric value can also be used "
             "by checking the \"Use a Numeric Value\" box.";
    case ckAverage:
      return "Shows the Average values of the columns selected, a numeric value can also be used "
             "by checking the \"Use a Numeric Value\" box.";
    case ckVariance:
      return "Shows Variance as a Plus/Minus in relation to another column or, use a numeric "
             "value to compare Variance to a column or group of columns.";
    case ckPercentVariance:
      return "Shows Variance as a % in relation to another column or, use a numeric value to "
             "compare Percent Variance to a column or group of columns.";
    case ckStandardDeviation:
      return "Show the standard deviation of the selected columns.";
    case ckPercentGrowth:
      return "Shows Growth as a % in relation to another column.";
    case ckGrowth:
      return "Shows Growth as in comparision to to another column.";
    default:
      return "";
  }
}

// Errors appear only when a user interface is installed; otherwise they are dropped and the caller
// goes on by its own return value.
void ShowError(const std::string& text) {
  if (gUserInterface) gUserInterface->ShowError(text);
}

}  // namespace

TfrmCalculcatedColumnPropertiesSelection::TfrmCalculcatedColumnPropertiesSelection(QWidget* parent)
    : TContentForm(parent) {
  setObjectName("frmCalculcatedColumnPropertiesSelection");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(525, 399);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  panClient_ = new QWidget(this);
  panClient_->setObjectName("panClient");
  panClient_->setAutoFillBackground(true);
  auto* client = new QVBoxLayout(panClient_);
  lblInstructions = new QLabel(panClient_);
  lblInstructions->setObjectName("lblInstructions");
  lblInstructions->setWordWrap(true);
  client->addWidget(lblInstructions);

  gbLayout = new QGroupBox("Equation Order", panClient_);
  gbLayout->setObjectName("gbLayout");
  auto* order = new QVBoxLayout(gbLayout);
  // Hidden until SetBuilder finds three or more selections or a kind that is always grouped.
  rbGroupAll = new QRadioButton("AllGrouped", gbLayout);
  rbGroupAll->setObjectName("rbGroupAll");
  rbGroupAll->hide();
  rbSelect1opSelect2 = new QRadioButton("<selection1> <operator> <selection2>", gbLayout);
  rbSelect1opSelect2->setObjectName("rbSelect1opSelect2");
  rbSelect2OpSelect1 = new QRadioButton("<selection2> <operator> <selection1>", gbLayout);
  rbSelect2OpSelect1->setObjectName("rbSelect2OpSelect1");
  for (QRadioButton* radio : {rbGroupAll, rbSelect1opSelect2, rbSelect2OpSelect1})
    order->addWidget(radio);
  client->addWidget(gbLayout);

  gbValue = new QGroupBox("Equation Order when using a Numeric Value", panClient_);
  gbValue->setObjectName("gbValue");
  auto* value = new QVBoxLayout(gbValue);
  auto* value_row = new QHBoxLayout;
  chkUseNumericValue = new QCheckBox("Use a Numeric Value", gbValue);
  chkUseNumericValue->setObjectName("chkUseNumericValue");
  editValue = new QLineEdit("0", gbValue);
  editValue->setObjectName("editValue");
  editValue->setFixedWidth(100);
  auto* value_label = new QLabel("Value", gbValue);
  value_label->setBuddy(editValue);
  value_row->addWidget(chkUseNumericValue);
  value_row->addStretch();
  value_row->addWidget(editValue);
  value_row->addWidget(value_label);
  value->addLayout(value_row);
  // Its starting text is replaced by UpdateTexts once SetBuilder supplies at least one selection.
  rbSelectionsOpNumber = new QRadioButton("Store Sales + 33", gbValue);
  rbSelectionsOpNumber->setObjectName("rbSelectionsOpNumber");
  rbNumberOpSelections = new QRadioButton("<number> <operator> <selection(s)>", gbValue);
  rbNumberOpSelections->setObjectName("rbNumberOpSelections");
  value->addWidget(rbSelectionsOpNumber);
  value->addWidget(rbNumberOpSelections);
  client->addWidget(gbValue);

  gbColumnLabel = new QGroupBox("Column Label", panClient_);
  gbColumnLabel->setObjectName("gbColumnLabel");
  auto* label = new QVBoxLayout(gbColumnLabel);
  editCaption = new QLineEdit(gbColumnLabel);
  editCaption->setObjectName("editCaption");
  // Key releases in the caption are watched so the dialog stops overwriting a label the user has
  // typed.
  editCaption->installEventFilter(this);
  label->addWidget(editCaption);
  client->addWidget(gbColumnLabel);
  client->addStretch();
  layout->addWidget(panClient_, 1);

  const TDialogButtonPanel buttons = MakeDialogButtonPanel(this, "&OK", "btnOK");
  panBottom_ = buttons.Panel;
  btnOK = buttons.Confirm;
  btnCancel = buttons.Cancel;
  layout->addWidget(panBottom_);

  // All five radios share one handler, which works out enabled states and texts from whichever
  // radios are checked, not from which one was clicked.
  for (QRadioButton* radio :
       {rbSelect1opSelect2, rbGroupAll, rbSelect2OpSelect1, rbSelectionsOpNumber, rbNumberOpSelections})
    connect(radio, &QRadioButton::clicked, this, [this] { RadioClick(); });
  // Every edit of the value refreshes the number shown in the radio texts and, until the caption
  // is edited, the label.
  connect(editValue, &QLineEdit::textChanged, this, [this] { UpdateTexts(); });
  connect(chkUseNumericValue, &QCheckBox::clicked, this, [this] { chkUseNumericValueClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmCalculcatedColumnPropertiesSelection::ApplyTheme(const TTheme* theme) {
  // A false from the base form is passed on and nothing is painted; a null theme paints nothing
  // but still returns true.
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme)
    for (QWidget* part : {panBottom_, panClient_, static_cast<QWidget*>(gbLayout),
                          static_cast<QWidget*>(gbValue), static_cast<QWidget*>(gbColumnLabel)})
      PaintBackground(part, theme->PanelColor);
  return true;
}

bool TfrmCalculcatedColumnPropertiesSelection::eventFilter(QObject* watched, QEvent* event) {
  // Any key release in the caption sets the flag for good, even one that changes no text;
  // UpdateTexts then leaves the label alone. The event still goes on to the base form.
  if (watched == editCaption && event->type() == QEvent::KeyRelease) caption_edited_ = true;
  return TContentForm::eventFilter(watched, event);
}

void TfrmCalculcatedColumnPropertiesSelection::done(int result) {
  // Any result other than mrOk, such as the reject from Cancel or closing the window, ends the
  // dialog as mrCancel.
  TContentForm::done(result == mrOk ? mrOk : mrCancel);
}

void TfrmCalculcatedColumnPropertiesSelection::Check(QRadioButton* radio) {
  // setChecked emits no clicked signal, so the handler runs here to keep the dependent controls
  // and texts current.
  radio->setChecked(true);
  RadioClick();
}

void TfrmCalculcatedColumnPropertiesSelection::Uncheck(QRadioButton* radio) {
  // An exclusive radio button cannot be unchecked on its own.
  radio->setAutoExclusive(false);
  radio->setChecked(false);
  radio->setAutoExclusive(true);
}

void TfrmCalculcatedColumnPropertiesSelection::RadioClick() {
  UpdateValueControls();
  UpdateTexts();
}

std::string TfrmCalculcatedColumnPropertiesSelection::Selection(int index) const {
  // at() throws std::out_of_range for an index past the selections; UpdateTexts reads only indexes
  // below their count.
  return selections_.at(static_cast<size_t>(index));
}

void TfrmCalculcatedColumnPropertiesSelection::SetBuilder(const TCalculatedColumnBuilder& column) {
  // Only the kind and the display texts of the selections are kept; the builder itself is not
  // stored.
  kind_ = column.CalculationType;
  selections_.clear();
  for (int i = 0; i < column.ColumnSelections.Count(); ++i)
    selections_.push_back(column.ColumnSelections.Item(i).DisplayText);
  const int k = static_cast<int>(selections_.size());
  const TCalculationKindInfo& info = CalculationKindInfo(kind_);
  // Enabled states follow the count: the two column orders need two selections and the number
  // orders need one. For example, one selection enables only the number radios.
  for (QRadioButton* radio : {rbSelect1opSelect2, rbSelect2OpSelect1}) radio->setEnabled(k > 1);
  for (QRadioButton* radio : {rbSelectionsOpNumber, rbNumberOpSelections}) radio->setEnabled(k > 0);
  // With zero or one selection the column orders cannot apply, so the number option is forced on.
  // Its handler is run by hand because setChecked emits no clicked.
  if (k <= 1) {
    for (QRadioButton* radio : {rbSelect1opSelect2, rbSelect2OpSelect1}) {
      radio->setText(kNotApplicable);
      Uncheck(radio);
    }
    chkUseNumericValue->setChecked(true);
    chkUseNumericValueClick();
    Check(rbSelectionsOpNumber);
  }
  // Three or more selections, or an always-grouped kind, allow only the grouped order, so the two
  // column orders are unchecked and hidden. For example, A, B and C check rbGroupAll, while A and
  // B of an ungrouped kind check rbSelect1opSelect2.
  if (k >= 3 || info.AllGrouped) {
    rbGroupAll->show();
    for (QRadioButton* radio : {rbSelect1opSelect2, rbSelect2OpSelect1}) {
      Uncheck(radio);
      radio->hide();
    }
    Check(rbGroupAll);
  } else {
    Check(rbSelect1opSelect2);
  }
  // With two or more selections, the number option is offered only if the kind accepts a number
  // with several columns; with fewer, it keeps the state set above.
  if (k > 1) chkUseNumericValue->setEnabled(info.NumberWithSeveralColumns);
  setWindowTitle(QString::fromStdString(std::string(info.Name) + " Calculated Column"));
  lblInstructions->setText(Description(kind_));
  UpdateTexts();
}

void TfrmCalculcatedColumnPropertiesSelection::UpdateValueControls() {
  // The number radios stay enabled only while one of them is checked, so choosing a column order
  // greys them out.
  const bool number = rbSelectionsOpNumber->isChecked() || rbNumberOpSelections->isChecked();
  editValue->setEnabled(number);
  rbSelectionsOpNumber->setEnabled(number);
  rbNumberOpSelections->setEnabled(number);
}

void TfrmCalculcatedColumnPropertiesSelection::chkUseNumericValueClick() {
  // Turning the number on unchecks and greys every column-order radio and makes sure one number
  // radio is checked, number-after by default. Turning it off re-enables the column orders only
  // for two or more selections and unchecks both number radios. With one selection, no order is
  // then left checked, and OK will ask for one.
  const bool on = chkUseNumericValue->isChecked();
  const int k = static_cast<int>(selections_.size());
  for (QWidget* part : {static_cast<QWidget*>(rbSelectionsOpNumber),
                        static_cast<QWidget*>(rbNumberOpSelections), static_cast<QWidget*>(editValue)})
    part->setEnabled(on);
  gbLayout->setEnabled(!on);
  if (on) {
    for (QRadioButton* radio : {rbSelect1opSelect2, rbSelect2OpSelect1, rbGroupAll}) {
      Uncheck(radio);
      radio->setEnabled(false);
    }
    if (!rbSelectionsOpNumber->isChecked() && !rbNumberOpSelections->isChecked())
      Check(rbSelectionsOpNumber);
  } else {
    for (QRadioButton* radio : {rbSelect1opSelect2, rbSelect2OpSelect1, rbGroupAll})
      radio->setEnabled(k > 1);
    Uncheck(rbSelectionsOpNumber);
    Uncheck(rbNumberOpSelections);
  }
}

void TfrmCalculcatedColumnPropertiesSelection::UpdateTexts() {
  // With no selections, the order and number radios are hidden and the caption is left unchanged.
  const int k = static_cast<int>(selections_.size());
  if (k == 0) {
    for (QRadioButton* radio :
         {rbSelect1opSelect2, rbSelect2OpSelect1, rbSelectionsOpNumber, rbNumberOpSelections})
      radio->hide();
    return;
  }
  const TCalculationKindInfo& info = CalculationKindInfo(kind_);
  const std::string op = info.Operator;
  const std::string sh = info.ShortName;
  const bool function = IsFunctionKind(kind_);
  // Joins the selections after the first with the separator; with one selection it gives the
  // "<group2>" mark. For A, B, C and the separator " op  ", it gives "B op  C".
  const auto joined = [&](const std::string& separator) {
    std::string text;
    for (int i = 1; i < k; ++i) text += (i > 1 ? separator : "") + Selection(i);
    return k < 2 ? std::string("<group2>") : text;
  };
  const std::string g1 = Selection(0);
  const std::string g2 = joined(" " + op + "  ");
  // The whole group in parentheses, joined by the kind's Join text: for A, B, C it is "(A Join B
  // Join C)".
  const std::string all = "(" + g1 + " " + info.Join + " " + joined(" " + std::string(info.Join) + " ") + ")";
  const std::string value_text = editValue->text().toStdString();
  // The number shown is the trimmed value when it parses, else "<number>": " 12 " shows as "12"
  // and "abc" as "<number>".
  const std::optional<double> number = base::ParseNumber(base::Trim(value_text));
  const std::string num = !base::IsBlank(value_text) && number ? base::Trim(value_text) : "<number>";
  // With one selection, a number applies to that column alone; with more, it applies to the whole
  // group in parentheses.
  const std::string x = k == 1 ? g1 : all;
  const bool grouped = k >= 3 || info.AllGrouped;
  // Function kinds put their short name around the expression, as "ShortName(A op B)".
  const auto wrap = [&](const std::string& text) { return function ? sh + "(" + text + ")" : text; };
  const auto set = [](QRadioButton* radio, const std::string& text) {
    radio->setText(QString::fromStdString(text));
  };

  // Ungrouped, the two column orders get texts only with exactly two selections, and the number
  // orders use x. Grouped, the group radio lists every selection and the number radios use the
  // full group.
  if (!grouped) {
    if (k == 2) {
      set(rbSelect1opSelect2, wrap(g1 + " " + op + " " + g2));
      set(rbSelect2OpSelect1, wrap(g2 + " " + op + " " + g1));
    }
    set(rbSelectionsOpNumber, wrap(x + " " + op + " " + num));
    set(rbNumberOpSelections, wrap(num + " " + op + " " + x));
  } else {
    set(rbGroupAll, (function ? sh : std::string()) + "(" + g1 + " " + op + " " + g2 + ")");
    set(rbSelectionsOpNumber, all + op + " " + num);
    set(rbNumberOpSelections, num + " " + op + " " + all);
  }
  // Once the user has typed in the caption, the suggestion is never written again.
  if (caption_edited_) return;
  // Only the number-first label with two ungrouped selections uses the shown number, which may be
  // "<number>"; the other cases use the raw typed text.
  const std::string y = k == 2 && !grouped ? num : value_text;
  // Function kinds are labelled "ShortName(a, b)", the others "a op b".
  const auto pair = [&](const std::string& a, const std::string& b) {
    return function ? sh + "(" + a + ", " + b + ")" : a + " " + op + " " + b;
  };
  std::string label;
  // The first checked radio decides. With selection A, value 10 and number-after checked, the
  // label is "A op 10". With A, B and the first column order, it is "A op B". Three or more
  // selections fall through to "(A op B op  C)".
  if (rbSelectionsOpNumber->isChecked())
    label = pair(x, value_text);
  else if (rbNumberOpSelections->isChecked())
    label = pair(y, x);
  else if (rbSelect1opSelect2->isChecked() && k <= 2)
    label = pair(g1, g2);
  else if (rbSelect2OpSelect1->isChecked() && k <= 2)
    label = pair(g2, g1);
  else
    label = function ? sh + "(" + g1 + " " + op + " " + g2 + ")" : "(" + g1 + " " + op + " " + g2 + ")";
  editCaption->setText(QString::fromStdString(label));
}

TValueLocation TfrmCalculcatedColumnPropertiesSelection::SelectedValueLocation() const {
  // Number-after maps to vlAfter, number-first to vlBefore, and a column-only order to vlNone.
  if (rbSelectionsOpNumber->isChecked()) return vlAfter;
  if (rbNumberOpSelections->isChecked()) return vlBefore;
  return vlNone;
}

TGroupingType TfrmCalculcatedColumnPropertiesSelection::SelectedGrouping() const {
  // The first checked radio in this order wins. Column-order radios sit in a different group box
  // from the number radios, so one of each may be checked at once, and then the column order is
  // returned. With none checked, the result falls back to gtSelection1First.
  if (rbSelect1opSelect2->isChecked()) return gtSelection1First;
  if (rbSelect2OpSelect1->isChecked()) return gtSelection2First;
  if (rbSelectionsOpNumber->isChecked()) return gtSelectionsThenNumber;
  if (rbNumberOpSelections->isChecked()) return gtNumberThenSelections;
  if (rbGroupAll->isChecked()) return gtAllGrouped;
  return gtSelection1First;
}

void TfrmCalculcatedColumnPropertiesSelection::CopyChoicesTo(TCalculatedColumnBuilder& column) const {
  // Writes only these four fields; the value goes as the raw text, not the parsed number.
  column.Caption = Label();
  column.CalculationValue = Value();
  column.ValueLocation = SelectedValueLocation();
  column.GroupingType = SelectedGrouping();
}

bool TfrmCalculcatedColumnPropertiesSelection::ValidateChoices() {
  // The value is parsed as typed, without the trimming UpdateTexts applies.
  const std::optional<double> value = base::ParseNumber(editValue->text().toStdString());
  // No order radio is checked, as happens after turning the number option off with one selection.
  if (!rbSelect1opSelect2->isChecked() && !rbSelect2OpSelect1->isChecked() &&
      !rbSelectionsOpNumber->isChecked() && !rbNumberOpSelections->isChecked() &&
      !rbGroupAll->isChecked()) {
    ShowError("Please select an equation order for your calculcation.");
    return false;
  }
  // With the number option on, the value must parse; an empty or non-numeric entry stops here.
  if (chkUseNumericValue->isChecked() && !value) {
    ShowError("Please enter a value for your calculcation.");
    editValue->setFocus();
    return false;
  }
  // Number off with both column orders disabled, as with zero or one selection, leaves no usable
  // order. The option is switched back on, its handler is run, and the user must press OK again.
  if (!chkUseNumericValue->isChecked() && !rbSelect1opSelect2->isEnabled() &&
      !rbSelect2OpSelect1->isEnabled()) {
    ShowError("Please select the numeric value you would like to calculation.");
    chkUseNumericValue->setChecked(true);
    chkUseNumericValueClick();
    return false;
  }
  // Kinds that divide refuse a zero number only when it stands after the selections; a zero placed
  // before them passes.
  const bool divides = kind_ == ckDivide || kind_ == ckPercent || kind_ == ckPercentVariance ||
                       kind_ == ckPercentGrowth;
  if (divides && rbSelectionsOpNumber->isChecked() && value && *value == 0) {
    ShowError("Cannot divide by zero. Please enter a non zero value for your numeric value.");
    editValue->setFocus();
    return false;
  }
  return true;
}

void TfrmCalculcatedColumnPropertiesSelection::btnOKClick() {
  // A failed check leaves the dialog open; only valid choices close it as mrOk.
  if (ValidateChoices()) done(mrOk);
}
