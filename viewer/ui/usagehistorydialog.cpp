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
#include <QShortcut>

#include <algorithm>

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
    ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    copyShortcut = std::make_unique<QShortcut>(QKeySequence::Copy, ui->tableView);
    connect(copyShortcut.get(), &QShortcut::activated, this,
            &UsageHistoryDialog::copyTableSelectionToClipboard);

    connect(ui->startDateTime, &QDateTimeEdit::dateTimeChanged, this,
            &UsageHistoryDialog::dateTimeChanged);
    connect(ui->endDateTime, &QDateTimeEdit::dateTimeChanged, this,
            &UsageHistoryDialog::dateTimeChanged);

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

void UsageHistoryDialog::copyTableSelectionToClipboard()
{
    QModelIndexList indexes = ui->tableView->selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        return;
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });

    QString text;
    int previousRow = indexes.first().row();
    bool first = true;
    for (const QModelIndex &index : qAsConst(indexes)) {
        if (!first)
            text += index.row() == previousRow ? QLatin1Char('\t') : QLatin1Char('\n');
        first = false;
        // The cells may show a cut text; the copy takes the whole of it.
        text += index.data(AccessUsageModel::FullTextRole).toString();
        previousRow = index.row();
    }
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void UsageHistoryDialog::showTableContextMenu(const QPoint &p)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(tr("Copy to clipboard"));
    connect(copy, &QAction::triggered, this, &UsageHistoryDialog::copyTableSelectionToClipboard);
    menu->popup(ui->tableView->viewport()->mapToGlobal(p));
}
