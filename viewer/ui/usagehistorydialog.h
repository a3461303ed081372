#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <memory>

class AccessUsageModel;
class QPoint;
class QShortcut;

namespace Ui {
class UsageHistoryDialog;
}

// "User Usage": usage time per client over a range the user can change.
class UsageHistoryDialog : public QDialog
{
    Q_OBJECT

public:
    UsageHistoryDialog(const QString &logPath, const QDateTime &start, const QDateTime &end,
                       QWidget *parent = nullptr);
    ~UsageHistoryDialog() override;

private slots:
    void dateTimeChanged();
    void copyTableSelectionToClipboard();
    void showTableContextMenu(const QPoint &p);

private:
    Ui::UsageHistoryDialog *ui;
    std::unique_ptr<AccessUsageModel> model;
    std::unique_ptr<QShortcut> copyShortcut;
};
