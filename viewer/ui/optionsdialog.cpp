#include "optionsdialog.h"
#include "ui_optionsdialog.h"

#include "serialappmaptablemodel.h"

#include <QHeaderView>

OptionsDialog::OptionsDialog(LabelSettings settings, const KeyList &keys, QWidget *parent)
    : QDialog(parent), ui(new Ui::OptionsDialog), given(settings)
{
    ui->setupUi(this);

    // Every key in the log gets a row; a key without a label shows its own
    // serial. Labels of keys that have left the log are kept.
    for (const QByteArray &key : keys) {
        const QString serial = QString::fromUtf8(key);
        if (!settings.serialMap.contains(serial))
            settings.serialMap.insert(serial, serial);
    }
    model = std::make_unique<SerialAppMapTableModel>(settings.serialMap);

    ui->displayAppNameCheckbox->setChecked(settings.enableSerialLabelMap);
    ui->tableView->setModel(model.get());
    ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setWindowTitle(tr("Settings"));
}

OptionsDialog::~OptionsDialog()
{
    ui->tableView->setModel(nullptr);
    delete ui;
}

LabelSettings OptionsDialog::currentSettings() const
{
    LabelSettings settings = given;
    settings.enableSerialLabelMap = ui->displayAppNameCheckbox->isChecked();
    settings.serialMap = model->toSerialMap();
    return settings;
}
