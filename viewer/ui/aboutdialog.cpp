/*
 * Fills the about box from the AppVersion constants: the version joined as major.minor.patch, and
 * the release date parsed as yyyy-MM-dd and shown in the user's locale short format, each centred.
 */
#include "aboutdialog.h"
#include "ui_aboutdialog.h"

#include <QDate>
#include <QLocale>

QString AppVersion::versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(QLatin1String(major), QLatin1String(minor), QLatin1String(patch));
}

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent), ui(new Ui::AboutDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("VARDEN Network Log Viewer"));
    // The size is the one the form gave after setupUi, so the user cannot resize the dialog.
    setFixedSize(size());

    const QString open = QStringLiteral("<p align=\"center\">");
    const QString close = QStringLiteral("</p>");
    ui->versionLabel->setText(open + tr("Version: ") + AppVersion::versionText() + close);

    const QDate released =
        QDate::fromString(QLatin1String(AppVersion::releaseDate), QStringLiteral("yyyy-MM-dd"));
    ui->releaseDateLabel->setText(open + tr("Release Date: ")
                                  + QLocale().toString(released, QLocale::ShortFormat) + close);
}

AboutDialog::~AboutDialog()
{
    delete ui;
}
