#pragma once

#include "labelsettings.h"
#include "plotseries.h"

#include <QDialog>

#include <memory>

class SerialAppMapTableModel;

namespace Ui {
class OptionsDialog;
}

// "Settings": key serial labels and whether the chart shows them.
class OptionsDialog : public QDialog
{
    Q_OBJECT

public:
    OptionsDialog(LabelSettings settings, const KeyList &keys, QWidget *parent = nullptr);
    ~OptionsDialog() override;

    // The settings as edited so far (read after the dialog was accepted);
    // what the dialog does not edit is as it was given.
    LabelSettings currentSettings() const;

private:
    Ui::OptionsDialog *ui;
    LabelSettings given;
    std::unique_ptr<SerialAppMapTableModel> model;
};
