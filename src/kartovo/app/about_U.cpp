/*
 * Builds the about box. It shows the build's version, a description and one clickable line for
 * each given link. Each link is opened through the UrlOpener passed in, or through
 * QDesktopServices when none is given.
 */
#include "about_U.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tabout_F::Tabout_F(QWidget *parent, UrlOpener opener, const QStringList &links)
    : QDialog(parent)
    , m_opener(opener ? std::move(opener) : UrlOpener([](const QUrl &u) { return QDesktopServices::openUrl(u); }))
{
    setWindowTitle(tr("关于"));
    auto *layout = new QVBoxLayout(this);

    // The one version the box shows: the build's.
    auto *title = new QLabel(QStringLiteral("Kartovo V%1").arg(QStringLiteral(KARTOVO_VERSION)), this);
    title->setObjectName(QStringLiteral("versionLine"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addWidget(new QLabel(tr("证件设计与批量打印系统"), this));
    auto *what = new QLabel(tr("设计证件、胸卡和证书（文字、照片、条码、图形），绑定数据字段，"
                               "从照片文件夹或工作簿导入持证人，批量打印或为每张证件输出一张图片。"
                               "同时提供数据编辑程序 Tabulix 和命令行程序 kartovo-cli。"), this);
    what->setWordWrap(true);
    layout->addWidget(what);
    layout->addWidget(new QLabel(tr("版权所有 © 2026 Kartovo 开发组。保留所有权利。"), this));
    layout->addWidget(new QLabel(tr("Kartovo 开发组"), this));

    // Each link line opens its own text, so what the user reads is what gets opened.
    for (const QString &text : links) {
        // The text is escaped for HTML and used both as the shown text and as the href.
        auto *label = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(text.toHtmlEscaped()), this);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // A one-letter scheme, such as a drive letter in "C:/x", is taken as a local path, as is a
        // text without a scheme.
        const QUrl url = QUrl(text).scheme().size() > 1 ? QUrl(text) : QUrl::fromLocalFile(text);
        // The URL is captured by value, so each label opens its own.
        connect(label, &QLabel::linkActivated, this, [this, url] { m_opener(url); });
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
