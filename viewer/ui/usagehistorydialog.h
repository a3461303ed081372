#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <memory>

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
    void showTableContextMenu(const QPoint &p);

private:
    Ui::UsageHistoryDialog *ui;
    std::unique_ptr<AccessUsageModel> model;
    std::unique_ptr<QShortcut> copyShortcut;
};
