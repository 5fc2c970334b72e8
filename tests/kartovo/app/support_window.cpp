/*
 * Writes a template file for tests: the folder is created first, and each name in pages becomes a
 * page holding one label captioned with that name at (10, 10). The template, 85.6 by 54, is saved
 * as folder/name.tml and its path returned.
 */
#include "support_window.h"

#include "common/Paths.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>

QString writeSampleTemplate(const QString &folder, const QString &name, const QStringList &pages)
{
    QDir().mkpath(folder);
    TemplateFile tpl;
    tpl.sName = name;
    tpl.fWidth = 85.6;
    tpl.fHeight = 54;
    tpl.hasPageList = true;
    for (const QString &pageName : pages) {
        TEditor_F page(pageName, 243, 153, 72);
        auto text = std::make_unique<TAALabel>();
        text->Caption = pageName;
        text->Left = 10;
        text->Top = 10;
        // The page owns the label from here on, and SaveContent below stores it in the record.
        page.addObject(std::move(text));
        PageRecord rec;
        rec.sName = pageName;
        rec.iWidth = page.Width;
        rec.iHeight = page.Height;
        rec.bContext = page.SaveContent();
        tpl.pages.push_back(rec);
    }
    const QString path = paths::join(folder, name + QStringLiteral(".tml"));
    WriteTemplateFile(path, tpl);
    return path;
}
