/*
 * Builds the drill-through window and runs it. RunDrillThrough clears the rows, asks Query how
 * many statements to run, and runs them one after another. Every recordset is appended to the
 * rows_ model, and the view_ model that the table shows sorts and filters those rows. The table
 * and the "No records" label take turns being visible, depending on whether any row has arrived.
 * The count label shows the total rows, how many pass the filter, and whether a statement hit the
 * row limit. Copy and both exports read view_, so they follow the current sort and filter.
 */
#include "drillthrough/windows/drill_thru_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "drillthrough/drill_thru_export.h"
#include "drillthrough/measure_formats.h"
#include "forms/mdx_progress_screen.h"

TfrmDrillThru::TfrmDrillThru(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmDrillThru");
  setWindowTitle("Drill Thru");
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  resize(870, 640);
  // This is the per-statement row cap; AppendRecordset compares each recordset's count with it to
  // decide whether the result was cut.
  Query.MaximumRows = kMaximumRows;

  rows_ = new TDrillThruRows(this);
  view_ = new TDrillThruView(this);
  // The table is given view_, which wraps rows_: rows are always appended to rows_, and view_ does
  // the sorting and filtering on top of them.
  view_->setSourceModel(rows_);

  edFilter = new QLineEdit(this);
  edFilter->setObjectName("edFilter");
  edFilter->setPlaceholderText("Filter rows");
  edFilter->setClearButtonEnabled(true);
  // Every keystroke refilters and then recounts, so the label reads "N of M Records" while the
  // filter hides some rows.
  connect(edFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
    view_->SetFilterText(text);
    ShowRowCount();
  });

  gridDisplay = new QTableView(this);
  gridDisplay->setObjectName("gridDisplay");
  gridDisplay->setModel(view_);
  gridDisplay->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridDisplay->setSelectionMode(QAbstractItemView::ExtendedSelection);
  gridDisplay->setSortingEnabled(true);
  // Column -1 keeps the rows in the order the statements returned them until the user clicks a
  // header.
  gridDisplay->sortByColumn(-1, Qt::AscendingOrder);
  gridDisplay->horizontalHeader()->setSectionsMovable(true);
  gridDisplay->horizontalHeader()->setDefaultSectionSize(200);
  gridDisplay->verticalHeader()->setDefaultSectionSize(21);
  gridDisplay->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  gridDisplay->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridDisplay->setStyleSheet("QTableView { gridline-color: silver; }");
  // The table stays hidden until AppendRecordset gets rows; until then lblNoRecords fills the same
  // stretch slot.
  gridDisplay->hide();

  lblNoRecords = new QLabel("No records for display", this);
  lblNoRecords->setObjectName("lblNoRecords");
  lblNoRecords->setAlignment(Qt::AlignCenter);

  panStats = new QWidget(this);
  panStats->setObjectName("panStats");
  lblRowCount = new QLabel("RowCount", panStats);
  lblRowCount->setObjectName("lblRowCount");
  btnCopy = new QPushButton("Co&py Rows", panStats);
  btnCopy->setObjectName("btnCopy");
  btnCVS = new QPushButton("Export CSV", panStats);
  btnCVS->setObjectName("btnCVS");
  btnHTML = new QPushButton("Export HTML", panStats);
  btnHTML->setObjectName("btnHTML");
  btnClose = new QPushButton("&Close", panStats);
  btnClose->setObjectName("btnClose");
  // These buttons are not auto-default, so Enter typed in the filter box does not press one of
  // them.
  for (QPushButton* button : {btnCopy, btnCVS, btnHTML, btnClose})
    button->setAutoDefault(false);
  connect(btnCopy, &QPushButton::clicked, this, [this] { CopySelectedRows(); });
  connect(btnCVS, &QPushButton::clicked, this, [this] { btnCVSClick(); });
  connect(btnHTML, &QPushButton::clicked, this, [this] { btnHTMLClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

  auto* stats = new QHBoxLayout(panStats);
  stats->setContentsMargins(0, 0, 0, 0);
  stats->addWidget(btnCopy);
  stats->addWidget(btnCVS);
  stats->addWidget(btnHTML);
  stats->addStretch(1);
  stats->addWidget(lblRowCount);
  stats->addSpacing(12);
  stats->addWidget(btnClose);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edFilter);
  layout->addWidget(gridDisplay, 1);
  layout->addWidget(lblNoRecords, 1);
  layout->addWidget(panStats);
}

void TfrmDrillThru::UseFormatsOf(const adomd::CubeDef& cube) {
  rows_->SetFormats(MeasureFormats(cube));
}

void TfrmDrillThru::RunDrillThrough() {
  // Resetting here means a second run neither appends to the old rows nor keeps an old "cut"
  // notice.
  rows_->Clear();
  cut_ = false;
  gridDisplay->hide();
  lblNoRecords->show();
  int count = 0;
  try {
    // StatementCount can throw TooManyDrillthroughStatements; the message is shown and no
    // statement runs.
    count = Query.StatementCount();
  } catch (const TooManyDrillthroughStatements& error) {
    gUserInterface->ShowError(error.what());
    return;
  }
  // The filter indexes are reset before the loop because BuildStatement takes no argument and each
  // call works from Query's shared state.
  Query.Filters.ResetIndexes();
  for (int i = 0; i < count; ++i)
    ExecuteStatement(Query.BuildStatement());
}

void TfrmDrillThru::ExecuteStatement(const std::string& statement) {
  // The window stays disabled and the progress window open only while the statement runs.
  struct Running {
    TfrmDrillThru* form;
    std::unique_ptr<TfrmMDXProgressScreen> progress;
    explicit Running(TfrmDrillThru* owner)
        : form(owner), progress(std::make_unique<TfrmMDXProgressScreen>(owner)) {
      progress->show();
      form->setEnabled(false);
      // This lets the progress window and the disabled state paint before Execute blocks the event
      // loop.
      QApplication::processEvents();
    }
    // Only re-enabling is done here; the progress window is destroyed right after, together with
    // the unique_ptr member.
    ~Running() { form->setEnabled(true); }
  };
  try {
    // Because it is declared inside the try, the form is re-enabled and progress closed before the
    // catch shows the error, on a throw as well as on success.
    Running running(this);
    if (!connection_)
      throw std::runtime_error("There is no connection to the cube.");
    const auto recordset = connection_->Execute(statement);
    // A null recordset adds nothing and leaves the display unchanged.
    if (recordset)
      AppendRecordset(*recordset);
  } catch (const std::exception& error) {
    gUserInterface->ShowError(std::string("Error displaying drill through with error\r") +
                              error.what());
  }
}

void TfrmDrillThru::AppendRecordset(const adomd::Recordset& recordset) {
  if (recordset.RecordCount() > 0) {
    // Once any statement reaches the limit, cut_ stays true for the rest of the run. A limit of 0
    // or less never marks a cut. With a limit of 100000, a recordset of exactly 100000 rows counts
    // as cut.
    cut_ = cut_ || (Query.MaximumRows > 0 && recordset.RecordCount() >= Query.MaximumRows);
    rows_->Append(recordset);
    ShowRowCount();
  }
  // This runs even for an empty recordset, so the table appears only once some statement has
  // returned rows.
  const bool any = rows_->rowCount() > 0;
  gridDisplay->setVisible(any);
  lblNoRecords->setVisible(!any);
}

void TfrmDrillThru::ShowRowCount() {
  const int total = rows_->rowCount();
  // Example: 500 rows with 120 passing the filter reads "120 of 500 Records".
  const int shown = view_->rowCount();
  QString text = QString::number(total) + " Records";
  if (shown != total)
    text = QString::number(shown) + " of " + text;
  if (cut_)
    text += QString(", cut at the limit of %1 rows").arg(Query.MaximumRows);
  lblRowCount->setText(text);
}

QString TfrmDrillThru::AskFileName(const QString& filter, const QString& extension) {
  // The dialog starts in the configured report folder, or with an empty directory when there is no
  // config.
  QFileDialog dialog(this, QString(), QString::fromStdString(gConfig ? gConfig->ReportDir : ""),
                     filter);
  dialog.setObjectName("sdFilename");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(extension);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // A cancel, or no file chosen, gives an empty string; the button handlers then do nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().front();
}

void TfrmDrillThru::btnCVSClick() {
  const QString path = AskFileName("CSV (*.csv)", "csv");
  if (!path.isEmpty())
    SaveCsv(path);
}

void TfrmDrillThru::btnHTMLClick() {
  const QString path = AskFileName("HTML (*.html)", "html");
  if (!path.isEmpty())
    SaveHtml(path);
}

void TfrmDrillThru::SaveCsv(const QString& path) {
  try {
    // The export reads view_, so it writes only the filtered rows in their shown order; a failure
    // is shown, not rethrown.
    WriteDrillThruFile(path, DrillThruCsv(*view_));
  } catch (const std::exception& error) {
    gUserInterface->ShowError(error.what());
  }
}

void TfrmDrillThru::SaveHtml(const QString& path) {
  try {
    WriteDrillThruFile(path, DrillThruHtml(*view_, windowTitle()));
  } catch (const std::exception& error) {
    gUserInterface->ShowError(error.what());
  }
}

void TfrmDrillThru::CopySelectedRows() {
  QList<int> rows;
  for (const QModelIndex& index : gridDisplay->selectionModel()->selectedRows())
    rows << index.row();
  if (rows.isEmpty())
    return;
  // selectedRows lists rows in selection order, so sorting keeps the copied lines in table order.
  std::sort(rows.begin(), rows.end());
  QApplication::clipboard()->setText(DrillThruTabText(*view_, rows));
}

void TfrmDrillThru::keyPressEvent(QKeyEvent* event) {
  // The platform copy key copies rows here instead of going to the base class.
  if (event->matches(QKeySequence::Copy)) {
    CopySelectedRows();
    return;
  }
  TContentForm::keyPressEvent(event);
}
