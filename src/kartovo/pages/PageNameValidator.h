// Page names are stored in a field of at most 20 bytes of the old code page (a Chinese
// character takes two). The name boxes refuse longer input rather than letting the store cut
// a name, which would leave the tab and its page record with different names.
#pragma once

#include <QValidator>

class QWidget;

class CodePageLengthValidator : public QValidator
{
public:
    CodePageLengthValidator(int limit, QObject *parent);
    State validate(QString &input, int &pos) const override;

private:
    int m_limit;
};

// The longest page name, counted as the stored field counts it.
constexpr int kPageNameLimit = 20;

// The OK check of the page name dialogs: an empty name is refused with "页面名称不能为空！"
// and the dialog stays open.
bool PageNameGiven(QWidget *dialog, const QString &name);
