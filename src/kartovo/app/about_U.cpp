#include "about_U.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tabout_F::Tabout_F(QWidget *parent, UrlOpener opener)
    : QDialog(parent)
    , m_opener(opener ? std::move(opener) : UrlOpener([](const QUrl &u) { return QDesktopServices::openUrl(u); }))
{
    setWindowTitle(tr("关于"));
    auto *layout = new QVBoxLayout(this);

    auto *title = new QLabel(QStringLiteral("Kartovo V1.0"), this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addWidget(new QLabel(tr("证件设计与批量打印系统"), this));
    layout->addWidget(new QLabel(tr("Kartovo 开发组"), this));

    // Each link line opens its own text, so what the user reads is what gets opened.
    const QStringList links = {QStringLiteral("https://kartovo.example.org"),
                               QStringLiteral("mailto:support@kartovo.example.org")};
    for (const QString &text : links) {
        auto *label = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(text.toHtmlEscaped()), this);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(label, &QLabel::linkActivated, this, [this, text] { m_opener(QUrl(text)); });
        layout->addWidget(label);
        m_links.append(label);
    }

    auto *ok = new QPushButton(tr("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
}
