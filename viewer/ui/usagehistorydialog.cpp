/*
 * Shows per-client usage from an AccessUsageModel built on the given log, limited to the range in
 * the two date-time editors, and copies it to the clipboard as tab-separated text. The constructor
 * gives the model its range before it connects the editors; after that, any change to either
 * editor goes to dateTimeChanged, which passes both values to the model. The Copy Table button
 * copies every cell, while the copy shortcut and the context menu copy only the selected cells.
 * Both paths build their text in copyText, which takes its first line from headerLine.
 */
#include "usagehistorydialog.h"
#include "ui_usagehistorydialog.h"

#include "accessusagemodel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <vector>

UsageHistoryDialog::UsageHistoryDialog(LogService *log, const QDateTime &start,
                                       const QDateTime &end, QWidget *parent)
    : QDialog(parent), ui(new Ui::UsageHistoryDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("User Usage"));

    // Ask for the table before the editors are connected, so setting them
    // does not run the query a second time.
    model = std::make_unique<AccessUsageModel>(log);
    model->setRange(start, end);
    ui->startDateTime->setDateTime(start);
    ui->endDateTime->setDateTime(end);

    ui->tableView->setModel(model.get());
    // Columns share the view's width equally and keep doing so as the dialog is resized.
    ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // Copies every row; Ctrl+C and the context menu copy the cells selected.
    QPushButton *copyButton = ui->buttonBox->addButton(tr("Copy Table"), QDialogButtonBox::ActionRole);
    copyButton->setObjectName(QStringLiteral("copyButton"));
    // Not auto-default, so the button does not become the default one when it has focus, and
    // pressing Enter does not copy the table.
    copyButton->setAutoDefault(false);
    connect(copyButton, &QPushButton::clicked, this, &UsageHistoryDialog::copyWholeTableToClipboard);

    // QKeySequence::Copy is the platform's standard copy key, not a fixed key combination.
    copyShortcut = std::make_unique<QShortcut>(QKeySequence::Copy, ui->tableView);
    connect(copyShortcut.get(), &QShortcut::activated, this,
            &UsageHistoryDialog::copyTableSelectionToClipboard);

    // Both editors feed one slot that rereads both values, so a change to either one sends the
    // whole range.
    connect(ui->startDateTime, &QDateTimeEdit::dateTimeChanged, this,
            &UsageHistoryDialog::dateTimeChanged);
    connect(ui->endDateTime, &QDateTimeEdit::dateTimeChanged, this,
            &UsageHistoryDialog::dateTimeChanged);

    // With this policy the view emits customContextMenuRequested with a point in its viewport's
    // coordinates, which showTableContextMenu maps to the screen.
    ui->tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this,
            &UsageHistoryDialog::showTableContextMenu);
}

UsageHistoryDialog::~UsageHistoryDialog()
{
    // The view still points at the model; detach it before the model goes.
    ui->tableView->setModel(nullptr);
    delete ui;
}

void UsageHistoryDialog::dateTimeChanged()
{
    model->setRange(ui->startDateTime->dateTime(), ui->endDateTime->dateTime());
}

QString UsageHistoryDialog::headerLine(const std::vector<int> &columns) const
{
    QStringList names;
    for (int column : columns)
        names << model->headerData(column, Qt::Horizontal).toString().replace(QLatin1Char('\n'), QLatin1Char(' '));
    return names.join(QLatin1Char('\t'));
}

QString UsageHistoryDialog::copyText(QModelIndexList indexes) const
{
    if (indexes.isEmpty())
        return QString();
    // Sorting by row, then column, puts the cells in reading order whatever order the caller gave
    // them.
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });

    // The header row names the columns copied, on one line each.
    std::vector<int> columns;
    for (const QModelIndex &index : qAsConst(indexes))
        columns.push_back(index.column());
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    QString text = headerLine(columns);

    int previousRow = -1;
    for (const QModelIndex &index : qAsConst(indexes)) {
        // A cell on a new row starts a new line, including the first cell after the header, and a
        // cell on the same row follows a tab. For example, cells (1,1), (0,0), (1,0) sort to
        // (0,0), (1,0), (1,1) and give the header, then a line with a, then b and c separated by a
        // tab. Unselected cells leave no gap, so a row's cells may not sit under their header
        // names.
        text += index.row() == previousRow ? QLatin1Char('\t') : QLatin1Char('\n');
        // The cells may show a cut text; the copy takes the whole of it.
        text += index.data(AccessUsageModel::FullTextRole).toString();
        previousRow = index.row();
    }
    return text;
}

void UsageHistoryDialog::copyTableSelectionToClipboard()
{
    const QModelIndexList indexes = ui->tableView->selectionModel()->selectedIndexes();
    // With nothing selected, the clipboard keeps what it already held.
    if (indexes.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(copyText(indexes), QClipboard::Clipboard);
}

void UsageHistoryDialog::copyWholeTableToClipboard()
{
    QModelIndexList indexes;
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            indexes.append(model->index(row, column));
    // An empty table still copies its header.
    const QString text = indexes.isEmpty() ? headerLine({0, 1}) : copyText(indexes);
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void UsageHistoryDialog::showTableContextMenu(const QPoint &p)
{
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed, so menus from earlier right-clicks do not pile up as
    // children of the dialog.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(tr("Copy to clipboard"));
    connect(copy, &QAction::triggered, this, &UsageHistoryDialog::copyTableSelectionToClipboard);
    // popup does not block, so the copy slot runs later, only if the action is triggered.
    menu->popup(ui->tableView->viewport()->mapToGlobal(p));
}
