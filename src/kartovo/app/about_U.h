// The about box: program name and version, what the program is and its licence, the maker's
// line and the link lines (a web address or a local path) that open with the desktop's default
// handler.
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

    // links: the texts of the link lines; each opens itself (a local path as a file).
    explicit Tabout_F(QWidget *parent = nullptr, UrlOpener opener = {}, const QStringList &links = {});

    QList<QLabel *> linkLines() const { return m_links; }

private:
    QList<QLabel *> m_links;
    UrlOpener m_opener;
};
