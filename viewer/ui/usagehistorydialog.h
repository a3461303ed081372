#pragma once

#include <QDateTime>
#include <QDialog>
#include <QModelIndexList>
#include <QString>

#include <memory>
#include <vector>

class AccessUsageModel;
class LogService;
class QPoint;
class QShortcut;

namespace Ui {
class UsageHistoryDialog;
}

// "User Usage": usage time per client over a range the user can change,
// from the log model the window has loaded.
class UsageHistoryDialog : public QDialog
{
    Q_OBJECT

public:
    UsageHistoryDialog(LogService *log, const QDateTime &start, const QDateTime &end,
                       QWidget *parent = nullptr);
    ~UsageHistoryDialog() override;

    AccessUsageModel *usageModel() const { return model.get(); }

private slots:
    void dateTimeChanged();
    void copyTableSelectionToClipboard();
    void copyWholeTableToClipboard();
    void showTableContextMenu(const QPoint &p);

private:
    // Tab-separated lines, the first naming the columns copied, then the
    // cells (whole texts); no line feed at the end.
    QString copyText(QModelIndexList indexes) const;
    QString headerLine(const std::vector<int> &columns) const;

    Ui::UsageHistoryDialog *ui;
    std::unique_ptr<AccessUsageModel> model;
    std::unique_ptr<QShortcut> copyShortcut;
};
