#pragma once

#include <QDialog>

// Program version and release date, shown in the about box.
namespace AppVersion {
inline constexpr char major[] = "1";
inline constexpr char minor[] = "4";
inline constexpr char patch[] = "1";
inline constexpr char releaseDate[] = "2023-05-25";  // yyyy-MM-dd

QString versionText();  // "major.minor.patch"
}

namespace Ui {
class AboutDialog;
}

class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

private:
    Ui::AboutDialog *ui;
};
