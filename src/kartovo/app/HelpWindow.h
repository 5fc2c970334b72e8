// The user guide in a window of the program, for a desktop that has no browser to open it.
#pragma once

#include <QDialog>

class QTextBrowser;

class THelpWindow : public QDialog
{
    Q_OBJECT
public:
    THelpWindow(const QString &guidePath, QWidget *parent = nullptr);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};
