// The about box: program name and version, the maker's contact lines and two link lines that
// open with the desktop's default handler.
#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;

class Tabout_F : public QDialog
{
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit Tabout_F(QWidget *parent = nullptr, UrlOpener opener = {});

    QList<QLabel *> linkLines() const { return m_links; }

private:
    QList<QLabel *> m_links;
    UrlOpener m_opener;
};
